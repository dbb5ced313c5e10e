// The free-form reader: record boundaries, separators, texts, numbers and read errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "test_support.h"
#include "text/byte_scans.h"  // mola::testing::UseWideScan
#include "text/freeform.h"

using mola::FreeReader;
using mola::ReadStatus;

namespace {

// A reader over an in-memory text, as a file named "data\t.txt".
struct MemReader {
  explicit MemReader(std::string text) : in(std::move(text)) { r.Attach(in, "data\\t.txt"); }
  std::istringstream in;
  FreeReader r;
};

}  // namespace

TEST(FreeReader, EachRecordStartsOnANewLineAndContinuesWhenShort) {
  MemReader m("1 2 3 ignored\n4\n\n   \n5 6\n7 8\n");
  int32_t a = 0, b = 0, c = 0;
  m.r.Read(a, b);  // the rest of line 1 is ignored
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  m.r.Read(a, b, c);  // 4 on line 2, blank lines skipped, 5 and 6 on line 5
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 6);
  EXPECT_EQ(m.r.line_number(), 5);
  m.r.Read(a);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(m.r.TryRead(a), ReadStatus::End);
}

TEST(FreeReader, SeparatorsNullValuesAndSlash) {
  struct Case {
    const char* text;
    std::vector<int32_t> expected;  // five values, starting from 0
  } cases[] = {
      {"1,2,3,4,5", {1, 2, 3, 4, 5}},
      {"1 , 2\t3,\t4   5", {1, 2, 3, 4, 5}},
      {"1,,3,4,5", {1, 0, 3, 4, 5}},       // two commas: a null value leaves the variable as it was
      {",2,3,4,5", {0, 2, 3, 4, 5}},       // leading comma: the first value is null
      {"1 2 / 4 5", {1, 2, 0, 0, 0}},      // a slash ends the record
      {"1,\n2\n3 4 5", {1, 2, 3, 4, 5}},   // a comma at the line end is just a separator
      {"1 2\r\n3 4 5\r\n", {1, 2, 3, 4, 5}},  // a CR before the line end belongs to no value
  };
  for (const auto& c : cases) {
    MemReader m(c.text);
    std::vector<int32_t> v(5, 0);
    EXPECT_EQ(m.r.TryRead(v[0], v[1], v[2], v[3], v[4]), ReadStatus::Ok) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
  }
}

TEST(FreeReader, TextValues) {
  MemReader m("abc,'two words' \"it\"\"s\" a/b 'x,y'\n");
  std::string a, b, c, d, e;
  m.r.Read(a, b, c, d);
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "two words");
  EXPECT_EQ(c, "it\"s");
  EXPECT_EQ(d, "a");  // a text ends at a slash, and the slash ends the record
  MemReader q("'x,y' z\n");
  q.r.Read(e);
  EXPECT_EQ(e, "x,y");

  MemReader f("abcdefghijklmnop next\n");
  std::string field(8, '#');
  f.r.Read(std::span<char>(field));  // cut to the field
  EXPECT_EQ(field, "abcdefgh");
  MemReader g("ab\n");
  g.r.Read(std::span<char>(field));  // padded with blanks
  EXPECT_EQ(field, "ab      ");
}

// Values of every length up to 40 (long values are scanned 16 characters at a time) before
// each kind of separator, in the line and at its end, read as views: each is taken whole,
// and a slash ends it and the record.
TEST(FreeReader, ValuesOfAnyLengthEndAtTheirSeparator) {
  for (std::size_t len = 1; len <= 40; ++len) {
    std::string a(len, ' '), b(len, '7');
    for (std::size_t i = 0; i < len; ++i) a[i] = static_cast<char>('a' + i % 26);
    for (const std::string sep : {" ", "\t", ",", " , ", "\t\t"}) {
      SCOPED_TRACE(std::to_string(len) + " characters, separator " + mola::Printable(sep));
      MemReader m("x" + sep + a + sep + b + "\n" + a + sep + "\n" + b + "/" + a + "\n");
      std::string_view v;
      m.r.BeginRecord();
      for (const std::string& expected : {std::string("x"), a, b, a}) {
        ASSERT_EQ(m.r.NextView(v), ReadStatus::Ok);
        EXPECT_EQ(v, expected);
      }
      m.r.BeginRecord();
      ASSERT_EQ(m.r.NextView(v), ReadStatus::Ok);
      EXPECT_EQ(v, b);
      ASSERT_EQ(m.r.NextView(v), ReadStatus::Ok);  // after the slash: null, v as it was
      EXPECT_EQ(v, b);
    }
  }
  // Quoted texts: the quotes and a doubled quote undone; a refused null value is an error.
  MemReader m("'it''s' \"q r\",,5\n");
  m.r.RefuseNullValues(true);
  std::string_view v;
  m.r.BeginRecord();
  ASSERT_EQ(m.r.NextView(v), ReadStatus::Ok);
  EXPECT_EQ(v, "it's");
  ASSERT_EQ(m.r.NextView(v), ReadStatus::Ok);
  EXPECT_EQ(v, "q r");
  EXPECT_EQ(m.r.NextView(v), ReadStatus::Error);
  EXPECT_EQ(m.r.error().message(), "read error in data\\t.txt line 1: two commas in a row leave this value empty");
}

TEST(FreeReader, Numbers) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } reals[] = {
      {"1.5", true, 1.5f},    {"-2", true, -2.0f},        {"+3.", true, 3.0f},  {".25", true, 0.25f},
      {"1e3", true, 1000.0f}, {"1.5D2", true, 150.0f},     {"-1.E-2", true, -0.01f},
      {"0.1", true, 0.1f},    {"1,5", true, 1.0f},          // the comma separates: 1
      {"abc", false, 0},      {"1.5x", false, 0},           {"1e", false, 0},     {"+", false, 0},
      {"-", false, 0},        {"+-1", false, 0},            {"1e40", false, 0},   {"0x10", false, 0},
      {"'1.5'", false, 0},
  };
  for (const auto& c : reals) {
    MemReader m(c.text);
    float v = -7.0f;
    ReadStatus s = m.r.TryRead(v);
    EXPECT_EQ(s == ReadStatus::Ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  struct ICase {
    const char* text;
    bool ok;
    int32_t value;
  } ints[] = {
      {"42", true, 42},           {"-9999", true, -9999},     {"+7", true, 7},
      {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},  {"1.5", false, 0},          {"1.", false, 0},
      {"1e3", false, 0},         {"x", false, 0},            {"--1", false, 0},
  };
  for (const auto& c : ints) {
    MemReader m(c.text);
    int32_t v = -7;
    ReadStatus s = m.r.TryRead(v);
    EXPECT_EQ(s == ReadStatus::Ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Inf and NaN read as reals.
  MemReader m("Inf -Infinity NaN");
  float a, b, c;
  m.r.Read(a, b, c);
  EXPECT_TRUE(std::isinf(a) && a > 0);
  EXPECT_TRUE(std::isinf(b) && b < 0);
  EXPECT_TRUE(std::isnan(c));
}

TEST(FreeReader, ReadErrorsNameFileLineAndText) {
  MemReader m("1 2\n\n3 1.5\n");
  int32_t a, b;
  m.r.Read(a, b);
  EXPECT_EQ(m.r.TryRead(a, b), ReadStatus::Error);
  EXPECT_EQ(m.r.error().message(), "read error in data\\t.txt line 3: \"1.5\" is not an integer");

  MemReader e("1 2\n3\n");
  e.r.Read(a, b);
  EXPECT_EQ(e.r.TryRead(a, b), ReadStatus::End);
  EXPECT_EQ(e.r.error().message(), "read error in data\\t.txt: the input ended after line 2 before all values were read");
  EXPECT_EQ(mola::IoStatusNumber(ReadStatus::End), -1);
  EXPECT_GT(mola::IoStatusNumber(ReadStatus::Error), 0);

  // Read (not TryRead) stops the run with the same message.
  MemReader s("x\n");
  mola::StopRequest stop = ts::ExpectStop([&] { s.r.Read(a); });
  ASSERT_EQ(stop.lines.size(), 1u);
  EXPECT_EQ(stop.lines[0], "read error in data\\t.txt line 1: \"x\" is not an integer");
}

TEST(FreeReader, RewindTakesAnAttachedTextBackToItsFirstLine) {
  mola::FreeReader r;
  r.AttachText("first\nsecond\n", "data\\t.txt", 7);
  std::string_view line;
  ASSERT_TRUE(r.ReadLine(line));
  ASSERT_TRUE(r.ReadLine(line));
  r.Rewind();
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(r.line_number(), 7);
}

TEST(FreeReader, TablesRefuseValuesThatASlashOrTwoCommasLeaveUnread) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 2 3\n4 15/00 6\n", "read error in data\\t.txt line 2: \"15/00\" holds a slash, which ended the row before this value"},
      {"1 2 3\n4,,6\n", "read error in data\\t.txt line 2: two commas in a row leave this value empty"},
      {"1 2 3\n4 5 /\n", "read error in data\\t.txt line 2: \"/\" holds a slash, which ended the row before this value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemReader m(c.text);
    m.r.RefuseNullValues(true);
    int32_t a = 0, b = 0, d = 0;
    m.r.Read(a, b, d);
    EXPECT_EQ(m.r.TryRead(a, b, d), ReadStatus::Error);
    EXPECT_EQ(m.r.error().message(), c.message);
  }
  // Without the refusal they are null values: the variables keep what they held.
  MemReader m("4 15/00 6\n");
  int32_t a = 0, b = 0, d = 7;
  EXPECT_EQ(m.r.TryRead(a, b, d), ReadStatus::Ok);
  EXPECT_EQ(d, 7);
}

TEST(FreeReader, CarriageReturnsInsideALineAndUnreadableFilesStop) {
  ts::TempFolder dir;
  // Old Mac line ends: the whole file would read as one line.
  dir.Write("data/Pobs.txt", "DATE 1 2\r1995-01-01 1 2\r1995-01-02 3 4\r");
  FreeReader r;
  r.Open("data\\Pobs.txt", mola::OpenMode::MustExist);
  std::string_view line;
  mola::StopRequest stop = ts::ExpectStop([&] { r.ReadLine(line); });
  ASSERT_FALSE(stop.lines.empty());
  EXPECT_NE(stop.lines[0].find("data\\Pobs.txt line 1"), std::string::npos) << stop.lines[0];
  EXPECT_NE(stop.lines[0].find("CR line ends"), std::string::npos) << stop.lines[0];

  // A read that fails (not the end of the file) names the file and the system's reason.
  dir.Write("data/GeoData.txt", "1 2\n3 4\n");
  ts::IoFailure broken("data\\GeoData.txt", mola::testing::IoStep::Read, EIO);
  stop = ts::ExpectStop([&] {
    FreeReader g;
    g.Open("data\\GeoData.txt", mola::OpenMode::MustExist);
    g.ReadLine(line);
  });
  ASSERT_FALSE(stop.lines.empty());
  EXPECT_EQ(stop.lines[0], "read error in data\\GeoData.txt: the file cannot be read: " +
                               std::generic_category().message(EIO));
}

TEST(FreeReader, FilesLinesByteOrderMarkAndRewind) {
  ts::TempFolder dir;
  dir.Write("data/GeoData.txt", "\xEF\xBB\xBFSUBID AREA\r\n1 2.5\r\n\r\n2 3.5");  // no final line end
  FreeReader r;
  r.Open("DATA\\geodata.TXT", mola::OpenMode::MustExist);
  std::string_view line;
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, "SUBID AREA");
  int32_t id;
  float area;
  r.Read(id, area);
  EXPECT_EQ(id, 1);
  r.Read(id, area);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(area, 3.5f);
  EXPECT_EQ(r.line_number(), 4);
  EXPECT_FALSE(r.ReadLine(line));
  r.Rewind();
  std::string first;
  r.Read(first);
  EXPECT_EQ(first, "SUBID");
  EXPECT_EQ(r.line_number(), 1);
}

TEST(FreeReader, LongLinesAcrossBlocks) {
  // Lines longer than the reader's block and many lines crossing block boundaries.
  ts::TempFolder dir;
  std::string text;
  std::string longline;
  for (int i = 0; i < 300000; ++i) longline += std::to_string(i % 10) + " ";
  text += longline + "\n";
  for (int i = 0; i < 200000; ++i) text += std::to_string(i) + " 0.5\n";
  dir.Write("big.txt", text);
  FreeReader r;
  r.Open("big.txt", mola::OpenMode::MustExist);
  std::string_view line;
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line.size(), longline.size());
  int32_t v = 0;
  float f = 0;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(r.TryRead(v, f), ReadStatus::Ok);
    ASSERT_EQ(v, i);
  }
  EXPECT_EQ(r.TryRead(v), ReadStatus::End);
}

// Counting the lines left gives what taking them one by one gives: the same number, the same
// error for a carriage return inside a line, the reader at the end of the input either way,
// with the baseline and the wider scan. After a count, the file read again from its start
// gives the same lines as a reader that did not count.
TEST(FreeReader, CountLinesAgreesWithReadingLineByLine) {
  const std::string row = "1995-01-01\t" + std::string(2000, '7') + "\n";
  std::string many_rows;
  for (int i = 0; i < 3000; ++i) many_rows += row;  // some 6 MB: blocks end inside rows
  const std::string huge_line = std::string(3 << 20, '1');  // longer than a block
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"header only", "DATE 1 2\n"},
      {"rows", "DATE 1 2\n1 2\n3 4\n"},
      {"no final line end", "DATE\n1 2\n3 4"},
      {"blank lines", "DATE\n\n\n  \n\n"},
      {"CR LF", "DATE\r\n1 2\r\n3 4\r\n"},
      {"CR LF, no final line end", "DATE\r\n1 2\r\n3 4\r"},
      {"CRs before a line end", "DATE\n1 2\r\r\r\n3\r"},
      {"a CR inside a row", "DATE\n1 2\n3\r4\n5\n"},
      {"a CR inside the last row", "DATE\n1 2\n3\r4"},
      {"old Mac line ends", "DATE\n1 2\r3 4\r"},
      {"many rows", "DATE\n" + many_rows},
      {"many rows, a CR far on", "DATE\n" + many_rows + "1\r2\n" + many_rows},
      {"a line longer than a block", "DATE\n" + huge_line + "\n" + row + huge_line},
      {"a CR after a line longer than a block", "DATE\n" + huge_line + "\n" + huge_line + "1\r2\n3\n"},
      {"CR LF after a line longer than a block", "DATE\n" + huge_line + "\r\n" + huge_line + "\r\n1\r"},
  };
  ts::TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("data/Pobs.txt", c.text);
    const auto all_lines = [](FreeReader& r) {
      std::vector<std::string> lines;
      std::string_view line;
      try {
        while (r.ReadLine(line)) lines.emplace_back(line);
      } catch (const mola::Error& e) {
        lines.push_back(e.message());
      }
      return lines;
    };
    FreeReader fresh;
    fresh.Open("data\\Pobs.txt", mola::OpenMode::MustExist);
    const std::vector<std::string> expected = all_lines(fresh);
    for (const bool wide : {true, false}) {
      SCOPED_TRACE(wide ? "wide scan" : "baseline scan");
      mola::testing::UseWideScan(wide);
      {
        FreeReader r;
        r.Open("data\\Pobs.txt", mola::OpenMode::MustExist);
        try {
          r.CountLines();
        } catch (const mola::Error&) {
        }
        r.Rewind();
        EXPECT_TRUE(all_lines(r) == expected) << "read again after a count";
      }
      for (const bool peek : {false, true}) {
        auto outcome = [&](bool count) {
          FreeReader r;
          r.Open("data\\Pobs.txt", mola::OpenMode::MustExist);
          std::string_view line;
          r.ReadLine(line);
          int64_t lines = 0;
          std::string error;
          try {
            if (peek) r.PeekLine(line);
            if (count) {
              lines = r.CountLines();
            } else {
              while (r.ReadLine(line)) ++lines;
            }
          } catch (const mola::Error& e) {
            error = e.message();
            lines = -1;
          }
          const bool more = lines >= 0 && r.ReadLine(line);
          return std::to_string(lines) + " " + error + (more ? " and more" : "") + " at line " +
                 std::to_string(lines >= 0 ? r.line_number() : 0);
        };
        EXPECT_EQ(outcome(true), outcome(false)) << (peek ? "after a peek" : "");
      }
    }
    mola::testing::UseWideScan(true);
    // The lines themselves, read through the blocks of a large file.
    if (c.text.find('\r') == std::string::npos) {
      FreeReader r;
      r.Open("data\\Pobs.txt", mola::OpenMode::MustExist);
      std::string_view line;
      std::size_t from = 0;
      while (r.ReadLine(line)) {
        const std::size_t to = std::min(c.text.find('\n', from), c.text.size());
        ASSERT_TRUE(line == std::string_view(c.text).substr(from, to - from)) << "line " << r.line_number();
        from = to + 1;
      }
      EXPECT_GE(from, c.text.size());
    }
  }
}

TEST(FreeReader, PeekLineLeavesTheLineForTheNextRead) {
  MemReader m("\xEF\xBB\xBF# comment\r\n1 2\n3\n");
  std::string_view line;
  ASSERT_TRUE(m.r.PeekLine(line));
  EXPECT_EQ(line, "# comment");
  EXPECT_EQ(m.r.line_number(), 0);
  ASSERT_TRUE(m.r.PeekLine(line));  // looking twice changes nothing
  ASSERT_TRUE(m.r.ReadLine(line));
  EXPECT_EQ(line, "# comment");
  EXPECT_EQ(m.r.line_number(), 1);
  ASSERT_TRUE(m.r.PeekLine(line));
  EXPECT_EQ(line, "1 2");
  int32_t a = 0, b = 0, c = 0;
  m.r.Read(a, b, c);  // a record read starts with the peeked line
  EXPECT_EQ(a + b + c, 6);
  EXPECT_EQ(m.r.line_number(), 3);
  EXPECT_FALSE(m.r.PeekLine(line));
}

TEST(FreeReader, DoubleValues) {
  MemReader m("0.1 -1.5D300 +2 '3'");
  double a = 0, b = 0, c = 0, d = 7;
  m.r.Read(a, b, c);
  EXPECT_EQ(a, 0.1);
  EXPECT_EQ(b, -1.5e300);
  EXPECT_EQ(c, 2.0);
  MemReader q("'3'");
  EXPECT_EQ(q.r.TryRead(d), ReadStatus::Error);  // a quoted text is not a number
  EXPECT_EQ(d, 7.0);
}

TEST(FreeReader, OpenModes) {
  ts::TempFolder dir;
  FreeReader r;
  std::optional<mola::Error> err = r.TryOpen("data\\Pobs.txt", mola::OpenMode::CreateIfAbsent);  // no data folder
  ASSERT_TRUE(err);
  EXPECT_NE(err->message().find("data"), std::string::npos) << err->message();
  dir.MakeDir("data");
  err = r.TryOpen("data\\Pobs.txt", mola::OpenMode::MustExist);
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message(), "cannot open data\\Pobs.txt: the file does not exist");
  r.Open("data\\Pobs.txt", mola::OpenMode::CreateIfAbsent);
  EXPECT_TRUE(dir.Exists("data/Pobs.txt"));
  std::string_view line;
  EXPECT_FALSE(r.ReadLine(line));
}

TEST(FreeWriter, LinesAndShortestReals) {
  EXPECT_EQ(mola::FreeLine("Noutlets =", 2), " Noutlets = 2");
  EXPECT_EQ(mola::FreeLine(0.1f, 1.0e13f, -2.5f, 100000.0f), " 0.1 1e+13 -2.5 1e+05");
  EXPECT_EQ(mola::FreeLine(std::string_view("ab  "), true, false), " ab   T F");
  EXPECT_EQ(mola::FreeLine(), " ");
  // Every float written reads back as the same float.
  for (float v : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.4e-45f, -123456.789f, 0.70000005f}) {
    std::istringstream in(mola::FreeLine(v));
    FreeReader r;
    r.Attach(in, "x");
    float back = 0;
    r.Read(back);
    EXPECT_EQ(back, v);
  }
}

TEST(FreeReader, RealsRoundAsTheCorrectlyRoundedConversion) {
  // Short decimals take a fast path, in ParseFloat and in the reader's Next (for the plain
  // decimals of a table's line, leading zeros and a plus sign included); both must agree bit
  // for bit with from_chars.
  std::mt19937 rng(7);
  std::string line;
  std::vector<float> exacts;
  std::uniform_int_distribution<int> digits(1, 9), scale(0, 12), sign(0, 1);
  std::uniform_int_distribution<uint32_t> mant(0, 99999999);
  char buf[64];
  for (int i = 0; i < 200000; ++i) {
    const int nd = digits(rng);
    uint32_t m = mant(rng);
    for (int k = nd; k < 8; ++k) m /= 10;
    const int fr = scale(rng);
    std::string t = std::to_string(m);
    if (fr > 0) {
      if (static_cast<int>(t.size()) <= fr) t.insert(0, static_cast<std::size_t>(fr - static_cast<int>(t.size()) + 1), '0');
      t.insert(t.size() - static_cast<std::size_t>(fr), ".");
    }
    if (sign(rng)) t.insert(0, "-");
    float fast = 0, exact = 0;
    ASSERT_TRUE(mola::ParseFloat(t, fast)) << t;
    std::snprintf(buf, sizeof buf, "%s", t.c_str());
    std::from_chars(buf, buf + t.size(), exact);
    ASSERT_EQ(std::memcmp(&fast, &exact, sizeof fast), 0) << t;
    if (i % 5 == 1) t.insert(t[0] == '-' ? 1 : 0, "00");
    if (i % 7 == 2 && t[0] != '-') t.insert(0, "+");
    line += t + (i % 3 == 0 ? "\t" : "  ");
    exacts.push_back(exact);
  }
  MemReader m(line);
  m.r.BeginRecord();
  for (const float exact : exacts) {
    float read = 0;
    ASSERT_EQ(m.r.Next(read), ReadStatus::Ok);
    ASSERT_EQ(std::memcmp(&read, &exact, sizeof read), 0) << read << " read, " << exact << " written";
  }
}

namespace {

// What reading the values of a record gave: the status, the message of a failure, the line
// reached and the value that follows (read as a text, to see where the reader stands).
struct Outcome {
  ReadStatus status = ReadStatus::Ok;
  std::string message;
  int64_t line = 0;
  ReadStatus next_status = ReadStatus::Ok;
  std::string next;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << mola::IoStatusNumber(o.status) << " [" << o.message << "] line " << o.line << " then "
            << mola::IoStatusNumber(o.next_status) << " [" << mola::Printable(o.next) << "]";
}

// Reads a text value (the date of a day row), then `count` reals, either one by one into a
// float or passed over with SkipNumbers in pieces of `piece`, then one more text.
Outcome ReadRecord(const std::string& text, int64_t count, bool skip, bool refuse_nulls, int64_t piece = 1 << 30) {
  MemReader m(text);
  m.r.RefuseNullValues(refuse_nulls);
  Outcome o;
  m.r.BeginRecord();
  std::string date;
  EXPECT_EQ(m.r.Next(date), ReadStatus::Ok);
  for (int64_t done = 0; done < count && o.status == ReadStatus::Ok;) {
    const int64_t n = skip ? std::min(piece, count - done) : 1;
    float v;
    o.status = skip ? m.r.SkipNumbers(n) : m.r.Next(v);
    done += n;
  }
  if (o.status != ReadStatus::Ok) o.message = m.r.error().message();
  o.line = m.r.line_number();
  if (o.status == ReadStatus::Ok) o.next_status = m.r.Next(o.next);
  return o;
}

}  // namespace

// Passing over values checks each as reading it into a float would: the same status, message,
// line and position, on plain decimals (taken without conversion) and on everything else.
TEST(FreeReader, SkipNumbersChecksAsReadingWould) {
  const std::string digits30(30, '7'), digits31 = "1" + std::string(30, '0');
  const struct {
    const char* name;
    std::string text;
    int64_t count;
  } cases[] = {
      {"plain decimals", "d 1 2.5 -3 +4. .25 -.5 +.5 0.000 00012.5 123.4567 x", 10},
      {"tabs, blanks and commas", "d\t1,2 , 3\t,4  5\t\t6 ,7 x", 7},
      {"exponents, names and long digit runs", "d 1e3 1.5D2 -1.E-2 nan Inf -Infinity " + digits30 + " " + digits31 + " x", 8},
      {"digits past the range of a float", "d 1 1" + std::string(39, '0') + " 2", 3},
      {"a fraction below the range of a double", "d 1 0." + std::string(400, '0') + "1 2", 3},
      {"a small fraction", "d 0." + std::string(28, '0') + "1 0." + std::string(40, '0') + "1 x", 2},
      {"not a number", "d 1 2 x4 5", 4},
      {"a number run into a text", "d 1 2.5x 5", 3},
      {"signs", "d + - +-1 --1 1- 1", 6},
      {"points", "d . 1..2 1.2.3 .5. 1", 5},
      {"hexadecimal", "d 0x10", 1},
      {"a quoted number", "d 1 '2' \"3\"", 3},
      {"two commas", "d 1,,2 3", 3},
      {"a comma first", "d 1 ,2", 2},
      {"a slash in a value", "d 1 2/3 4", 4},
      {"a slash alone", "d 1 / 4", 3},
      {"a slash after a comma", "d 1,/2", 2},
      {"control characters", "d 1 2\x01\x1b" "3", 2},
      {"a row running on", "d 1 2\n3 4\n5 6", 4},
      {"blank lines on the way", "d 1\n\n  \t \n2\n3", 2},
      {"a line end after a comma", "d 1,\n2 x", 2},
      {"CR LF line ends", "d 1 2\r\n3\r\n4 x\r\n", 3},
      {"the end of the input", "d 1 2\n3", 5},
      {"values beyond the count", "d 1 2 3 4 5", 2},
      {"none", "d 1", 0},
  };
  for (const bool wide : {true, false}) {
    mola::testing::UseWideScan(wide);
    for (const auto& c : cases) {
      for (const bool refuse : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (refuse ? ", nulls refused" : ", nulls allowed") +
                     (wide ? ", wide scan" : ", baseline scan"));
        const Outcome by_value = ReadRecord(c.text, c.count, false, refuse);
        EXPECT_EQ(ReadRecord(c.text, c.count, true, refuse), by_value);
        EXPECT_EQ(ReadRecord(c.text, c.count, true, refuse, 1), by_value);
      }
    }
  }
  mola::testing::UseWideScan(true);
}

// Rows of many values, long enough that SkipNumbers takes them in blocks, with odd values and
// separators sprinkled in: passing over them agrees with reading them, wherever the odd
// value stands and however the count is cut.
TEST(FreeReader, SkipNumbersAgreesWithReadingOnRandomRows) {
  const std::vector<std::string> plain = {"0", "0.000", "1.5", "12.345", "-9999", "+2.", "-.5", ".25",
                                          "5.", "00012.5", "123.4567", "99.99", "7"};
  const std::vector<std::string> odd = {"1e3", "1.5D2", "nan", "-Inf", "x", "'1'", "1/2", ".", "-", "+-1",
                                        "1..2", "1.2.3", "1x", "1" + std::string(39, '0'),
                                        std::string(31, '1'), "0." + std::string(29, '0') + "1",
                                        "1" + std::string(29, '0') + ".5"};
  const std::vector<std::string> separators = {"\t", " ", ",", " , ", "   ", "\t,", ",,", ", ,"};
  std::mt19937 rng(13);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  // Both scans, where the processor has the wider one: the rows of each are drawn anew.
  for (int row = 0; row < 6000; ++row) {
    const bool wide = row % 2 == 0;
    mola::testing::UseWideScan(wide);
    // Up to some 3,000 bytes: many 64-byte blocks in a row, values and their checks across them.
    const int values = std::uniform_int_distribution<int>(1, row / 2 % 4 == 0 ? 500 : 120)(rng);
    const int odd_every = std::uniform_int_distribution<int>(8, 400)(rng);
    std::string text = "1995-01-01";
    for (int i = 0; i < values; ++i) {
      const int sep = std::uniform_int_distribution<int>(0, 99)(rng);
      text += sep < 90 ? "\t" : sep < 99 ? pick(separators) : "\n";
      text += std::uniform_int_distribution<int>(0, odd_every)(rng) == 0 ? pick(odd) : pick(plain);
    }
    const int64_t count = std::uniform_int_distribution<int64_t>(1, values + 2)(rng);
    const int64_t piece = std::uniform_int_distribution<int64_t>(1, count)(rng);
    const bool refuse = row / 2 % 3 != 0;
    const Outcome by_value = ReadRecord(text, count, false, refuse);
    ASSERT_EQ(ReadRecord(text, count, true, refuse, piece), by_value)
        << (wide ? "wide scan: " : "baseline scan: ") << mola::Printable(text);
  }
  mola::testing::UseWideScan(true);
}
