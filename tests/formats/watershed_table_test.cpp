// The watershed table module: what its writer writes is what its reader reads, header keyword
// by keyword and row by row, and the reader's rules of a valid row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "formats/watershed_table.h"
#include "test_support.h"

namespace {

using mola::WatershedField;

// A small table as the writer writes it: two grids in the basin and the outlet grid.
std::string WrittenTable() {
  ts::TempFolder dir;
  mola::OutFile out;
  out.CreatePath(dir / "t.txt", mola::FileRole::Result);
  mola::WatershedHeaderValues h;
  h.map = {"UTM       ", "NAD83     ", 500000.0f, 5400000.0f, 1000.0f, 1000.0f, 4, 3};
  h.created.tm_year = 126;
  h.created.tm_mday = 1;
  h.input_file = "data\\GeoData.txt";
  h.nominal_grid_size = 1000.0f;
  h.total_grids = 3;
  h.grids_in_basin = 2;
  h.debug_grid = 1;
  h.class_names = {"Grass", "Forest", "Grass"};
  mola::WriteWatershedHeader(out, h);
  for (int32_t n = 1; n <= 2; ++n) {
    mola::WatershedRowValues v = mola::WatershedOutletValues(0, 0, 0);
    auto set = [&](WatershedField f, mola::WatershedValue value) { v[static_cast<std::size_t>(f)] = value; };
    set(WatershedField::N, n);
    set(WatershedField::Next, n == 1 ? 2 : 3);
    set(WatershedField::Row, n);
    set(WatershedField::Col, 2 * n);
    set(WatershedField::Elv, 400.5f + static_cast<float>(n));
    set(WatershedField::IntSlope, 0.125f);
    set(WatershedField::Iak, 1);
    set(WatershedField::GridArea, 1.0e6f);
    const float classes[] = {0.25f, 0.5f, 0.25f};
    mola::WriteWatershedRow(out, v, classes);
  }
  const float zeros[] = {0, 0, 0};
  mola::WriteWatershedRow(out, mola::WatershedOutletValues(3, 3, 4), zeros);
  out.Close();
  // The cases below place their edits by line feeds: the line ends of the platform go.
  std::string text = dir.Read("t.txt");
  std::erase(text, '\r');
  return text;
}

mola::WatershedTable Read(const std::string& text) {
  mola::FreeReader in;
  in.AttachText(text, "t.txt");
  mola::WatershedTable t;
  mola::KeptLines said;
  mola::ReadWatershedTable(in, t, said);
  return t;
}

const mola::WatershedColumnValues& Column(const mola::WatershedTable& t, std::string_view name) {
  for (const auto& c : t.columns)
    if (c.name == name) return c;
  throw std::runtime_error("no column " + std::string(name));
}

std::string Lowered(std::string_view spelled) {
  std::string key(spelled.substr(0, spelled.find(' ')));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Every keyword line the writer writes is a keyword of the table's list, and the reader takes
// each: into ShedParam, or as text for the few no parse operation holds.
TEST(WatershedTableFormat, EveryWrittenKeywordIsOneTheReaderHolds) {
  const std::string text = WrittenTable();
  std::vector<std::string> listed;
  for (const mola::WatershedKeyword& k : mola::kWatershedKeywords) listed.push_back(Lowered(k.spelled));
  for (std::size_t at = 0; at < text.size() && text.compare(at, 10, ":endHeader") != 0;
       at = text.find('\n', at) + 1) {
    if (text[at] != ':') continue;
    const std::string key = Lowered(std::string_view(text).substr(at, text.find_first_of(" \n", at) - at));
    EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end()) << key << " is written but not listed";
  }
  const mola::WatershedTable t = Read(text);
  for (const mola::WatershedKeyword& k : mola::kWatershedKeywords) {
    if (k.key == mola::WatershedKey::EndHeader) continue;
    const std::string key = Lowered(k.spelled);
    EXPECT_NE(std::find(t.header.keywords.begin(), t.header.keywords.end(), key), t.header.keywords.end()) << key;
    const bool as_text = std::any_of(t.header.other.begin(), t.header.other.end(),
                                     [&](const auto& o) { return o.first == key; });
    EXPECT_EQ(t.header.Holds(key), !k.kept) << key;
    EXPECT_EQ(as_text, k.kept) << key;
  }
  EXPECT_EQ(t.header.shed.xCount, 4);
  EXPECT_EQ(t.header.shed.yCount, 3);
  EXPECT_EQ(t.header.shed.xOrigin, 500000.0f);
  EXPECT_EQ(t.header.shed.classCount, 3);
  EXPECT_EQ(t.header.shed.totalNumOfGrids, 3);
  EXPECT_EQ(t.header.shed.numGridsInBasin, 2);
}

TEST(WatershedTableFormat, RowsReadAsWritten) {
  const mola::WatershedTable t = Read(WrittenTable());
  EXPECT_EQ(Column(t, "n").integers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Column(t, "next").integers, (std::vector<int32_t>{2, 3, 0}));
  EXPECT_EQ(Column(t, "row").integers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Column(t, "col").integers, (std::vector<int32_t>{2, 4, 4}));
  EXPECT_EQ(Column(t, "elv").reals, (std::vector<float>{401.5f, 402.5f, 0.0f}));
  EXPECT_EQ(Column(t, "gridarea").reals, (std::vector<float>{1.0e6f, 1.0e6f, 0.0f}));
  // Two classes of one name are told apart.
  EXPECT_EQ(Column(t, "Grass_2").reals, (std::vector<float>{0.25f, 0.25f, 0.0f}));
  EXPECT_EQ(Column(t, "Forest").reals, (std::vector<float>{0.5f, 0.5f, 0.0f}));
}

// The rules of a table after its header, one case each: what reads as the table written, and
// what stops, where and why.
TEST(WatershedTableFormat, TheRulesOfTheRows) {
  const std::string table = WrittenTable();
  const std::size_t heading = table.find("   n,");
  const std::size_t row1 = table.find('\n', heading) + 1;
  const std::size_t row2 = table.find('\n', row1) + 1;
  const int64_t row1_line = std::count(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(row1), '\n') + 1;
  auto with = [&](std::size_t at, std::size_t erase, const std::string& put) {
    std::string t = table;
    return t.replace(at, erase, put);
  };
  struct Case {
    const char* name;
    std::string text;
    int64_t line;         // of the stop; 0: the table reads as written
    const char* message;  // a part of the stop's message
  } cases[] = {
      {"a comment line between grid rows", with(row2, 0, "# grid 2 follows\n"), 0, ""},
      {"blank lines and an indented comment", with(row1, 0, "\n  \n\t# grid 1\n"), 0, ""},
      {"a comment line before the heading", with(heading, 0, "# the columns:\n"), 0, ""},
      {"a tab inside a field", with(row1 + 5, 1, "\t"), row1_line, "a tab at character 6, in column next"},
      {"a tab among the class fractions", with(row2 - 3, 1, "\t"), row1_line, "in column Grass"},
      {"a row short of its last class", with(row2 - 2, 1, ""), row1_line, "its column Grass ends at character"},
      {"a letter in a real field", with(table.find("401.500"), 1, "x"), row1_line, "x01.500"},
      {"a real in a whole-number field", with(row1 + 17, 3, "2.5"), row1_line, "column col"},
      {"a heading short of a class", with(table.find(" Grass", table.find("Forest")), 6, ""), row1_line - 1,
       "the column heading names 2 classes; :ClassCount says 3"},
      {"no heading", with(heading, 1, "x"), row1_line - 1, "the column heading (n, next, row, col, ...) is missing"},
      {"fewer rows than grids", table.substr(0, row2), row1_line,
       "the table ends after 1 grid rows; :TotalNumOfGrids says 3"},
  };
  const mola::WatershedTable plain = Read(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const mola::WatershedTable t = Read(c.text);
      EXPECT_EQ(c.line, 0) << "read, but should stop";
      ASSERT_EQ(t.columns.size(), plain.columns.size());
      for (std::size_t k = 0; k < t.columns.size(); ++k) {
        EXPECT_EQ(t.columns[k].integers, plain.columns[k].integers) << t.columns[k].name;
        EXPECT_EQ(t.columns[k].reals, plain.columns[k].reals) << t.columns[k].name;
      }
    } catch (const mola::Error& e) {
      EXPECT_EQ(e.line, c.line) << e.message();
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
    }
  }
}

// A number too wide for its whole-number field is asterisks: read as -1, the grid number as
// the row's.
TEST(WatershedTableFormat, AsterisksInWholeNumberFields) {
  std::string table = WrittenTable();
  const std::size_t row1 = table.find('\n', table.find("   n,")) + 1;
  table.replace(row1, 10, "**********");
  const mola::WatershedTable t = Read(table);
  EXPECT_EQ(Column(t, "n").integers[0], 1);
  EXPECT_EQ(Column(t, "next").integers[0], -1);
}

}  // namespace
