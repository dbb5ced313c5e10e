// The newcomer's path, as built: make_MOLA_bsn --init makes a working folder ready from its
// subbasin table (the folders, basin\class_combine.csv and basin\milk.map, never replacing a
// file), a run on the files it wrote ends normally, and --quiet keeps a large table's console
// to its questions, warnings and closing lines, writing every file as the default run does.
// The demo data set of the subbasin model (../shared beside the checkout) is set up and
// converted as the README says, when it is there and GIS layers are built in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gis/positions.h"
#include "system/native_file.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The example basin's table (its data\ folder alone).
void TableOnly(const ts::TempFolder& dir) {
  dir.Write("data/GeoData.txt", ts::ReadFile(fs::path(EXAMPLES_DIR) / "small-basin/data/GeoData.txt"));
  dir.Write("data/Pobs.txt", ts::ReadFile(fs::path(EXAMPLES_DIR) / "small-basin/data/Pobs.txt"));
}

TEST(Init, WritesTheSetUpFilesForTheTableAndTheRunOnThemEndsNormally) {
  ts::TempFolder dir;
  TableOnly(dir);
  const ts::RunResult init = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--init"});
  ASSERT_EQ(init.exit_code, 0) << init.out;
  for (const char* folder : {"basin", "debug", "raing"}) EXPECT_TRUE(fs::is_directory(dir / folder)) << folder;
  EXPECT_EQ(ts::WithLf(dir.Read("basin/class_combine.csv")),
            "class_combine_version,2\n"
            "old_name,description,old_class,new_class,new_name,role\n"
            "SLC_1,land_class_1,1,1,SLC_1,pervious\n"
            "SLC_2,land_class_2,2,2,SLC_2,\n"
            "SLC_3,land_class_3,3,3,SLC_3,\n"
            "SLC_4,land_class_4,4,4,SLC_4,\n"
            "SLC_5,land_class_5,5,5,SLC_5,wetland\n"
            "SLC_6,land_class_6,6,6,SLC_6,\n"
            "SLC_7,land_class_7,7,7,SLC_7,impervious\n");
  // The nine subbasins lie from -99.95 to -98.35 east and 49.05 to 50.05 north: cells of 0.1
  // degree (1.6 / 10 is 0.16: the largest round size under it that parts them all), one to
  // spare on every side.
  const std::vector<std::string> map = ts::SplitLines(dir.Read("basin/milk.map"));
  const std::map<std::string, std::string> want = {
      {":Projection", "LatLong"}, {":xOrigin", "-100.1"}, {":yOrigin", "48.9"}, {":xCount", "19"},
      {":yCount", "13"},          {":xDelta", "0.1"},     {":yDelta", "0.1"},  {":ClassCount", "8"}};
  for (const auto& [keyword, value] : want) {
    const auto line = std::find_if(map.begin(), map.end(), [&](const std::string& l) { return l.starts_with(keyword + " "); });
    ASSERT_NE(line, map.end()) << keyword;
    EXPECT_EQ(line->substr(line->find_first_not_of(' ', keyword.size())), value) << keyword;
  }
  EXPECT_EQ(map.back(), ":endHeader");
  EXPECT_NE(init.out.find(" Wrote basin\\milk.map: a LatLong map grid of 19 x 13 cells of 0.1 degrees from (-100.1, "
                          "48.9), around the 9 subbasins with a cell to spare, each in a cell of its own"),
            std::string::npos)
      << init.out;

  // The run on the files written: no subbasins share a cell, none lies outside the map.
  const ts::RunResult run = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--outlet", "auto", "--wetland", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out.find("one cell of the map grid"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("outside the map grid"), std::string::npos) << run.out;
  EXPECT_EQ(ts::RunProgram(MOLA_QX_P_EXE, dir.path()).exit_code, 0);

  // Again: nothing is replaced, and the run says so.
  const auto before = ts::FilesBelow(dir.path());
  const ts::RunResult again = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--init", "--cell-size", "0.5"});
  ASSERT_EQ(again.exit_code, 0) << again.out;
  EXPECT_NE(again.out.find(" basin\\class_combine.csv exists: left as it is"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find(" basin\\milk.map exists: left as it is"), std::string::npos) << again.out;
  auto after = ts::FilesBelow(dir.path());
  EXPECT_EQ(after, before);
}

TEST(Init, ACellSizeGivenAndRolesGiven) {
  ts::TempFolder dir;
  TableOnly(dir);
  const ts::RunResult init = ts::RunProgram(
      MAKE_MOLA_BSN_EXE, dir.path(), "", {"--init", "--cell-size", "0.5", "--impervious-class", "6", "--wetland-class", "4"});
  ASSERT_EQ(init.exit_code, 0) << init.out;
  const std::string classes = ts::WithLf(dir.Read("basin/class_combine.csv"));
  EXPECT_NE(classes.find("SLC_4,land_class_4,4,4,SLC_4,wetland"), std::string::npos) << classes;
  EXPECT_NE(classes.find("SLC_6,land_class_6,6,6,SLC_6,impervious"), std::string::npos) << classes;
  EXPECT_NE(classes.find("SLC_7,land_class_7,7,7,SLC_7,\n"), std::string::npos) << classes;
  const std::string map = ts::WithLf(dir.Read("basin/milk.map"));
  EXPECT_NE(map.find(":xDelta             0.5"), std::string::npos) << map;
  EXPECT_NE(map.find(":xOrigin            -100.5"), std::string::npos) << map;
  // Cells of half a degree put several subbasins into one: said at once, and by the run.
  EXPECT_NE(init.out.find("cells hold"), std::string::npos) << init.out;
  const ts::RunResult run = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--outlet", "auto", "--wetland", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("lie in one cell of the map grid of basin\\milk.map"), std::string::npos) << run.out;
}

// The positions may come from --positions as the run takes them: a plain positions table (read
// on every platform) of the table's own coordinates gives the same map grid, and the table's
// coordinate columns are then not needed.
TEST(Init, PositionsFromAPositionsTable) {
  ts::TempFolder from_columns, from_table;
  TableOnly(from_columns);
  TableOnly(from_table);
  std::string positions = "subid x y\n", table;
  for (const std::string& line : ts::SplitLines(from_table.Read("data/GeoData.txt"))) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      cells.push_back(line.substr(from, tab - from));
    cells.push_back(line.substr(from));
    if (cells[0] != "subid") positions += cells[0] + " " + cells[3] + " " + cells[4] + "\n";
    cells.erase(cells.begin() + 3, cells.begin() + 5);  // longitude, latitude
    for (std::size_t k = 0; k < cells.size(); ++k) table += (k ? "\t" : "") + cells[k];
    table += "\n";
  }
  from_table.Write("data/GeoData.txt", table);
  from_table.Write("positions.txt", positions);
  ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, from_columns.path(), "", {"--init"}).exit_code, 0);
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, from_table.path(), "",
                                         {"--init", "--positions", mola::PathText(from_table / "positions.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find(" Positions from "), std::string::npos) << r.out;
  EXPECT_EQ(from_table.Read("basin/milk.map"), from_columns.Read("basin/milk.map"));
  EXPECT_EQ(from_table.Read("basin/class_combine.csv"), from_columns.Read("basin/class_combine.csv"));
}

TEST(Init, StopsWithoutATableAndRefusesTheQuestionsOptions) {
  ts::TempFolder dir;
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", {"--init"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("cannot open data\\GeoData.txt: the file does not exist: --init makes a working folder ready"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(dir.Exists("data/GeoData.txt"));
  EXPECT_FALSE(dir.Exists("basin"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--init", "--outlet", "auto"}, {"--cell-size", "0.1"}, {"--init", "--cell-size", "0"}}) {
    const ts::RunResult wrong = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", args);
    EXPECT_EQ(wrong.exit_code, 2) << wrong.out;
  }
  EXPECT_TRUE(ts::FilesBelow(dir.path()).empty());
}

// --quiet: the questions and their answers, the warnings and the closing lines, then one line
// that says what was written; every file as the default run writes it.
TEST(Quiet, KeepsTheQuestionsWarningsAndClosingAndWritesTheSameFiles) {
  ts::TempFolder loud, quiet;
  for (const ts::TempFolder* dir : {&loud, &quiet})
    fs::copy(fs::path(EXAMPLES_DIR) / "small-basin", dir->path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const ts::RunResult a = ts::RunProgram(MAKE_MOLA_BSN_EXE, loud.path(), "n\n107\n3\n\n");
  const ts::RunResult b = ts::RunProgram(MAKE_MOLA_BSN_EXE, quiet.path(), "n\n107\n3\n\n", {"--quiet"});
  ASSERT_EQ(a.exit_code, 0) << a.out;
  ASSERT_EQ(b.exit_code, 0) << b.out;
  const std::vector<std::string> loud_lines = ts::SplitLines(a.out);
  std::vector<std::string> quiet_lines = ts::SplitLines(b.out);
  ASSERT_FALSE(quiet_lines.empty());
  const std::string wrote = quiet_lines.back();
  quiet_lines.pop_back();
  // What the quiet console shows is the loud console's lines of those kinds, in their order.
  std::vector<std::string> kept;
  const std::vector<std::string> kinds = {" Noutlets =", " Continue with these subbasins? y/n ", " enter the subid number:",
                                          " NEW  June 22/11", " Enter 1 or 2", " You have entered", " invaled answer",
                                          " Hit enter", " Normal ending", "Warning: "};
  bool in_wetland_question = false;
  for (const std::string& line : loud_lines) {
    if (line == " NEW  June 22/11") in_wetland_question = true;
    bool keep = in_wetland_question;
    for (const std::string& k : kinds) keep = keep || line.starts_with(k);
    if (keep) kept.push_back(line);
    if (line == " Hit enter to continue with this entry") in_wetland_question = false;
  }
  EXPECT_EQ(quiet_lines, kept);
  EXPECT_LT(quiet_lines.size(), loud_lines.size() / 3);
  EXPECT_EQ(wrote, "Wrote basin\\new_GeoData.txt (8 grids: 7 subbasins of the basin and the outlet grid; 7 land "
                   "classes; a map grid of 20 x 12 cells), basin\\localGeoData.txt, basin\\inBasin.xyz, "
                   "basin\\qxo_spec.new, basin\\new.pdl and debug\\make_MOLA_bsn.txt, with the trace "
                   "basin\\junk_GeoData.txt, in " +
                       mola::PathText(quiet.path()));
  EXPECT_EQ(ts::WithoutCreatedStamp(ts::FilesBelow(quiet.path())), ts::WithoutCreatedStamp(ts::FilesBelow(loud.path())));

  const ts::RunResult p = ts::RunProgram(MOLA_QX_P_EXE, loud.path());
  const ts::RunResult q = ts::RunProgram(MOLA_QX_P_EXE, quiet.path(), "", {"--quiet", "--no-trace"});
  ASSERT_EQ(q.exit_code, 0) << q.out;
  std::vector<std::string> expected = ts::LinesStartingWith(ts::SplitLines(p.out), "Warning: ");
  expected.push_back(" MolaQX_pcp normal ending");
  expected.push_back("Wrote 3 year files raing\\19950101_rag.tb0 to raing\\19970101_rag.tb0 (499 day rows) of 7 gauges, "
                     "pcp_station_location.xyz in " +
                     mola::PathText(quiet.path()));
  EXPECT_EQ(ts::SplitLines(q.out), expected);
  for (const char* file : {"raing/19960101_rag.tb0", "pcp_station_location.xyz"})
    EXPECT_EQ(quiet.Read(file), loud.Read(file)) << file;

  // A stop is shown whole.
  ts::TempFolder empty;
  empty.MakeDir("data");
  empty.MakeDir("debug");
  const ts::RunResult stop = ts::RunProgram(MAKE_MOLA_BSN_EXE, empty.path(), "", {"--quiet"});
  EXPECT_EQ(stop.exit_code, 1);
  const std::vector<std::string> stop_lines = ts::SplitLines(stop.out);
  ASSERT_EQ(stop_lines.size(), 4u) << stop.out;
  EXPECT_TRUE(stop_lines[0].starts_with(" data\\GeoData.txt was not found")) << stop.out;
  EXPECT_EQ(stop_lines[3], "aborted @ 68");
}

// The demo data set, set up and converted as the README says: its table has no positions, so
// they come from its GIS layer of subbasin centroids (--positions, subids in SUBID2016, mean
// elevations in MEDHOJD), to --init and to the run; both programs with --strict, the outlet
// 3587 (which drains into 3606, outside the table) named.
TEST(Demo, SetUpAndConvertedWithStrictAndTheOutlet3587) {
  const fs::path demo = fs::path(EXAMPLES_DIR).parent_path().parent_path() / "shared/data/demo-basin";
  if (!fs::exists(demo / "GeoData.txt")) GTEST_SKIP() << "no demo data set at " << demo;
  if (!mola::gis::GisLayersBuiltIn()) GTEST_SKIP() << "GIS layers are not built in (no GDAL)";
  ts::TempFolder dir;
  dir.MakeDir("data");
  fs::copy_file(demo / "GeoData.txt", dir / "data/GeoData.txt");
  fs::copy_file(demo / "Pobs.txt", dir / "data/Pobs.txt");
  const std::vector<std::string> positions = {"--columns",     "by-name",   "--positions",     mola::PathText(demo / "Nytorp_centroids.gpkg"),
                                              "--subid-field", "SUBID2016", "--elevation-field", "MEDHOJD"};

  std::vector<std::string> init = positions;
  init.push_back("--init");
  const ts::RunResult set_up = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", init);
  ASSERT_EQ(set_up.exit_code, 0) << set_up.out;
  EXPECT_NE(set_up.out.find("around the 25 subbasins with a cell to spare, each in a cell of its own"),
            std::string::npos)
      << set_up.out;
  std::vector<std::string> run = positions;
  run.insert(run.end(), {"--strict", "--outlet", "3587", "--wetland", "1"});
  const ts::RunResult bsn = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", run);
  ASSERT_EQ(bsn.exit_code, 0) << bsn.out;
  EXPECT_TRUE(bsn.out.ends_with(" Normal ending\n")) << bsn.out;
  EXPECT_NE(dir.Read("basin/new_GeoData.txt").find(":numGridsInBasin              25"), std::string::npos);
  const ts::RunResult pcp = ts::RunProgram(MOLA_QX_P_EXE, dir.path(), "", {"--strict", "--quiet", "--no-trace"});
  ASSERT_EQ(pcp.exit_code, 0) << pcp.out;
  EXPECT_NE(pcp.out.find("Wrote 61 year files raing\\19610101_rag.tb0 to raing\\20210101_rag.tb0 (22038 day rows) of "
                         "25 gauges"),
            std::string::npos)
      << pcp.out;
}

}  // namespace
