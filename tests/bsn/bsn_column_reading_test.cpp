// How make_MOLA_bsn finds the columns of data\GeoData.txt: exactly (the default: lower-case names
// before the classes, every column from the first SLC_1... on a class by its position) or by
// name (--columns by-name: any letter case, anywhere, the classes exactly the SLC_n columns).
// A table in the subbasin model's own shape read by name gives what the same data in today's
// shape gives read exactly; read exactly, it gives warnings or a refusal that names the option.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bsn_stages.h"
#include "test_support.h"
#include "text/console.h"

namespace {

namespace fs = std::filesystem;
using bsn::BasinRun;
using bsn::ColumnReading;

constexpr const char* kReadingLine = " Columns found by name, in any letter case (--columns by-name)";

// One column of a reshaped table: its name, and the column of the source table whose values it
// takes; a column without a source is an unused one, every cell holding `unused`.
struct Layout {
  std::string name;
  std::string source;
  std::string unused = "0.3";
};

// The table (blank- or tab-separated, a header of names and rows of values) with its columns
// arranged and named as `layout` says, tab-separated as the subbasin model writes it.
std::string Reshaped(const std::string& table, const std::vector<Layout>& layout) {
  const auto rows = ts::WordsOfLines(table);
  std::map<std::string, std::size_t> at;
  for (std::size_t j = 0; j < rows[0].size(); ++j) at[rows[0][j]] = j;
  std::string out;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    for (std::size_t k = 0; k < layout.size(); ++k) {
      if (k > 0) out += '\t';
      const Layout& c = layout[k];
      if (n == 0)
        out += c.name;
      else
        out += c.source.empty() ? c.unused : rows[n].at(at.at(c.source));
    }
    out += '\n';
  }
  return out;
}

// The model's shape of a table of today's shape with seven classes: upper- and mixed-case
// names, the classes in the middle and out of order, named columns after them, unused columns
// among and after them (one of them holds text).
const std::vector<Layout> kModelShape = {
    {"SUBID", "subid"},           {"MainDown", "maindown"},   {"PARREG", "", "1"},    {"AREA", "area"},
    {"RIVLEN", "rivlen"},         {"SLC_3", "SLC_3"},         {"SLC_1", "SLC_1"},     {"slc_2", "SLC_2"},
    {"SLC_7", "SLC_7"},           {"REGION", "", "north"},    {"SLC_4", "SLC_4"},     {"Slc_05", "SLC_5"},
    {"SLC_6", "SLC_6"},           {"ELEV_MEAN", "elev_mean"}, {"SLOPE_MEAN", "slope_mean"},
    {"Longitude", "longitude"},   {"LATITUDE", "latitude"},   {"ICATCH", ""},         {"SLC_0", "", "9"},
};

std::string GoldenTable() { return ts::ReadFile(fs::path(FIXTURES_DIR) / "bsn_golden/data/GeoData.txt"); }

// Writes data\GeoData.txt (and the debug folder) and reads it as `reading` says.
void ReadTable(ts::TempFolder& dir, BasinRun& run, const std::string& table, ColumnReading reading) {
  dir.MakeDir("debug");
  dir.Write("data/GeoData.txt", table);
  run.columns = reading;
  bsn::OpenDebugLog(run);
  bsn::ReadSubbasinTable(run);
}

TEST(ColumnReading, ClassNumbersComeFromNamesInAnyLetterCase) {
  const std::pair<const char*, int32_t> cases[] = {
      {"SLC_1", 1},  {"slc_12", 12}, {"Slc_012", 12}, {"SLC_0", 0},   {"SLC_", 0},
      {"SLC_1a", 0}, {"SLC_-1", 0},  {"SLC_+1", 0},   {"XSLC_1", 0},  {"SLC1", 0},
      {"SLC_99999999999", INT32_MAX},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(bsn::ClassOfName(name), number) << name;
}

// Every table of the subbasin table, read by name from the model's shape, equals what the same
// data in today's shape gives read exactly; the optional columns stand after the classes.
TEST(ColumnReading, ByNameTheModelsShapeGivesTheTablesOfTodaysShape) {
  const std::string today =
      "subid maindown area longitude latitude lakedataid ilregion olregion elev_mean slope_mean lake_depth rivlen "
      "SLC_1 SLC_2 SLC_3\n"
      "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.5 0.25\n"
      "6 -9999 150 1.75 2.25 4 5 6 11 0.2 3.5 30 0 0.125 0.875\n"
      "7 -9999 200 -1.75 -2.25 7 8 9 12 0.3 0 40 1 0 0\n";
  const std::string model = Reshaped(today, {{"Area", "area"},
                                             {"SLC_2", "SLC_2"},
                                             {"SubId", "subid"},
                                             {"ILREGION", "ilregion"},
                                             {"SLC_3", "SLC_3"},
                                             {"SLC_1", "SLC_1"},
                                             {"MAINDOWN", "maindown"},
                                             {"LONGITUDE", "longitude"},
                                             {"latitude", "latitude"},
                                             {"ELEV_MEAN", "elev_mean"},
                                             {"SLOPE_MEAN", "slope_mean"},
                                             {"RivLen", "rivlen"},
                                             {"OLREGION", "olregion"},
                                             {"LAKE_DEPTH", "lake_depth"},
                                             {"LakeDataId", "lakedataid"},
                                             {"ICATCH", ""}});
  BasinRun exact, by_name;
  std::vector<std::string> exact_out, by_name_out;
  {
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    ReadTable(dir, exact, today, ColumnReading::Exact);
    exact_out = console.lines();
  }
  {
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    ReadTable(dir, by_name, model, ColumnReading::ByName);
    by_name_out = console.lines();
  }
  ASSERT_EQ(by_name.nlines, 3);
  EXPECT_EQ(by_name.nslc, 3);
  EXPECT_EQ(by_name.islc1, 6);
  EXPECT_EQ(by_name.SUBID.vec(), exact.SUBID.vec());
  EXPECT_EQ(by_name.MAINDOWN.vec(), exact.MAINDOWN.vec());
  EXPECT_EQ(by_name.LAKEDATAID.vec(), exact.LAKEDATAID.vec());
  EXPECT_EQ(by_name.ILREGION.vec(), exact.ILREGION.vec());
  EXPECT_EQ(by_name.OLREGION.vec(), exact.OLREGION.vec());
  EXPECT_EQ(by_name.AREA.vec(), exact.AREA.vec());
  EXPECT_EQ(by_name.LONG.vec(), exact.LONG.vec());
  EXPECT_EQ(by_name.LAT.vec(), exact.LAT.vec());
  EXPECT_EQ(by_name.ELV.vec(), exact.ELV.vec());
  EXPECT_EQ(by_name.SLOPE.vec(), exact.SLOPE.vec());
  EXPECT_EQ(by_name.LAKE_DEPTH.vec(), exact.LAKE_DEPTH.vec());
  EXPECT_EQ(by_name.RIVLEN.vec(), exact.RIVLEN.vec());
  for (int32_t n = 1; n <= 3; ++n)
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(by_name.SLC(n, k), exact.SLC(n, k)) << n << " " << k;
  EXPECT_EQ(by_name.SLC(2, 3), 0.875f);
  EXPECT_EQ(by_name.noutlets, 2);
  EXPECT_EQ(by_name.OUTLET_N(2), 3);

  // The console: the header's own lines (4: the column count, 5: the names) aside, only the
  // line that names the reading is new.
  ASSERT_EQ(by_name_out.size(), exact_out.size() + 1);
  EXPECT_EQ(by_name_out[3], " Found  16  columns of data");
  EXPECT_EQ(by_name_out[5], kReadingLine);
  by_name_out.erase(by_name_out.begin() + 5);
  for (std::size_t i : {4u, 3u}) {
    by_name_out.erase(by_name_out.begin() + i);
    exact_out.erase(exact_out.begin() + i);
  }
  EXPECT_EQ(by_name_out, exact_out);
}

struct RefusalCase {
  const char* name;
  std::string header;               // with one data row of ones added
  std::vector<std::string> lines;   // the stop's message lines
};

TEST(ColumnReading, ByNameAHeaderItCannotReadStopsNamingTheColumns) {
  const std::string named = "subid maindown area longitude latitude elev_mean slope_mean rivlen";
  const RefusalCase cases[] = {
      {"a name twice in two letter cases",
       "SUBID maindown AREA longitude latitude elev_mean slope_mean rivlen SLC_1 Area subid",
       {"data\\GeoData.txt line 1: column 1 \"SUBID\" and column 11 \"subid\" are both named \"subid\" "
        "(letter case aside); each name may stand once",
        "data\\GeoData.txt line 1: column 3 \"AREA\" and column 10 \"Area\" are both named \"area\" (letter case "
        "aside); each name may stand once"}},
      {"a class twice", named + " SLC_1 SLC_2 slc_02",
       {"data\\GeoData.txt line 1: column 10 \"SLC_2\" and column 11 \"slc_02\" both name land class "
        "2; each class may stand once"}},
      {"a gap in the class numbers", named + " SLC_4 SLC_1 SLC_2",
       {"data\\GeoData.txt line 1: no column \"SLC_3\" (in any letter case), but column 9 \"SLC_4\" "
        "is land class 4: the land classes run from 1 to the largest without a gap"}},
      {"no class 1", named + " SLC_2",
       {"data\\GeoData.txt line 1: no column \"SLC_1\" (in any letter case), but column 9 \"SLC_2\" "
        "is land class 2: the land classes run from 1 to the largest without a gap"}},
      {"no class column", named + " SLC_0 SLC_X",
       {"data\\GeoData.txt line 1: no column is named SLC_n (in any letter case), so the table has "
        "no land-class columns"}},
      {"named columns missing", "SUBID MAINDOWN AREA ELEV_MEAN SLOPE_MEAN RIVLEN LONG LAT SLC_1",
       {"data\\GeoData.txt line 1: no column \"longitude\" (in any letter case)",
        "data\\GeoData.txt line 1: no column \"latitude\" (in any letter case)"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string row;
    for (std::size_t k = 0; k < ts::WordsOfLines(c.header)[0].size(); ++k) row += " 1";
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    BasinRun run;
    const mola::StopRequest stop = ts::ExpectStop(
        [&] { ReadTable(dir, run, c.header + "\n" + row + "\n", ColumnReading::ByName); }, bsn::kStopTexts);
    EXPECT_EQ(stop.lines, c.lines);
    EXPECT_EQ(stop.text, "Program aborted in bsn: unusable input");
  }
}

TEST(ColumnReading, ByNameABadValueOfANamedColumnIsReportedBeforeABadClassFraction) {
  // The class column stands first, but the named columns are converted first.
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  const mola::StopRequest stop = ts::ExpectStop(
      [&] {
        ReadTable(dir, run,
                  "SLC_1 subid maindown area longitude latitude elev_mean slope_mean rivlen\n"
                  "x 1 -9999 y 1 1 1 1 1\n",
                  ColumnReading::ByName);
      },
      bsn::kStopTexts);
  EXPECT_EQ(stop.lines, std::vector<std::string>{"read error in data\\GeoData.txt line 2, column 4 \"area\" (row 1): "
                                                 "\"y\" is not a number"});
}

struct WarningCase {
  const char* name;
  std::string header;  // with one data row of ones added
  std::vector<std::string> warnings;
  const char* refusal;  // a text of the stop that follows the warnings, or nullptr: none
};

// The exact reading warns where the reading by name would read the class columns otherwise,
// and nowhere else; a refusal for a name in another letter case or place names the option.
TEST(ColumnReading, ExactlyTheColumnsItMayMisreadAreWarnedOf) {
  const std::string named = "subid maindown area longitude latitude elev_mean slope_mean rivlen";
  const WarningCase cases[] = {
      {"today's shape", named + " SLC_1 SLC_2 SLC_3", {}, nullptr},
      {"class names in another letter case, in order", named + " SLC_1 slc_2 Slc_03", {}, nullptr},
      {"optional named columns after the classes", named + " SLC_1 SLC_2 LAKE_DEPTH ICATCH",
       {"Warning: data\\GeoData.txt line 1: 2 columns from the first class column on, not named SLC_n, read as "
        "land-class fractions (column 11 \"LAKE_DEPTH\" as class 3, column 12 \"ICATCH\" as class 4); --columns "
        "by-name reads only the SLC_n columns as classes, and named columns wherever they stand"},
       nullptr},
      {"classes out of order", named + " SLC_1 SLC_3 SLC_2",
       {"Warning: data\\GeoData.txt line 1: 2 class columns named SLC_n for another class than the one read: class "
        "k is the k-th class column, whatever its name (column 10 \"SLC_3\" as class 2, column 11 \"SLC_2\" as "
        "class 3); --columns by-name reads SLC_n as class n"},
       nullptr},
      {"both, and more than three", named + " SLC_10 SLC_2 elev_mean SLC_5 A B C D",
       {"Warning: data\\GeoData.txt line 1: 5 columns from the first class column on, not named SLC_n, read as "
        "land-class fractions (column 11 \"elev_mean\" as class 3, column 13 \"A\" as class 5, column 14 \"B\" as "
        "class 6 and 2 more); --columns by-name reads only the SLC_n columns as classes, and named columns "
        "wherever they stand",
        "Warning: data\\GeoData.txt line 1: 2 class columns named SLC_n for another class than the one read: class "
        "k is the k-th class column, whatever its name (column 9 \"SLC_10\" as class 1, column 12 \"SLC_5\" as "
        "class 4); --columns by-name reads SLC_n as class n"},
       nullptr},
      {"the model's header", "SUBID MAINDOWN LAKEDATAID AREA PARREG RIVLEN SLC_1 SLC_2 SLOPE_MEAN ICATCH LAKE_DEPTH",
       {"Warning: data\\GeoData.txt line 1: 3 columns from the first class column on, not named SLC_n, read as "
        "land-class fractions (column 9 \"SLOPE_MEAN\" as class 3, column 10 \"ICATCH\" as class 4, column 11 "
        "\"LAKE_DEPTH\" as class 5); --columns by-name reads only the SLC_n columns as classes, and named columns "
        "wherever they stand"},
       "no column \"subid\" before the first class column \"SLC_1\" (column 7); column 1 is named \"SUBID\", in "
       "another letter case (column names are case-sensitive; --columns by-name finds them in any letter case)"},
      {"a named column after the classes", named.substr(0, named.find(" elev_mean")) + " slope_mean rivlen SLC_1 elev_mean",
       {"Warning: data\\GeoData.txt line 1: 1 column from the first class column on, not named SLC_n, read as "
        "land-class fractions (column 9 \"elev_mean\" as class 2); --columns by-name reads only the SLC_n columns "
        "as classes, and named columns wherever they stand"},
       "no column \"elev_mean\" before the first class column \"SLC_1\" (column 8); column 9 \"elev_mean\" stands "
       "after it and is read as a class fraction (--columns by-name finds named columns wherever they stand)"},
      // The later column's values were read without a word (area 7 instead of 1,500,000).
      {"a name given twice", named + " area SLC_1",
       {"Warning: data\\GeoData.txt line 1: column 3 \"area\" and column 9 \"area\" are both named \"area\": the "
        "values of the later column are read (1 column named as an earlier one in all); --columns by-name stops on "
        "a name given twice"},
       nullptr},
      {"a name cut to its field", named + " unused_long_name1 SLC_1",
       {"Warning: data\\GeoData.txt line 1, column 9: the name \"unused_long_name1\" (17 characters) is cut to the 16 "
        "of its field, \"unused_long_name\" (1 name cut in all)"},
       nullptr},
      {"class 1 in another letter case", named + " slc_1 slc_2", {},
       "none of the 10 column names begins with \"SLC_1\", so the table has no land-class columns; --columns "
       "by-name reads column 9 \"slc_1\" as land class 1"},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string row;
    for (std::size_t k = 0; k < ts::WordsOfLines(c.header)[0].size(); ++k) row += " 1";
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    BasinRun run;
    const std::string table = c.header + "\n" + row + "\n";
    if (c.refusal) {
      const mola::StopRequest stop = ts::ExpectStop([&] { ReadTable(dir, run, table, ColumnReading::Exact); });
      EXPECT_NE(stop.all().find(c.refusal), std::string::npos) << stop.all();
    } else {
      ReadTable(dir, run, table, ColumnReading::Exact);
    }
    EXPECT_EQ(ts::LinesStartingWith(console.lines(), "Warning: "), c.warnings);
  }
}

// Read by name, a misnamed last class column ("SLC_7x", "other", a name cut to its field) was
// dropped without a word, and the run wrote its files with a class fewer. It is warned of while
// the header is read, before any file is written; a strict run stops there.
TEST(ColumnReading, ByNameColumnsThatMayBeLandClassesAreWarnedOf) {
  const std::string named = "subid maindown area longitude latitude elev_mean slope_mean rivlen";
  const std::string unread = "; --columns by-name reads as land classes only the columns named SLC_n, and the run "
                             "goes on with 2 classes";
  const WarningCase cases[] = {
      {"today's shape", named + " SLC_1 SLC_2", {}, nullptr},
      {"unused columns among and after the classes", named + " SLC_1 REGION SLC_2 ICATCH", {}, nullptr},
      {"a name that is no SLC_n", named + " SLC_1 SLC_2 SLC_3x",
       {"Warning: data\\GeoData.txt line 1: 1 column that may be a land class is not read (column 11 \"SLC_3x\")" +
        unread},
       nullptr},
      {"a column right after the classes", named + " SLC_1 SLC_2 other",
       {"Warning: data\\GeoData.txt line 1: 1 column that may be a land class is not read (column 11 \"other\")" +
        unread},
       nullptr},
      {"a class name cut to its field", named + " SLC_1 SLC_2 SLC_0000000000003",
       {"Warning: data\\GeoData.txt line 1, column 11: the name \"SLC_0000000000003\" (17 characters) is cut to the "
        "16 of its field, \"SLC_000000000000\" (1 name cut in all)",
        "Warning: data\\GeoData.txt line 1: 1 column that may be a land class is not read (column 11 "
        "\"SLC_000000000000\")" + unread},
       nullptr},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string row;
    for (std::size_t k = 0; k < ts::WordsOfLines(c.header)[0].size(); ++k) row += " 1";
    const std::string table = c.header + "\n" + row + "\n";
    {
      ts::TempFolder dir;
      ts::ConsoleCapture console;
      BasinRun run;
      ReadTable(dir, run, table, ColumnReading::ByName);
      EXPECT_EQ(ts::LinesStartingWith(console.lines(), "Warning: "), c.warnings);
    }
    if (c.warnings.empty()) continue;
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    BasinRun run;
    const mola::StrictWarnings strict(true);
    const mola::StopRequest stop = ts::ExpectStop([&] { ReadTable(dir, run, table, ColumnReading::ByName); });
    EXPECT_EQ(stop.lines, std::vector<std::string>{c.warnings.front()});
  }
}

// The built program on the example basin of the golden run.
struct BsnRun {
  ts::RunResult result;
  std::map<std::string, std::string> files;  // what the run wrote and left, the table aside
};

BsnRun RunOn(const std::string& table, const std::vector<std::string>& args, const std::string& typed) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  dir.Write("data/GeoData.txt", table);
  BsnRun r{ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), typed, args), ts::WithoutCreatedStamp(ts::FilesBelow(dir.path()))};
  r.files.erase("data/GeoData.txt");
  return r;
}

// A table that the exact reading reads correctly gives, read by name, the same files and the
// same console but for the line that names the reading.
TEST(ColumnReadingProgram, TodaysShapeByNameGivesTheSameFilesAndConsole) {
  const BsnRun exact = RunOn(GoldenTable(), {}, "y\n1\n");
  const BsnRun by_name = RunOn(GoldenTable(), {"--columns", "by-name"}, "y\n1\n");
  ASSERT_EQ(exact.result.exit_code, 0) << exact.result.out;
  ASSERT_EQ(by_name.result.exit_code, 0) << by_name.result.out;
  EXPECT_EQ(by_name.files, exact.files);
  std::vector<std::string> lines = ts::SplitLines(by_name.result.out);
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[5], kReadingLine);
  lines.erase(lines.begin() + 5);
  EXPECT_EQ(lines, ts::SplitLines(exact.result.out));
  // The exact reading is the default, and says nothing of itself.
  EXPECT_EQ(RunOn(GoldenTable(), {"--columns", "exact"}, "y\n1\n").result.out, exact.result.out);
}

// The model's shape of the golden table, read by name, gives the golden files; answered by the
// options and without the trace, too. Read exactly, it is refused with warnings.
TEST(ColumnReadingProgram, TheModelsShapeByNameGivesTheFilesOfTodaysShape) {
  const std::string model = Reshaped(GoldenTable(), kModelShape);
  const BsnRun exact = RunOn(GoldenTable(), {}, "y\n1\n");
  const BsnRun by_name = RunOn(model, {"--columns", "by-name"}, "y\n1\n");
  ASSERT_EQ(exact.result.exit_code, 0) << exact.result.out;
  ASSERT_EQ(by_name.result.exit_code, 0) << by_name.result.out;
  EXPECT_EQ(by_name.files, exact.files);
  // The console: the header's own lines (the column count, the names) and the reading line
  // aside, the same.
  std::vector<std::string> a = ts::SplitLines(exact.result.out), b = ts::SplitLines(by_name.result.out);
  // SLC_0 is no land class: the reading by name says that it is not read.
  const auto slc0 = std::find(b.begin(), b.end(),
                              "Warning: data\\GeoData.txt line 1: 1 column that may be a land class is not read (column "
                              "19 \"SLC_0\"); --columns by-name reads as land classes only the columns named SLC_n, and "
                              "the run goes on with 7 classes");
  ASSERT_NE(slc0, b.end()) << by_name.result.out;
  b.erase(slc0);
  ASSERT_GT(a.size(), 5u);
  ASSERT_EQ(b.size(), a.size() + 1);
  EXPECT_EQ(b[3], " Found  19  columns of data");
  EXPECT_EQ(b[5], kReadingLine);
  b.erase(b.begin() + 3, b.begin() + 6);
  a.erase(a.begin() + 3, a.begin() + 5);
  EXPECT_EQ(b, a);

  const BsnRun scripted =
      RunOn(model, {"--columns", "by-name", "--outlet", "auto", "--wetland", "1", "--no-trace"}, "");
  ASSERT_EQ(scripted.result.exit_code, 0) << scripted.result.out;
  std::map<std::string, std::string> traced = exact.files;
  traced.erase("basin/junk_GeoData.txt");
  EXPECT_EQ(scripted.files, traced);

  const BsnRun refused = RunOn(model, {}, "y\n1\n");
  EXPECT_EQ(refused.result.exit_code, 1);
  const std::vector<std::string> lines = ts::SplitLines(refused.result.out);
  const std::vector<std::string> warnings = ts::LinesStartingWith(lines, "Warning: ");
  ASSERT_EQ(warnings.size(), 2u) << refused.result.out;
  EXPECT_NE(warnings[0].find("7 columns from the first class column on, not named SLC_n"), std::string::npos);
  EXPECT_NE(warnings[1].find("4 class columns named SLC_n for another class"), std::string::npos);
  EXPECT_NE(refused.result.out.find("column 1 is named \"SUBID\", in another letter case (column names are "
                                    "case-sensitive; --columns by-name finds them in any letter case)"),
            std::string::npos)
      << refused.result.out;
  EXPECT_EQ(lines.back(), "Program aborted in bsn: unusable input");
  EXPECT_FALSE(refused.files.contains("basin/new_GeoData.txt"));
}

TEST(ColumnReadingProgram, HelpNamesTheReadings) {
  ts::TempFolder dir;
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* part : {"--columns", "by-name", "exact"}) EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

}  // namespace
