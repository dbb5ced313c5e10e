// The byte scans of the free-form reader, kept apart from it: the common plain decimals of a
// table passed over many at a time, line ends counted, the end of a value found. Each scan has
// a baseline version (SSE2 on x86-64, plain loops elsewhere) and, where the compiler can make
// one, a 256-bit AVX2 version chosen at run time when the processor has it. Internal to the
// library: not installed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace mola::scans {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool EndsUnquoted(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal of at most this many digits lies between 1e-30 and 1e30 (or is 0), well
// inside the range of a float.
constexpr std::size_t kPlainDigits = 30;

// Eight bytes at a time: a mask with the high bit of each byte that is a digit, or that is
// `c`. Exact for every byte value (no borrow crosses from one byte to the next).
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
inline uint64_t DigitBytes(uint64_t w) {
  const uint64_t from_zero = (w | kHighBits) - kOnes * '0';        // high bit: byte & 0x7f >= '0'
  const uint64_t past_nine = (w | kHighBits) - kOnes * ('9' + 1);  // high bit: byte & 0x7f > '9'
  return from_zero & ~past_nine & ~w & kHighBits;
}
inline uint64_t BytesEqual(uint64_t w, char c) {
  const uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The end of the plain decimal that starts at s[p] (an optional sign, digits with at most one
// point, at least one digit and at most kPlainDigits, ended by a blank, a tab, a comma, a
// slash or the end of the line), or p when the value there is anything else. Every plain
// decimal is a number that ParseFloat takes.
inline std::size_t PlainDecimalEnd(const char* s, std::size_t p, std::size_t n) {
  const std::size_t b = p + (s[p] == '+' || s[p] == '-' ? 1 : 0);
  if constexpr (std::endian::native == std::endian::little) {
    // A value of up to seven characters after its sign, read as one word.
    if (n - b >= 8) {
      uint64_t w;
      std::memcpy(&w, s + b, 8);
      const uint64_t digits = DigitBytes(w);
      const uint64_t points = BytesEqual(w, '.');
      const uint64_t others = ~(digits | points) & kHighBits;
      if (others != 0) {
        const int len = std::countr_zero(others) / 8;
        const uint64_t within = (uint64_t{1} << (8 * len)) - 1;
        const uint64_t point = points & within;
        if ((digits & within) == 0 || (point & (point - 1)) != 0 || !EndsUnquoted(s[b + len])) return p;
        return b + static_cast<std::size_t>(len);
      }
    }
  }
  std::size_t q = b, digits = 0;
  for (; q < n && IsDigit(s[q]); ++q) ++digits;
  if (q < n && s[q] == '.')
    for (++q; q < n && IsDigit(s[q]); ++q) ++digits;
  if (digits == 0 || digits > kPlainDigits || (q < n && !EndsUnquoted(s[q]))) return p;
  return q;
}

// The separator after a value that ends at s[p], as NextToken takes it: blanks, at most one
// comma, blanks. Returns where the next value starts.
inline std::size_t PastSeparator(const char* s, std::size_t p, std::size_t n) {
  while (p < n && IsBlank(s[p])) ++p;
  if (p < n && s[p] == ',') {
    ++p;
    while (p < n && IsBlank(s[p])) ++p;
  }
  return p;
}

// The plain decimal at s[p] and the separator after it, as NextToken takes them: where the
// next value starts, or p when the value there is not a plain decimal.
inline std::size_t PastPlainDecimal(const char* s, std::size_t p, std::size_t n) {
  const std::size_t end = PlainDecimalEnd(s, p, n);
  if (end == p) return p;
  return PastSeparator(s, end, n);
}


#if defined(__SSE2__) || defined(_M_X64)
// Whether PassPlainDecimals takes values 64 bytes at a time (elsewhere it takes none).
constexpr bool kBlockScan = true;
#else
constexpr bool kBlockScan = false;
#endif

// Passes over the plain decimals that follow on the line s[0, n) from s[p], which is not a
// blank, with their separators, as the reader's NextToken would take them: at most `count` of
// them, which is lowered by their number. Returns where the next value starts; it stops before
// anything that is not a plain decimal. The processor's widest scan.
std::size_t PassPlainDecimals(const char* s, std::size_t p, std::size_t n, int64_t& count);

// Line ends in [s, s + n); `cr` is set when a byte there is a carriage return, so that one
// pass both counts the lines and tells whether they need the closer look.
std::size_t CountLineEnds(const char* s, std::size_t n, bool& cr);

// The position just past the last line end in [s, s + n), or 0 when there is none.
std::size_t PastLastLineEnd(const char* s, std::size_t n);

// Whether each carriage return in [s, s + n) stands in a run of them just before a line end
// (or, with `at_end`, before the end of the input), as ReadLine takes it off.
bool CarriageReturnsEndLines(const char* s, std::size_t n, bool at_end);

#if defined(__SSE2__) || defined(_M_X64)
// The end of the text without quotes that runs on from s[p]: the first blank, tab, comma or
// slash at or after p, or n. Sixteen bytes at a time while the line holds them.
inline std::size_t UnquotedEnd(const char* s, std::size_t p, std::size_t n) {
  const __m128i blank_c = _mm_set1_epi8(' '), tab_c = _mm_set1_epi8('\t');
  const __m128i comma_c = _mm_set1_epi8(','), slash_c = _mm_set1_epi8('/');
  for (; n - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank_c), _mm_cmpeq_epi8(v, tab_c)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, comma_c), _mm_cmpeq_epi8(v, slash_c)));
    if (const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(ends)))
      return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
  while (p < n && !EndsUnquoted(s[p])) ++p;
  return p;
}
#else
inline std::size_t UnquotedEnd(const char* s, std::size_t p, std::size_t n) {
  while (p < n && !EndsUnquoted(s[p])) ++p;
  return p;
}
#endif

}  // namespace mola::scans

namespace mola::testing {
// Whether PassPlainDecimals and CountLineEnds may scan with the processor's 256-bit
// instructions where it has them (the default); false keeps them to the baseline ones, so that
// a test covers both scans. Returns whether the wider scan is now in use.
bool UseWideScan(bool use);
}  // namespace mola::testing
