// make_MOLA_bsn --positions, as built: the positions (and elevations) of a layer give the files
// that the same table with those values pasted in as columns gives, byte for byte; a subbasin
// of the basin that the layer lacks stops, naming it; unmatched and repeated features warn.
// The public demo basin (../shared beside the checkout, when there) converts end to end from
// its GIS layers, and draw_shed draws every grid's cell inside its subbasin's outline.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gis/positions.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
namespace gis = mola::gis;

// The shortest text that reads back the float the program keeps.
std::string FloatText(double v) {
  // Narrowing to float first and then writing std::to_chars with no format gives the shortest text
  // that parses back to the same float. So 49.05 reads back as "49.05", not as the digits of its
  // double. The pasted columns then hold exactly what the program keeps, and 32 chars are enough
  // for any float.
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, static_cast<float>(v));
  return std::string(text, r.ptr);
}

// The files a run leaves, but its inputs.
std::map<std::string, std::string> Results(const ts::TempFolder& dir, const std::vector<std::string>& inputs) {
  // The stamp is taken out of every file, and both runs of a comparison go through this, so files
  // that differ only in their creation time still compare equal.
  std::map<std::string, std::string> files = ts::WithoutCreatedStamp(ts::FilesBelow(dir.path()));
  // Inputs are erased by their path below the folder. They differ between the two runs on purpose:
  // one has the columns, the other a split table and a positions file.
  for (const std::string& name : inputs) files.erase(name);
  return files;
}

void ExpectSameFiles(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& want) {
  // The counts are checked first, so an extra or missing file fails at once. Using == inside
  // EXPECT_TRUE reports a short "differs" instead of printing both files whole.
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, bytes] : want) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(got.contains(name));
    EXPECT_TRUE(got.at(name) == bytes) << "differs";
  }
}

// The golden fixture's table without its longitude, latitude and elev_mean columns, and those
// columns as a plain positions table (named in other letter cases, comma-separated).
struct SplitTable {
  std::string table, positions;
};
// Both runs read the same fixture rows, so the two halves together hold exactly the golden table's
// values.
SplitTable SplitGolden() {
  const auto rows = ts::WordsOfLines(ts::ReadFile(fs::path(FIXTURES_DIR) / "bsn_golden/data/GeoData.txt"));
  SplitTable out;
  std::vector<std::vector<std::string>> kept;
  // The header is deliberately in other letter cases (SUBID, Elev). The runs below pass "ELEV" or
  // "elev" and still match it, which shows that field names match without regard to case.
  out.positions = "SUBID,X,Y,Elev\n";
  for (const auto& row : rows) {
    std::vector<std::string> k = row;
    // Indices 3 to 5 are erased from every row, the header included. This holds only while the
    // fixture keeps longitude, latitude and elev_mean in its fourth to sixth columns.
    k.erase(k.begin() + 3, k.begin() + 6);  // longitude, latitude, elev_mean
    kept.push_back(k);
    // The header is skipped by address. row is unchanged because k is a copy, so row[3..5] are
    // still the removed values.
    if (&row != &rows.front()) out.positions += row[0] + "," + row[3] + "," + row[4] + "," + row[5] + "\n";
  }
  out.table = ts::TabSeparated(kept);
  return out;
}

// Given as options, the answers leave the run nothing to ask, which is why every run here passes
// an empty standard input.
const std::vector<std::string> kAnswers = {"--outlet", "auto", "--wetland", "1"};

// args is taken by value, so the caller's vector, such as kAnswers, is never changed.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(PositionsRun, PlainTableGivesTheFilesOfTheTableWithTheColumns) {
  ts::TempFolder with_columns;
  with_columns.CopyFixture("bsn_golden");
  // The reference run uses the untouched golden table, whose columns hold the positions
  // themselves.
  const ts::RunResult reference = ts::RunProgram(MAKE_MOLA_BSN_EXE, with_columns.path(), "", kAnswers);
  ASSERT_EQ(reference.exit_code, 0) << reference.out;

  ts::TempFolder from_positions;
  from_positions.CopyFixture("bsn_golden");
  const SplitTable split = SplitGolden();
  from_positions.Write("data/GeoData.txt", split.table);
  from_positions.Write("positions.csv", split.positions);
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, from_positions.path(), "",
                                         With(kAnswers, {"--positions", "positions.csv", "--elevation-field", "ELEV"}));
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Positions from positions.csv (subid column SUBID, x and y in the map grid's system, elevation Elev)"),
            std::string::npos)
      << r.out;
  ExpectSameFiles(Results(from_positions, {"data/GeoData.txt", "positions.csv"}), Results(with_columns, {"data/GeoData.txt"}));

  // Without --elevation-field the table needs its elev_mean column.
  const ts::RunResult no_elevation =
      ts::RunProgram(MAKE_MOLA_BSN_EXE, from_positions.path(), "", With(kAnswers, {"--positions", "positions.csv"}));
  // A missing column is a failure of the run (exit 1), unlike an option error, which exits 2 as
  // FieldOptionsNeedPositions checks.
  EXPECT_EQ(no_elevation.exit_code, 1);
  EXPECT_NE(no_elevation.out.find("no column \"elev_mean\""), std::string::npos) << no_elevation.out;
}

TEST(PositionsRun, ASubbasinOfTheBasinMissingStopsNamingItAndTheFieldThatHoldsThem) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  const SplitTable split = SplitGolden();
  dir.Write("data/GeoData.txt", split.table);
  // Subbasin 105 (in the basin) has only a new_id; 201 and 301 (outside it) have none at all.
  std::string positions = "subid x y elev new_id\n";
  std::istringstream lines(split.positions);
  std::string line;
  // Drops the comma-separated header; the new space-separated header is already in positions.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    for (char& c : line)
      if (c == ',') c = ' ';
    // Commas were made spaces just above, so the subid ends at the first space.
    const std::string subid = line.substr(0, line.find(' '));
    // 201 and 301 lie outside the basin, so leaving them out must not stop the run; only subbasins
    // of the basin are required.
    if (subid == "201" || subid == "301") continue;
    // For example "105,x,y,e" becomes "0 x y e 105". Only new_id still holds 105, while every
    // other line repeats its subid in both columns.
    positions += (subid == "105" ? "0" : subid) + line.substr(line.find(' ')) + " " + subid + "\n";
  }
  dir.Write("positions.txt", positions);
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "",
                                         With(kAnswers, {"--positions", "positions.txt", "--elevation-field", "elev"}));
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("1 subbasin of the basin (of 7) have no line in the positions table by its column \"subid\": "
                       "subid 105 (row 6)"),
            std::string::npos)
      << r.out;
  // The run looks through the other columns for one that holds every basin subid, and new_id is
  // the only such column here.
  EXPECT_NE(r.out.find("the column \"new_id\" holds every subid of the basin: name it with --subid-field new_id"),
            std::string::npos)
      << r.out;
  // Stopping before any output is written leaves no new_GeoData.txt behind.
  EXPECT_FALSE(dir.Exists("basin/new_GeoData.txt"));

  // Named so, every subbasin of the basin has its line; the line of subid 0 warns.
  const ts::RunResult named =
      ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "",
                     With(kAnswers, {"--positions", "positions.txt", "--elevation-field", "elev", "--subid-field", "NEW_ID"}));
  EXPECT_EQ(named.exit_code, 0) << named.out;
  EXPECT_TRUE(ts::LinesStartingWith(ts::SplitLines(named.out), "Warning: line").empty()) << named.out;
}

TEST(PositionsRun, UnmatchedAndRepeatedFeaturesWarnAndStrictStops) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  const SplitTable split = SplitGolden();
  dir.Write("data/GeoData.txt", split.table);
  dir.Write("positions.csv", split.positions + "999,0,0,0\n998,0,0,0\n101,-98.95,49.05,1\n");
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "",
                                         With(kAnswers, {"--positions", "positions.csv", "--elevation-field", "elev"}));
  EXPECT_EQ(r.exit_code, 0) << r.out;
  const auto warnings = ts::LinesStartingWith(ts::SplitLines(r.out), "Warning: line");
  // Each kind of warning is printed once with its total, so 998 and the count "2 lines" share the
  // single line of 999.
  ASSERT_EQ(warnings.size(), 2u) << r.out;
  EXPECT_NE(warnings[0].find("line 11 of positions.csv: subid 999 is in no row of data\\GeoData.txt (in all, 2 lines "
                             "whose subids no row holds)"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("line 13 of positions.csv: subid 101 is also the subid of line 2 (in all, 1 line repeats"),
            std::string::npos)
      << warnings[1];
  // The first line of a subid gives its position: the files are those of the table's columns.
  ts::TempFolder with_columns;
  with_columns.CopyFixture("bsn_golden");
  // Same files as the plain table: the repeated 101 line is ignored and the first line's position
  // is kept.
  ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, with_columns.path(), "", kAnswers).exit_code, 0);
  ExpectSameFiles(Results(dir, {"data/GeoData.txt", "positions.csv"}), Results(with_columns, {"data/GeoData.txt"}));

  // This run is the same as the one above, in the same folder, except for --strict. The two
  // warnings now end it with exit 1.
  const ts::RunResult strict = ts::RunProgram(
      MAKE_MOLA_BSN_EXE, dir.path(), "",
      With(kAnswers, {"--positions", "positions.csv", "--elevation-field", "elev", "--strict"}));
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_NE(strict.out.find("Program aborted in bsn: warning under --strict"), std::string::npos) << strict.out;
}

TEST(PositionsRun, TheLayerWinsOverTheTablesColumnsAndMovedCellsAreCounted) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  const SplitTable split = SplitGolden();
  // Subbasin 104 lies one cell east in the layer (-99.25 for -99.35), 103 in the same cell.
  std::string positions = split.positions;
  // The replaced length is exactly the 10 characters of "104,-99.35". The text must occur in the
  // split positions, or find returns npos and replace throws.
  positions.replace(positions.find("104,-99.35"), 10, "104,-99.25");
  // -99.71 stays in 103's cell, so the count in the warning is 1, covering 104 only.
  positions.replace(positions.find("103,-99.75"), 10, "103,-99.71");
  dir.Write("positions.csv", positions);
  // There is no --elevation-field, so elevations still come from the table's elev_mean; only the
  // positions come from the layer.
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", With(kAnswers, {"--positions", "positions.csv"}));
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Warning: data\\GeoData.txt: subbasin 104 (row 5) has the longitude -99.35 and latitude 49.75 "
                       "in the table, -99.25 and 49.75 in the positions table of positions.csv, in another cell of the "
                       "map grid (in all, 1 subbasin of the basin"),
            std::string::npos)
      << r.out;

  ts::TempFolder pasted;
  pasted.CopyFixture("bsn_golden");
  std::string table = ts::ReadFile(fs::path(FIXTURES_DIR) / "bsn_golden/data/GeoData.txt");
  // The first occurrence of each number in the table is replaced, which assumes it is the value in
  // the row of 104 or 103 respectively. The pasted table then holds the layer's values, and both
  // runs must write the same files.
  table.replace(table.find("-99.35"), 6, "-99.25");
  table.replace(table.find("-99.75"), 6, "-99.71");
  pasted.Write("data/GeoData.txt", table);
  ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, pasted.path(), "", kAnswers).exit_code, 0);
  ExpectSameFiles(Results(dir, {"data/GeoData.txt", "positions.csv"}), Results(pasted, {"data/GeoData.txt"}));
}

TEST(PositionsRun, FieldOptionsNeedPositions) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  for (const char* option : {"--subid-field", "--elevation-field"}) {
    const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", With(kAnswers, {option, "X"}));
    // Exit 2 marks a usage error, separate from the exit 1 of a failed run.
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_NE(r.out.find("--positions"), std::string::npos) << r.out;
  }
}

// The public demo basin, as published: the table, the precipitation and the GIS layers, with a
// map grid and class mapping of this project's making (tests/fixtures/demo_basin_setup).
class DemoBasin : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = fs::path(DEMO_BASIN_DIR);
    std::error_code ec;
    // The test is skipped, not failed, when the demo basin is absent or the build cannot read GIS
    // layers.
    if (!fs::exists(demo_ / "GeoData.txt", ec)) GTEST_SKIP() << "no demo basin at " << demo_;
    if (!gis::GisLayersBuiltIn()) GTEST_SKIP() << "built without GDAL";
  }
  // Both folders of a comparison are prepared alike, so the table is the only difference.
  void Prepare(const ts::TempFolder& dir, const std::string& table) const {
    dir.CopyFixture("demo_basin_setup");
    dir.MakeDir("data");
    dir.MakeDir("debug");
    dir.MakeDir("raing");
    dir.Write("data/GeoData.txt", table);
    fs::copy_file(demo_ / "Pobs.txt", dir / "data/Pobs.txt");
  }
  std::string Layer(const char* name) const { return mola::PathText(demo_ / name); }
  // The demo table with the layer's positions and elevations pasted in as three more columns.
  std::string Pasted(const char* layer) const {
    // The same fields the runs name, SUBID2016 and MEDHOJD, are read in longitude and latitude on
    // WGS84, so the pasted columns are in the table's system.
    const gis::Positions p = gis::ReadPositions(gis::ParseLayerSource(Layer(layer)), {"SUBID2016", "MEDHOJD"},
                                                gis::MapSystem{"LATLONG", "WGS84", ""});
    auto rows = ts::WordsOfLines(ts::ReadFile(demo_ / "GeoData.txt"));
    rows[0].insert(rows[0].end(), {"LONGITUDE", "LATITUDE", "ELEV_MEAN"});
    for (std::size_t i = 1; i < rows.size(); ++i) {
      // PositionsOf gives the index of the subid's position, or a negative number when the layer
      // lacks it. Such a row gets an expectation failure and no columns.
      const int64_t at = gis::PositionsOf(p, {std::stoi(rows[i][0])})[0];
      EXPECT_GE(at, 0) << rows[i][0];
      if (at < 0) continue;
      const gis::Position& q = p.positions[static_cast<std::size_t>(at)];
      rows[i].insert(rows[i].end(), {FloatText(q.x), FloatText(q.y), FloatText(q.elevation)});
    }
    return ts::TabSeparated(rows);
  }
  fs::path demo_;
};

// --columns by-name is added to the answers used for the small basin.
const std::vector<std::string> kDemoAnswers = {"--columns", "by-name", "--outlet", "3587", "--wetland", "1"};

TEST_F(DemoBasin, ConvertsFromItsLayersAsFromATableWithThePositionsPastedIn) {
  for (const char* layer : {"Nytorp_centroids.gpkg", "Nytorp_map.gpkg"}) {
    SCOPED_TRACE(layer);
    ts::TempFolder from_layer;
    Prepare(from_layer, ts::ReadFile(demo_ / "GeoData.txt"));
    const ts::RunResult bsn = ts::RunProgram(
        MAKE_MOLA_BSN_EXE, from_layer.path(), "",
        With(kDemoAnswers, {"--positions", Layer(layer), "--subid-field", "SUBID2016", "--elevation-field", "MEDHOJD"}));
    ASSERT_EQ(bsn.exit_code, 0) << bsn.out;
    EXPECT_NE(bsn.out.find("Normal ending"), std::string::npos);
    // The layers are in SWEREF99 TM, so matching the pasted run also checks the transformation to
    // WGS 84.
    EXPECT_NE(bsn.out.find("transformed from SWEREF99 TM (EPSG:3006) to WGS 84 (EPSG:4326)"), std::string::npos)
        << bsn.out;
    const ts::RunResult pcp = ts::RunProgram(MOLA_QX_P_EXE, from_layer.path(), "", {"--no-trace"});
    ASSERT_EQ(pcp.exit_code, 0) << pcp.out;
    EXPECT_NE(pcp.out.find("MolaQX_pcp normal ending"), std::string::npos);

    ts::TempFolder pasted;
    Prepare(pasted, Pasted(layer));
    ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, pasted.path(), "", kDemoAnswers).exit_code, 0);
    ASSERT_EQ(ts::RunProgram(MOLA_QX_P_EXE, pasted.path(), "", {"--no-trace"}).exit_code, 0);
    ExpectSameFiles(Results(from_layer, {"data/GeoData.txt"}), Results(pasted, {"data/GeoData.txt"}));
  }
}

TEST_F(DemoBasin, ItsDefaultSubidFieldStopsNamingTheMissingSubbasinsAndSUBID2016) {
  ts::TempFolder dir;
  Prepare(dir, ts::ReadFile(demo_ / "GeoData.txt"));
  const ts::RunResult r =
      ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "",
                     With(kDemoAnswers, {"--positions", Layer("Nytorp_centroids.gpkg"), "--elevation-field", "MEDHOJD"}));
  EXPECT_EQ(r.exit_code, 1);
  // The default field SUBID misses 5 of the 25 subbasins; the message names the first of them by
  // row.
  EXPECT_NE(r.out.find("5 subbasins of the basin (of 25) have no feature in layer \"Nytorp_centroids\" by its field "
                       "\"SUBID\": subid 63804 (row 8)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("name one with --subid-field SUBID2016"), std::string::npos) << r.out;
  EXPECT_EQ(ts::LinesStartingWith(ts::SplitLines(r.out), "Warning: feature").size(), 2u) << r.out;  // subid 0, five times
}

// The rings of an SVG path "Mx yLx y...Z...".
std::vector<std::vector<std::pair<double, double>>> Rings(const std::string& d) {
  // The vector starts with one open ring, and each Z opens the next, so pop_back drops the empty
  // ring after the last Z. For example "M0 0L1 0L1 1Z" gives one ring of three points. A path that
  // does not end in Z would lose its last ring's points.
  std::vector<std::vector<std::pair<double, double>>> rings(1);
  const std::regex point("([MLZ])(?:(-?[0-9.]+) (-?[0-9.]+))?");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), point); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "Z")
      rings.emplace_back();
    else
      rings.back().emplace_back(std::stod((*it)[2]), std::stod((*it)[3]));
  }
  rings.pop_back();
  return rings;
}

// Whether (x, y) lies inside the rings (even-odd rule).
bool Inside(const std::vector<std::vector<std::pair<double, double>>>& rings, double x, double y) {
  bool inside = false;
  for (const auto& ring : rings)
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const auto [xi, yi] = ring[i];
      const auto [xj, yj] = ring[j];
      // An edge counts when it straddles y, half-open so a shared vertex counts once, and crosses
      // to the right of x. Straddling implies yi != yj, so the division is never by zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
  return inside;
}

// Whether a cell (left, top, side) and an outline overlap: a corner or the centre of the cell
// inside the outline, or a point of the outline inside the cell (a subbasin smaller than a cell).
bool Overlap(const std::vector<std::vector<std::pair<double, double>>>& rings, double left, double top, double side) {
  // SVG y grows downward, so top + side is the bottom edge. The centre and four corners are tried
  // in turn.
  for (const auto& [dx, dy] : {std::pair{0.5, 0.5}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}})
    if (Inside(rings, left + dx * side, top + dy * side)) return true;
  // A vertex inside the cell catches an outline wholly within the cell, where no sampled point of
  // the cell falls inside it.
  for (const auto& ring : rings)
    for (const auto& [x, y] : ring)
      if (x >= left && x <= left + side && y >= top && y <= top + side) return true;
  return false;
}

TEST_F(DemoBasin, DrawShedDrawsEveryGridsCellInsideItsSubbasinsOutline) {
  ts::TempFolder dir;
  Prepare(dir, ts::ReadFile(demo_ / "GeoData.txt"));
  ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "",
                           With(kDemoAnswers, {"--positions", Layer("Nytorp_map.gpkg"), "--subid-field", "SUBID2016",
                                               "--elevation-field", "MEDHOJD", "--no-trace"}))
                .exit_code,
            0);
  const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "",
                                         {"--subbasins", Layer("Nytorp_map.gpkg"), "--subid-field", "SUBID2016"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string svg = dir.Read("basin/new_GeoData.svg");
  std::map<std::string, std::string> outline;  // subid -> path
  // A later path with the same subid would replace the earlier one, so the 25 checked below are 25
  // distinct subids.
  const std::regex path("<path class=\"subbasin\" data-subid=\"([0-9]+)\" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it)
    outline[(*it)[1]] = (*it)[2];
  ASSERT_EQ(outline.size(), 25u);
  // Line n of localGeoData.txt describes grid n, so grid n's subbasin is the first word of
  // subset[n - 1].
  const auto subset = ts::WordsOfLines(dir.Read("basin/localGeoData.txt"));  // grid n is line n
  const std::regex cell("<rect class=\"grid\" data-grid=\"([0-9]+)\" x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\"");
  int cells = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cell); it != std::sregex_iterator(); ++it) {
    const std::size_t n = std::stoul((*it)[1]);
    // Numbers past the subset's lines belong to the outlet grid, which has no subbasin outline to
    // lie in.
    if (n > subset.size()) continue;  // the outlet grid
    const std::string& subid = subset[n - 1][0];
    EXPECT_TRUE(Overlap(Rings(outline[subid]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])))
        << "grid " << n << ", subbasin " << subid;
    ++cells;
  }
  // Every grid of the subset must be drawn: 25 cells are checked, as many as the outlines.
  EXPECT_EQ(cells, 25);
}

}  // namespace
