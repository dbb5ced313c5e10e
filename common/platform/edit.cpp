// Fixed-column edit descriptors. Each call formats into a small stack buffer and appends
// one field of exactly w characters to the line (nothing for w <= 0).
#include "platform/edit.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace plat {

namespace {

// Appends `text` right-aligned in w characters; the caller has checked that it fits.
inline void AppendRight(std::string& out, const char* text, std::size_t len, int w) {
  out.append(static_cast<std::size_t>(w) - len, ' ');
  out.append(text, len);
}

inline void AppendStars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// Fast fixed-point formatting for the common case: at most 9 decimals and a magnitude
// below 1e9. A float's 24-bit significand times 5^d (below 2^21) fits in a double's 53
// bits, so the scaled value below is exact and its rounding (ties to even) matches what
// std::to_chars does with the exact binary value.
constexpr int kMaxFastDecimals = 9;
constexpr float kFastLimit = 1.0e9f;
constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint64_t kPow10Int[] = {1,      10,      100,      1000,      10000,
                                  100000, 1000000, 10000000, 100000000, 1000000000};

// Writes [-]digits.decimals (a "0" before the point for a magnitude below 1); returns the length.
std::size_t FormatFixedFast(char* buf, float value, int d) {
  const double scaled = std::fabs(static_cast<double>(value)) * kPow10[d];
  auto units = static_cast<uint64_t>(scaled);
  const double rest = scaled - static_cast<double>(units);
  if (rest > 0.5 || (rest == 0.5 && (units & 1u) != 0)) ++units;
  const uint64_t whole = units / kPow10Int[d];
  uint64_t fraction = units % kPow10Int[d];

  std::size_t len = 0;
  if (std::signbit(value)) buf[len++] = '-';
  len = static_cast<std::size_t>(std::to_chars(buf + len, buf + 32, whole).ptr - buf);
  buf[len++] = '.';
  for (int i = d - 1; i >= 0; --i) {
    buf[len + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return len + static_cast<std::size_t>(d);
}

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
  // A float has at most 39 integer digits; with a sign and the point, 41 + d characters.
  // d < w, and a field wider than the stack buffer is rare enough to take the heap.
  constexpr int kStackBuffer = 128;
  char stack_buf[kStackBuffer];
  std::string heap_buf;
  char* buf = stack_buf;
  std::size_t len = 0;
  if (d <= kMaxFastDecimals && std::fabs(value) < kFastLimit) {
    len = FormatFixedFast(buf, value, d);
  } else {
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
    len = static_cast<std::size_t>(res.ptr - buf);
    if (d == 0) buf[len++] = '.';  // the point is always written
  }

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

}  // namespace plat
