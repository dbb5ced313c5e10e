// The checks that only warn: a table, a class mapping, a map grid or an answer that describes a
// basin that cannot be right. Each kind gives one "Warning: " line with its words, the run
// writes what it writes without the checks, and a strict run stops at the warning, where it
// is found, keeping the files completed before it.
//
// The cases change one thing in a clean copy of the small basin of tests/fixtures/bsn_golden
// (its subbasin 201 drains to 0 instead of the absent 999, and 301, listed after the outlet,
// is left out): rows 1 to 8 are subbasins 101, 102, 201, 103, 104, 105, 106 and the outlet 107.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bsn_stages.h"
#include "draw_stages.h"
#include "pcp_stages.h"
#include "subbasin_rows.h"
#include "system/paths.h"
#include "test_support.h"
#include "text/console.h"

namespace {

using bsn::BasinRun;
using Rows = std::vector<std::vector<std::string>>;

const char* const kHeader =
    "subid\tmaindown\tarea\tlongitude\tlatitude\telev_mean\tslope_mean\trivlen\tSLC_1\tSLC_2\tSLC_3\tSLC_4\tSLC_5\t"
    "SLC_6\tSLC_7";

Rows CleanRows() {
  return {
      {"101", "103", "1500000", "-99.95", "49.95", "520", "2.5", "1800", "0.30", "0.20", "0.10", "0.15", "0.05", "0.10", "0.10"},
      {"102", "103", "2250000", "-99.65", "50.05", "480", "1.75", "2500", "0.10", "0.40", "0.20", "0.05", "0.05", "0.15", "0.05"},
      {"201", "0", "900000", "-98.35", "49.15", "300", "0.5", "1000", "0.5", "0.5", "0", "0", "0", "0", "0"},
      {"103", "105", "3000000", "-99.75", "49.65", "430", "1.2", "3000", "0.20", "0.25", "0.10", "0.30", "0.05", "0.05", "0.05"},
      {"104", "105", "1200000", "-99.35", "49.75", "445", "0.9", "1500", "0.05", "0.10", "0.50", "0.05", "0.00", "0.25", "0.05"},
      {"105", "107", "4500000", "-99.55", "49.45", "400", "0.6", "4200", "0.10", "0.15", "0.25", "0.40", "0.05", "0.03", "0.02"},
      {"106", "107", "800000", "-99.15", "49.35", "410", "0.4", "900", "0.00", "0.00", "0.00", "0.60", "0.20", "0.00", "0.20"},
      {"107", "-9999", "5200000", "-99.45", "49.25", "380.5", "0.3", "5100", "0.15", "0.20", "0.20", "0.20", "0.10", "0.10", "0.05"},
  };
}

// Columns of a row.
enum Column { kSubid, kMaindown, kArea, kLongitude, kLatitude, kElevation, kSlope, kRivlen, kSlc1 };

// The result files in the order a run writes them.
const char* const kResults[] = {"basin/inBasin.xyz", "basin/localGeoData.txt", "basin/new_GeoData.txt",
                                "basin/qxo_spec.new", "basin/new.pdl"};

struct Case {
  const char* name;
  std::function<void(Rows&)> change;  // to the clean table
  std::vector<std::string> warnings;  // in the order the run gives them
  const char* first_unwritten;        // the first result file a strict run does not write
  const char* answers = "y\n1\n";
  const char* class_line7 = "Shrub,Shrubland,7,1,Grass";  // the data line of old class 7
};

void WriteFolder(const ts::TempFolder& dir, const Case& c) {
  dir.CopyFixture("bsn_golden");
  Rows rows = CleanRows();
  c.change(rows);
  dir.Write("data/GeoData.txt", std::string(kHeader) + "\n" + ts::TabSeparated(rows));
  std::string classes = dir.Read("basin/class_combine.csv");
  const std::string line7 = "Shrub,Shrubland,7,1,Grass";
  classes.replace(classes.find(line7), line7.size(), c.class_line7);
  dir.Write("basin/class_combine.csv", classes);
}

// The stages alone, without the checks: what the run wrote before them.
void ConvertWithoutChecks(BasinRun& run) {
  bsn::OpenDebugLog(run);
  bsn::ReadSubbasinTable(run);
  bsn::OutletDialogue(run);
  bsn::MarkInBasin(run);
  bsn::WriteInBasinSubset(run);
  bsn::CombineLandClasses(run);
  bsn::AdjustImperviousAndWetland(run);
  bsn::BuildGridNetwork(run);
  bsn::WriteWatershedTable(run);
  bsn::WriteTemplates(run);
  bsn::FinishRun(run);
}

std::vector<std::string> WithoutWarnings(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) { return l.starts_with("Warning: "); });
  return lines;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"clean table", [](Rows&) {}, {}, nullptr},
      {"repeated subid", [](Rows& r) { r[6][kSubid] = "104"; },
       {"Warning: data\\GeoData.txt: subid 104 stands in row 5 and again in row 7 (in all, 1 row repeats the subid of "
        "a row above it); a subbasin that drains into a repeated subid drains into the last row of that subid"},
       "basin/inBasin.xyz"},
      {"receiving subid in no row", [](Rows& r) { r[2][kMaindown] = "999"; },
       {"Warning: data\\GeoData.txt: subbasin 201 (row 3) drains into subid 999, which no row holds (in all, 1 "
        "subbasin drains into a subid that is not in the table, nor 0 or negative); such a subbasin, and every one "
        "upstream of it, reaches no outlet"},
       "basin/inBasin.xyz"},
      {"listed after the outlet",
       [](Rows& r) {
         r.push_back({"301", "107", "700000", "-98.95", "49.05", "390", "0.8", "1200", "0.4", "0.4", "0.2", "0", "0",
                      "0", "0"});
       },
       {"Warning: data\\GeoData.txt: subbasin 301 (row 9) drains into subbasin 107, which stands above it in row 8 (in "
        "all, 1 subbasin drains into a row above its own); the table must list each subbasin before the one it drains "
        "into: the in-basin marking can miss the subbasins upstream of such a subbasin, and in the grid network it "
        "would drain into the next row",
        "Warning: data\\GeoData.txt: subbasin 301 (row 9) drains to the outlet 107 (row 8) but is not in the basin (in "
        "all, 1 subbasin drains to an outlet and is left out); the marking takes in only subbasins listed above the "
        "one they drain into and above the last outlet: their area is missing from every result file"},
       "basin/inBasin.xyz"},
      // 102 drains into 101 above it, and 201 into 102 above it: the sweep has passed row 2 when it
      // marks 102 (at row 1), but not row 1 when it marks 101 (at row 4).
      {"upstream of a row out of order",
       [](Rows& r) {
         r[1][kMaindown] = "101";
         r[2][kMaindown] = "102";
       },
       {"Warning: data\\GeoData.txt: subbasin 102 (row 2) drains into subbasin 101, which stands above it in row 1 (in "
        "all, 2 subbasins drain into rows above their own); the table must list each subbasin before the one it drains "
        "into: the in-basin marking can miss the subbasins upstream of such a subbasin, and in the grid network it "
        "would drain into the next row",
        "Warning: data\\GeoData.txt: subbasin 201 (row 3) drains to the outlet 107 (row 8) but is not in the basin (in "
        "all, 1 subbasin drains to an outlet and is left out); the marking takes in only subbasins listed above the "
        "one they drain into and above the last outlet: their area is missing from every result file"},
       "basin/inBasin.xyz"},
      {"draining into itself", [](Rows& r) { r[6][kMaindown] = "106"; },
       {"Warning: data\\GeoData.txt: subbasin 106 (row 7) drains into itself (in all, 1 subbasin drains into itself); "
        "such a subbasin reaches no outlet, and in a basin its drainage area would count twice"},
       "basin/inBasin.xyz"},
      {"loop",
       [](Rows& r) {
         r[4][kMaindown] = "106";
         r[6][kMaindown] = "104";
       },
       {"Warning: data\\GeoData.txt: subbasin 106 (row 7) drains into subbasin 104, which stands above it in row 5 (in "
        "all, 1 subbasin drains into a row above its own); the table must list each subbasin before the one it drains "
        "into: the in-basin marking can miss the subbasins upstream of such a subbasin, and in the grid network it "
        "would drain into the next row",
        "Warning: data\\GeoData.txt: subbasin 104 (row 5) drains back into itself through 1 other subbasin (in all, 2 "
        "subbasins stand in loops); no subbasin of a loop, nor any upstream of one, reaches an outlet"},
       "basin/inBasin.xyz"},
      // 201 is not in the basin: its area is no concern.
      {"areas",
       [](Rows& r) {
         r[4][kArea] = "0";
         r[6][kArea] = "-800000";
         r[2][kArea] = "nan";
       },
       {"Warning: data\\GeoData.txt: subbasin 104 (row 5) has the area 0 (in all, 2 subbasins of the basin have areas "
        "that are zero, negative or not finite numbers); the drainage areas, bankfull values and area fractions of "
        "basin\\new_GeoData.txt take them as they are"},
       "basin/inBasin.xyz"},
      {"elevation not a number", [](Rows& r) { r[5][kElevation] = "nan"; },
       {"Warning: data\\GeoData.txt: subbasin 105 (row 6) has the elevation elev_mean nan (in all, 1 subbasin of the "
        "basin has a coordinate or an elevation that is not a finite number); their grid positions or channel slopes "
        "are not defined"},
       "basin/inBasin.xyz"},
      // 103 sums to 1.005, within the tolerance; 104 to 0.95.
      {"fraction sums",
       [](Rows& r) {
         r[3][kSlc1] = "0.205";
         r[4][kSlc1] = "0";
       },
       {"Warning: data\\GeoData.txt: the land-class fractions of subbasin 104 (row 5) sum to 0.95 (in all, 1 subbasin "
        "of the basin has fractions whose sum is off 1 by more than 0.01); the class fractions of their grids in "
        "basin\\new_GeoData.txt do not sum to 1 either"},
       "basin/inBasin.xyz"},
      {"old class combined into no new class", [](Rows&) {},
       {"Warning: basin\\class_combine.csv: old class 7 (column \"SLC_7\" of data\\GeoData.txt) is combined into no "
        "new class (in all, 1 old class), though 7 grids have a share of it; that share is dropped, so the class "
        "fractions of those grids sum to less than 1"},
       "basin/new_GeoData.txt", "y\n1\n", "Shrub,Shrubland,7,0,Grass"},
      {"outside the map grid", [](Rows& r) { r[4][kLongitude] = "-101.35"; },
       {"Warning: data\\GeoData.txt: subbasin 104 (grid 4, longitude -101.35, latitude 49.75) lies in column -12, row "
        "8, outside the map grid of basin\\milk.map, 20 columns by 12 rows (in all, 1 grid lies outside it); "
        "basin\\new_GeoData.txt places such grids where the model has no cell"},
       "basin/new_GeoData.txt"},
      // 107 drains into the outlet grid, whose row holds the table's row 8: 107 again.
      {"two zero river lengths",
       [](Rows& r) {
         r[6][kRivlen] = "0";
         r[7][kRivlen] = "0";
       },
       {"Warning: data\\GeoData.txt: subbasin 106 (grid 6) and subbasin 107, the grid it drains into, have river "
        "lengths that sum to 0 (in all, 2 grids whose channel slopes divide by 0); its channel slope is written as "
        "inf"},
       "basin/new_GeoData.txt"},
      {"outlet subid in no row", [](Rows&) {},
       {"Warning: data\\GeoData.txt: no row holds the subid 999 entered; the run goes on with the first outlet of the "
        "table, subbasin 107 (row 8), which now drains into 9999: a basin other than the one asked for"},
       "basin/inBasin.xyz", "n\n999\n1\n"},
      {"reply N", [](Rows&) {},
       {"Warning: the reply \"N\" to \"Continue with these subbasins? y/n\" keeps the outlet of data\\GeoData.txt "
        "(maindown -9999), as \"y\" does; only a reply beginning with a lower-case \"n\" names another outlet"},
       "basin/inBasin.xyz", "N\n1\n"},
      {"reply neither y nor n", [](Rows&) {},
       {"Warning: the reply \"yes\" to \"Continue with these subbasins? y/n\" is neither y nor n; it keeps the outlet "
        "of data\\GeoData.txt (maindown -9999), as \"y\" does; only a reply beginning with a lower-case \"n\" names "
        "another outlet"},
       "basin/inBasin.xyz", "yes\n1\n"},
      // The old lines stay ("invaled answer", "default =2 assumed"); the warning comes before
      // the pause, so that a strict run does not wait for Enter.
      {"wetland reply neither 1 nor 2", [](Rows&) {},
       {"Warning: the reply 3 to \"Enter 1 or 2\" is neither 1 nor 2; the wetland is split by option 2"},
       "basin/new_GeoData.txt", "y\n3\n\n"},
      // 104 moves into the cell of 103 (column 3, row 7).
      {"two subbasins in one map cell",
       [](Rows& r) {
         r[4][kLongitude] = "-99.78";
         r[4][kLatitude] = "49.62";
       },
       {"Warning: data\\GeoData.txt: subbasins 103, 104 (grids 3, 4) lie in one cell of the map grid of "
        "basin\\milk.map, column 3, row 7 (in all, 1 cell holds 2 grids); basin\\new_GeoData.txt places such grids "
        "in one cell, one upon another: a smaller :xDelta and :yDelta give them cells of their own"},
       "basin/new_GeoData.txt"},
      {"a class named like a wetland in another place", [](Rows&) {},
       {"Warning: basin\\class_combine.csv: new class 1 \"Bog\" is named like a wetland class, but the wetland class "
        "is class 4 \"Wetland\", the third class from the end by its place (in all, 1 class named so); the wetland "
        "split divides it: name the roles with --wetland-class or the role column of basin\\class_combine.csv"},
       "basin/new_GeoData.txt", "y\n1\n", "Shrub,Shrubland,7,1,Bog"},
      // A basin cut out of a larger model: its outlet, chosen by the user, drains into a subid
      // of that model; it is no warning, but another subbasin draining out of the table is.
      {"the chosen outlet drains out of the table", [](Rows& r) { r[7][kMaindown] = "999"; }, {}, nullptr,
       "n\n107\n1\n"},
      {"the chosen outlet and another drain out of the table",
       [](Rows& r) {
         r[7][kMaindown] = "999";
         r[2][kMaindown] = "998";
       },
       {"Warning: data\\GeoData.txt: subbasin 201 (row 3) drains into subid 998, which no row holds (in all, 1 "
        "subbasin drains into a subid that is not in the table, nor 0 or negative); such a subbasin, and every one "
        "upstream of it, reaches no outlet"},
       "basin/inBasin.xyz", "n\n107\n1\n"},
      // Written as asterisks without a word once: a river length of 1,500,000 in the 7-character
      // field ch_length.
      {"a value too wide for its field", [](Rows& r) { r[0][kRivlen] = "1500000"; },
       {"Warning: basin\\new_GeoData.txt, column ch_length, grid 1: a value too wide for its field is written as "
        "asterisks (1 value of the column in all)"},
       "basin/new_GeoData.txt"},
  };
  return cases;
}

TEST(BasinChecks, EachKindWarnsWithItsWordsAndChangesNoOutput) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ts::TempFolder checked, unchecked;
    WriteFolder(checked, c);
    WriteFolder(unchecked, c);
    std::vector<std::string> with, without;
    {
      mola::SetWorkingFolder(checked.path());
      ts::ConsoleCapture console(c.answers);
      BasinRun run;
      bsn::Convert(run);
      with = console.lines();
    }
    {
      mola::SetWorkingFolder(unchecked.path());
      ts::ConsoleCapture console(c.answers);
      BasinRun run;
      ConvertWithoutChecks(run);
      without = console.lines();
    }
    EXPECT_EQ(ts::LinesStartingWith(with, "Warning: "), c.warnings);
    EXPECT_EQ(WithoutWarnings(with), WithoutWarnings(without));
    EXPECT_EQ(ts::WithoutCreatedStamp(ts::FilesBelow(checked.path())),
              ts::WithoutCreatedStamp(ts::FilesBelow(unchecked.path())));
  }
}

TEST(BasinChecks, AStrictRunStopsAtTheWarningKeepingTheFilesBefore) {
  for (const Case& c : Cases()) {
    if (c.warnings.empty()) continue;
    SCOPED_TRACE(c.name);
    ts::TempFolder lenient, strict;
    WriteFolder(lenient, c);
    WriteFolder(strict, c);
    std::vector<std::string> lenient_lines;
    {
      mola::SetWorkingFolder(lenient.path());
      ts::ConsoleCapture console(c.answers);
      BasinRun run;
      bsn::Convert(run);
      lenient_lines = console.lines();
    }
    mola::SetWorkingFolder(strict.path());
    ts::ConsoleCapture console(c.answers);
    BasinRun run;
    run.strict = true;
    const mola::StopRequest stop = ts::ExpectStop([&] { bsn::Convert(run); }, bsn::kStopTexts);
    EXPECT_EQ(stop.lines, std::vector<std::string>{c.warnings.front()});
    EXPECT_EQ(stop.text, "Program aborted in bsn: warning under --strict");
    EXPECT_EQ(stop.exit_status, 1);
    EXPECT_FALSE(mola::StrictWarningsSet());  // the setting lasts as long as the run

    // The run went as far as the warning, and no further.
    const auto at = std::find(lenient_lines.begin(), lenient_lines.end(), c.warnings.front());
    EXPECT_EQ(console.lines(), std::vector<std::string>(lenient_lines.begin(), at));
    bool before = true;
    for (const char* file : kResults) {
      if (std::string_view(file) == c.first_unwritten) before = false;
      EXPECT_EQ(strict.Exists(file), before) << file;
      if (before) {
        EXPECT_EQ(strict.Read(file), lenient.Read(file)) << file;
      }
    }
    EXPECT_TRUE(ts::PartFiles(strict.path()).empty());
  }
}

// Tables drawn at random, checked against the plain definitions: a row drains to an outlet
// when following receiving subids (any row of the subid) leads there; a row stands in a loop
// when following the last row of each receiving subid leads back to it.
TEST(BasinChecks, TheWalksCountWhatThePlainDefinitionsCount) {
  auto count_in = [](const std::vector<std::string>& warnings, std::string_view words) -> int64_t {
    for (const std::string& w : warnings) {
      if (w.find(words) == std::string::npos) continue;
      const std::size_t at = w.find("(in all, ") + 9;
      return std::stoll(w.substr(at, w.find(' ', at) - at));
    }
    return 0;
  };
  std::mt19937 rng(2323);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const int32_t rows = 1 + static_cast<int32_t>(rng() % 40);
    const int32_t ids = 1 + static_cast<int32_t>(rng() % 50);
    BasinRun run;
    ts::FillRows(run, ts::TangledTable(rng, rows, 0, ids - 1, 6));
    if (run.noutlets == 0) continue;

    int64_t repeated = 0, in_loops = 0, missed = 0;
    std::vector<int32_t> last(static_cast<std::size_t>(ids), 0), receiving(static_cast<std::size_t>(rows) + 1, 0);
    for (int32_t n = 1; n <= rows; ++n) {
      if (last[run.SUBID(n)] != 0) ++repeated;
      last[run.SUBID(n)] = n;
    }
    for (int32_t n = 1; n <= rows; ++n)
      if (run.MAINDOWN(n) >= 0 && run.MAINDOWN(n) != run.SUBID(n)) receiving[n] = last[run.MAINDOWN(n)];
    for (int32_t n = 1; n <= rows; ++n) {
      int32_t k = receiving[n];
      for (int32_t step = 0; step < rows && k != 0 && k != n; ++step) k = receiving[k];
      if (k == n) ++in_loops;
    }

    ts::ConsoleCapture console;
    bsn::CheckSubbasinTable(run);
    bsn::MarkInBasin(run);
    std::vector<bool> drains(static_cast<std::size_t>(rows) + 1, false);
    for (int32_t i = 1; i <= run.noutlets; ++i) drains[run.OUTLET_N(i)] = true;
    for (bool grew = true; grew;) {
      grew = false;
      for (int32_t k = 1; k <= rows; ++k)
        for (int32_t r = 1; r <= rows && !drains[k]; ++r)
          if (drains[r] && run.MAINDOWN(k) == run.SUBID(r)) drains[k] = grew = true;
    }
    for (int32_t n = 1; n <= rows; ++n)
      if (drains[n] && !run.INBASIN(n)) ++missed;
    bsn::CheckInBasin(run);

    const std::vector<std::string> warnings = ts::LinesStartingWith(console.lines(), "Warning: ");
    EXPECT_EQ(count_in(warnings, "again in row"), repeated);
    EXPECT_EQ(count_in(warnings, "drains back into itself"), in_loops);
    EXPECT_EQ(count_in(warnings, "is not in the basin"), missed);
  }
}

// draw_shed outlines what it can see of these in a watershed table: a grid outside the map
// (drawn in the map's nearest cell) and a grid draining into itself, with one legend line.
TEST(BasinChecks, DrawShedOutlinesGridsOutsideTheMapAndDrainingIntoThemselves) {
  ts::TempFolder dir;
  Case outside = Cases()[11];
  ASSERT_EQ(std::string(outside.name), "outside the map grid");
  WriteFolder(dir, outside);
  {
    ts::ConsoleCapture console(outside.answers);
    BasinRun run;
    bsn::Convert(run);
  }
  // Grid 2 drains into itself: its next field (columns 6 to 10) says 2.
  std::vector<std::string> table = ts::SplitLines(dir.Read("basin/new_GeoData.txt"));
  const auto row2 = std::find_if(table.begin(), table.end(), [](const std::string& l) { return l.starts_with("    2"); });
  ASSERT_NE(row2, table.end());
  row2->replace(5, 5, "    2");
  std::string text;
  for (const std::string& l : table) text += l + "\n";
  dir.Write("basin/new_GeoData.txt", text);

  ts::ConsoleCapture console;
  shed::ShedRun run;
  shed::Convert(run);
  EXPECT_EQ(ts::LinesStartingWith(console.lines(), "Warning: "),
            (std::vector<std::string>{
                "Warning: basin\\new_GeoData.txt line 34: grid 4 stands at row 8, column -12, outside the map of 12 "
                "rows and 20 columns (in all, 1 grid outside the map); drawn in the nearest cell of the map, outlined",
                "Warning: basin\\new_GeoData.txt line 32: grid 2 drains into itself (in all, 1 grid draining into "
                "themselves); outlined"}));
  const std::string svg = dir.Read("basin/new_GeoData.svg");
  EXPECT_EQ(run.ndoubtful, 2);
  EXPECT_EQ(run.col[3], 1);  // drawn in the first column
  EXPECT_NE(svg.find("<path class=\"doubtful\""), std::string::npos);
  EXPECT_NE(svg.find("<tspan>2 grids outside the map</tspan>"), std::string::npos);
  EXPECT_NE(svg.find("or draining into itself</tspan>"), std::string::npos);
}

// The built programs: --strict on the command line, --help says so.
TEST(BasinChecks, TheStrictOptionOfBothPrograms) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");  // 201 drains into 999, which no row holds
  ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--strict", "--outlet", "auto", "--wetland", "1"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  std::vector<std::string> lines = ts::SplitLines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // The warning is the stop's message line, written as every stop message is (free-form).
  EXPECT_TRUE(lines[lines.size() - 2].starts_with(" Warning: data\\GeoData.txt: subbasin 201 (row 3) drains into subid 999"))
      << r.out;
  EXPECT_EQ(lines.back(), "Program aborted in bsn: warning under --strict");
  EXPECT_FALSE(dir.Exists("basin/inBasin.xyz"));

  // Without --strict the same folder converts; then MOLA_QX_P warns of a first day after
  // 1 January, and stops on it with --strict before any year file.
  r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--outlet", "auto", "--wetland", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  dir.Write("data/Pobs.txt", "DATE 101 102\n1995-03-15 1 2\n1995-03-16 3 4\n");
  dir.MakeDir("raing");
  r = ts::RunProgram(MOLA_QX_P_EXE, dir.path(), "", {"--strict"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  lines = ts::SplitLines(r.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[lines.size() - 2].starts_with(" Warning: data\\Pobs.txt line 2: the first day row is dated")) << r.out;
  EXPECT_EQ(lines.back(), "Program aborted in Mola-QX_Q: warning under --strict");
  EXPECT_FALSE(dir.Exists("raing/19950101_rag.tb0"));

  for (const char* exe : {MAKE_MOLA_BSN_EXE, MOLA_QX_P_EXE}) {
    r = ts::RunProgram(exe, dir.path(), "", {"--help"});
    EXPECT_NE(r.out.find("--strict"), std::string::npos) << exe;
    EXPECT_NE(r.out.find("--strict turns"), std::string::npos) << r.out;
  }
}

}  // namespace

namespace {

// A basin cut out of a larger model drains, at its outlet, into that model: --strict with the
// outlet named (--outlet, or typed) ends normally, and so does the Python module's run.
TEST(BasinChecks, AStrictRunOfACutOutBasin) {
  const Case* cut = nullptr;
  for (const Case& c : Cases())
    if (std::string_view(c.name) == "the chosen outlet drains out of the table") cut = &c;
  ASSERT_NE(cut, nullptr);
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "--outlet");
    ts::TempFolder dir;
    WriteFolder(dir, *cut);
    const ts::RunResult r =
        typed ? ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "n\n107\n1\n", {"--strict"})
              : ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--strict", "--outlet", "107", "--wetland", "1"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning: "), std::string::npos) << r.out;
  }
}

}  // namespace
