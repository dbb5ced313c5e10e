#include "text/byte_scans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mola::scans {

namespace {

#if defined(__SSE2__) || defined(_M_X64)

// Bits of a 64-bit mask, counted without a library call (the popcnt instruction is not part
// of the baseline instruction set).
inline int CountBits(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// The bytes of a 64-byte block by kind, one bit per byte (byte i to bit i). Commas and signs
// are found only in blocks that hold any (most blocks of a table do not).
struct ByteKinds {
  uint64_t separator = 0, comma = 0, digit = 0, point = 0, sign = 0;
};

// Digits: a byte plus 0x80 - '0' lies below -118 (as a signed byte) exactly when it is one.
constexpr char kDigitShift = static_cast<char>(0x80 - '0');
constexpr char kPastDigits = -118;

// Sixteen bytes at a time, with the baseline instructions.
struct BaselineScan {
  static ByteKinds Kinds(const char* s) {
    ByteKinds b;
    const __m128i blank_c = _mm_set1_epi8(' '), tab_c = _mm_set1_epi8('\t'), comma_c = _mm_set1_epi8(',');
    const __m128i point_c = _mm_set1_epi8('.'), plus_c = _mm_set1_epi8('+'), minus_c = _mm_set1_epi8('-');
    const __m128i shift = _mm_set1_epi8(kDigitShift), past = _mm_set1_epi8(kPastDigits);
    __m128i rare = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
      const __m128i is_comma = _mm_cmpeq_epi8(v, comma_c);
      const __m128i is_separator =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank_c), _mm_cmpeq_epi8(v, tab_c)), is_comma);
      const __m128i is_digit = _mm_cmpgt_epi8(past, _mm_add_epi8(v, shift));
      const __m128i is_sign = _mm_or_si128(_mm_cmpeq_epi8(v, plus_c), _mm_cmpeq_epi8(v, minus_c));
      rare = _mm_or_si128(rare, _mm_or_si128(is_comma, is_sign));
      const int at = 16 * k;
      b.separator |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is_separator))) << at;
      b.digit |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is_digit))) << at;
      b.point |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, point_c)))) << at;
    }
    if (_mm_movemask_epi8(rare) != 0) {
      for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
        const __m128i is_sign = _mm_or_si128(_mm_cmpeq_epi8(v, plus_c), _mm_cmpeq_epi8(v, minus_c));
        const int at = 16 * k;
        b.comma |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma_c)))) << at;
        b.sign |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is_sign))) << at;
      }
    }
    return b;
  }
  static int Count(uint64_t x) { return CountBits(x); }
};

#if defined(__GNUC__) && defined(__x86_64__)
// Thirty-two bytes at a time with AVX2, chosen at run time where the processor has it.
#define MOLA_WIDE_SCAN 1
#define MOLA_WIDE_TARGET __attribute__((target("avx2,popcnt")))
struct WideScan {
  // The high bits of the bytes of two vectors, one bit per byte.
  MOLA_WIDE_TARGET static uint64_t mask(__m256i low, __m256i high) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
  }
  MOLA_WIDE_TARGET static ByteKinds Kinds(const char* s) {
    // A byte is one of a set whose members differ in their low four bits when it equals the
    // member that has its low four bits (a table lookup by them; bytes of 128 and above look
    // up 0, which no such byte equals, and 0x80 stands where no member is).
    constexpr char x = static_cast<char>(0x80);
    const __m256i separators = _mm256_setr_epi8(' ', x, x, x, x, x, x, x, x, '\t', x, x, ',', x, x, x, ' ', x, x, x, x,
                                                x, x, x, x, '\t', x, x, ',', x, x, x);
    const __m256i rare_set = _mm256_setr_epi8(x, x, x, x, x, x, x, x, x, x, x, '+', ',', '-', x, x, x, x, x, x, x, x, x,
                                              x, x, x, x, '+', ',', '-', x, x);
    const __m256i point_c = _mm256_set1_epi8('.');
    const __m256i shift = _mm256_set1_epi8(kDigitShift), past = _mm256_set1_epi8(kPastDigits);
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    ByteKinds b;
    b.separator = mask(_mm256_cmpeq_epi8(v0, _mm256_shuffle_epi8(separators, v0)),
                       _mm256_cmpeq_epi8(v1, _mm256_shuffle_epi8(separators, v1)));
    b.digit =
        mask(_mm256_cmpgt_epi8(past, _mm256_add_epi8(v0, shift)), _mm256_cmpgt_epi8(past, _mm256_add_epi8(v1, shift)));
    b.point = mask(_mm256_cmpeq_epi8(v0, point_c), _mm256_cmpeq_epi8(v1, point_c));
    const __m256i rare = _mm256_or_si256(_mm256_cmpeq_epi8(v0, _mm256_shuffle_epi8(rare_set, v0)),
                                         _mm256_cmpeq_epi8(v1, _mm256_shuffle_epi8(rare_set, v1)));
    if (!_mm256_testz_si256(rare, rare)) {
      const __m256i comma_c = _mm256_set1_epi8(','), plus_c = _mm256_set1_epi8('+'), minus_c = _mm256_set1_epi8('-');
      b.comma = mask(_mm256_cmpeq_epi8(v0, comma_c), _mm256_cmpeq_epi8(v1, comma_c));
      b.sign = mask(_mm256_or_si256(_mm256_cmpeq_epi8(v0, plus_c), _mm256_cmpeq_epi8(v0, minus_c)),
                    _mm256_or_si256(_mm256_cmpeq_epi8(v1, plus_c), _mm256_cmpeq_epi8(v1, minus_c)));
    }
    return b;
  }
  MOLA_WIDE_TARGET static int Count(uint64_t x) { return __builtin_popcountll(x); }
};
#endif

// The position of set bit k (0 for the lowest) of x, which has more than k set bits. The set
// bits of each byte, summed byte by byte, give the byte that holds it; within that byte, a few
// steps at most.
inline int NthSetBit(uint64_t x, int k) {
  uint64_t sums = x - ((x >> 1) & 0x5555555555555555u);
  sums = (sums & 0x3333333333333333u) + ((sums >> 2) & 0x3333333333333333u);
  sums = (sums + (sums >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  const uint64_t running = sums * kOnes;  // byte i: the set bits of bytes 0 to i (at most 64)
  // The high bit of each byte whose running count is at most k (no borrow crosses bytes).
  const uint64_t before = ((kOnes * static_cast<uint64_t>(k) | kHighBits) - running) & kHighBits;
  const int place = static_cast<int>((((before >> 7) * kOnes) >> 56) * 8);  // bytes before it, in bits
  const int passed = static_cast<int>(((running << 8) >> place) & 0xffu);   // set bits before that byte
  auto bits = static_cast<uint32_t>((x >> place) & 0xffu);
  for (int r = k - passed; r > 0; --r) bits &= bits - 1;
  return place + std::countr_zero(bits);
}

// The first characters of runs of at least 31 value characters within the block.
inline uint64_t LongRuns(uint64_t value) {
  uint64_t runs = value & (value >> 1);  // two characters of values from the bit on
  runs &= runs >> 2;                     // four
  runs &= runs >> 4;                     // eight
  runs &= runs >> 8;                     // sixteen
  runs &= runs >> 15;                    // thirty-one
  return runs;
}

// Whole plain decimals at the start of the 64 bytes at s, which start with a value, as
// NextToken would take them with their separators: at most `most` values, up to the last
// value that starts in the block (that one may run on) or that holds a character other than
// digits, points, signs, blanks, tabs and commas. Returns the bytes they take, 0 when there
// is none or any of them is not a plain decimal of at most 30 characters (the caller then
// takes the values one by one), and their number in `taken`.
template <class Scan>
inline std::size_t PlainDecimalsOfBlock(const char* s, int64_t most, int64_t& taken) {
  const ByteKinds b = Scan::Kinds(s);
  const uint64_t separator = b.separator, comma = b.comma, digit = b.digit, point = b.point, sign = b.sign;
  const uint64_t value = ~separator;  // characters of values
  if ((value & 1) == 0) return 0;
  const uint64_t starts = value & ~(value << 1);
  const uint64_t other = value & ~(digit | point | sign);
  // Values are taken up to `end`, the start of the last value in the block or of the value
  // that holds the first other character; the values before it end in the block.
  const uint64_t candidates = other == 0 ? starts : starts & ((uint64_t{2} << std::countr_zero(other)) - 1);
  int end = 63 - std::countl_zero(candidates);
  uint64_t before = (uint64_t{1} << end) - 1;
  int64_t values = Scan::Count(starts & before);
  if (values > most) {
    end = NthSetBit(starts, static_cast<int>(most));
    before = (uint64_t{1} << end) - 1;
    values = most;
  }
  if (end == 0) return 0;
  // A carry added at a bit runs through the ones above it. Added to the characters of values
  // at their points (to the separators at their commas), it stays in a value (a separator)
  // only where a second point (comma) stops it. Added at the starts of values to their
  // characters that are not digits, it reaches the separator after a value without a digit.
  const uint64_t runs = LongRuns(value);
  const bool plain = (sign & ~starts & before) == 0 &&                                      // a sign only first
                     ((value + point) & point & before) == 0 &&                             // one point at most
                     (((value & ~digit) + (starts & before)) & separator & before) == 0 &&  // a digit at least
                     ((separator + comma) & comma & before) == 0 &&                         // one comma between
                     (runs & before) == 0;                                                  // 30 characters at most
  if (!plain) return 0;
  taken = values;
  return static_cast<std::size_t>(end);
}
#else
struct BaselineScan {};
template <class Scan>
inline std::size_t PlainDecimalsOfBlock(const char*, int64_t, int64_t&) {
  return 0;
}
#endif

// PassPlainDecimals with the scan Scan.
template <class Scan>
inline std::size_t PassPlainDecimalsWith(const char* s, std::size_t p, std::size_t n, int64_t& count) {
  while (count > 0 && p < n) {
    if (kBlockScan && count > 1 && n - p >= 64) {
      int64_t taken = 0;
      if (const std::size_t used = PlainDecimalsOfBlock<Scan>(s + p, count, taken)) {
        p += used;
        count -= taken;
        continue;
      }
    }
    const std::size_t next = PastPlainDecimal(s, p, n);
    if (next == p) break;
    p = next;
    --count;
  }
  return p;
}

using PassFn = std::size_t (*)(const char*, std::size_t, std::size_t, int64_t&);

std::size_t PassBaseline(const char* s, std::size_t p, std::size_t n, int64_t& count) {
  return PassPlainDecimalsWith<BaselineScan>(s, p, n, count);
}

#ifdef MOLA_WIDE_SCAN
// Everything it calls is compiled into it, with the wider instructions.
MOLA_WIDE_TARGET __attribute__((flatten)) std::size_t PassWide(const char* s, std::size_t p, std::size_t n,
                                                               int64_t& count) {
  return PassPlainDecimalsWith<WideScan>(s, p, n, count);
}
#endif

PassFn ChoosePass(bool wide) {
#ifdef MOLA_WIDE_SCAN
  __builtin_cpu_init();  // may run before the constructors that set up the processor's features
  if (wide && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return PassWide;
#else
  (void)wide;
#endif
  return PassBaseline;
}

// The scan PassPlainDecimals uses, chosen once.
PassFn& PassInUse() {
  static PassFn pass = ChoosePass(true);
  return pass;
}

using CountFn = std::size_t (*)(const char*, std::size_t, bool&);

std::size_t CountLineEndsBaseline(const char* s, std::size_t n, bool& cr) {
  std::size_t count = 0, i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  // Per byte lane, a counter that each 16-byte step raises by one where the byte is a line
  // end; summed before it can wrap.
  const __m128i nl = _mm_set1_epi8('\n'), cr_c = _mm_set1_epi8('\r');
  __m128i crs = _mm_setzero_si128();
  while (n - i >= 16) {
    __m128i lanes = _mm_setzero_si128();
    const std::size_t steps = std::min<std::size_t>((n - i) / 16, 255);
    for (std::size_t k = 0; k < steps; ++k, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, nl));
      crs = _mm_or_si128(crs, _mm_cmpeq_epi8(v, cr_c));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  if (_mm_movemask_epi8(crs) != 0) cr = true;
#endif
  for (; i < n; ++i) {
    count += s[i] == '\n' ? 1 : 0;
    if (s[i] == '\r') cr = true;
  }
  return count;
}

#ifdef MOLA_WIDE_SCAN
// The same, thirty-two bytes a step.
MOLA_WIDE_TARGET std::size_t CountLineEndsWide(const char* s, std::size_t n, bool& cr) {
  std::size_t count = 0, i = 0;
  const __m256i nl = _mm256_set1_epi8('\n'), cr_c = _mm256_set1_epi8('\r');
  __m256i crs = _mm256_setzero_si256();
  while (n - i >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    const std::size_t steps = std::min<std::size_t>((n - i) / 32, 255);
    for (std::size_t k = 0; k < steps; ++k, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(v, nl));
      crs = _mm256_or_si256(crs, _mm256_cmpeq_epi8(v, cr_c));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  if (!_mm256_testz_si256(crs, crs)) cr = true;
  for (; i < n; ++i) {
    count += s[i] == '\n' ? 1 : 0;
    if (s[i] == '\r') cr = true;
  }
  return count;
}
#endif

CountFn ChooseCount(bool wide) {
#ifdef MOLA_WIDE_SCAN
  __builtin_cpu_init();
  if (wide && __builtin_cpu_supports("avx2")) return CountLineEndsWide;
#else
  (void)wide;
#endif
  return CountLineEndsBaseline;
}

// The count CountLineEnds uses, chosen once.
CountFn& CountInUse() {
  static CountFn count = ChooseCount(true);
  return count;
}

}  // namespace

std::size_t PassPlainDecimals(const char* s, std::size_t p, std::size_t n, int64_t& count) {
  return PassInUse()(s, p, n, count);
}

std::size_t CountLineEnds(const char* s, std::size_t n, bool& cr) { return CountInUse()(s, n, cr); }

std::size_t PastLastLineEnd(const char* s, std::size_t n) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i nl = _mm_set1_epi8('\n');
  for (; n >= 16; n -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    if (const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))))
      return n - 16 + static_cast<std::size_t>(std::bit_width(mask));
  }
#endif
  for (; n > 0; --n)
    if (s[n - 1] == '\n') return n;
  return 0;
}

bool CarriageReturnsEndLines(const char* s, std::size_t n, bool at_end) {
  const char* const end = s + n;
  for (const char* p = static_cast<const char*>(std::memchr(s, '\r', n)); p != nullptr;
       p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))) {
    while (p != end && *p == '\r') ++p;
    if (p == end) return at_end;
    if (*p != '\n') return false;
  }
  return true;
}

}  // namespace mola::scans

namespace mola::testing {

bool UseWideScan(bool use) {
  scans::PassInUse() = scans::ChoosePass(use);
  scans::CountInUse() = scans::ChooseCount(use);
  return scans::PassInUse() != scans::PassBaseline;
}

}  // namespace mola::testing
