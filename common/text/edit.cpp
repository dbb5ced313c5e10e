// Fixed-column edit descriptors. Each call formats into a small stack buffer and appends
// one field of exactly w characters to the line (nothing for w <= 0).
#include "text/edit.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace mola {

namespace {

// Appends `text` right-aligned in w characters; the caller has checked that it fits.
inline void AppendRight(std::string& out, const char* text, std::size_t len, int w) {
  out.append(static_cast<std::size_t>(w) - len, ' ');
  out.append(text, len);
}

inline void AppendStars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// Fixed-point formatting from the float's exact value m * 2^e with integer arithmetic. The
// magnitude times 10^d is m * 5^d * 2^(d + e); with 5^d below 2^40 (d <= 17) and m below 2^24
// the product fits in 64 bits, and the shift by d + e is done exactly, rounding the bits shifted
// out to the nearest, ties to even. Larger results take std::to_chars.
constexpr int kMaxIntegerDecimals = 17;
constexpr uint64_t kPow5[] = {1u,         5u,          25u,         125u,         625u,          3125u,
                              15625u,     78125u,      390625u,     1953125u,     9765625u,      48828125u,
                              244140625u, 1220703125u, 6103515625u, 30517578125u, 152587890625u, 762939453125u};
constexpr uint64_t kPow10Int[] = {1u,
                                  10u,
                                  100u,
                                  1000u,
                                  10000u,
                                  100000u,
                                  1000000u,
                                  10000000u,
                                  100000000u,
                                  1000000000u,
                                  10000000000u,
                                  100000000000u,
                                  1000000000000u,
                                  10000000000000u,
                                  100000000000000u,
                                  1000000000000000u,
                                  10000000000000000u,
                                  100000000000000000u};

// |value| * 10^d rounded to a whole number (ties to even) in `units`; false when d exceeds
// kMaxIntegerDecimals or the result does not fit in 64 bits. value is finite.
inline bool ScaledUnits(float value, int d, uint64_t& units) {
  if (d > kMaxIntegerDecimals) return false;
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t biased = (bits >> 23) & 0xffu;
  uint64_t m = bits & 0x7fffffu;
  int e = -149;  // subnormal
  if (biased != 0) {
    m |= 0x800000u;
    e = static_cast<int>(biased) - 150;
  }
  const uint64_t p = m * kPow5[d];  // below 2^64
  const int shift = d + e;
  if (shift >= 0) {
    if (p != 0 && (shift >= 64 || p > (UINT64_MAX >> shift))) return false;
    units = p << (shift & 63);
    if (shift >= 64) units = 0;  // p is 0
    return true;
  }
  const int s = -shift;
  if (s >= 64) {  // p < 2^64 <= 2^s: 0, or 1 past the half
    units = (s == 64 && p > (uint64_t{1} << 63)) ? 1u : 0u;
    return true;
  }
  uint64_t q = p >> s;
  const uint64_t rest = p & ((uint64_t{1} << s) - 1);
  const uint64_t half = uint64_t{1} << (s - 1);
  if (rest > half || (rest == half && (q & 1u) != 0)) ++q;
  units = q;
  return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` last decimal digits of v (leading zeros included) before `end`. U is a
// 32-bit type where v fits: its divisions by 100 are cheaper.
template <class U>
inline char* PutDigits(char* end, U v, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + pair, 2);
  }
  if (count == 1) *--end = static_cast<char>('0' + v % 10);
  return end;
}

// Writes the decimal digits of v (at least one) before `end`.
template <class U>
inline char* PutNumber(char* end, U v) {
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + static_cast<std::size_t>(v) * 2, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// units / 10^D and units % 10^D, with a constant divisor (a multiplication, not a division).
template <int D>
inline void SplitUnits(uint64_t units, uint64_t& whole, uint64_t& fraction) {
  whole = units / kPow10Int[D];
  fraction = units % kPow10Int[D];
}
// The split for each d, looked up by d rather than tested decimal by decimal.
using SplitFn = void (*)(uint64_t, uint64_t&, uint64_t&);
template <int... D>
constexpr std::array<SplitFn, sizeof...(D)> SplitTable(std::integer_sequence<int, D...>) {
  return {SplitUnits<D>...};
}
constexpr auto kSplitUnits = SplitTable(std::make_integer_sequence<int, kMaxIntegerDecimals + 1>());

// Fw.d of a finite value whose scaled magnitude is `units`, appended to out.
void AppendFixed(std::string& out, bool negative, uint64_t units, int w, int d) {
  // At most 20 digits, the point and the sign, right-aligned in blanks; a field of up to
  // kBlanked characters is appended whole from the buffer.
  constexpr std::size_t kBuffer = 64, kBlanked = 32;
  char buf[kBuffer];
  char* const end = buf + kBuffer;
  std::memset(end - kBlanked, ' ', kBlanked);
  uint64_t whole = 0, fraction = 0;
  kSplitUnits[static_cast<std::size_t>(d)](units, whole, fraction);
  char* p = d <= 9 ? PutDigits(end, static_cast<uint32_t>(fraction), d) : PutDigits(end, fraction, d);
  *--p = '.';
  const auto room = static_cast<std::size_t>(w);
  // A "0" before the point is written only where the width allows it.
  if (whole != 0 || static_cast<std::size_t>(end - p) + (negative ? 2 : 1) <= room)
    p = whole <= UINT32_MAX ? PutNumber(p, static_cast<uint32_t>(whole)) : PutNumber(p, whole);
  if (negative) *--p = '-';
  const auto len = static_cast<std::size_t>(end - p);
  if (len > room) {
    AppendStars(out, w);
  } else if (room <= kBlanked) {
    out.append(end - room, room);
  } else {
    AppendRight(out, p, len, w);
  }
}

// Blanks, then zero with the most decimals a zero field takes from it.
constexpr int kZeroBlanks = 32, kZeroDecimals = 17;
constexpr char kZeroCell[] = "                                0.00000000000000000";
static_assert(sizeof kZeroCell == kZeroBlanks + 2 + kZeroDecimals + 1);

}  // namespace

void EditI(std::string& out, int32_t value, int w) {
  if (w <= 0) return;
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  const auto len = static_cast<std::size_t>(res.ptr - buf);
  if (len > static_cast<std::size_t>(w)) {
    AppendStars(out, w);
  } else {
    AppendRight(out, buf, len, w);
  }
}

void EditI(std::string& out, int32_t value, int w, int m) {
  if (w <= 0) return;
  if (m < 0) m = 0;
  if (value == 0 && m == 0) {
    out.append(static_cast<std::size_t>(w), ' ');
    return;
  }
  if (m > w) {
    AppendStars(out, w);
    return;
  }
  // Digits of the magnitude (as unsigned, so that the most negative value is fine).
  char digits[16];
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  const auto res = std::to_chars(digits, digits + sizeof digits, magnitude);
  const auto ndigits = static_cast<std::size_t>(res.ptr - digits);
  const std::size_t nzeros = static_cast<std::size_t>(m) > ndigits ? static_cast<std::size_t>(m) - ndigits : 0;
  const std::size_t len = (value < 0 ? 1 : 0) + nzeros + ndigits;
  if (len > static_cast<std::size_t>(w)) {
    AppendStars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w) - len, ' ');
  if (value < 0) out.push_back('-');
  out.append(nzeros, '0');
  out.append(digits, ndigits);
}

void EditF(std::string& out, float value, int w, int d) {
  if (w <= 0) return;
  if (d < 0) d = 0;
  if (std::isnan(value)) {
    if (w < 3) {
      AppendStars(out, w);
    } else {
      AppendRight(out, "NaN", 3, w);
    }
    return;
  }
  if (std::isinf(value)) {
    const bool negative = value < 0;
    const int sign = negative ? 1 : 0;
    if (w >= 8 + sign) {
      AppendRight(out, negative ? "-Infinity" : "Infinity", static_cast<std::size_t>(8 + sign), w);
    } else if (w >= 3 + sign) {
      AppendRight(out, negative ? "-Inf" : "Inf", static_cast<std::size_t>(3 + sign), w);
    } else {
      AppendStars(out, w);
    }
    return;
  }
  // The field needs at least the point and d decimals.
  if (d >= w) {
    AppendStars(out, w);
    return;
  }
  if (value == 0.0f && !std::signbit(value) && d + 2 <= w && w <= kZeroBlanks && d <= kZeroDecimals) {
    // Zero, the commonest value of a rain table (dry days), where the field holds "0.": the
    // last w characters of blanks, "0." and d zeros.
    out.append(kZeroCell + (kZeroBlanks + 2 + d - w), static_cast<std::size_t>(w));
    return;
  }
  uint64_t units;
  if (ScaledUnits(value, d, units)) {
    AppendFixed(out, std::signbit(value), units, w, d);
    return;
  }
  // Beyond 64 bits of units: the exact decimal expansion of std::to_chars. A float has at most
  // 39 integer digits; with a sign and the point, 41 + d characters. d < w, and a field wider
  // than the stack buffer is rare enough to take the heap.
  constexpr int kStackBuffer = 128;
  char stack_buf[kStackBuffer];
  std::string heap_buf;
  char* buf = stack_buf;
  std::size_t cap = kStackBuffer;
  if (d + 42 > kStackBuffer) {
    heap_buf.resize(static_cast<std::size_t>(d) + 42);
    buf = heap_buf.data();
    cap = heap_buf.size();
  }
  const auto res = std::to_chars(buf, buf + cap, static_cast<double>(value), std::chars_format::fixed, d);
  if (res.ec != std::errc()) {
    AppendStars(out, w);
    return;
  }
  std::size_t len = static_cast<std::size_t>(res.ptr - buf);
  if (d == 0) buf[len++] = '.';  // the point is always written

  const bool negative = buf[0] == '-';
  const std::size_t int_start = negative ? 1 : 0;
  // A "0" before the point is written only where the width allows it.
  if (len > static_cast<std::size_t>(w) && buf[int_start] == '0' && buf[int_start + 1] == '.') {
    std::memmove(buf + int_start, buf + int_start + 1, len - int_start - 1);
    --len;
  }
  if (len > static_cast<std::size_t>(w)) {
    AppendStars(out, w);
    return;
  }
  AppendRight(out, buf, len, w);
}

void EditA(std::string& out, std::string_view text, int w) {
  if (w <= 0) return;
  const auto width = static_cast<std::size_t>(w);
  if (text.size() < width) {
    out.append(width - text.size(), ' ');
    out.append(text);
  } else {
    out.append(text.data(), width);
  }
}

}  // namespace mola
