// MOLA_QX_P: the Pobs table, the matching of columns to subbasins, the station file, the
// comparison trace and the yearly tb0 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/EF_ParseUtilities.h"
#include "pcp_stages.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "test_support.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace {

using ts::SplitLines;

// A working folder with data\, basin\ and raing\.
struct Workspace {
  // The temporary working folder; a test that keeps a single workspace converts without naming a
  // folder, so the converter's relative paths (data\Pobs.txt, basin\localGeoData.txt, raing\) are
  // expected to land in here.
  ts::TempFolder dir;
  // All three subfolders are made up front; without raing the first year file cannot be created
  // and the run stops with "cannot create output", as the "no raing folder" failure case shows.
  Workspace() {
    dir.MakeDir("data");
    dir.MakeDir("basin");
    dir.MakeDir("raing");
  }
  // The table is written as given, so a test controls its separators, line ends and trailing blank
  // lines byte for byte.
  void Pobs(std::string_view text) const { dir.Write("data/Pobs.txt", text); }
  // The subbasin list is read free-form: the first value is the subbasin name and the fourth and
  // fifth are its longitude and latitude, so "103 0 0 -1234.5 1234567" puts subbasin 103 at
  // (-1234.5, 1234567).
  void Subbasins(std::string_view text) const { dir.Write("basin/localGeoData.txt", text); }
  // Reads a file relative to the workspace and splits it into lines, for comparing single header,
  // metadata or data lines.
  std::vector<std::string> Lines(std::string_view rel) const { return SplitLines(dir.Read(rel)); }
};

// A line of basin\localGeoData.txt as the basin converter writes it (fixed columns, 2 classes).
std::string LocalGeoLine(int32_t subid, float lon, float lat) {
  // Each Edit call appends one right-aligned field, so the line is 10+10+12+12+12+3*10+4*12+2*12 =
  // 158 characters with no separators but the padding.
  std::string s;
  mola::EditI(s, subid, 10);
  // The second field is always -9999; the converter reads only the name and the fourth and fifth
  // values.
  mola::EditI(s, -9999, 10);
  mola::EditF(s, 1.5e6f, 12, 0);
  // Longitude and latitude take five decimals, so -100.125 gives "  -100.12500" and the converter
  // reads it back as -100.125.
  mola::EditF(s, lon, 12, 5);
  mola::EditF(s, lat, 12, 5);
  for (int i = 0; i < 3; ++i) mola::EditI(s, 0, 10);
  for (int i = 0; i < 4; ++i) mola::EditF(s, 12.5f, 12, 3);
  // Two fields of eight decimals, one per land class, matching the "2 classes" of the function's
  // comment.
  for (int i = 0; i < 2; ++i) mola::EditF(s, 0.5f, 12, 8);
  return s + "\n";
}

// Data rows of a tb0 file: the lines after " :endHeader".
std::vector<std::string> DataRows(const std::vector<std::string>& lines) {
  // Rows are collected only after the marker line, so a file without " :endHeader" (20 characters,
  // blank-padded) yields no rows at all.
  std::vector<std::string> rows;
  bool inRows = false;
  for (const auto& l : lines) {
    // The push comes before the marker test, so the marker line itself is never counted as a row.
    if (inRows) rows.push_back(l);
    if (l == " :endHeader         ") inRows = true;
  }
  return rows;
}

// Free-form values of a line.
std::vector<std::string> Words(std::string_view line) {
  // Splits only on blanks, not on tabs or commas, so it suits the station and trace files, whose
  // values are blank-separated; runs of blanks give no empty words.
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // Only a non-empty stretch becomes a word, so leading, trailing and repeated blanks are
    // dropped.
    if (i > start) w.emplace_back(line.substr(start, i - start));
  }
  return w;
}

// One gauge cell as the year files write it: 12 characters with five decimals, so 1 gives "
// 1.00000" and a value too wide gives twelve asterisks.
std::string Cell(float v) {
  std::string s;
  mola::EditF(s, v, 12, 5);
  return s;
}

// Day rows 1995-03-15 to 1997-02-10 for columns 101 102 103; the value of row j in column c
// is j + c / 4. Subbasins 104, 101, 102, 103 (104 has no column).
class ThreeYears : public ::testing::Test {
 protected:
  // Builds a table of 699 day rows: 292 in 1995 (15 March to 31 December), 366 in the leap year
  // 1996 and 41 in 1997 (31 days of January and 10 of February).
  void SetUp() override {
    // Tab-separated header of 16 characters, which is the " lineLen  16" the console expects.
    std::string pobs = "DATE\t101\t102\t103\n";
    const int32_t first = mola::JDate(1995, 3, 15), last = mola::JDate(1997, 2, 10);
    for (int32_t jd = first; jd <= last; ++jd) {
      // j is the one-based row number, so 1995-03-15 is row 1 and 1997-02-10 is row 699.
      const int32_t j = jd - first + 1;
      pobs += ts::DateText(jd);
      // The text of c*25 makes the cells j.25, j.50 and j.75, so row 2 holds 2.25, 2.50 and 2.75.
      for (int c = 1; c <= 3; ++c) pobs += "\t" + std::to_string(j) + "." + std::to_string(c * 25);
      pobs += "\n";
    }
    // The three columns are named 101, 102 and 103; these names, not the subbasin order, decide
    // which columns become gauges.
    ws.Pobs(pobs);
    // Subbasin 104 comes first and has no column; 103 is a free-form line whose latitude 1234567
    // is too wide for a 12-character cell with five decimals.
    ws.Subbasins(LocalGeoLine(104, -99.0f, 49.0f) + LocalGeoLine(101, -100.125f, 50.5f) +
                 LocalGeoLine(102, -100.25f, 50.75f) + "103 0 0 -1234.5 1234567\n");
    // The capture must be alive while Convert runs, so that the run's console lines can be stored
    // in out for the tests.
    ts::ConsoleCapture console;
    pcp::Convert(run);
    out = console.lines();
  }
  Workspace ws;
  pcp::PcpRun run;
  std::vector<std::string> out;
};

TEST_F(ThreeYears, OneFilePerYearWithTheRowsOfThatYear) {
  // nlines counts the day rows: 292 + 366 + 41 = 699.
  EXPECT_EQ(run.nlines, 699);
  // Files are made only for the years from the first row's to the last row's, so 1994 and 1998
  // have none.
  EXPECT_FALSE(ws.dir.Exists("raing/19940101_rag.tb0"));
  EXPECT_FALSE(ws.dir.Exists("raing/19980101_rag.tb0"));
  struct Year {
    const char* file;
    const char* start;
    std::size_t rows;
    int firstRow;
  };
  // firstRow is the table row that opens each year: 1996 begins at row 293 (292 rows of 1995 plus
  // one) and 1997 at row 659 (293 + 366).
  for (const Year& y : {Year{"raing/19950101_rag.tb0", ":StartDate          1995-01-01", 292, 1},
                        Year{"raing/19960101_rag.tb0", ":StartDate          1996-01-01", 366, 293},
                        Year{"raing/19970101_rag.tb0", ":StartDate          1997-01-01", 41, 659}}) {
    SCOPED_TRACE(y.file);
    const auto lines = ws.Lines(y.file);
    // 33 lines is the 25 header lines plus the 8 column metadata lines, the least a file with data
    // rows can have.
    ASSERT_GE(lines.size(), 33u);
    // The 19th line is :StartDate, which gives 1 January of the file's year even though the 1995
    // rows begin on 15 March.
    EXPECT_EQ(lines[18], y.start);
    const auto rows = DataRows(lines);
    ASSERT_EQ(rows.size(), y.rows);
    const std::string j = std::to_string(y.firstRow);
    // Each data row is 20 blanks then one cell per gauge; std::stof rounds the expected values to
    // float as the converter does before writing them.
    EXPECT_EQ(rows.front(), std::string(20, ' ') + Cell(std::stof(j + ".25")) + Cell(std::stof(j + ".50")) +
                                Cell(std::stof(j + ".75")));
  }
  // The last row of the last file is row 699 of the table, so no row is lost or repeated across
  // the three files.
  EXPECT_EQ(DataRows(ws.Lines("raing/19970101_rag.tb0")).back(),
            std::string(20, ' ') + "   699.25000   699.50000   699.75000");
}

// Compares the whole header of the 1996 file, from the fixed lines of the test support to the end
// of the column metadata.
TEST_F(ThreeYears, HeaderAndColumnMetaDataExactly) {
  const std::string expected =
      std::string(ts::kRagHeadBeforeStart) + ":StartDate          1996-01-01\n" + ts::kRagHeadAfterStart +
      " :ColumnMetaData    \n"
      "    :ColumnUnits           m3/s        m3/s        m3/s    \n"
      "    :ColumnType            float       float       float   \n"
      "    :ColumnName        101         102         103         \n"
      "    :ColumnLocationX  -100.12500  -100.25000 -1234.50000\n"
      "    :ColumnLocationY    50.50000    50.75000************\n"
      " :EndColumnMetaData \n"
      " :endHeader         \n";
  // The comparison is made on text with its line ends changed by ts::WithLf, so the line ends
  // themselves are checked apart by ExpectLineEnds.
  const std::string written = ws.dir.Read("raing/19960101_rag.tb0");
  EXPECT_EQ(ts::WithLf(written).substr(0, expected.size()), expected);
  ts::ExpectLineEnds(written, "raing/19960101_rag.tb0");
}

TEST_F(ThreeYears, LineLengthsWithThreeGauges) {
  // The file's lines are checked by length, which catches padding that a text comparison of
  // trimmed values would miss.
  const auto lines = ws.Lines("raing/19950101_rag.tb0");
  // Each header line is padded to 40 characters except :StartDate, which is 10 + 10 blanks + 10 =
  // 30.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(lines[i].size(), i == 18 ? 30u : 40u) << "header line " << i + 1;
  // 20 for the ColumnMetaData, EndColumnMetaData and endHeader lines; 59 is a 23-character units,
  // type or name prefix plus three 12-character cells; 56 is a 20-character location prefix plus
  // 36.
  const std::size_t metaLengths[] = {20, 59, 59, 59, 56, 56, 20, 20};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[25 + i].size(), metaLengths[i]) << lines[25 + i];
  // Each data row is 20 blanks plus three cells: 20 + 3 * 12 = 56.
  for (const auto& row : DataRows(lines)) ASSERT_EQ(row.size(), 56u) << row;
}

TEST_F(ThreeYears, ConsoleStationFileAndTrace) {
  // The console lines of the whole run in their order; the keyword is padded to 32 characters and
  // the last subbasin name to 12.
  const std::vector<std::string> expectedConsole = {
      " Wordcount=  2",
      " ng=  3",
      " lineLen  16",
      " keyword  DATE" + std::string(28, ' '),
      " ng,nlines  3 699",
      " Start date:  1995-03-15  ",
      "          yyyy,     mm,     dd,     yyyyLast",
      " 1995 3 15 1997",
      "Warning: data\\Pobs.txt line 2: the first day row is dated \"1995-03-15\", but its year file says it starts on "
      "1 January (:StartDate); its rows begin on the first row's date",
      " # subwatersheds = 4",
      " Last line - subwatersheds:  4 103" + std::string(9, ' '),
      "  long(k)          lati(k)               j sbName(k)      gMatch(l)",
      " MolaQX_pcp normal ending",
  };
  // The comparison is exact, so an added, dropped or reordered console line fails this test.
  EXPECT_EQ(out, expectedConsole);

  // One station line per gauge; subbasin 104 has no column and is absent.
  const auto station = ws.Lines("pcp_station_location.xyz");
  ASSERT_EQ(station.size(), 3u);
  // The blank-separated values are longitude, latitude, gauge number, subbasin name and the column
  // the gauge takes its values from.
  EXPECT_EQ(Words(station[0]), (std::vector<std::string>{"-100.125", "50.5", "1", "101", "1"}));
  // The station file keeps 1234567 whole, while the year file writes it as asterisks.
  EXPECT_EQ(Words(station[2]), (std::vector<std::string>{"-1234.5", "1234567", "3", "103", "3"}));

  // One line per (column, subbasin), column by column, subbasins in file order.
  const auto trace = ws.Lines("fort.555");
  // 3 columns times 4 subbasins gives 12 lines.
  ASSERT_EQ(trace.size(), 12u);
  EXPECT_EQ(Words(trace[0]), (std::vector<std::string>{"1", "104", "1", "a", "101"}));
  EXPECT_EQ(Words(trace[6]), (std::vector<std::string>{"3", "102", "2", "a", "102"}));
  // The last line pairs column 3 with subbasin 4, both named 103.
  EXPECT_EQ(Words(trace[11]), (std::vector<std::string>{"4", "103", "3", "a", "103"}));
}

// The first row's year is 2001 and the last row's is 2003, so only 2001, 2002 and 2003 get files;
// each row goes into the file of its own date's year.
TEST(PcpYearFiles, YearWithoutRowsAndRowsOutsideTheRange) {
  Workspace ws;
  // The header "x 7" shows that the first header word need not be DATE; the one column is named 7.
  ws.Pobs(
      "x 7\n"
      "2001-12-31 1\n"
      "1999-05-05 2\n"
      "2004-01-01 3\n"
      "2003-01-02T12:00:00 4\n");
  // A single subbasin named 7 makes column 1 the one gauge.
  ws.Subbasins("7 0 0 -90.5 45.25\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  // Row 2 (1999) and row 3 (2004) fall outside 2001 to 2003 and are written to no file.
  EXPECT_FALSE(ws.dir.Exists("raing/19990101_rag.tb0"));
  EXPECT_FALSE(ws.dir.Exists("raing/20040101_rag.tb0"));
  // The 2001 file holds only row 1, the only row dated in 2001.
  EXPECT_EQ(DataRows(ws.Lines("raing/20010101_rag.tb0")), std::vector<std::string>{std::string(20, ' ') + Cell(1)});
  // A year in the range that has no rows still gets its full header and column metadata, ending at
  // :endHeader with no data line.
  const std::string empty2002 = std::string(ts::kRagHeadBeforeStart) + ":StartDate          2002-01-01\n" +
                                ts::kRagHeadAfterStart +
                                " :ColumnMetaData    \n"
                                "    :ColumnUnits           m3/s    \n"
                                "    :ColumnType            float   \n"
                                "    :ColumnName        7           \n"
                                "    :ColumnLocationX   -90.50000\n"
                                "    :ColumnLocationY    45.25000\n"
                                " :EndColumnMetaData \n"
                                " :endHeader         \n";
  EXPECT_EQ(ts::WithLf(ws.dir.Read("raing/20020101_rag.tb0")), empty2002);
  // A date with a time joined to it is cut to 12 characters and still gives its year.
  EXPECT_EQ(DataRows(ws.Lines("raing/20030101_rag.tb0")), std::vector<std::string>{std::string(20, ' ') + Cell(4)});
  // The date is kept as its first 12 characters, so the year 2003 is still read from the first
  // four.
  EXPECT_EQ(run.date(4).view(), "2003-01-02T1");
}

// The first row is in 2001 and the last in 2000, so the range of years is empty.
TEST(PcpYearFiles, LastYearBeforeTheFirstGivesNoFile) {
  Workspace ws;
  ws.Pobs("DATE 1\n2001-01-01 1\n2000-01-01 2\n");
  ws.Subbasins("1 0 0 0 0\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  // No year file is made, yet the run ends normally, as the next line checks.
  EXPECT_TRUE(std::filesystem::is_empty(ws.dir / "raing"));
  EXPECT_EQ(console.lines().back(), " MolaQX_pcp normal ending");
}

TEST(PcpYearFiles, ValuesInTheirCells) {
  struct Case {
    const char* text;
    const char* cell;
  };
  // Each value and the 12-character, five-decimal cell it must give; 1000000 needs 13 characters
  // and -100000 too, so both become asterisks.
  const Case cases[] = {
      {"2.5", "     2.50000"},  {"-9999", " -9999.00000"}, {"1000000", "************"},
      {"999999.9", "999999.87500"}, {"-100000", "************"}, {"-99999.5", "-99999.50000"},
      {"0", "     0.00000"},    {"0.123456", "     0.12346"}, {"2.5E+01", "    25.00000"},
      {"-0.25", "    -0.25000"}, {"1e-7", "     0.00000"},
  };
  Workspace ws;
  // A header with a single column named A, matched by the subbasin line A below.
  std::string pobs = "DATE A\n";
  // Every row has the same date and a comma between date and value, so all eleven rows land in the
  // 2020 file in table order.
  for (const Case& c : cases) pobs += std::string("2020-06-01,") + c.text + "\n";
  ws.Pobs(pobs);
  ws.Subbasins("A 0 0 1 2\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  const auto rows = DataRows(ws.Lines("raing/20200101_rag.tb0"));
  // One data row per case, so the rows can be paired with the cases by index.
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i], std::string(20, ' ') + cases[i].cell) << cases[i].text;
  }
}

TEST(PcpYearFiles, NoGaugesGiveRowsOfTwentyBlanks) {
  // The columns are named 1 and 2 and the only subbasin is 3, so nothing matches and no column is
  // a gauge.
  Workspace ws;
  ws.Pobs("DATE 1 2\n2010-01-01 1 2\n2010-01-02 3 4\n");
  ws.Subbasins(LocalGeoLine(3, 0, 0));
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  const auto lines = ws.Lines("raing/20100101_rag.tb0");
  // With no gauges the units line stops at its 23-character prefix, and the location line at its
  // 20-character prefix.
  EXPECT_EQ(lines[26], "    :ColumnUnits       ");
  EXPECT_EQ(lines[29], "    :ColumnLocationX");
  // Each day row is still written, as just its 20 leading blanks.
  EXPECT_EQ(DataRows(lines), (std::vector<std::string>{std::string(20, ' '), std::string(20, ' ')}));
  // The station file is written but empty.
  EXPECT_EQ(ws.dir.Read("pcp_station_location.xyz"), "");
  // The trace still has one line per column and subbasin pair: 2 columns times 1 subbasin.
  EXPECT_EQ(ws.Lines("fort.555").size(), 2u);
}

// Matching by name: which (column, subbasin) pairs become gauges, in gauge order.
TEST(PcpMatching, NamesComparedAsTwelveCharacterTexts) {
  // Each case gives the column names, the subbasin list, the column of each gauge in gauge order,
  // and the name of each station line.
  struct Case {
    const char* name;
    const char* header;
    const char* subbasins;
    std::vector<int32_t> gMatch;
    std::vector<std::string> stationNames;
  };
  // Names are compared as texts cut to 12 characters: 0101 differs from 101, a1 from A1, and two
  // names that share their first 12 characters match.
  const Case cases[] = {
      {"leading zeros are text", "DATE 0101 101", "101 0 0 1 1\n", {2}, {"101"}},
      {"letter case counts", "DATE a1 A1", "A1 0 0 1 1\n", {2}, {"A1"}},
      {"names cut to 12", "DATE ABCDEFGHIJKLmn", "ABCDEFGHIJKLxy 0 0 1 1\n", {1}, {"ABCDEFGHIJKL"}},
      {"subbasin named twice", "DATE 7 8", "7 0 0 1 1\n8 0 0 1 1\n7 0 0 2 2\n", {1, 1, 2}, {"7", "7", "8"}},
      {"column named twice", "DATE 7 9 7", "9 0 0 1 1\n7 0 0 1 1\n", {1, 2, 3}, {"7", "9", "7"}},
      {"nothing in common", "DATE 1 2", "3 0 0 1 1\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    // Every case has the same row of three values; for the two-column headers the third value is
    // one too many and is warned of, which the test does not check.
    ws.Pobs(std::string(c.header) + "\n2000-01-01 1 2 3\n");
    ws.Subbasins(c.subbasins);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    pcp::Convert(run);
    // ngauges is the number of matched pairs, and gMatch(l) is the one-based column of gauge l.
    ASSERT_EQ(run.ngauges, static_cast<int32_t>(c.gMatch.size()));
    std::vector<int32_t> gMatch;
    for (int32_t l = 1; l <= run.ngauges; ++l) gMatch.push_back(run.gMatch(l));
    EXPECT_EQ(gMatch, c.gMatch);
    std::vector<std::string> names;
    // The fourth word of a station line is the subbasin name.
    for (const auto& line : ws.Lines("pcp_station_location.xyz")) names.push_back(Words(line).at(3));
    EXPECT_EQ(names, c.stationNames);
    // The trace has a line for each column and subbasin pair, matched or not.
    EXPECT_EQ(ws.Lines("fort.555").size(), static_cast<std::size_t>(run.ng * run.nsb));
  }
}

TEST(PcpMatching, DuplicateSubbasinGivesTwoStationsAndTheLaterLocation) {
  Workspace ws;
  // Column 1 is named 7 and column 2 has the 12-character name ABCDEFGHIJKL.
  ws.Pobs("DATE 7 ABCDEFGHIJKL\n2000-01-01 1.5 2.5\n");
  // Subbasin 7 appears twice with different locations, with the subbasin of column 2 between them.
  ws.Subbasins(LocalGeoLine(7, -101.5f, 51.5f) + "ABCDEFGHIJKL 0 0 -3 4\n" + LocalGeoLine(7, -102.5f, 52.5f));
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  const auto station = ws.Lines("pcp_station_location.xyz");
  ASSERT_EQ(station.size(), 3u);
  // Station 1 carries the first subbasin 7's location and station 2 the second's, and both take
  // column 1.
  EXPECT_EQ(Words(station[0]), (std::vector<std::string>{"-101.5", "51.5", "1", "7", "1"}));
  EXPECT_EQ(Words(station[1]), (std::vector<std::string>{"-102.5", "52.5", "2", "7", "1"}));
  EXPECT_EQ(Words(station[2]), (std::vector<std::string>{"-3", "4", "3", "ABCDEFGHIJKL", "2"}));
  const auto lines = ws.Lines("raing/20000101_rag.tb0");
  // Both gauges of column 1 carry the column's stored (later) location; a 12-character name
  // fills its cell.
  EXPECT_EQ(lines[28], "    :ColumnName        7           7           ABCDEFGHIJKL");
  EXPECT_EQ(lines[29], "    :ColumnLocationX  -102.50000  -102.50000    -3.00000");
  // Column 1 feeds two gauges, so its value 1.5 is written twice before column 2's 2.5.
  EXPECT_EQ(DataRows(lines), std::vector<std::string>{std::string(20, ' ') + Cell(1.5f) + Cell(1.5f) + Cell(2.5f)});
}

TEST(PcpReading, ProgressLinesEveryThousandRowsAndColumns) {
  Workspace ws;
  // 2500 day rows in one column named 5; the repeated date is warned of but does not stop the run.
  std::string pobs = "DATE 5\n";
  for (int j = 0; j < 2500; ++j) pobs += "1990-01-01 1\n";
  ws.Pobs(pobs);
  ws.Subbasins("5 0 0 0 0\n");
  {
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    pcp::Convert(run);
    std::vector<std::string> progress;
    for (const auto& l : console.lines()) {
      if (l.find("Reading") != std::string::npos || l.find("Processing") != std::string::npos) progress.push_back(l);
    }
    // A progress line follows each 1000 rows, not the last row, so 2500 rows give two lines and no
    // line for 2500.
    EXPECT_EQ(progress, (std::vector<std::string>{" Reading  1000 / 2500", " Reading  2000 / 2500"}));
  }
  std::string header = "DATE", row = "1990-01-01";
  // 1000 columns c1 to c1000 in a single day row, none matching subbasin 5.
  for (int i = 1; i <= 1000; ++i) {
    header += " c" + std::to_string(i);
    row += " 1";
  }
  ws.Pobs(header + "\n" + row + "\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  EXPECT_EQ(run.ng, 1000);
  const auto lines = console.lines();
  // The column progress line appears once, at the thousandth column.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " Processing  1000 / 1000"), 1);
}

TEST(PcpReading, RowsContinueOnTheNextLineAndExtraValuesAreIgnored) {
  Workspace ws;
  ws.Pobs("DATE 1 2 3\n2000-01-01 1 2\n 3\n2000-01-02 4 5 6 7 8\n");
  ws.Subbasins("1 0 0 0 0\n2 0 0 0 0\n3 0 0 0 0\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  // Three lines after the header count as three day rows: the third row finds no line left.
  const auto stop = ts::ExpectStop([&] { pcp::Convert(run); });
  // pcp(j, c) is the value of day row j in column c: row 1 column 3 is the 3 from the continuation
  // line, row 2 column 3 is 6.
  EXPECT_EQ(run.pcp(1, 3), 3.0f);
  EXPECT_EQ(run.pcp(2, 3), 6.0f);
  // The count of day rows was 3 (the lines after the header), so the run stops when row 3 finds no
  // line left.
  EXPECT_NE(stop.all().find("day row 3 of 3"), std::string::npos) << stop.all();
}

// A continental table: a header of 13,000 names, longer than the library's working line of
// 98,304 characters, is read whole; gauges at its start, middle and end all find their values.
TEST(PcpReading, AHeaderOfAnyLength) {
  Workspace ws;
  // Each name " c1000nn" takes 8 characters, so the header is 4 + 13000 * 8 = 104004 characters.
  constexpr int32_t kColumns = 13000;
  std::string header = "DATE", row1 = "2001-01-01", row2 = "2001-01-02";
  for (int32_t i = 1; i <= kColumns; ++i) {
    header += " c" + std::to_string(100000 + i);
    row1 += "\t" + std::to_string(i);
    row2 += "\t" + std::to_string(i) + ".5";
  }
  ASSERT_GT(header.size(), 98304u);
  ws.Pobs(header + "\n" + row1 + "\n" + row2 + "\n");
  // The subbasins are listed end, start, middle; the gauges still come out in column order.
  ws.Subbasins("c113000 0 0 3 3\nc100001 0 0 1 1\nc106500 0 0 2 2\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  const auto lines = console.lines();
  ASSERT_GE(lines.size(), 4u);
  // The console reports the header's length whole, without a cut at the working line.
  EXPECT_EQ(lines[0], " Wordcount=  2");
  EXPECT_EQ(lines[1], " ng=  13000");
  EXPECT_EQ(lines[2], " lineLen  " + std::to_string(header.size()));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " Processing  13000 / 13000"), 1);
  EXPECT_EQ(run.ngauges, 3);
  const auto year = ws.Lines("raing/20010101_rag.tb0");
  // Gauge order follows the columns: c100001, c106500, c113000, each in its 12-character cell.
  EXPECT_EQ(year[28], "    :ColumnName        c100001     c106500     c113000     ");
  // Rows are tab-separated; gauge values come from columns 1, 6500 and 13000, so the first row
  // reads 1, 6500 and 13000.
  EXPECT_EQ(DataRows(year), (std::vector<std::string>{std::string(20, ' ') + Cell(1) + Cell(6500) + Cell(13000),
                                                      std::string(20, ' ') + Cell(1.5f) + Cell(6500.5f) +
                                                          Cell(13000.5f)}));
  // 3 subbasins times 13000 columns give 39000 trace lines.
  EXPECT_EQ(ws.Lines("fort.555").size(), 3u * kColumns);
}

// Every orderly stop: its message lines and stop text.
// Rows appended to data\Pobs.txt after its rows were counted and before they were read were
// left out without a word (exit 0, 499 of 502 rows): the run now stops, naming the file.
TEST(PcpReading, ATableThatChangesBetweenTheCountAndTheReadStops) {
  Workspace ws;
  // The table is 8 + 13 + 13 = 34 bytes with 2 day rows.
  ws.Pobs("DATE 11\n1995-01-01 1\n1995-01-02 2\n");
  ws.Subbasins("11 0 0 -99.5 49.5\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  // The stages are called one by one here so the file can be changed between the row count of
  // ReadPobsHeader and the read of ReadPobsTable.
  const mola::StopRequest stop = ts::ExpectStop(
      [&] {
        // ReadPobsHeader counts the day rows while the table still has its 2.
        pcp::ReadPobsHeader(run);
        {
          // Opened in binary append mode, so the three 13-byte rows add exactly 39 bytes: 34 + 39
          // = 73.
          std::ofstream more(ws.dir / "data/Pobs.txt", std::ios::binary | std::ios::app);
          more << "1995-01-03 3\n1995-01-04 4\n1995-01-05 5\n";
        }
        pcp::ReadPobsNames(run);
        pcp::ReadSubbasinList(run);
        pcp::MatchColumns(run);
        // ReadPobsTable is the stage that compares the file's size with the size at the count and
        // stops.
        pcp::ReadPobsTable(run);
      },
      pcp::kStopTexts);
  // The message gives both sizes and the row count, so a maintainer can see the file grew after
  // the count.
  EXPECT_EQ(stop.lines, std::vector<std::string>{
                            "data\\Pobs.txt: the file changed while the run read it (its size went from 34 to 73 "
                            "bytes after its 2 day rows were counted); run again once the table is complete"});
  EXPECT_EQ(stop.text, "Program aborted in Mola-QX_Q: unusable input");
}

TEST(PcpFailures, StopsWithTheirMessages) {
  struct Case {
    const char* name;
    // A null table means the file is not written at all, which differs from the empty string of
    // the "empty table" case.
    const char* pobs;           // nullptr: no data\Pobs.txt
    const char* subbasins;      // nullptr: no basin\localGeoData.txt
    bool raing;
    // Each expected line may be only the start of the real one, so the longer messages need not be
    // spelled out whole.
    std::vector<std::string> lines;  // message lines (a prefix of the last one is enough)
    std::string text;
  };
  // The least table that converts: one column named 1 and one day row.
  const char* const ok = "DATE 1\n1995-01-01 1\n";
  // One subbasin named 1, so column 1 is a gauge in the cases that reach the matching.
  const char* const sb = "1 0 0 1 1\n";
  const std::string read = "Program aborted in Mola-QX_Q: read error";
  const std::string input = "Program aborted in Mola-QX_Q: unusable input";
  std::vector<Case> cases = {
      {"empty table", "", sb, true, {"ERROR: Premature EndOfFile encountered"}, " Stopped in read_rag_ef"},
      {"no table", nullptr, sb, true, {"ERROR: Premature EndOfFile encountered"}, " Stopped in read_rag_ef"},
      {"header only", "DATE 1 2\n", sb, true,
       {"data\\Pobs.txt line 1: the file ends after its header line: it has no day rows"}, input},
      {"not a number", "DATE 1 2\n1995-01-01 1 2\n1995-01-02 3 x4\n", sb, true,
       {"read error in data\\Pobs.txt line 3, day row 2 of 2: \"x4\" is not a number"}, read},
      {"blank last line", "DATE 1\n1995-01-01 1\n\n", sb, true,
       {"read error in data\\Pobs.txt, day row 2 of 2: the input ended after line 3 before all values were read"},
       read},
      {"a slash ends a row", "DATE 1 2\n1995-01-01 1 2\n1995-01-02 3/5 4\n", sb, true,
       {"read error in data\\Pobs.txt line 3, day row 2 of 2: \"3/5\" holds a slash, which ended the row before "
        "this value"},
       read},
      {"a date with slashes", "DATE 1\n1995/01/01 1\n", sb, true,
       {"read error in data\\Pobs.txt line 2, day row 1 of 1: \"1995/01/01\" holds a slash"}, read},
      {"two commas", "DATE 1 2\n1995-01-01,1,,2\n", sb, true,
       {"read error in data\\Pobs.txt line 2, day row 1 of 1: two commas in a row leave this value empty"}, read},
      {"old Mac line ends", "DATE 1\r1995-01-01 1\r", sb, true,
       {"read error in data\\Pobs.txt line 1: the line holds a carriage return (CR) before its end"}, read},
      {"control characters in a cell", "DATE 1\n1995-01-01 1\x01\x1b" "2\n", sb, true,
       {"read error in data\\Pobs.txt line 2, day row 1 of 1: \"1\\x01\\x1b2\" is not a number"}, read},
      {"first year not digits", "DATE 1\n95-01-01 1\n1996-01-01 1\n", sb, true,
       {"read error in data\\Pobs.txt line 2, day row 1 of 2: the date \"95-01-01\" does not begin with a "
        "four-digit year"},
       read},
      {"month not digits", "DATE 1\n1995-1-01 1\n", sb, true,
       {"read error in data\\Pobs.txt line 2, day row 1 of 1: the date \"1995-1-01\" has no two-digit month and day "
        "in characters 6-7 and 9-10"},
       read},
      {"last year not digits", "DATE 1\n1995-01-01 1\n199x-01-01 1\n", sb, true,
       {"read error in data\\Pobs.txt line 3, day row 2 of 2: the date \"199x-01-01\" does not begin"}, read},
      // The last year is read before the first month and day.
      {"last year and first month not digits", "DATE 1\n1995-1-01 1\n199x-01-01 1\n", sb, true,
       {"read error in data\\Pobs.txt line 3, day row 2 of 2: the date \"199x-01-01\" does not begin"}, read},
      {"no subbasin file", ok, nullptr, true, {"cannot open basin\\localGeodata.txt: the file does not exist"},
       "Program aborted in Mola-QX_Q: cannot open input"},
      {"empty subbasin file", ok, "", true,
       {"basin\\localGeodata.txt: the file is empty: it lists no subbasin for the columns of data\\Pobs.txt"}, input},
      {"subbasin longitude not a number", ok, "1 0 0 1 1\n2 0 0 E5 1\n", true,
       {"read error in basin\\localGeodata.txt line 2, subbasin 2 of 2: \"E5\" is not a number"}, read},
      {"subbasin file with a blank last line", ok, "1 0 0 1 1\n\n", true,
       {"read error in basin\\localGeodata.txt, subbasin 2 of 2: the input ended after line 2 before all values "
        "were read"},
       read},
      {"no raing folder", ok, sb, false, {"cannot create raing\\19950101_rag.tb0: the folder raing does not exist"},
       "Program aborted in Mola-QX_Q: cannot create output"},
  };
  // Each case gets a fresh temporary folder, so the files of one case cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    dir.MakeDir("data");
    dir.MakeDir("basin");
    // The raing folder is left out only for the case that expects "cannot create output".
    if (c.raing) dir.MakeDir("raing");
    if (c.pobs) dir.Write("data/Pobs.txt", c.pobs);
    if (c.subbasins) dir.Write("basin/localGeoData.txt", c.subbasins);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    // pcp::kStopTexts are the stop texts the run is expected to end with; the lambda must stop,
    // and the StopRequest it threw is returned.
    const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(run); }, pcp::kStopTexts);
    // The number of message lines is checked first, so the prefix checks below cannot read past
    // the end.
    ASSERT_EQ(stop.lines.size(), c.lines.size()) << stop.all();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // Compares only the first characters of each line, as many as the expected text has.
      EXPECT_EQ(stop.lines[i].substr(0, c.lines[i].size()), c.lines[i]) << stop.all();
    }
    EXPECT_EQ(stop.text, c.text);
    // When the table was missing, its open creates an empty file, tells the console, and the stop
    // names the file.
    if (!c.pobs) {
      EXPECT_TRUE(dir.Exists("data/Pobs.txt"));  // created empty by the open, and said so first
      // The console holds only the line about the created file, with the full normalised path of
      // the data folder.
      EXPECT_EQ(console.lines(), std::vector<std::string>{
                                     " data\\Pobs.txt was not found: the folder " +
                                     mola::PathText((dir.path() / "data").lexically_normal()) +
                                     " holds no file of that name, so an empty data\\Pobs.txt was created there, "
                                     "which has no line to read"});
      EXPECT_EQ(stop.file, "data\\Pobs.txt");
    }
  }
}

// Only the columns that are gauges are kept, but every cell is read: a bad cell stops the run
// with the same message whether its column is a gauge or not.
TEST(PcpFailures, BadCellsInColumnsThatAreNoGauge) {
  const struct {
    const char* name;
    // The four columns A, B, C and D; the fault sits in column C, or in D where a row stops short.
    const char* rows;  // day rows of columns A B C D (without a fault, every cell is a number)
    const char* message;
    // Default member initialiser, so cases without a second line leave it null.
    const char* note = nullptr;  // a second message line
  } cases[] = {
      {"not a number", "1995-01-01 1 2 3 4\n1995-01-02 5 6 x7 8\n",
       "read error in data\\Pobs.txt line 3, day row 2 of 2: \"x7\" is not a number"},
      {"a number run into a text", "1995-01-01 1 2 3.5e 4\n",
       "read error in data\\Pobs.txt line 2, day row 1 of 1: \"3.5e\" is not a number"},
      {"too large for a real", "1995-01-01 1 2 1e39 4\n",
       "read error in data\\Pobs.txt line 2, day row 1 of 1: \"1e39\" is not a number"},
      {"forty digits", "1995-01-01 1 2 1000000000000000000000000000000000000000 4\n",
       "read error in data\\Pobs.txt line 2, day row 1 of 1: \"1000000000000000000000000000000000000000\" is not a "
       "number"},
      {"quoted", "1995-01-01 1 2 '3' 4\n", "read error in data\\Pobs.txt line 2, day row 1 of 1: \"3\" is not a number"},
      {"two commas", "1995-01-01,1,2,,3,4\n",
       "read error in data\\Pobs.txt line 2, day row 1 of 1: two commas in a row leave this value empty"},
      {"a slash", "1995-01-01 1 2 3/5 4\n",
       "read error in data\\Pobs.txt line 2, day row 1 of 1: \"3/5\" holds a slash, which ended the row before this "
       "value"},
      // The stop names the line that stops short too, in a note of its own.
      {"a row that stops short takes the next date", "1995-01-01 1 2 3\n1995-01-02 5 6 7 8\n",
       "read error in data\\Pobs.txt line 3, day row 1 of 2: \"1995-01-02\" is not a number",
       "data\\Pobs.txt line 2 holds 4 values where a row has 5 (the date and the header's 4 columns), so the row "
       "took the values it lacks from the next line (an empty cell between two tabs or blanks is no value)"},
      {"the last row stops short", "1995-01-01 1 2 3 4\n1995-01-02 5 6 7\n",
       "read error in data\\Pobs.txt, day row 2 of 2: the input ended after line 3 before all values were read"},
  };
  // Each case is run once with A and B as gauges and once with C and D, so the message must not
  // depend on which columns are kept.
  for (const auto& c : cases) {
    // The bad cell stands in column C (or D, for the short rows); the gauges are A and B, or C
    // and D.
    for (const char* subbasins : {"A 0 0 1 1\nB 0 0 1 1\n", "C 0 0 1 1\nD 0 0 1 1\n"}) {
      // "A 0 0 1 1\n" is 10 characters, so subbasins[10] is the name of the second subbasin line.
      SCOPED_TRACE(std::string(c.name) + ", gauges " + subbasins[0] + " and " + subbasins[10]);
      Workspace ws;
      ws.Pobs(std::string("DATE A B C D\n") + c.rows);
      ws.Subbasins(subbasins);
      ts::ConsoleCapture console;
      pcp::PcpRun run;
      const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(run); }, pcp::kStopTexts);
      std::vector<std::string> lines{c.message};
      if (c.note) lines.push_back(c.note);
      // Every message line is compared whole here, the note included.
      EXPECT_EQ(stop.lines, lines);
      EXPECT_EQ(stop.text, "Program aborted in Mola-QX_Q: read error");
      // The station file is written after the table is read, so a stop in the table leaves none.
      EXPECT_FALSE(ws.dir.Exists("pcp_station_location.xyz"));
    }
  }
}

// The subbasin list is read before the day rows, but what its reading says and any fault in
// it come where they always came: after everything the table's reading says.
TEST(PcpFailures, AFaultInTheSubbasinListIsReportedAfterTheTable) {
  Workspace ws;
  // Two columns, 11 and 12, both matched by the subbasin list below.
  std::string pobs = "DATE 11 12\n";
  // 2100 day rows so that the table's reading prints more than one progress line before the
  // subbasin list is reported.
  for (int32_t jd = mola::JDate(1995, 3, 1); jd < mola::JDate(1995, 3, 1) + 2100; ++jd)
    pobs += ts::DateText(jd) + " 1 2\n";
  ws.Pobs(pobs);
  // The second subbasin's longitude E5 is not a number.
  ws.Subbasins("11 0 0 1 1\n12 0 0 E5 1\n");
  std::vector<std::string> console_lines;
  {
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    // ExpectStop without stop texts checks only that the run stops; the message lines are checked
    // below.
    const auto stop = ts::ExpectStop([&] { pcp::Convert(run); });
    EXPECT_EQ(stop.lines,
              std::vector<std::string>{"read error in basin\\localGeodata.txt line 2, subbasin 2 of 2: \"E5\" is not a number"});
    // The console lines are saved before the capture ends at the close of the block.
    console_lines = console.lines();
  }
  // The same run with a readable list gives the console that a run without the fault would have.
  ws.Subbasins("11 0 0 1 1\n12 0 0 2 1\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  pcp::Convert(run);
  const auto good = console.lines();
  // The good run's console up to the subbasin count is what the failing run must have printed in
  // full before it stopped.
  const auto count_line = std::find(good.begin(), good.end(), " # subwatersheds = 2");
  ASSERT_NE(count_line, good.end());
  // The failing run printed all the table's lines and the count, and stopped there.
  EXPECT_EQ(console_lines, std::vector<std::string>(good.begin(), count_line + 1));
  // More than one progress line shows the whole table was read before the fault was reported.
  EXPECT_GT(ts::LinesStartingWith(console_lines, " Reading").size(), 1u);
}

// More (column, subbasin) pairs of equal names than gauges can be numbered in 32 bits: 46,341
// columns and as many subbasins, all of one name. Matching finds it before the day rows; the
// run stops where the gauges are written, after their heading, and leaves no station file.
TEST(PcpFailures, MorePairsThanGaugesCanBeNumberedStopAtTheGauges) {
  // 46341 * 46341 = 2147488281, which is above INT32_MAX, 2147483647.
  constexpr int32_t kSide = 46341;  // kSide * kSide > INT32_MAX
  Workspace ws;
  // Every column is named 7 and every subbasin too, so each column matches each subbasin.
  std::string header = "DATE", row = "1995-01-01", list;
  for (int32_t i = 0; i < kSide; ++i) {
    header += " 7";
    row += " 1";
    list += "7 0 0 1 1\n";
  }
  ws.Pobs(header + "\n" + row + "\n");
  ws.Subbasins(list);
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  const auto stop = ts::ExpectStop([&] { pcp::Convert(run); });
  EXPECT_EQ(stop.lines, std::vector<std::string>{"data\\Pobs.txt and basin\\localGeodata.txt match in more pairs "
                                                 "than gauges can be numbered"});
  const auto lines = console.lines();
  ASSERT_GE(lines.size(), 3u);
  // The last three console lines are the count, the last subbasin and the gauge heading, so the
  // stop comes just after the heading.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{" # subwatersheds = 46341", " Last line - subwatersheds:  46341 7           ",
                                      "  long(k)          lati(k)               j sbName(k)      gMatch(l)"}));
  // The stop comes before the station file and the trace are written.
  EXPECT_FALSE(ws.dir.Exists("pcp_station_location.xyz"));
  EXPECT_FALSE(ws.dir.Exists("fort.555"));
  // No unfinished file is left anywhere in the folder.
  EXPECT_TRUE(ts::PartFiles(ws.dir.path()).empty());
}

TEST(PcpFailures, BadDateInTheMiddleStopsInTheFirstYearFile) {
  Workspace ws;
  // A file from an earlier run stands where the 1995 file goes, to show that a failed write leaves
  // it alone.
  ws.dir.Write("raing/19950101_rag.tb0", "an earlier run's file\n");
  // The years run from 1995 (row 1) to 1997 (row 6); the bad year is in row 4, while the 1995 file
  // is being written.
  ws.Pobs(
      "DATE 1\n"
      "1995-12-30 1\n"
      "1996-01-01 2\n"
      "1995-12-31 3\n"
      "19x6-01-02 4\n"
      "1995-12-31 5\n"
      "1997-01-01 6\n");
  ws.Subbasins("1 0 0 0 0\n");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  const auto stop = ts::ExpectStop([&] { pcp::Convert(run); });
  // The message gives the line of the file (5) and the day row (4 of 6).
  EXPECT_EQ(stop.lines, std::vector<std::string>{"read error in data\\Pobs.txt line 5, day row 4 of 6: the date "
                                                 "\"19x6-01-02\" does not begin with a four-digit year"});
  // The file being written is left unfinished: the old file stays as it was, and no later
  // year is begun.
  EXPECT_EQ(ws.dir.Read("raing/19950101_rag.tb0"), "an earlier run's file\n");
  // The unfinished new file is not left next to the old one.
  EXPECT_TRUE(ts::PartFiles(ws.dir.path()).empty());
  EXPECT_FALSE(ws.dir.Exists("raing/19960101_rag.tb0"));
  // The station file was already written before the year files were begun.
  EXPECT_TRUE(ws.dir.Exists("pcp_station_location.xyz"));
}

TEST(PcpFailures, YearFilesBeforeAStopStayAsWritten) {
  Workspace ws;
  // One row in each of 1995, 1996 and 1997.
  ws.Pobs("DATE 1\n1995-06-01 1\n1996-06-01 2\n1997-06-01 3\n");
  ws.Subbasins("1 0 0 0 0\n");
  // 1996's file cannot be created: a folder stands in its place.
  ws.dir.MakeDir("raing/19960101_rag.tb0");
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  const auto stop = ts::ExpectStop([&] { pcp::Convert(run); });
  ASSERT_EQ(stop.lines.size(), 1u);
  // rfind with position 0 is a test that the line begins with the given text.
  EXPECT_EQ(stop.lines[0].rfind("cannot create raing\\19960101_rag.tb0", 0), 0u) << stop.lines[0];
  // The 1995 file written before the stop keeps its one row.
  EXPECT_EQ(DataRows(ws.Lines("raing/19950101_rag.tb0")), std::vector<std::string>{std::string(20, ' ') + Cell(1)});
  // The run stops at 1996, so 1997 is never begun.
  EXPECT_FALSE(ws.dir.Exists("raing/19970101_rag.tb0"));
}

// Tables that do not fit: the memory budget is set to what the run has used when the next
// tables are sized, so that they find no room. The subbasin list is read before the day rows,
// but a failure there stops the run where the list is reported, after the table.
TEST(PcpFailures, AllocationFailures) {
  Workspace ws;
  // Three columns and one day row, so every table the stages size is small.
  ws.Pobs("DATE 1 2 3\n2000-01-01 1 2 3\n");
  ws.Subbasins("1 0 0 0 0\n");
  struct Case {
    const char* name;
    // Run before the budget is cut, so their tables are sized with room.
    void (*before)(pcp::PcpRun&);  // the stages that run with room
    // Run after the cut; only the last stage of the two is expected to stop.
    void (*failing)(pcp::PcpRun&);  // the stages that run without, the last one stops
    const mola::StopRequest& expected;
  } cases[] = {
      {"file names", [](pcp::PcpRun&) {}, pcp::ReadPobsHeader, pcp::kPobsTablesFailed},
      {"column names", pcp::ReadPobsHeader, pcp::ReadPobsNames, pcp::kPobsTablesFailed},
      {"day rows",
       [](pcp::PcpRun& run) {
         pcp::ReadPobsHeader(run);
         pcp::ReadPobsNames(run);
         pcp::ReadSubbasinList(run);
         pcp::MatchColumns(run);
       },
       pcp::ReadPobsTable, pcp::kPobsTablesFailed},
      {"subbasin list",
       [](pcp::PcpRun& run) {
         pcp::ReadPobsHeader(run);
         pcp::ReadPobsNames(run);
       },
       [](pcp::PcpRun& run) {
         pcp::ReadSubbasinList(run);
         pcp::ReportSubbasinList(run);
       },
       pcp::kSubbasinTablesFailed},
      {"gauge tables",
       [](pcp::PcpRun& run) {
         pcp::ReadPobsHeader(run);
         pcp::ReadPobsNames(run);
         pcp::ReadSubbasinList(run);
       },
       [](pcp::PcpRun& run) {
         pcp::MatchColumns(run);
         pcp::ReportSubbasinList(run);
       },
       pcp::kSubbasinTablesFailed},
  };
  // Each case starts from a fresh PcpRun, so its budget begins with nothing used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    c.before(run);
    // The limit is set to what is used so far, so the next table of any size goes over it.
    run.memory.limit = run.memory.used;
    const auto stop = ts::ExpectStop([&] { c.failing(run); });
    // The stop must equal the expected StopRequest in both its lines and its text.
    EXPECT_EQ(stop.lines, c.expected.lines);
    EXPECT_EQ(stop.text, c.expected.text);
  }
  // The full text of each stop: its message line, then the stop text with its place.
  EXPECT_EQ(pcp::kPobsTablesFailed.all(), "Allocation failed for fln\nProgram aborted in Mola-QX_Q @ 51");
  EXPECT_EQ(pcp::kSubbasinTablesFailed.all(), "Allocation failed for sbName\nProgram aborted in Mola-QX_Q @ 106");
}

// Suspicious inputs the run goes on with: one "Warning: " line per kind, on the first line
// where it happens, with the number of rows that share it; the files are written as always.
TEST(PcpWarnings, OneLinePerKindWithItsFirstLineAndCount) {
  // One subbasin, 11, so only a column named 11 is a gauge.
  const std::string subbasins = "11 0 0 -99.5 49.5\n";
  struct Case {
    const char* name;
    std::string pobs;
    std::vector<std::string> warnings;
  } cases[] = {
      {"none", "DATE 11\n1995-01-01 1\n1995-01-02 2\n1995-01-03 3\n", {}},
      {"dates that are not calendar dates",
       "DATE 11\n1995-01-01 1\n1995-02-30 2\n1995-13-01 3\n1995-01-4 4\n1995-01-05 5\n",
       {"Warning: data\\Pobs.txt line 3: the date \"1995-02-30\" is not a calendar date (3 day rows in all); the year "
        "files give each such row as the day after the row before"}},
      {"a gap, a repeat and a date out of order",
       "DATE 11\n1995-01-01 1\n1995-01-04 2\n1995-01-04 3\n1995-01-02 4\n1995-01-03 5\n",
       {"Warning: data\\Pobs.txt line 3: the date \"1995-01-04\" does not follow \"1995-01-01\" by one day (a gap of 2 "
        "days; 3 day rows in all); the year files give the rows as consecutive days"}},
      {"a repeat first", "DATE 11\n1995-01-01 1\n1995-01-01 2\n",
       {"Warning: data\\Pobs.txt line 3: the date \"1995-01-01\" does not follow \"1995-01-01\" by one day (the same "
        "date again; 1 day row in all); the year files give the rows as consecutive days"}},
      {"a first year after 1 January", "DATE 11\n1995-03-15 1\n1995-03-16 2\n",
       {"Warning: data\\Pobs.txt line 2: the first day row is dated \"1995-03-15\", but its year file says it starts "
        "on 1 January (:StartDate); its rows begin on the first row's date"}},
      {"no matched column", "DATE 21 22\n1995-01-01 1 2\n",
       {"Warning: data\\Pobs.txt line 1: none of the 2 column names is a subbasin of basin\\localGeodata.txt, so the "
        "year files have no gauge columns"}},
      {"values that are not finite in a gauge column only",
       "DATE 21 11\n1995-01-01 nan 1\n1995-01-02 2 NaN\n1995-01-03 3 -Inf\n1995-01-04 4 4\n",
       {"Warning: data\\Pobs.txt line 3, column 2 \"11\": the value nan is not a finite number (2 day rows with such "
        "values in gauge columns in all); the year files write them as they are"}},
      // Counted in the cells of gauge columns that the year files write.
      {"the missing-day mark in a gauge column only",
       "DATE 21 11\n1995-01-01 -9999 1\n1995-01-02 2 -9999\n1995-01-03 -9999 -9999.0\n1995-01-04 4 -9998.99\n",
       {"Warning: data\\Pobs.txt line 3, column 2 \"11\": -9999, the table's mark for a missing day, is written to the "
        "year files as a value (2 cells of gauge columns in all)",
        "Warning: data\\Pobs.txt line 5, column 2 \"11\": the negative precipitation -9998.99 is written to the year "
        "files as it is (1 cell of gauge columns in all; only -9999 marks a missing day)"}},
      // Written as rain without a word once: a negative value other than the mark.
      {"a negative precipitation in a gauge column only", "DATE 21 11\n1995-01-01 -5 1\n1995-01-02 2 -5\n1995-01-03 3 -0.25\n",
       {"Warning: data\\Pobs.txt line 3, column 2 \"11\": the negative precipitation -5 is written to the year files as "
        "it is (2 cells of gauge columns in all; only -9999 marks a missing day)"}},
      // Written as asterisks without a word once.
      {"a value too wide for the year files", "DATE 11\n1995-01-01 999999.9\n1995-01-02 99999999999\n1995-01-03 -100000\n",
       {"Warning: data\\Pobs.txt line 4, column 1 \"11\": the negative precipitation -1e+05 is written to the year "
        "files as it is (1 cell of gauge columns in all; only -9999 marks a missing day)",
        "Warning: data\\Pobs.txt line 3, column 1 \"11\": the value 1e+11 does not fit the 12-character cells of the "
        "year files and is written as asterisks, first in raing\\19950101_rag.tb0 (2 cells of gauge columns in all)"}},
      // Two gauges for one subbasin once came without a word.
      {"a column named twice", "DATE 11 21 11\n1995-01-01 1 2 3\n",
       {"Warning: data\\Pobs.txt line 1, column 3 \"11\": column 1 has the same name, so subbasin 11 has a gauge for "
        "each (1 column named as an earlier gauge column in all)"}},
      {"a column name cut to its field", "DATE 11 1234567890123 12345678901234\n1995-01-01 1 2 3\n",
       {"Warning: data\\Pobs.txt line 1, column 2: the name \"1234567890123\" (13 characters) is cut to the 12 of its "
        "field, \"123456789012\" (2 names cut in all)"}},
      {"the missing-day mark in a row of no year file", "DATE 11\n1995-01-01 1\n1994-12-31 -9999\n1995-01-02 -9999\n",
       {"Warning: data\\Pobs.txt line 3: the date \"1994-12-31\" does not follow \"1995-01-01\" by one day (an "
        "earlier date; 2 day rows in all); the year files give the rows as consecutive days",
        "Warning: data\\Pobs.txt line 4, column 1 \"11\": -9999, the table's mark for a missing day, is written to the "
        "year files as a value (1 cell of gauge columns in all)"}},
  };
  // Each case is converted normally and then, if it warns, again under strict.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.Pobs(c.pobs);
    ws.Subbasins(subbasins);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    pcp::Convert(run);
    // Only lines beginning with "Warning: " are compared, in the order they were printed.
    EXPECT_EQ(ts::LinesStartingWith(console.lines(), "Warning: "), c.warnings);
    // A run that only warns still writes its year file.
    EXPECT_TRUE(ws.dir.Exists("raing/19950101_rag.tb0"));
    // A case without warnings has nothing for the strict run to stop at.
    if (c.warnings.empty()) continue;

    // A strict run stops at the first warning, before any year file.
    Workspace strict;
    strict.Pobs(c.pobs);
    strict.Subbasins(subbasins);
    pcp::PcpRun strict_run;
    // Under strict the first warning becomes a stop.
    strict_run.strict = true;
    const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(strict_run); }, pcp::kStopTexts);
    // The stop carries the first warning line as its only message line.
    EXPECT_EQ(stop.lines, std::vector<std::string>{c.warnings.front()});
    EXPECT_EQ(stop.text, "Program aborted in Mola-QX_Q: warning under --strict");
    // The strict stop comes before any year file is written.
    EXPECT_FALSE(strict.dir.Exists("raing/19950101_rag.tb0"));
  }
}

// Day rows that do not fit the header: a line with values beyond the row and a cell with a
// comma between digits ("3,37": two values) are warned of, once for each kind with its first
// line and the count; the files are those of a table that holds the values as they are read,
// and a strict run stops at the first warning.
TEST(PcpWarnings, RowsThatDoNotFitTheHeader) {
  // Two subbasins, 11 and 12, so both header columns are gauges.
  const std::string subbasins = "11 0 0 -99.5 49.5\n12 0 0 -99.4 49.5\n";
  const struct {
    const char* name;
    // rows is the table as given and as_read the same values as the converter splits them, written
    // in one blank-separated row each.
    std::string rows, as_read;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a value too many", "1995-01-01 1 2 3\n1995-01-02 4 5\n", "1995-01-01 1 2\n1995-01-02 4 5\n",
       {"Warning: data\\Pobs.txt line 2 holds 4 values where a row has 3 (the date and the header's 2 columns): the "
        "values after column 2 \"12\" are not read (in all, 1 row holds more values than a row has); the values read "
        "stay as they are"}},
      {"a decimal comma", "1995-01-01\t3,37\t2\n1995-01-02\t4\t5\n1995-01-03\t0,5\t1\n",
       "1995-01-01 3 37\n1995-01-02 4 5\n1995-01-03 0 5\n",
       {"Warning: data\\Pobs.txt line 2 holds 4 values where a row has 3 (the date and the header's 2 columns): the "
        "values after column 2 \"12\" are not read (in all, 2 rows hold more values than a row has); the values read "
        "stay as they are",
        "Warning: data\\Pobs.txt line 2, column 1 \"11\": the cell \"3,37\" holds a comma between digits, which "
        "separates two values: \"3\" is read as column 1 \"11\" and \"37\" as column 2 \"12\", and the values after "
        "it move one place on (a decimal comma? the decimal mark is a point) (in all, 2 rows with such a cell); the "
        "values read stay as they are"}},
      {"values separated by commas", "1995-01-01,1,2\n1995-01-02, 4, 5\n", "1995-01-01 1 2\n1995-01-02 4 5\n", {}},
      // A slash ends a record: after a row's last value it is no value too many.
      {"a slash after the last value", "1995-01-01 1 2 / 3\n1995-01-02 4 5\n", "1995-01-01 1 2\n1995-01-02 4 5\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two workspaces are alive at once, so each run sets its working folder itself.
    Workspace ws, plain;
    ws.Pobs("DATE 11 12\n" + c.rows);
    ws.Subbasins(subbasins);
    plain.Pobs("DATE 11 12\n" + c.as_read);
    plain.Subbasins(subbasins);
    ts::ConsoleCapture console;
    {
      // The run converts in ws's folder, the table as given.
      mola::SetWorkingFolder(ws.dir.path());
      pcp::PcpRun run;
      pcp::Convert(run);
    }
    EXPECT_EQ(ts::LinesStartingWith(console.lines(), "Warning: "), c.warnings);
    {
      // The run converts in plain's folder, the values as read, which must give the same files.
      mola::SetWorkingFolder(plain.dir.path());
      pcp::PcpRun run;
      pcp::Convert(run);
    }
    // The year file and station file of the warned table must equal those of the plain one byte
    // for byte.
    for (const char* file : {"raing/19950101_rag.tb0", "pcp_station_location.xyz"})
      EXPECT_EQ(ws.dir.Read(file), plain.dir.Read(file)) << file;
    if (c.warnings.empty()) continue;
    Workspace strict;
    strict.Pobs("DATE 11 12\n" + c.rows);
    strict.Subbasins(subbasins);
    // The strict workspace is chosen as working folder before the strict run.
    mola::SetWorkingFolder(strict.dir.path());
    pcp::PcpRun strict_run;
    strict_run.strict = true;
    const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(strict_run); }, pcp::kStopTexts);
    EXPECT_EQ(stop.lines, std::vector<std::string>{c.warnings.front()});
    EXPECT_FALSE(strict.dir.Exists("raing/19950101_rag.tb0"));
  }
}

// data\Pobs.txt as the subbasin model writes it: tab-separated, DATE first, subids as column
// names, six decades of days, -9999 for a missing day. It converts as the same values
// separated by blanks do: one year file per year, the marks written as values, and one warning.
TEST(PcpModelTable, SixDecadesTabSeparatedWithMissingDays) {
  // Five columns; 3344 and 3407 are not in the subbasin list below, so only columns 2, 4 and 5 are
  // gauges.
  const int32_t subids[] = {3344, 3396, 3407, 63804, 40556};
  // Tells which columns are gauges, so that only their -9999 marks are counted.
  const bool gauge[] = {false, true, false, true, true};
  // 1961-01-01 to 2021-05-03 spans 61 years, the last one 123 days long (31 + 28 + 31 + 30 + 3).
  const int32_t first = mola::JDate(1961, 1, 1), last = mola::JDate(2021, 5, 3);
  // Row j, column c: -9999 where (j + 31 c) is a multiple of 1000, else a value below 4.
  auto value = [](int32_t j, int32_t c) -> std::string {
    // For example column 1 gets the mark in row 969, since 969 + 31 = 1000.
    if ((j + 31 * c) % 1000 == 0) return "-9999";
    // v runs from 0 to 399, so every other value lies below 4.
    const int32_t v = (j * 7 + c * 13) % 400;
    // Two decimals, with a zero before a single digit: v = 105 gives "1.05", v = 20 gives "0.20".
    return std::to_string(v / 100) + (v % 100 < 10 ? ".0" : ".") + std::to_string(v % 100);
  };
  // The same table built twice, once with tabs and once with blanks between the values.
  std::string tabs = "DATE", blanks = "DATE";
  for (int32_t s : subids) {
    tabs += "\t" + std::to_string(s);
    blanks += " " + std::to_string(s);
  }
  tabs += "\n";
  blanks += "\n";
  int64_t marks = 0;
  int32_t first_mark_row = 0, first_mark_column = 0;
  for (int32_t jd = first; jd <= last; ++jd) {
    const int32_t j = jd - first + 1;
    tabs += ts::DateText(jd);
    blanks += ts::DateText(jd);
    for (int32_t c = 1; c <= 5; ++c) {
      tabs += "\t" + value(j, c);
      blanks += " " + value(j, c);
      // marks counts the marks in gauge columns only; the first such mark sets the row and column
      // the warning must name.
      if (gauge[c - 1] && value(j, c) == "-9999" && marks++ == 0) {
        first_mark_row = j;
        first_mark_column = c;
      }
    }
    tabs += "\n";
    blanks += "\n";
  }
  // The table must hold enough marks for the count in the warning to mean something.
  ASSERT_GT(marks, 10);
  const std::string subbasins =
      LocalGeoLine(3396, 15.5f, 60.25f) + LocalGeoLine(63804, 15.75f, 60.5f) + LocalGeoLine(40556, 16.0f, 60.75f);

  // Each run in its own working folder: its console, its year files read back, and every file
  // it wrote.
  struct Converted {
    std::vector<std::string> console;
    std::map<std::string, std::string> files;
  };
  // Each conversion gets its own workspace, so the two runs cannot share any file.
  auto convert = [&](const std::string& pobs) {
    Workspace ws;
    ws.Pobs(pobs);
    ws.Subbasins(subbasins);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    pcp::Convert(run);
    Converted c{console.lines(), ts::FilesBelow(ws.dir.path())};
    // The tables differ only in their separators, so data/Pobs.txt is dropped before the outputs
    // are compared.
    c.files.erase("data/Pobs.txt");
    return c;
  };
  const Converted model = convert(tabs), plain = convert(blanks);
  // Tabs and blanks must give the same console and the same files.
  EXPECT_EQ(model.console, plain.console);
  EXPECT_EQ(model.files, plain.files);
  const std::vector<std::string>& model_out = model.console;
  auto year_rows = [&](int32_t year) {
    return DataRows(SplitLines(model.files.at("raing/" + std::to_string(year) + "0101_rag.tb0")));
  };

  EXPECT_EQ(model_out.back(), " MolaQX_pcp normal ending");
  EXPECT_EQ(ts::LinesStartingWith(model_out, "Warning: "),
            std::vector<std::string>{"Warning: data\\Pobs.txt line " + std::to_string(first_mark_row + 1) +
                                     ", column " + std::to_string(first_mark_column) + " \"" +
                                     std::to_string(subids[first_mark_column - 1]) +
                                     "\": -9999, the table's mark for a missing day, is written to the year files as a "
                                     "value (" + std::to_string(marks) + " cells of gauge columns in all)"});
  std::size_t year_files = 0;
  // Counts the files under raing, one per year from 1961 to 2021.
  for (const auto& [name, text] : model.files) year_files += name.starts_with("raing/");
  EXPECT_EQ(year_files, 61u);
  // 1964 is a leap year, so its file holds 366 rows.
  EXPECT_EQ(year_rows(1964).size(), 366u);
  EXPECT_EQ(year_rows(2021).size(), 123u);
  // The first mark, in its year file's row, in the cell of its gauge (the gauges in column order).
  int32_t y, m, d;
  // GDate turns the mark's day number into its year, to choose the year file.
  mola::GDate(first + first_mark_row - 1, y, m, d);
  const auto rows = year_rows(y);
  // Zero-based row within its year's file: days since 1 January of that year, each row one day.
  const int32_t row = first + first_mark_row - 1 - mola::JDate(y, 1, 1);
  // The gauges follow the column order 2, 4, 5, so their cells are 0, 1 and 2.
  const int32_t cell = first_mark_column == 2 ? 0 : first_mark_column == 4 ? 1 : 2;
  // Each cell begins after the 20 leading blanks, 12 characters per gauge; the mark is written as
  // a value.
  EXPECT_EQ(rows.at(row).substr(20 + 12 * cell, 12), " -9999.00000");
}

// The built program: exit status and console, on a run that ends normally and on a stop.
TEST(PcpProgram, ExitStatusAndConsole) {
  // Column 12 is the only gauge, so the 2.5 and 0 of column 11 are not written.
  Workspace ws;
  ws.Pobs("DATE 11 12\n1995-03-15 2.5 -9999\n1995-03-16 0 1000000\n");
  ws.Subbasins(LocalGeoLine(12, -100.5f, 50.5f));
  // Runs the built program in the workspace, capturing its exit status and console.
  auto r = ts::RunProgram(MOLA_QX_P_EXE, ws.dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(SplitLines(r.out).back(), " MolaQX_pcp normal ending");
  // -9999 is written as a value and 1000000 overflows its cell into asterisks.
  EXPECT_EQ(DataRows(ws.Lines("raing/19950101_rag.tb0")),
            (std::vector<std::string>{std::string(20, ' ') + " -9999.00000", std::string(20, ' ') + "************"}));

  // An empty table makes the program stop at its first read.
  ws.Pobs("");
  r = ts::RunProgram(MOLA_QX_P_EXE, ws.dir.path());
  // A stop ends the program with exit status 1.
  EXPECT_EQ(r.exit_code, 1);
  const auto lines = SplitLines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // On the program's console each stop line begins with a blank, unlike the lines of the
  // StopRequest.
  EXPECT_EQ(lines[lines.size() - 2], " ERROR: Premature EndOfFile encountered");
  EXPECT_EQ(lines.back(), " Stopped in read_rag_ef");
}

}  // namespace
