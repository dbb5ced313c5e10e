// Line and word utilities and the Julian day conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/EF_ParseUtilities.h"

namespace {

using namespace std::string_literals;

// Cuts `text` to `n` characters, then pads it with blanks to exactly `n`. This is the fixed-width
// form the utilities leave in a field. For example, Padded("ab", 5) is "ab   " and
// Padded("abcdef", 3) is "abc".
std::string Padded(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, std::min(n, text.size())));
  s.resize(n, ' ');
  return s;
}

// ---------------------------------------------------------------- TrimRight, StoreField

TEST(TrimRight, TrimsOnlyBlanks) {
  // Only trailing blanks go. A string of blanks becomes empty, and leading or inner blanks stay. A
  // trailing newline stays as well.
  EXPECT_EQ(mola::TrimRight("abc   "), "abc");
  EXPECT_EQ(mola::TrimRight("   "), "");
  EXPECT_EQ(mola::TrimRight(""), "");
  EXPECT_EQ(mola::TrimRight("  a b "), "  a b");
  EXPECT_EQ(mola::TrimRight("abc\t "), "abc\t");  // a tab is text
  EXPECT_EQ(mola::TrimRight("abc\n"), "abc\n");
}

// StoreField never changes the field's length. Shorter text is padded with blanks and longer text
// is cut to fit. An empty text leaves all blanks.
TEST(StoreField, CutsOrPads) {
  std::string field = "xxxxx";
  mola::StoreField(field, "ab");
  EXPECT_EQ(field, "ab   ");
  mola::StoreField(field, "abcdefgh");
  EXPECT_EQ(field, "abcde");
  mola::StoreField(field, "");
  EXPECT_EQ(field, "     ");
  std::string empty;
  mola::StoreField(empty, "abc");  // a field of length 0 takes nothing
  EXPECT_EQ(empty, "");
}

// FixedText<N> always holds N characters, padded or cut. Its == ignores trailing blanks on both
// sides, so "ab    " equals "ab  ".
TEST(FixedText, ComparesWithoutTrailingBlanks) {
  mola::FixedText<6> t("ab");
  EXPECT_EQ(t.view(), "ab    ");
  EXPECT_TRUE(t == "ab  ");
  mola::FixedText<3> cut("abcdef");
  EXPECT_EQ(cut.view(), "abc");
}

// ---------------------------------------------------------------- SplitLine

struct SplitCase {
  // Used as the generated test's name (see the lambda at the end of the instantiation), so each
  // case needs a distinct name.
  const char* name;
  std::string line;
  // The number of parts found: 0 for a blank line, 1 for a keyword alone, 2 for a keyword and a
  // value.
  int32_t result;
  std::string keyword;  // trimmed expectation
  std::string value;
};

class SplitLineTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineTable, KeywordAndValue) {
  const SplitCase& c = GetParam();
  // Both fields start as 40 '#' characters. The checks below then show that the split overwrote
  // the whole width, padding with blanks rather than leaving old characters.
  std::string keyword(40, '#');
  std::string value(40, '#');
  EXPECT_EQ(mola::SplitLine(c.line, keyword, value), c.result);
  EXPECT_EQ(keyword, Padded(c.keyword, 40));
  EXPECT_EQ(value, Padded(c.value, 40));

  // The whole-line form splits alike; its rest keeps inner tabs.
  std::string whole_keyword(40, '#');
  std::string_view rest = "unchanged";
  EXPECT_EQ(mola::SplitWholeLine(c.line, whole_keyword, rest), c.result);
  EXPECT_EQ(whole_keyword, keyword);
  // Tabs become blanks here, so the rest can be compared with the value SplitLine wrote, where
  // tabs are already blanks. Trailing blanks are absent from both.
  std::string detabbed(rest);
  std::replace(detabbed.begin(), detabbed.end(), '\t', ' ');
  EXPECT_EQ(detabbed, c.value);
}

// In these cases a quote counts only as the first non-blank character, and a value always loses
// its trailing blanks. A closed quote keeps inner blanks and turns a tab into a blank. An unclosed
// quote is read as a blank, so "\"first second" gives the keyword " first".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLineTable,
    ::testing::Values(
        SplitCase{"LeadingBlanksAndGap", "   :Projection   LatLong", 2, ":Projection", "LatLong"},
        SplitCase{"KeywordOnly", ":EndHeader", 1, ":EndHeader", ""},
        SplitCase{"KeywordWithTrailingBlanks", ":EndHeader      ", 1, ":EndHeader", ""},
        SplitCase{"TabsBecomeBlanks", "one\ttwo\tthree", 2, "one", "two three"},
        SplitCase{"LeadingTabs", "\t\t:Key\t\tval ue\t", 2, ":Key", "val ue"},
        SplitCase{"ValueKeepsInnerBlanks", ":Name  a  b   c   ", 2, ":Name", "a  b   c"},
        SplitCase{"QuotedKeyword", "\"two words\" three more words", 2, "two words", "three more words"},
        SplitCase{"QuotedKeywordValueAfterGap", "  \"a b\"    v", 2, "a b", "v"},
        SplitCase{"QuotedKeywordFollowedDirectly", "\"a b\"c d", 2, "a b", "c d"},
        SplitCase{"QuotedKeywordWithTab", "\"a\tb\" v", 2, "a b", "v"},
        SplitCase{"QuoteClosesAtEnd", "\"two words\"", 1, "two words", ""},
        SplitCase{"QuoteClosesAtEndBeforeBlanks", "\"two words\"   ", 1, "two words", ""},
        SplitCase{"EmptyQuotes", "\"\"", 1, "", ""},
        SplitCase{"EmptyQuotesThenValue", "\"\" rest", 2, "", "rest"},
        SplitCase{"QuoteInsideKeepsLeadingBlank", "\"  x\" y", 2, "  x", "y"},
        SplitCase{"NoClosingQuote", "\"first second", 2, " first", "second"},
        SplitCase{"NoClosingQuoteMoreWords", "\"first second third", 2, " first", "second third"},
        SplitCase{"NoClosingQuoteOneWord", "\"alone", 1, " alone", ""},
        SplitCase{"LoneQuote", "\"", 1, " ", ""},
        SplitCase{"QuoteThenBlank", "\" abc", 2, " ", "abc"},
        SplitCase{"QuoteNotFirstIsText", "a\"b c\"", 2, "a\"b", "c\""}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// A line with nothing but blanks and tabs returns 0. Neither field is touched, not even padded.
TEST(SplitLine, BlankLineLeavesFieldsUnchanged) {
  for (const std::string& line : {""s, "      "s, "\t \t"s}) {
    std::string keyword = "keep-k";
    std::string value = "keep-v";
    EXPECT_EQ(mola::SplitLine(line, keyword, value), 0) << '"' << line << '"';
    EXPECT_EQ(keyword, "keep-k");
    EXPECT_EQ(value, "keep-v");
  }
}

// Results are cut to each field's own length, for std::string and FixedText alike. The blank that
// stands for an unclosed quote counts toward that length: " un" for a three-character keyword.
TEST(SplitLine, ResultsAreCutToShortFields) {
  std::string keyword(5, '#');
  std::string value(3, '#');
  EXPECT_EQ(mola::SplitLine(":Projection LatLong", keyword, value), 2);
  EXPECT_EQ(keyword, ":Proj");
  EXPECT_EQ(value, "Lat");

  mola::FixedText<4> k;
  mola::FixedText<8> v;
  EXPECT_EQ(mola::SplitLine("\"quoted words\" x", k, v), 2);
  EXPECT_EQ(k.view(), "quot");
  EXPECT_EQ(v.view(), "x       ");

  mola::FixedText<3> k3;
  EXPECT_EQ(mola::SplitLine("\"unclosed words", k3, v), 2);
  EXPECT_EQ(k3.view(), " un");
}

// The line contains tabs, which the split reads as blanks. The check shows the caller's string
// still holds them afterwards.
TEST(SplitLine, InputIsNotChanged) {
  const std::string line = "\t\"a\tb\"\tc";
  std::string copy = line;
  std::string keyword(10, ' ');
  std::string value(10, ' ');
  mola::SplitLine(copy, keyword, value);
  EXPECT_EQ(copy, line);
}

// Only the first 98304 characters are looked at. Here the blank is at index 98300 and "abcdefgh"
// starts at 98301, so indexes 98301 to 98303 give "abc".
TEST(SplitLine, WorkingLineIsCutAt98304) {
  // The value starts just before the cut: only its first characters are seen.
  std::string line(98300, 'k');
  line += " abcdefgh";
  std::string keyword(8, ' ');
  std::string value(10, ' ');
  EXPECT_EQ(mola::SplitLine(line, keyword, value), 2);
  EXPECT_EQ(value, "abc       ");

  // A blank just past the cut is not seen: the whole cut line is the keyword.
  std::string longWord(98304, 'w');
  longWord += " after";
  EXPECT_EQ(mola::SplitLine(longWord, keyword, value), 1);
  EXPECT_EQ(keyword, "wwwwwwww");
  EXPECT_EQ(value, std::string(10, ' '));
}

// SplitWholeLine has no working-line cut. It returns the rest as a view into the line, trimmed of
// trailing blanks.
TEST(SplitWholeLine, SeesTheLinePastTheWorkingLength) {
  // What SplitLine cuts off: a value past the cut, a blank just past it, a closing quote.
  std::string line(98300, 'k');
  line += " abcdefgh";
  std::string keyword(8, ' ');
  std::string_view rest;
  EXPECT_EQ(mola::SplitWholeLine(line, keyword, rest), 2);
  EXPECT_EQ(rest, "abcdefgh");

  std::string longWord(98304, 'w');
  longWord += " after";
  EXPECT_EQ(mola::SplitWholeLine(longWord, keyword, rest), 2);
  EXPECT_EQ(keyword, "wwwwwwww");
  EXPECT_EQ(rest, "after");

  // The closing quote sits at index 98311, past 98304, yet it still ends the keyword.
  const std::string quoted = "\"" + std::string(98310, 'q') + "\" rest of it  ";
  EXPECT_EQ(mola::SplitWholeLine(quoted, keyword, rest), 2);
  EXPECT_EQ(keyword, "qqqqqqqq");
  EXPECT_EQ(rest, "rest of it");

  std::string_view untouched = "kept";
  // A blank line of any length returns 0 and leaves the view as it was.
  EXPECT_EQ(mola::SplitWholeLine(std::string(200000, ' '), keyword, untouched), 0);
  EXPECT_EQ(untouched, "kept");
}

// ---------------------------------------------------------------- CountWords

TEST(CountWords, Table) {
  // Words are separated only by blanks and tabs. A comma is part of a word, and so is a carriage
  // return.
  const struct {
    std::string line;
    int32_t words;
  } cases[] = {
      {"", 0},
      {"     ", 0},
      {"\t\t", 0},
      {"one", 1},
      {"one  two\tthree", 3},
      {"  one  two  \t three   ", 3},
      {"a,b,c", 1},
      {"a, b, c", 3},
      {"a\t\t\tb", 2},
      {"x y z w v u", 6},
      {"word\r", 1},  // only blanks and tabs separate
  };
  for (const auto& c : cases) EXPECT_EQ(mola::CountWords(c.line), c.words) << '"' << c.line << '"';
}

// Each "ab " takes 3 characters, so 32768 repeats fill exactly 98304. Text after that adds no
// words. A word straddling the cut still counts once, but a word starting at index 98304 is not
// seen.
TEST(CountWords, WorkingLineIsCutAt98304) {
  std::string line;
  while (line.size() < 98304) line += "ab ";  // 32768 words fill the working line exactly
  ASSERT_EQ(line.size(), 98304u);
  EXPECT_EQ(mola::CountWords(line), 32768);
  EXPECT_EQ(mola::CountWords(line + "more words"), 32768);
  std::string cutInWord(98303, ' ');
  cutInWord += "xy";  // only "x" falls inside the working line
  EXPECT_EQ(mola::CountWords(cutInWord), 1);
  EXPECT_EQ(mola::CountWords(std::string(98304, ' ') + "x"), 0);
}

// ---------------------------------------------------------------- Detab, Deslash, ToLowerCase

TEST(Detab, ReplacesEveryTab) {
  // Returns true when at least one tab was replaced, and false with the line unchanged otherwise.
  // Each tab becomes exactly one blank, so the length is kept.
  std::string line = "\ta\tb \t  ";
  EXPECT_TRUE(mola::Detab(line));
  EXPECT_EQ(line, " a b    ");

  std::string noTab = "a b  c   ";
  EXPECT_FALSE(mola::Detab(noTab));
  EXPECT_EQ(noTab, "a b  c   ");

  std::string trailingTab = "a\t";  // a trailing tab lies within the trimmed length
  EXPECT_TRUE(mola::Detab(trailingTab));
  EXPECT_EQ(trailingTab, "a ");
}

// Slashes and the code-28 character are both cleared to blanks. The result is true only when a
// slash was among them.
TEST(Deslash, TrueOnlyForSlash) {
  const struct {
    std::string line;
    bool result;
    std::string after;
  } cases[] = {
      {"a/b/c.txt", true, "a b c.txt"},
      {"a\x1c" "b", false, "a b"},  // the code-28 character is cleared but does not count
      {"a\x1c" "b/c", true, "a b c"},
      {"a\\b", false, "a\\b"},  // backslash is not a separator
      {"/", true, " "},
      {"abc/   ", true, "abc    "},
      {"plain", false, "plain"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(mola::Deslash(line), c.result) << c.line;
    EXPECT_EQ(line, c.after) << c.line;
  }
}

// Only 'A' to 'Z' are lowered. The result tells whether any byte changed, so a line already in
// lower case gives false.
TEST(ToLowerCase, OnlyAsciiCapitals) {
  const struct {
    std::string line;
    bool result;
    std::string after;
  } cases[] = {
      {":Projection  ", true, ":projection  "},
      {"AZaz@[`{", true, "azaz@[`{"},  // neighbours of A-Z and a-z are left alone
      {"already lower 123", false, "already lower 123"},
      {"\xC3\x89T\xC3\x89", true, "\xC3\x89t\xC3\x89"},  // non-ASCII bytes untouched
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(mola::ToLowerCase(line), c.result) << c.line;
    EXPECT_EQ(line, c.after) << c.line;
  }
}

// ---------------------------------------------------------------- ExtractFileNameRoot

TEST(ExtractFileNameRoot, LastWordOfPath) {
  // The last word of the path is stored padded into the field, with 1 returned. Blanks, slashes
  // and code-28 separate words. A trailing slash is ignored, so "dir/sub/" gives "sub".
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"dir/sub/file.r2c", "file.r2c"},
      {"file.tb0", "file.tb0"},
      {"   spaced name.txt   ", "name.txt"},
      {"dir/sub/", "sub"},
      {"a\x1c" "b.txt", "b.txt"},
      {"data\\GeoData.txt", "data\\GeoData.txt"},  // backslash separates nothing
      {"x/ y", "y"},
      {"a\tb", "a\tb"},  // tabs are not separators here
  };
  for (const auto& c : cases) {
    std::string name(20, '#');
    EXPECT_EQ(mola::ExtractFileNameRoot(c.path, name), 1) << c.path;
    EXPECT_EQ(name, Padded(c.name, 20)) << c.path;
  }
}

// A path made only of separators has no word. It returns 0 and leaves the field as it was.
TEST(ExtractFileNameRoot, BlankPathLeavesNameUnchanged) {
  for (const std::string& path : {""s, "    "s, "///"s, " / \x1c "s}) {
    std::string name = "unchanged";
    EXPECT_EQ(mola::ExtractFileNameRoot(path, name), 0) << path;
    EXPECT_EQ(name, "unchanged");
  }
}

// The result is cut to the field's length. For example, "longname.txt" in a 4-character field
// gives "long".
TEST(ExtractFileNameRoot, CutToFieldAndToWorkingValue) {
  std::string name(4, '#');
  EXPECT_EQ(mola::ExtractFileNameRoot("dir/longname.txt", name), 1);
  EXPECT_EQ(name, "long");

  // The working value holds 4096 characters: the last word is the one cut there.
  std::string path = std::string(4090, 'd') + "/abcdefghij";
  std::string field(12, '#');
  EXPECT_EQ(mola::ExtractFileNameRoot(path, field), 1);
  EXPECT_EQ(field, "abcde       ");
  const std::string unchanged = path;
  EXPECT_EQ(path, unchanged);
}

// ---------------------------------------------------------------- IsNumber

TEST(IsNumber, Table) {
  // The table shows trailing blanks are dropped, then every remaining character must be a digit,
  // '+', '-' or '.'. An empty or all-blank text counts as a number. A leading blank or a tab
  // fails.
  const struct {
    std::string text;
    bool number;
  } cases[] = {
      {"123", true},
      {"-1.5", true},
      {"+2", true},
      {"12-", true},  // signs and points in any order
      {".", true},
      {"1.2.3", true},
      {"", true},
      {"     ", true},
      {"42   ", true},
      {" 42", false},  // a leading blank is not a digit
      {"1e5", false},
      {"1E5", false},
      {"1,5", false},
      {"abc", false},
      {"1/2", false},
      {"0x1", false},
      {"12\t", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mola::IsNumber(c.text), c.number) << '"' << c.text << '"';
}

// ---------------------------------------------------------------- JDate, GDate

TEST(JDate, FixedPoints) {
  // Day numbers count from day 0 at -4713-11-24 on the Gregorian calendar, with 2000-01-01 at
  // 2451545. The differences across late February check the leap-year rule: 2000 and 2024 are leap
  // years, 1900 and 2023 are not.
  EXPECT_EQ(mola::JDate(2000, 1, 1), 2451545);
  EXPECT_EQ(mola::JDate(1970, 1, 1), 2440588);
  EXPECT_EQ(mola::JDate(-4713, 11, 24), 0);
  EXPECT_EQ(mola::JDate(2000, 3, 1) - mola::JDate(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(mola::JDate(1900, 3, 1) - mola::JDate(1900, 2, 28), 1);  // 1900 is not
  EXPECT_EQ(mola::JDate(2024, 3, 1) - mola::JDate(2024, 2, 28), 2);
  EXPECT_EQ(mola::JDate(2023, 3, 1) - mola::JDate(2023, 2, 28), 1);
  EXPECT_EQ(mola::JDate(2001, 1, 1) - mola::JDate(2000, 1, 1), 366);
}

// Months and days out of range are not rejected but roll over. Month 13 is January of the next
// year, and day 0 is the last day of the month before.
TEST(JDate, InputIsNotChecked) {
  EXPECT_EQ(mola::JDate(2000, 13, 1), mola::JDate(2001, 1, 1));
  EXPECT_EQ(mola::JDate(2000, 1, 32), mola::JDate(2000, 2, 1));
  EXPECT_EQ(mola::JDate(2001, 2, 29), mola::JDate(2001, 3, 1));
  EXPECT_EQ(mola::JDate(2000, 1, 0), mola::JDate(1999, 12, 31));
}

// GDate turns a day number back into year, month and day. It writes them through the three
// references.
TEST(GDate, FixedPoints) {
  const struct {
    int32_t jd, year, month, day;
  } cases[] = {
      {0, -4713, 11, 24},
      {2451545, 2000, 1, 1},
      {2440588, 1970, 1, 1},
      {mola::JDate(2024, 12, 31), 2024, 12, 31},
      {mola::JDate(2000, 2, 29), 2000, 2, 29},
  };
  for (const auto& c : cases) {
    int32_t y = 0, m = 0, d = 0;
    mola::GDate(c.jd, y, m, d);
    EXPECT_EQ(y, c.year) << c.jd;
    EXPECT_EQ(m, c.month) << c.jd;
    EXPECT_EQ(d, c.day) << c.jd;
  }
}

// The Gregorian rule: years divisible by 4, except centuries not divisible by 400.
bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Walks every valid date from 0001-01-01 to 9999-12-31 in order. Each day number must be one more
// than the last and must convert back to the same date. Only the first five mismatches are
// printed, so a broken conversion does not flood the output. The last date must land on 5373484.
TEST(GDate, RoundTripEveryDateOfYears1To9999) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int32_t expected = mola::JDate(1, 1, 1);
  int failures = 0;
  for (int32_t year = 1; year <= 9999; ++year) {
    for (int32_t month = 1; month <= 12; ++month) {
      const int32_t last = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
      for (int32_t day = 1; day <= last; ++day) {
        const int32_t jd = mola::JDate(year, month, day);
        int32_t y = 0, m = 0, d = 0;
        mola::GDate(jd, y, m, d);
        // Consecutive dates are consecutive day numbers, and each comes back unchanged.
        if ((jd != expected || y != year || m != month || d != day) && ++failures <= 5) {
          ADD_FAILURE() << year << '-' << month << '-' << day << ": jd " << jd << " (expected " << expected
                        << ") back to " << y << '-' << m << '-' << d;
        }
        ++expected;
      }
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(mola::JDate(9999, 12, 31), 5373484);
}

}  // namespace
