// Fixed-column edit descriptors Iw, Iw.m, Fw.d and Aw.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/EF_ParseUtilities.h"
#include "text/edit.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string F(float value, int w, int d) {
  std::string out;
  mola::EditF(out, value, w, d);
  return out;
}

struct FCase {
  float value;
  int w;
  int d;
  std::string expected;
};

void CheckF(const FCase& c) {
  EXPECT_EQ(F(c.value, c.w, c.d), c.expected)
      << "F" << c.w << "." << c.d << " of " << static_cast<double>(c.value);
}

TEST(EditF, RoundsTheExactBinaryValueTiesToEven) {
  const FCase cases[] = {
      // Exact binary ties go to the even digit.
      {0.125f, 5, 2, " 0.12"},
      {0.375f, 5, 2, " 0.38"},
      {0.25f, 4, 1, " 0.2"},
      {0.75f, 4, 1, " 0.8"},
      {2.5f, 3, 0, " 2."},
      {3.5f, 3, 0, " 4."},
      {1234.5f, 10, 0, "     1234."},
      {1235.5f, 10, 0, "     1236."},
      {-2.5f, 4, 0, " -2."},
      // Decimal ties that are not binary ties: the float's exact value decides.
      {0.35f, 4, 1, " 0.3"},   // 0.3499999940...
      {0.45f, 4, 1, " 0.4"},   // 0.4499999880...
      {0.15f, 4, 1, " 0.2"},   // 0.1500000059...
      {2.675f, 5, 2, " 2.67"}, // 2.6749999523...
      {1.005f, 5, 2, " 1.00"}, // 1.0049999952...
      {-0.35f, 5, 1, " -0.3"},
      // More decimals than the float holds show its exact binary value.
      {0.1f, 12, 10, "0.1000000015"},
      {1234.4f, 10, 0, "     1234."},
      {1234.4f, 12, 5, "  1234.40002"},
      // Rounding that carries into a new digit.
      {9.996f, 5, 2, "10.00"},
      {9.996f, 4, 2, "****"},
      {99.95f, 6, 1, "  99.9"},  // 99.9499969...: stays below the tie
      {99.96f, 6, 1, " 100.0"},
      {-9.996f, 6, 2, "-10.00"},
  };
  for (const auto& c : cases) CheckF(c);
}

TEST(EditF, LeadingZeroOnlyWhereTheWidthAllows) {
  const FCase cases[] = {
      {0.5f, 5, 4, ".5000"},
      {0.5f, 6, 4, "0.5000"},
      {0.5f, 7, 4, " 0.5000"},
      {-0.5f, 5, 4, "*****"},
      {-0.5f, 6, 4, "-.5000"},
      {-0.5f, 7, 4, "-0.5000"},
      {0.994f, 3, 2, ".99"},
      {0.996f, 4, 2, "1.00"},  // rounds to 1: no optional zero any more
      {0.996f, 3, 2, "***"},
      {0.3f, 2, 0, "0."},
      {0.3f, 1, 0, "."},
      {0.7f, 1, 0, "*"},       // rounds to "1."
      {-0.3f, 2, 0, "-."},
      {-0.3f, 1, 0, "*"},
      {0.0f, 6, 3, " 0.000"},
      {0.0f, 4, 3, ".000"},
      {0.0f, 3, 3, "***"},     // the point and d decimals alone need d + 1
      {0.0f, 12, 5, "     0.00000"},
      {0.0f, 2, 0, "0."},
      {0.0f, 1, 0, "."},
      {1.0e-6f, 10, 5, "   0.00000"},
      {1.0e-40f, 12, 5, "     0.00000"},  // subnormal
  };
  for (const auto& c : cases) CheckF(c);
}

TEST(EditF, NegativeZeroAndNegativeValuesRoundingToZero) {
  const FCase cases[] = {
      {-0.0f, 6, 3, "-0.000"},
      {-0.0001f, 6, 3, "-0.000"},
      {-0.0004f, 8, 3, "  -0.000"},
      {-0.0005f, 6, 3, "-0.001"},  // -0.000500000023...: beyond the tie
      {-0.0001f, 5, 3, "-.000"},
      {-0.0001f, 4, 3, "****"},
      {-0.0f, 3, 0, "-0."},
      {-0.4f, 3, 0, "-0."},
      {-0.0f, 2, 0, "-."},
  };
  for (const auto& c : cases) CheckF(c);
}

TEST(EditF, OverflowAndBigValues) {
  const FCase cases[] = {
      {1.0e13f, 12, 5, std::string(12, '*')},
      {12345.0f, 5, 1, "*****"},
      {12345.0f, 7, 1, "12345.0"},
      {-1234.56f, 7, 1, "-1234.6"},
      {-1234.56f, 6, 1, "******"},
      {1234567.0f, 12, 3, " 1234567.000"},
      {16777217.0f, 12, 0, "   16777216."},  // not representable: the float is 2^24
      {3.4028235e38f, 12, 0, std::string(12, '*')},
      {3.4028235e38f, 42, 1, " 340282346638528859811704183484516925440.0"},
      {-3.4028235e38f, 42, 1, "-340282346638528859811704183484516925440.0"},
      {1.0f, 1, 0, "*"},
      {1.0f, 2, 0, "1."},
  };
  for (const auto& c : cases) CheckF(c);
}

TEST(EditF, ManyDecimals) {
  EXPECT_EQ(F(1.0f, 60, 50), std::string(8, ' ') + "1." + std::string(50, '0'));
  EXPECT_EQ(F(-0.5f, 200, 150), std::string(47, ' ') + "-0.5" + std::string(149, '0'));
  EXPECT_EQ(F(0.5f, 150, 149), ".5" + std::string(148, '0'));
  EXPECT_EQ(F(1.0f, 150, 149), std::string(150, '*'));  // "1." and 149 decimals need 151
}

// In a field wide enough for every digit, Fw.d is the exact binary value rounded as
// std::to_chars rounds it (ties to even), with the point added when d is 0. Checked over
// a wide spread of magnitudes and over exact decimal ties at each d.
TEST(EditF, AgreesWithExactRoundingOverManyValues) {
  std::vector<float> values;
  uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    const float mantissa = 1.0f + static_cast<float>(next() >> 9) / 8388608.0f;
    const int exponent = static_cast<int>(next() % 80) - 40;  // 1e-12 .. 1e12
    const float v = std::ldexp(mantissa, exponent);
    values.push_back((next() & 1) != 0 ? -v : v);
  }
  for (int d = 0; d <= 12; ++d) {
    for (int j = 0; j < 200; ++j) {  // (2j+1) / 2^(d+1) is an exact tie at d decimals
      values.push_back(std::ldexp(static_cast<float>(2 * (next() % 100000) + 1), -(d + 1)));
    }
  }
  values.push_back(999999999.0f);
  values.push_back(1.0e9f);
  values.push_back(-0.0f);

  int failures = 0;
  for (float v : values) {
    for (int d = 0; d <= 12; ++d) {
      char buf[128];
      const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, d);
      std::string expected(buf, res.ptr);
      if (d == 0) expected += '.';
      expected.insert(0, 60 - expected.size(), ' ');
      if (F(v, 60, d) != expected && ++failures <= 5) {
        ADD_FAILURE() << "F60." << d << " of " << std::hexfloat << v << ": got \"" << F(v, 60, d) << "\"";
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(EditF, NaNAndInfinitiesByWidth) {
  const FCase cases[] = {
      {kNaN, 3, 1, "NaN"},
      {kNaN, 8, 3, "     NaN"},
      {-kNaN, 5, 2, "  NaN"},
      {kNaN, 2, 0, "**"},
      {kInf, 8, 2, "Infinity"},
      {kInf, 10, 3, "  Infinity"},
      {kInf, 7, 2, "    Inf"},
      {kInf, 3, 0, "Inf"},
      {kInf, 2, 0, "**"},
      {-kInf, 9, 2, "-Infinity"},
      {-kInf, 12, 5, "   -Infinity"},
      {-kInf, 8, 2, "    -Inf"},
      {-kInf, 4, 1, "-Inf"},
      {-kInf, 3, 0, "***"},
  };
  for (const auto& c : cases) CheckF(c);
}

TEST(EditF, AppendsToTheLineAndSkipsEmptyFields) {
  std::string line = "x";
  mola::EditF(line, 1.5f, 6, 2);
  mola::EditF(line, 2.0f, 0, 0);
  mola::EditF(line, -1.0f, 5, 1);
  EXPECT_EQ(line, "x  1.50 -1.0");
}

// ---------------------------------------------------------------- Fw.d against the former formatter

// The formatter EditF replaced (a double-precision path below 1e9 and 9 decimals, std::to_chars
// beyond), kept verbatim as the reference that the integer formatter must equal byte for byte.
namespace former {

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

}  // namespace former

struct Width {
  int w, d;
};

// The fixed edits the programs write (F12.5 of the year files, F8.3 and F10.0 of the watershed
// files), and fields where the optional zero, the sign, the asterisks and the limits of the
// integer formatter (17 decimals, 64 bits of units) are at stake.
constexpr Width kWidths[] = {{12, 5}, {8, 3}, {10, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 2}, {5, 2}, {6, 4},
                             {7, 1}, {12, 3}, {14, 9}, {20, 0}, {22, 12}, {24, 17}, {26, 18}, {30, 19}, {44, 2}};

// Compares EditF with the former formatter on every value and width; reports the first few
// differences and returns their number.
int64_t CountDifferences(const std::vector<float>& values, std::span<const Width> widths) {
  int64_t failures = 0;
  std::string got, want;
  for (const Width& f : widths) {
    for (float v : values) {
      got.clear();
      want.clear();
      mola::EditF(got, v, f.w, f.d);
      former::EditF(want, v, f.w, f.d);
      if (got != want && ++failures <= 5) {
        ADD_FAILURE() << "F" << f.w << "." << f.d << " of " << std::hexfloat << v << ": \"" << got
                      << "\", the former formatter \"" << want << "\"";
      }
    }
  }
  return failures;
}

float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// Every exponent (subnormals, infinities and NaNs included), both signs, with the smallest and
// largest significands, single bits, and a spread of others.
std::vector<float> ExponentSweep() {
  std::vector<float> values;
  uint32_t state = 88172645u;
  for (uint32_t exponent = 0; exponent <= 255; ++exponent) {
    std::vector<uint32_t> significands = {0, 1, 2, 3, 0x7fffff, 0x7ffffe, 0x400000, 0x400001, 0x3fffff};
    for (uint32_t bit = 0; bit < 23; ++bit) significands.push_back(1u << bit);
    for (int i = 0; i < 150; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      significands.push_back(state & 0x7fffff);
    }
    for (uint32_t s : significands)
      for (uint32_t sign : {0u, 0x80000000u}) values.push_back(FromBits(sign | exponent << 23 | s));
  }
  return values;
}

// Exact decimal ties at d decimals, (2k + 1) / 2^(d + 1), of every size a float holds, and
// their neighbours one step either side.
std::vector<float> Ties(int d) {
  std::vector<float> values;
  uint32_t state = 2463534242u;
  for (int bits = 1; bits <= 24; ++bits) {
    for (int i = 0; i < 40; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const uint32_t odd = ((state & ((1u << bits) - 1)) | 1u | (1u << (bits - 1)));
      const float tie = std::ldexp(static_cast<float>(odd), -(d + 1));
      for (float v : {tie, std::nextafter(tie, 0.0f), std::nextafter(tie, kInf)}) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
  }
  return values;
}

// The values on either side of the largest that still fit Fw.d (the asterisk limit) and of
// every power of ten where the digits of the whole part grow, 20 steps each way.
std::vector<float> Limits(const Width& f) {
  std::vector<float> values;
  std::vector<double> edges;
  for (int k = -20; k <= 39; ++k) edges.push_back(std::pow(10.0, k) - 0.5 * std::pow(10.0, -f.d));
  for (double edge : edges) {
    if (!(edge > 0) || edge > 3.4e38) continue;
    float v = static_cast<float>(edge);
    for (int i = 0; i < 20; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 41; ++i, v = std::nextafter(v, kInf)) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  return values;
}

TEST(EditF, EqualsTheFormerFormatterOnEveryExponentTieAndLimit) {
  EXPECT_EQ(CountDifferences(ExponentSweep(), kWidths), 0);
  for (int d = 0; d <= 19; ++d) {
    std::vector<Width> widths;
    for (const Width& f : kWidths)
      if (f.d == d) widths.push_back(f);
    widths.push_back({d + 1, d});
    widths.push_back({d + 2, d});
    widths.push_back({d + 3, d});
    widths.push_back({40, d});
    EXPECT_EQ(CountDifferences(Ties(d), widths), 0) << "ties at " << d << " decimals";
  }
  for (const Width& f : kWidths) {
    const Width one[] = {f};
    EXPECT_EQ(CountDifferences(Limits(f), one), 0) << "limits of F" << f.w << "." << f.d;
  }
}

// Random bit patterns (every kind of float) in a random field and in F12.5: by default one
// million. MOLA_FULL_EDIT_SWEEP=random checks 50 million, in every field above too (minutes);
// =every checks every one of the 2^32 floats in F12.5 and F8.3 (an hour); =1 both.
TEST(EditF, EqualsTheFormerFormatterOnRandomValues) {
  const char* sweep = std::getenv("MOLA_FULL_EDIT_SWEEP");
  const std::string_view part = sweep != nullptr ? sweep : "";
  const bool full = part == "1" || part == "random";
  const bool every = part == "1" || part == "every";
  const int64_t count = full ? 50'000'000 : 1'000'000;
  uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<float> values;
  constexpr int64_t kBatch = 100'000;
  int64_t failures = 0;
  for (int64_t done = 0; done < count && failures == 0; done += kBatch) {
    values.clear();
    for (int64_t i = 0; i < kBatch; ++i) values.push_back(FromBits(static_cast<uint32_t>(next())));
    const uint64_t r = next();
    const int w = 1 + static_cast<int>(r % 40);
    const Width random_width[] = {{w, static_cast<int>((r >> 8) % static_cast<uint64_t>(w + 1))}};
    const Width year_file[] = {{12, 5}};
    failures += CountDifferences(values, random_width);
    failures += CountDifferences(values, full ? std::span<const Width>(kWidths) : std::span<const Width>(year_file));
  }
  EXPECT_EQ(failures, 0);
  if (!every) return;
  const Width written[] = {{12, 5}, {8, 3}};
  for (uint64_t bits = 0; bits <= 0xffffffffu && failures == 0; bits += kBatch) {
    values.clear();
    for (uint64_t b = bits; b < bits + kBatch && b <= 0xffffffffu; ++b) values.push_back(FromBits(static_cast<uint32_t>(b)));
    failures += CountDifferences(values, written);
  }
  EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------- Iw and Iw.m

struct ICase {
  int32_t value;
  int w;
  int m;  // -1: plain Iw
  std::string expected;
};

TEST(EditI, Table) {
  const ICase cases[] = {
      {42, 5, -1, "   42"},
      {-42, 5, -1, "  -42"},
      {0, 5, -1, "    0"},
      {0, 1, -1, "0"},
      {7, 1, -1, "7"},
      {1000, 3, -1, "***"},
      {-999, 4, -1, "-999"},
      {-999, 3, -1, "***"},
      {kMin, 11, -1, "-2147483648"},
      {kMin, 10, -1, "**********"},
      {kMax, 12, -1, "  2147483647"},
      {kMax, 9, -1, "*********"},
      // Iw.m
      {7, 5, 3, "  007"},
      {-7, 5, 3, " -007"},
      {-7, 4, 3, "-007"},
      {-7, 3, 3, "***"},
      {0, 5, 0, "     "},  // zero with no digits asked for is all blanks
      {0, 5, 1, "    0"},
      {0, 4, 3, " 000"},
      {5, 5, 0, "    5"},
      {-5, 5, 0, "   -5"},
      {12345, 5, 2, "12345"},
      {12345, 4, 2, "****"},
      {5, 3, 4, "***"},  // m wider than the field
      {-12, 6, 5, "-00012"},
      {kMin, 12, 10, " -2147483648"},
      {kMin, 12, 11, "-02147483648"},
      {kMin, 11, 11, "***********"},
  };
  for (const auto& c : cases) {
    std::string out;
    if (c.m < 0) {
      mola::EditI(out, c.value, c.w);
    } else {
      mola::EditI(out, c.value, c.w, c.m);
    }
    EXPECT_EQ(out, c.expected) << "I" << c.w << (c.m < 0 ? "" : "." + std::to_string(c.m)) << " of " << c.value;
  }
}

TEST(EditI, AppendsToTheLine) {
  std::string line = "ab";
  mola::EditI(line, 3, 4);
  mola::EditI(line, 9, 0);
  mola::EditI(line, 9, 3, 2);
  EXPECT_EQ(line, "ab   3 09");
}

// ---------------------------------------------------------------- Aw

TEST(EditA, ShorterLongerEqual) {
  const struct {
    std::string text;
    int w;
    std::string expected;
  } cases[] = {
      {"abc", 5, "  abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"", 3, "   "},
      {"abc", 0, ""},
      {"a b ", 6, "  a b "},  // trailing blanks are part of the text
  };
  for (const auto& c : cases) {
    std::string out = "|";
    mola::EditA(out, c.text, c.w);
    EXPECT_EQ(out, "|" + c.expected) << "A" << c.w << " of \"" << c.text << '"';
  }
}

TEST(EditA, FixedTextFieldUsesItsFullLength) {
  mola::FixedText<6> name("ab");
  std::string out;
  mola::EditA(out, name.view(), 8);
  mola::EditA(out, name.view(), 4);
  EXPECT_EQ(out, "  ab    ab  ");
}

}  // namespace
