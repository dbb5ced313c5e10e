// Fixed-column edit descriptors Iw, Iw.m, Fw.d and Aw.
#include <gtest/gtest.h>

#include <cmath>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EF_ParseUtilities.h"
#include "platform/edit.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string F(float value, int w, int d) {
  std::string out;
  plat::EditF(out, value, w, d);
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
  plat::EditF(line, 1.5f, 6, 2);
  plat::EditF(line, 2.0f, 0, 0);
  plat::EditF(line, -1.0f, 5, 1);
  EXPECT_EQ(line, "x  1.50 -1.0");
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
      plat::EditI(out, c.value, c.w);
    } else {
      plat::EditI(out, c.value, c.w, c.m);
    }
    EXPECT_EQ(out, c.expected) << "I" << c.w << (c.m < 0 ? "" : "." + std::to_string(c.m)) << " of " << c.value;
  }
}

TEST(EditI, AppendsToTheLine) {
  std::string line = "ab";
  plat::EditI(line, 3, 4);
  plat::EditI(line, 9, 0);
  plat::EditI(line, 9, 3, 2);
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
    plat::EditA(out, c.text, c.w);
    EXPECT_EQ(out, "|" + c.expected) << "A" << c.w << " of \"" << c.text << '"';
  }
}

TEST(EditA, FixedTextFieldUsesItsFullLength) {
  FixedText<6> name("ab");
  std::string out;
  plat::EditA(out, name.view(), 8);
  plat::EditA(out, name.view(), 4);
  EXPECT_EQ(out, "  ab    ab  ");
}

}  // namespace
