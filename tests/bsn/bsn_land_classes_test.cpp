// Land-class stages of make_MOLA_bsn: class combination from basin\class_combine.csv, then
// the impervious share and the wetland split. The run struct is filled directly, as the
// in-basin subset leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bsn_stages.h"
#include "subbasin_rows.h"
#include "test_support.h"
#include "text/console.h"

namespace {

::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
  // Searches for the part anywhere in the text; on a miss the failure message shows both the part
  // and the whole text, so a failing EXPECT_TRUE prints what was actually searched.
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" not in:\n" << text;
}

// Old classes 1-7 onto new classes 1, 1, 2, 2, 3, 4, 5 (a, b, wet, open, imp).
constexpr const char* kHead = "class_combine_version,2\nname,description,old_class,new_class,new_name\n";
// Each entry is name, description, old class, new class, new name; entry k lands on line k+3 of
// the written file, after the two header lines, which is the line number the stop messages below
// quote.
const std::vector<std::string> kMappingLines = {
    "grass,short_grass,1,1,a",  "lawn,park,2,1,a",        "shrub,bush,3,2,b", "forest,trees,4,2,b",
    "marsh,wetland,5,3,wet",    "crop,field_crops,6,4,open", "urban,roofs_roads,7,5,imp",
};

// Every line, the last included, ends with a newline; an empty list gives a file of the two header
// lines only.
std::string Mapping(const std::vector<std::string>& lines) {
  std::string s = kHead;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Each test gets a fresh temporary folder holding debug and basin, and a run whose trace file is
// created before any stage writes to it.
class LandClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("debug");
    dir_.MakeDir("basin");
    run_.debug.Create("debug\\make_MOLA_bsn.txt", mola::FileRole::Trace);
  }

  // In-basin rows 1..naa with the given old-class fractions (8 classes); the table has one
  // more row, outside the basin, whose fractions must not reach the outlet grid.
  static void FillTable(bsn::BasinRun& run, const std::vector<std::array<float, 8>>& rows) {
    // One row more than given: the extra row lies outside the basin and holds 0.9 in every class,
    // so a leak of out-of-basin data into the outlet grid would show as a nonzero fraction.
    std::vector<ts::SubbasinRow> table(rows.size() + 1);
    for (std::size_t n = 0; n < rows.size(); ++n) table[n].classes.assign(rows[n].begin(), rows[n].end());
    table.back().classes.assign(8, 0.9f);
    // naa is the number of in-basin rows, so the extra row is never counted as in the basin.
    ts::FillBasin(run, table, static_cast<int32_t>(rows.size()));
  }
  void SetTable(const std::vector<std::array<float, 8>>& rows) { FillTable(run_, rows); }

  // Combined classes (a, b, wet, open, imp), one row per grid, spare column 6 free.
  void SetCombined(const std::vector<std::array<float, 5>>& rows) {
    // Bypasses the combination stage: the last given row becomes the outlet grid (naa one less
    // than ngrids). CLASS_COMB is indexed from 1 and gets six columns, with column 6 left zero for
    // the wetland split to use.
    run_.ngrids = static_cast<int32_t>(rows.size());
    run_.naa = run_.ngrids - 1;
    run_.classcount = 5;
    run_.CLASS_COMB.assign(run_.ngrids, 6, 0.0f);
    // Six names, so the sixth slot is already there when the wetland split adds its class.
    run_.CLASSNAME.assign(6);
    const char* names[] = {"a", "b", "wet", "open", "imp"};
    for (int32_t k = 1; k <= 5; ++k) run_.CLASSNAME(k) = names[k - 1];
    for (int32_t n = 1; n <= run_.ngrids; ++n)
      for (int32_t k = 1; k <= 5; ++k) run_.CLASS_COMB(n, k) = rows[n - 1][k - 1];
  }

  // Flushes first so buffered trace lines are in the file before it is read back.
  std::vector<std::string> DebugLines() {
    run_.debug.Flush();
    return ts::SplitLines(dir_.Read("debug/make_MOLA_bsn.txt"));
  }

  // Returns only the first classcount names, so after the wetland split it lists six.
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (int32_t k = 1; k <= run_.classcount; ++k) v.push_back(run_.CLASSNAME(k).str());
    return v;
  }

  ts::TempFolder dir_;
  bsn::BasinRun run_;
};

// ---------------------------------------------------------------- class combination

TEST_F(LandClasses, CombinesOldClassesAndReportsOnConsoleAndLog) {
  // Grid 1 takes old classes 1+2 into a (0.3) and 3+4 into b (0.7). Grid 2 takes old 5, 6 and 7
  // into wet, open and imp, while its 0.125 of old class 8 has no line in the mapping.
  SetTable({{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}, {0, 0, 0, 0, 0.25f, 0.5f, 0.125f, 0.125f}});
  dir_.Write("basin/class_combine.csv", Mapping(kMappingLines));
  ts::ConsoleCapture console;
  bsn::CombineLandClasses(run_);

  EXPECT_EQ(run_.CLASS_COMBINE_VERSION, 2);
  EXPECT_EQ(run_.classes_found, 7);
  EXPECT_EQ(run_.classcount, 5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "wet", "open", "imp"}));
  // Two in-basin grids plus the outlet grid.
  ASSERT_EQ(run_.CLASS_COMB.rows(), 3);
  ASSERT_EQ(run_.CLASS_COMB.cols(), 6);  // spare column for the wetland split
  // Six name slots for five classes: the sixth is kept for the wetland split.
  EXPECT_EQ(run_.CLASSNAME.size(), 6);
  const std::vector<std::array<float, 5>> expected = {
      {0.3f, 0.7f, 0, 0, 0}, {0, 0, 0.25f, 0.5f, 0.125f}, {0, 0, 0, 0, 0}};  // outlet grid: none
  for (int32_t n = 1; n <= 3; ++n)
    for (int32_t k = 1; k <= 5; ++k) {
      EXPECT_FLOAT_EQ(run_.CLASS_COMB(n, k), expected[n - 1][k - 1]) << n << "," << k;
      // The combined fractions overwrite columns 1..5 of CLASS_READ as well.
      EXPECT_EQ(run_.CLASS_READ(n, k), run_.CLASS_COMB(n, k)) << "combined copied back " << n << "," << k;
    }
  // Old class 8 maps to nothing: its column of CLASS_READ keeps the old fraction.
  EXPECT_EQ(run_.CLASS_READ(2, 8), 0.125f);
  // The outlet grid's old class 8 stays zero even though the out-of-basin row held 0.9: that row
  // never reaches the grid.
  EXPECT_EQ(run_.CLASS_READ(3, 8), 0.0f);

  // The unmapped old class 8 gives one warning, placed between the class count report and the
  // closing message; its grid count is 1 because only grid 2 has a share of it.
  EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                 " class_combine_version  2",
                                 " ",
                                 " Version 2 of the class_combine file found",
                                 " ",
                                 " In class_combine.csv:",
                                 " classes found = 7 classcount= 5",
                                 " ",
                                 " There will be 6  classes in the shd file",
                                 // Old class 8 is in no line of the file, and grid 2 has 0.125 of it.
                                 "Warning: basin\\class_combine.csv: old class 8 is combined into no new class (in "
                                 "all, 1 old class), though 1 grid has a share of it; that share is dropped, so the "
                                 "class fractions of those grids sum to less than 1",
                                 " ",
                                 " End of GeoData file reached and classes combined",
                                 " ",
                             }));
  // The trace lists each old-to-new pair in file order, then the read fractions of every grid
  // including the outlet, then the combined fractions, three decimals per field.
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{
                              " old_class  new_class (assigned)",
                              " 1 1",
                              " 2 1",
                              " 3 2",
                              " 4 2",
                              " 5 3",
                              " 6 4",
                              " 7 5",
                              " classes found = 7 classcount= 5",
                              "    Classes read:",
                              "   0.100   0.200   0.300   0.400   0.000   0.000   0.000   0.000",
                              "   0.000   0.000   0.000   0.000   0.250   0.500   0.125   0.125",
                              "   0.000   0.000   0.000   0.000   0.000   0.000   0.000   0.000",
                              " There will be 6  classes in the shd file",
                              " ",
                              " New class count classes",
                              "                          newclass no 7",
                              "   0.300   0.700   0.000   0.000   0.000",
                              "   0.000   0.000   0.250   0.500   0.125",
                              "   0.000   0.000   0.000   0.000   0.000",
                          }));
}

// New class 0 drops old class 3 altogether: grid 1 keeps 0.1+0.2 in class 1 and only old class 4's
// 0.4 in class 2. The class count stays 5 because the largest new class number is still 5, and
// class 2 is still named by the forest line.
TEST_F(LandClasses, NewClassZeroDropsTheOldClass) {
  SetTable({{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}});
  std::vector<std::string> lines = kMappingLines;
  lines[2] = "shrub,bush,3,0,dropped";
  dir_.Write("basin/class_combine.csv", Mapping(lines));
  ts::ConsoleCapture console;
  bsn::CombineLandClasses(run_);
  EXPECT_EQ(run_.classcount, 5);
  EXPECT_FLOAT_EQ(run_.CLASS_COMB(1, 1), 0.3f);
  EXPECT_FLOAT_EQ(run_.CLASS_COMB(1, 2), 0.4f);
  EXPECT_EQ(run_.CLASSNAME(2).str(), "b");
}

TEST_F(LandClasses, ClassTablesThatDoNotFitStop) {
  SetTable({{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}});
  dir_.Write("basin/class_combine.csv", Mapping(kMappingLines));
  // Setting the limit to what is already used makes the next allocation fail.
  run_.memory.limit = run_.memory.used;  // no room left for the class tables
  ts::ConsoleCapture console;
  const mola::StopRequest stop = ts::ExpectStop([&] { bsn::CombineLandClasses(run_); });
  // The allocation stop carries a text only, with no message lines before it.
  EXPECT_EQ(stop.lines, std::vector<std::string>{});
  EXPECT_EQ(stop.text, "**Allocation failed  in bsn @1158**");
}

// Each pass builds its own run and rewrites the file, so nothing carries over. The combined
// fractions must match element by element whether the data lines come in file order or shuffled.
TEST_F(LandClasses, DataLineOrderDoesNotMatter) {
  const std::vector<std::array<float, 8>> table = {{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0},
                                                    {0.05f, 0.15f, 0.1f, 0.2f, 0.1f, 0.3f, 0.1f, 0}};
  const std::vector<std::string> shuffled = {kMappingLines[6], kMappingLines[3], kMappingLines[0],
                                             kMappingLines[5], kMappingLines[2], kMappingLines[4],
                                             kMappingLines[1]};
  std::vector<std::vector<float>> fractions;
  for (const auto& lines : {kMappingLines, shuffled}) {
    bsn::BasinRun run;
    run.debug.Create("debug\\make_MOLA_bsn.txt", mola::FileRole::Trace);
    FillTable(run, table);
    dir_.Write("basin/class_combine.csv", Mapping(lines));
    ts::ConsoleCapture console;
    bsn::CombineLandClasses(run);
    ASSERT_EQ(run.classcount, 5);
    // Class 3 is named wet in both orders: names follow new class numbers, not line positions.
    EXPECT_EQ(run.CLASSNAME(3).str(), "wet");
    fractions.emplace_back();
    for (int32_t n = 1; n <= run.ngrids; ++n)
      for (int32_t k = 1; k <= run.classcount; ++k) fractions.back().push_back(run.CLASS_COMB(n, k));
  }
  for (std::size_t i = 0; i < fractions[0].size(); ++i) EXPECT_FLOAT_EQ(fractions[1][i], fractions[0][i]) << i;
}

// A data line that does not read is reported and left out; the run goes on.
TEST_F(LandClasses, UnreadableDataLineIsReportedAndSkipped) {
  struct Case {
    const char* what;
    std::string extra;
  };
  const Case cases[] = {
      {"name with a blank", "peat land,bog,8,6,peat\n"},
      {"class that is not an integer", "fen,bog,8,x,fen\n"},  // old class 8 read before the failure
      {"trailing empty line", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is refilled each pass because run_ is shared by all the cases.
    SetTable({{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}});
    dir_.Write("basin/class_combine.csv", Mapping(kMappingLines) + c.extra);
    ts::ConsoleCapture console;
    bsn::CombineLandClasses(run_);
    EXPECT_EQ(run_.classes_found, 7);
    EXPECT_EQ(run_.classcount, 5);
    EXPECT_FLOAT_EQ(run_.CLASS_COMB(1, 2), 0.7f);
    const auto out = console.lines();
    const std::vector<std::string> report = {" Error in version 2 class_combine.csv file",
                                             " Check there are no blanks in the names",
                                             " Last looked at data line # 8", " "};
    // Ensures the slice below has the four report lines, which start at the fourth console line.
    ASSERT_GE(out.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(out.begin() + 3, out.begin() + 7), report);
    // After the report the stage still ends with its usual closing lines.
    EXPECT_EQ(out.back(), " ");
    EXPECT_EQ(out[out.size() - 2], " End of GeoData file reached and classes combined");
  }
}

TEST_F(LandClasses, BadClassCombineFileStops) {
  struct Case {
    const char* what;
    bool present;
    std::string content;
    std::string stop_text;
    std::vector<std::string> expect_in_message;
  };
  // Shared stop text for the checks that name a file line; the older checks stop with their own
  // texts.
  const std::string bad_file = "unusable input";
  // Replaces one good data line by index, so index k becomes file line k+3 in the message.
  auto with_line = [](int index, std::string line) {
    std::vector<std::string> lines = kMappingLines;
    lines[index] = std::move(line);
    return Mapping(lines);
  };
  // Each case gives the expected stop text and fragments that must appear somewhere in the stop
  // message.
  const Case cases[] = {
      {"file absent", false, "", "Program aborted in bsn @ 211", {"class_combine.csv not found"}},
      {"version not a number",
       true,
       "class_combine_version,two\n",
       "Progran aborted in bsn @ 1410",
       {"Error on first line of the class_combine.csv file\n values found class_combine_version 0\n"}},
      {"no second line",
       true,
       "class_combine_version,2\n",
       "Progran aborted in bsn @ 1416",
       {"Error on 2nd line of the class_combine.csv file\n iostat =  -1\n values found:   \n"}},
      {"version 3",
       true,
       "class_combine_version,3\ntitles\n" + Mapping(kMappingLines).substr(std::string(kHead).size()),
       bad_file,
       {"basin\\class_combine.csv line 1", "version 3"}},
      {"old class above nslc", true, with_line(4, "marsh,wetland,9,3,wet"), bad_file,
       {"basin\\class_combine.csv line 7", "old class 9"}},
      {"old class 0", true, with_line(0, "grass,short_grass,0,1,a"), bad_file,
       {"basin\\class_combine.csv line 3", "old class 0"}},
      {"new class above nslc", true, with_line(6, "urban,roads,7,9,imp"), bad_file,
       {"basin\\class_combine.csv line 9", "new class 9"}},
      {"fewer than three new classes", true, Mapping({"a,a,1,1,a", "b,b,2,2,b", "c,c,3,1,a"}), bad_file,
       {"basin\\class_combine.csv line 4", "largest new class number is 2"}},
      // Left out by the first pass, but still among the lines the combination reads.
      {"unreadable line among the first classes_found", true, with_line(1, "lawn and park,x,2,1,a"),
       "read error", {"basin\\class_combine.csv line 4"}},
      // A line without its new class name takes the name from the next line, so the second
      // reading meets line 5 as a data line, which the first reading left out as unreadable.
      {"second reading meets a new class the first did not count", true,
       Mapping({"grass,a,1,1", "x", "c,c,2,7,b", "d,d,3,3,w", "e,e,4,4,o", "f,f,5,5,i"}), bad_file,
       {"basin\\class_combine.csv line 5", "new class 7"}},
  };
  // The file is removed for the absent case because the fixture's folder may still hold one from
  // an earlier case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetTable({{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}});
    if (c.present)
      dir_.Write("basin/class_combine.csv", c.content);
    else
      std::filesystem::remove(dir_ / "basin/class_combine.csv");
    ts::ConsoleCapture console;
    const mola::StopRequest stop = ts::ExpectStop([&] { bsn::CombineLandClasses(run_); });
    EXPECT_EQ(stop.text, c.stop_text);
    // Searches the stop's lines and text together, so a fragment may sit in either.
    for (const auto& part : c.expect_in_message) EXPECT_TRUE(Contains(stop.all(), part));
  }
}

// ---------------------------------------------------------------- impervious and wetland

TEST_F(LandClasses, ImperviousShareMovesToClassOne) {
  // Grid 1: 0.1 plus 70% of 0.2 gives 0.24 in class 1, and 0.06 remains as impervious. Grid 3 has
  // no impervious share and stays unchanged. The answer 1 only satisfies the wetland question that
  // follows.
  SetCombined({{0.1f, 0.3f, 0, 0.4f, 0.2f}, {0, 0, 0, 0, 1.0f}, {0.6f, 0.4f, 0, 0, 0}});
  ts::ConsoleCapture console("1\n");
  bsn::AdjustImperviousAndWetland(run_);
  // The impervious class ends in column 6 after the wetland step.
  EXPECT_FLOAT_EQ(run_.CLASS_COMB(1, 1), 0.24f);
  EXPECT_FLOAT_EQ(run_.CLASS_COMB(1, 6), 0.06f);
  // The shares themselves, exactly as 32-bit arithmetic gives them.
  EXPECT_EQ(run_.CLASS_COMB(2, 1), 0.70000005f);
  EXPECT_EQ(run_.CLASS_COMB(2, 6), 0.29999998f);
  EXPECT_EQ(run_.CLASS_COMB(3, 1), 0.6f);
  EXPECT_EQ(run_.CLASS_COMB(3, 6), 0.0f);
}

TEST_F(LandClasses, WetlandOptionOneSplitsAtAQuarter) {
  // All impervious shares are zero, so only the split acts. Grid 1's wetland of 0.5 loses a
  // quarter (0.125) to the coupled class, grid 2's 0.39 stays whole, and grid 3's 0.4 splits into
  // 0.3 and 0.1.
  SetCombined({{0.2f, 0.1f, 0.5f, 0.2f, 0}, {0.2f, 0.1f, 0.39f, 0.31f, 0}, {0.1f, 0.1f, 0.4f, 0.4f, 0}});
  ts::ConsoleCapture console("1\n");
  bsn::AdjustImperviousAndWetland(run_);

  EXPECT_EQ(run_.SPLIT_TYPE, 1);
  EXPECT_EQ(run_.classcount, 6);
  // The coupled wetland is inserted as class 4 under the same name; open and imp move up by one
  // column.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "wet", "wet", "open", "imp"}));
  struct Row {
    float wetland, coupled, open;
  };
  const Row rows[] = {{0.375f, 0.125f, 0.2f}, {0.39f, 0.0f, 0.31f}, {0.4f * 0.75f, 0.1f, 0.4f}};
  for (int32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FLOAT_EQ(run_.CLASS_COMB(n, 3), rows[n - 1].wetland);
    // Columns 4 and 5 are compared exactly, which shows they are moved or set, not recomputed.
    EXPECT_EQ(run_.CLASS_COMB(n, 4), rows[n - 1].coupled);
    EXPECT_EQ(run_.CLASS_COMB(n, 5), rows[n - 1].open);
    float sum = 0;
    // The split only moves fractions between columns, so each grid still sums to 1.
    for (int32_t k = 1; k <= 6; ++k) sum += run_.CLASS_COMB(n, k);
    EXPECT_FLOAT_EQ(sum, 1.0f);
  }

  EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                 " Note:    impervious area > 0 in the header",
                                 " 70 % of the impervious class (urban)",
                                 " has been subtracted from class 5",
                                 " and added to class 1",
                                 " Class 1 should be a land cover compatible with",
                                 " the pervious areas in urban areas (eg. grass)",
                                 " ",
                                 " ",
                                 " NEW  June 22/11",
                                 " Wetland split options:",
                                 " Option 1: Old way - split % of wetland - 1% minimum",
                                 " Option 2: New way - split % =  max % wetland coupled",
                                 "                   - wetland >  split % not coupled",
                                 "                   - wetland <= split % all coupled",
                                 " ",
                                 " Enter 1 or 2",
                                 " You have entered  1",
                                 " Revised classcount = 6",
                                 " ",
                                 " The value entered for \"split\" = 25",
                                 " Another land cover class was be added to the",
                                 " new_shd.r2c file",
                                 " Please ensure that the par & sdc files are modified",
                                 " to accomodate the extra wetland class",
                                 " ",
                             }));
  // Each trace line gives the grid, the split fraction, the coupled share and the open class's
  // fraction in its new column.
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{
                              " Wetland stuff:",
                              " 1 0.25 0.125 0.2",
                              " 2 0.25 0 0.31",
                              " 3 0.25 0.1 0.4",
                          }));
}

TEST_F(LandClasses, WetlandOptionTwoCouplesUpToAQuarter) {
  // Option 2 couples at most 0.25 of each grid's wetland and leaves the rest uncoupled: 0.5 splits
  // into 0.25 and 0.25, while 0.2 and 0.25 are coupled whole and 0 stays 0.
  const float wetlands[] = {0.5f, 0.2f, 0.25f, 0.0f};
  const float coupled[] = {0.25f, 0.2f, 0.25f, 0.0f};
  const float kept[] = {0.25f, 0.0f, 0.0f, 0.0f};
  std::vector<std::array<float, 5>> rows;
  for (float w : wetlands) rows.push_back({0.1f, 0.1f, w, 0.3f, 0.0f});
  SetCombined(rows);
  ts::ConsoleCapture console("2\n");
  bsn::AdjustImperviousAndWetland(run_);
  EXPECT_EQ(run_.SPLIT_TYPE, 2);
  EXPECT_EQ(run_.classcount, 6);
  for (int32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(run_.CLASS_COMB(n, 4), coupled[n - 1]);
    EXPECT_EQ(run_.CLASS_COMB(n, 3), kept[n - 1]);
    // The open class moves to column 5 unchanged.
    EXPECT_EQ(run_.CLASS_COMB(n, 5), 0.3f);
  }
  EXPECT_TRUE(Contains(console.output(), " The value entered for \"split\" = 25\n"));
  // Index 0 is the " Wetland stuff:" heading, so index 1 is grid 1.
  EXPECT_EQ(DebugLines()[1], " 1 0.25 0.25 0.3");
}

// Answers 1 and 2 take no further line; any other integer is reported (its old lines, then a
// warning), waits for Enter and applies option 2.
TEST_F(LandClasses, WetlandAnswerOtherThanOneOrTwoPausesAndTakesOptionTwo) {
  struct Case {
    std::string input;
    bool warned;
    float coupled;  // of a wetland of 0.5
  };
  // Each input is the answer, then the line "next", then "7". Answers 1 and 2 leave "next" unread;
  // answer 3 pauses and consumes "next", so "7" is left. The expected coupled shares are a quarter
  // and a half of 0.5, for options 1 and 2.
  const Case cases[] = {{"1\nnext\n7\n", false, 0.125f}, {"2\nnext\n7\n", false, 0.25f}, {"3\nnext\n7\n", true, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    SetCombined({{0.2f, 0.1f, 0.5f, 0.2f, 0}});
    ts::ConsoleCapture console(c.input);
    bsn::AdjustImperviousAndWetland(run_);
    EXPECT_EQ(run_.CLASS_COMB(1, 4), c.coupled);
    const auto out = console.lines();
    auto at = std::find(out.begin(), out.end(), " Enter 1 or 2");
    ASSERT_NE(at, out.end());
    // Seven lines follow the prompt when the answer is invalid (the echo, four warning lines, the
    // pause prompt, the class count) and two when it is valid.
    std::vector<std::string> after(at + 1, at + (c.warned ? 8 : 3));
    std::vector<std::string> expected = {" You have entered  " + c.input.substr(0, 1)};
    if (c.warned)
      expected.insert(expected.end(), {" invaled answer", " default =2 assumed", " ",
                                       "Warning: the reply 3 to \"Enter 1 or 2\" is neither 1 nor 2; the wetland is "
                                       "split by option 2",
                                       " Hit enter to continue with this entry"});
    expected.push_back(" Revised classcount = 6");
    EXPECT_EQ(after, expected);
    // The pause takes the line after the answer; without it that line is still unread.
    std::string_view rest;
    // Reads whatever captured input the stage left unread.
    ASSERT_TRUE(mola::ConsoleIn().ReadLine(rest));
    EXPECT_EQ(rest, c.warned ? "7" : "next");
  }
}

TEST_F(LandClasses, WetlandQuestionWithoutAnIntegerReplyStops) {
  // Empty input and input of blank lines both end standard input without an answer; "one" and
  // "1.5" are answers that are not integers.
  const std::string inputs[] = {"", "\n\n", "one\n", "1.5\n"};
  for (const auto& input : inputs) {
    SCOPED_TRACE(input);
    SetCombined({{0.2f, 0.1f, 0.5f, 0.2f, 0}});
    ts::ConsoleCapture console(input);
    const mola::StopRequest stop = ts::ExpectStop([&] { bsn::AdjustImperviousAndWetland(run_); });
    EXPECT_TRUE(Contains(stop.all(), "\"Enter 1 or 2\""));
    // True for both the empty input and the all-newline one.
    if (input.find_first_not_of('\n') == std::string::npos) {
      EXPECT_TRUE(Contains(stop.all(), "standard input ended"));
    }
    // Nothing is printed after the prompt before the stop.
    EXPECT_EQ(console.lines().back(), " Enter 1 or 2");
  }
}

// With only two classes the stage stops before printing anything or touching the fractions.
TEST_F(LandClasses, FewerThanThreeClassesStopBeforeAnyChange) {
  SetCombined({{0.5f, 0.5f, 0, 0, 0}});
  run_.classcount = 2;
  ts::ConsoleCapture console("1\n");
  const mola::StopRequest stop = ts::ExpectStop([&] { bsn::AdjustImperviousAndWetland(run_); });
  EXPECT_TRUE(Contains(stop.all(), "at least 3"));
  EXPECT_EQ(run_.CLASS_COMB(1, 1), 0.5f);
  EXPECT_TRUE(console.lines().empty());
}

// Both stages in a row, as the run calls them: the classes read from the file come out
// shifted, with the coupled wetland beside the wetland.
TEST_F(LandClasses, CombinedClassesGoThroughImperviousAndWetlandSteps) {
  // One in-basin grid. The combination gives a 0.1, b 0.2, wet 0.5, open 0.1 and imp 0.1. The
  // impervious step then moves 70% of imp into a, and option 1 splits the wetland into 0.375 and
  // 0.125.
  SetTable({{0.05f, 0.05f, 0.1f, 0.1f, 0.5f, 0.1f, 0.1f, 0}});
  dir_.Write("basin/class_combine.csv", Mapping(kMappingLines));
  ts::ConsoleCapture console("1\n");
  bsn::CombineLandClasses(run_);
  bsn::AdjustImperviousAndWetland(run_);
  EXPECT_EQ(run_.classcount, 6);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "wet", "wet", "open", "imp"}));
  // The impervious factors are the same 32-bit values pinned in ImperviousShareMovesToClassOne.
  const float expected[] = {0.1f + 0.1f * 0.70000005f, 0.2f, 0.375f, 0.125f, 0.1f, 0.1f * 0.29999998f};
  for (int32_t k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(run_.CLASS_COMB(1, k), expected[k - 1]) << k;
  // Grid 2 is the outlet grid, and it stays zero through both stages.
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(run_.CLASS_COMB(2, k), 0.0f) << "outlet grid, class " << k;
}

}  // namespace

// ---------------------------------------------------------------- class roles

namespace {

// The golden basin's mapping with its new classes in another order: Urban 1, Wetland 2, Grass 3,
// Forest 4, Crops 5, Water 6; `roles` the sixth column of Urban, Wetland and Grass ("" for none)
// and `title` the sixth column title ("" for a file of five columns).
std::string Reordered(const std::string& title, const std::array<const char*, 3>& roles) {
  // A leading comma is added only when a title is given, so an empty title leaves a five-column
  // header.
  const std::string t = title.empty() ? "" : "," + title;
  // An empty role string adds no field, which leaves that data line with five columns.
  auto role = [](const char* r) { return *r ? std::string(",") + r : std::string(); };
  // Old classes 1..7 map to new classes 4, 5, 3, 2, 6, 1 and 3, so Shrub also feeds Grass (class
  // 3) but carries no role of its own.
  return "class_combine_version,2\nold_name,description,old_class,new_class,new_name" + t +
         "\nForest,Deciduous_and_mixed,1,4,Forest\nCrops,Annual_crops,2,5,Crops\nGrass,Pasture_and_lawn,3,3,Grass" +
         role(roles[2]) + "\nWetland,Fen_and_marsh,4,2,Wetland" + role(roles[1]) + "\nWater,Lakes_and_rivers,5,6,Water\n" +
         "Urban,Built_up,6,1,Urban" + role(roles[0]) + "\nShrub,Shrubland,7,3,Grass\n";
}

// The class columns of basin\new_GeoData.txt by heading name (a name that stands twice: its
// second column under "<name>#2"), each the F8.3 fields of every grid.
std::map<std::string, std::vector<std::string>> ClassColumns(const std::string& table) {
  // Finds the table header starting "   n, next"; the class names sit in 8-character steps from
  // column 109, each name in 7 characters with trailing blanks trimmed.
  const std::vector<std::string> lines = ts::SplitLines(table);
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with("   n, next")) ++at;
  std::vector<std::string> names;
  std::map<std::string, std::vector<std::string>> columns;
  // The p + 1 bound skips a trailing field too short to hold a name.
  for (std::size_t p = 109; p + 1 < lines[at].size(); p += 8) {
    std::string name = lines[at].substr(p, 7);
    name.erase(name.find_last_not_of(' ') + 1);
    // A repeated heading, such as the two wetland columns, is stored the second time under
    // "<name>#2".
    if (columns.contains(name)) name += "#2";
    columns[name];
    names.push_back(name);
  }
  // Every line after the header is taken as a grid row, with its fields one column left of the
  // names so each 8-character field is read whole.
  for (std::size_t r = at + 1; r < lines.size(); ++r)
    for (std::size_t k = 0; k < names.size(); ++k) columns[names[k]].push_back(lines[r].substr(108 + 8 * k, 8));
  return columns;
}

// What a whole conversion leaves behind: the console lines, and the text of basin\new_GeoData.txt.
struct RolesRun {
  std::vector<std::string> console;
  std::string table;  // basin\new_GeoData.txt
};

// Copies the golden basin into a new folder; an empty mapping keeps the fixture's own
// class_combine.csv. The scripted input is "y" followed by 1, the latter for the wetland question.
RolesRun RunGolden(const std::string& mapping, const bsn::ClassRoles& given, bool strict = false) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  if (!mapping.empty()) dir.Write("basin/class_combine.csv", mapping);
  ts::ConsoleCapture console("y\n1\n");
  bsn::BasinRun run;
  // roles_given holds the pervious, impervious and wetland class numbers in that order, with 0 for
  // a role that is not given.
  run.roles_given = given;
  run.strict = strict;
  bsn::Convert(run);
  return {console.lines(), dir.Read("basin/new_GeoData.txt")};
}

}  // namespace

// The classes in another order, their roles named (by the role column, or by the options):
// every grid gets the fractions the usual order gives, class by class. The coupled wetland
// follows the wetland wherever it stands.
TEST(ClassRoles, NamedRolesGiveTheSameFractionsInAnyClassOrder) {
  // The fixture's own mapping in the usual class order is the reference the reordered runs must
  // match.
  const RolesRun usual = RunGolden("", {});
  const std::map<std::string, std::vector<std::string>> want = ClassColumns(usual.table);
  ASSERT_EQ(want.size(), 7u);
  const struct {
    const char* name;
    std::string mapping;
    bsn::ClassRoles given;
  } cases[] = {
      {"the role column", Reordered("role", {"impervious", "Wetland", "PERVIOUS"}), {}},
      {"the options", Reordered("", {"", "", ""}), {3, 1, 2}},
      {"an option before the file", Reordered("role", {"impervious", "wetland", "pervious"}), {3, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RolesRun reordered = RunGolden(c.mapping, c.given);
    // Reordering with named roles adds no warnings beyond those the usual run gives.
    EXPECT_EQ(ts::LinesStartingWith(reordered.console, "Warning: "), ts::LinesStartingWith(usual.console, "Warning: "));
    EXPECT_EQ(ClassColumns(reordered.table), want);
    EXPECT_NE(std::find(reordered.console.begin(), reordered.console.end(),
                        " Class roles: pervious 3 impervious 1 wetland 2"),
              reordered.console.end());
    // The impervious share now goes to the pervious class 3, not class 1.
    EXPECT_NE(std::find(reordered.console.begin(), reordered.console.end(), " and added to class 3"),
              reordered.console.end());
  }
}

// The trap: the classes in another order and no role named. The run goes on as it
// always has (class 1 receives, the last class is impervious), with one warning for each role
// whose class names contradict it; a strict run stops at the first.
TEST(ClassRoles, NamesThatContradictThePlacesAreWarned) {
  const std::string mapping = Reordered("", {"", "", ""});
  // With no roles named, class 1 receives the impervious share and the last class (Water) is
  // treated as impervious.
  const RolesRun run = RunGolden(mapping, {});
  const std::vector<std::string> expected = {
      "Warning: basin\\class_combine.csv: new class 1 \"Urban\" is named like an impervious class, but the impervious "
      "class is class 6 \"Water\", the last class by its place (in all, 1 class named so); the impervious step moves "
      "70% of it into class 1: name the roles with --impervious-class or the role column of "
      "basin\\class_combine.csv",
      "Warning: basin\\class_combine.csv: new class 2 \"Wetland\" is named like a wetland class, but the wetland "
      "class is class 4 \"Forest\", the third class from the end by its place (in all, 1 class named so); the "
      "wetland split divides it: name the roles with --wetland-class or the role column of basin\\class_combine.csv"};
  std::vector<std::string> warnings = ts::LinesStartingWith(run.console, "Warning: ");
  // Keeps only the last two warnings, the role ones.
  warnings.erase(warnings.begin(), warnings.end() - 2);  // the golden table's own come first
  EXPECT_EQ(warnings, expected);
  // The same table with a sixth column of another title: read as before, the same warnings.
  std::string commented = Reordered("comment", {"impervious", "wetland", "pervious"});
  const RolesRun old = RunGolden(commented, {});
  // The tables are compared from ":InputFileName" onward, the part that the class mapping shapes.
  EXPECT_EQ(ts::WithLf(old.table).substr(old.table.find(":InputFileName")),
            ts::WithLf(run.table).substr(run.table.find(":InputFileName")));

  // A strict run turns the first warning into a stop, and that first warning is the golden table's
  // own, which comes before the role warnings.
  const mola::StopRequest stop = ts::ExpectStop([&] { RunGolden(mapping, {}, true); }, bsn::kStopTexts);
  ASSERT_FALSE(stop.lines.empty());
  EXPECT_NE(stop.lines.front().find("Warning: data\\GeoData.txt"), std::string::npos);  // the table's own first
}

TEST_F(LandClasses, RolesThatCannotBeUsedStop) {
  SetTable({{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}});
  // The role column title is capitalised here, so the title too is matched without regard to case.
  const std::string role_head = "class_combine_version,2\nname,description,old_class,new_class,new_name,Role\n";
  auto with = [&](std::size_t line, const std::string& text) {
    std::string s = role_head;
    // Replaces data line `line`; index k is file line k+3, as in the messages below.
    for (std::size_t k = 0; k < kMappingLines.size(); ++k) s += (k == line ? text : kMappingLines[k]) + "\n";
    return s;
  };
  const struct {
    const char* name;
    std::string file;
    bsn::ClassRoles given;
    const char* message;
  } cases[] = {
      {"an unknown role", with(6, "urban,roofs_roads,7,5,imp,paved"), {},
       "basin\\class_combine.csv line 9: the role \"paved\" is none of pervious, impervious, wetland"},
      {"a role on two classes", with(0, "grass,short_grass,1,1,a,wetland"), {},
       "basin\\class_combine.csv line 7: the role wetland is given to new class 3, but line 3 gives it to new "
       "class 1: each role belongs to one new class"},
      {"a role on a dropped class", with(1, "lawn,park,2,0,a,pervious"), {},
       "basin\\class_combine.csv line 4: the role pervious is given to the new class 0"},
      {"two roles on one class", with(6, "urban,roofs_roads,7,5,imp"), {0, 0, 5},
       "the impervious class (the last class, by its place) and the wetland class (--wetland-class) are both class 5 "
       "\"imp\""},
      {"an option past the classes", Mapping(kMappingLines), {6, 0, 0}, "--pervious-class 6: there are 5 new classes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.file;
    if (std::string_view(c.name) == "a role on two classes") {
      const std::string marsh = "marsh,wetland,5,3,wet";
      file.replace(file.find(marsh), marsh.size(), marsh + ",wetland");
    }
    dir_.Write("basin/class_combine.csv", file);
    // A fresh run per case, so roles and tables from the previous case cannot carry over.
    bsn::BasinRun run;
    FillTable(run, {{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}});
    run.debug.Create("debug\\make_MOLA_bsn.txt", mola::FileRole::Trace);
    run.roles_given = c.given;
    ts::ConsoleCapture console;
    const mola::StopRequest stop = ts::ExpectStop([&] { bsn::CombineLandClasses(run); });
    EXPECT_TRUE(Contains(stop.all(), c.message));
  }
}
