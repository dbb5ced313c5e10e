// The free-form reader: record boundaries, separators, texts, numbers and read errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "platform/freeform.h"
#include "test_support.h"

using plat::FreeReader;
using plat::ReadStatus;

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
  EXPECT_EQ(plat::IoStatusNumber(ReadStatus::End), -1);
  EXPECT_GT(plat::IoStatusNumber(ReadStatus::Error), 0);

  // Read (not TryRead) stops the run with the same message.
  MemReader s("x\n");
  plat::StopRequest stop = ts::ExpectStop([&] { s.r.Read(a); });
  ASSERT_EQ(stop.lines.size(), 1u);
  EXPECT_EQ(stop.lines[0], "read error in data\\t.txt line 1: \"x\" is not an integer");
}

TEST(FreeReader, RewindTakesAnAttachedTextBackToItsFirstLine) {
  plat::FreeReader r;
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
  r.Open("data\\Pobs.txt", plat::OpenMode::MustExist);
  std::string_view line;
  plat::StopRequest stop = ts::ExpectStop([&] { r.ReadLine(line); });
  ASSERT_FALSE(stop.lines.empty());
  EXPECT_NE(stop.lines[0].find("data\\Pobs.txt line 1"), std::string::npos) << stop.lines[0];
  EXPECT_NE(stop.lines[0].find("CR line ends"), std::string::npos) << stop.lines[0];

  // A read that fails (not the end of the file) names the file and the system's reason.
  dir.Write("data/GeoData.txt", "1 2\n3 4\n");
  ts::IoFailure broken("data\\GeoData.txt", plat::testing::IoStep::Read, EIO);
  stop = ts::ExpectStop([&] {
    FreeReader g;
    g.Open("data\\GeoData.txt", plat::OpenMode::MustExist);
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
  r.Open("DATA\\geodata.TXT", plat::OpenMode::MustExist);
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
  r.Open("big.txt", plat::OpenMode::MustExist);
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
  std::optional<plat::Error> err = r.TryOpen("data\\Pobs.txt", plat::OpenMode::CreateIfAbsent);  // no data folder
  ASSERT_TRUE(err);
  EXPECT_NE(err->message().find("data"), std::string::npos) << err->message();
  dir.MakeDir("data");
  err = r.TryOpen("data\\Pobs.txt", plat::OpenMode::MustExist);
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message(), "cannot open data\\Pobs.txt: the file does not exist");
  r.Open("data\\Pobs.txt", plat::OpenMode::CreateIfAbsent);
  EXPECT_TRUE(dir.Exists("data/Pobs.txt"));
  std::string_view line;
  EXPECT_FALSE(r.ReadLine(line));
}

TEST(FreeWriter, LinesAndShortestReals) {
  EXPECT_EQ(plat::FreeLine("Noutlets =", 2), " Noutlets = 2");
  EXPECT_EQ(plat::FreeLine(0.1f, 1.0e13f, -2.5f, 100000.0f), " 0.1 1e+13 -2.5 1e+05");
  EXPECT_EQ(plat::FreeLine(std::string_view("ab  "), true, false), " ab   T F");
  EXPECT_EQ(plat::FreeLine(), " ");
  // Every float written reads back as the same float.
  for (float v : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.4e-45f, -123456.789f, 0.70000005f}) {
    std::istringstream in(plat::FreeLine(v));
    FreeReader r;
    r.Attach(in, "x");
    float back = 0;
    r.Read(back);
    EXPECT_EQ(back, v);
  }
}

TEST(FreeReader, RealsRoundAsTheCorrectlyRoundedConversion) {
  // Short decimals take a fast path; it must agree bit for bit with from_chars.
  std::mt19937 rng(7);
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
    ASSERT_TRUE(plat::ParseFloat(t, fast)) << t;
    std::snprintf(buf, sizeof buf, "%s", t.c_str());
    std::from_chars(buf, buf + t.size(), exact);
    ASSERT_EQ(std::memcmp(&fast, &exact, sizeof fast), 0) << t;
  }
}
