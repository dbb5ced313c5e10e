// The grid network of make_MOLA_bsn: map header, downstream search and its trace, grid
// positions, drainage areas, bankfull values, channel slopes and the grid size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bsn_stages.h"
#include "subbasin_rows.h"
#include "test_support.h"
#include "text/freeform.h"

namespace {

using bsn::BasinRun;
using ts::FillBasin;  // rows 1 to naa of the table in the basin

// Header used by most tests: origin at -100, 49 with 20 by 20 cells of 0.1 degrees, so positions
// are `trunc((value - origin) / 0.1) + 1`. The grid size of 1000 comes in under
// :NominalGridSize_AL, which still counts as :NominalGridSize because keywords match by prefix.
constexpr const char* kMap =
    ":Projection         LatLong\n"
    ":Ellipsoid          WGS84\n"
    ":xOrigin            -100.0\n"
    ":yOrigin              49.0\n"
    ":xCount                 20\n"
    ":yCount                 20\n"
    ":xDelta                0.1\n"
    ":yDelta                0.1\n"
    ":NominalGridSize_AL 1000.0\n"
    ":endHeader\n";

// A working folder with basin\ and debug\, the debug log open, and `map` as basin\milk.map.
struct Folder {
  // Owns the temporary working folder for the test's lifetime; the build reads and writes the
  // basin and debug subfolders inside it.
  ts::TempFolder dir;
  explicit Folder(const std::string& map = kMap) {
    dir.MakeDir("basin");
    dir.MakeDir("debug");
    // An empty map writes no milk.map at all; the missing-file case relies on this to reach
    // "cannot open".
    if (!map.empty()) dir.Write("basin/milk.map", map);
  }
};

// Builds the network with the console captured; closes the trace and the debug log.
std::vector<std::string> Build(BasinRun& run) {
  // The capture has to exist before the build starts, or the build's console lines are lost; it
  // collects until `lines()` is read at the end.
  ts::ConsoleCapture console;
  // The debug log is opened here, before the build, because the build writes each row's search
  // summary into it.
  run.debug.Create("debug\\make_MOLA_bsn.txt", mola::FileRole::Trace);
  bsn::BuildGridNetwork(run);
  // Closing both files flushes them, so the tests can read basin/junk_GeoData.txt and the debug
  // log afterwards.
  run.junk.Close();
  run.debug.Close();
  return console.lines();
}

// Element i of the result is NEXT(i + 1), covering rows 1 to naa only; the outlet grid and rows
// after the basin are left out.
std::vector<int32_t> Next(const BasinRun& run) {
  std::vector<int32_t> v;
  for (int32_t n = 1; n <= run.naa; ++n) v.push_back(run.NEXT(n));
  return v;
}

// Subids 10, 20 and 30 form a chain, and 30 drains to -999, so with naa = 3 the last row goes to
// grid 4. Areas of 1, 2 and 3 km² add up downstream to 1, 3 and 6.
TEST(GridNetwork, ChainOfThreeSubbasinsDrainsToTheOutletGrid) {
  Folder f;
  BasinRun run;
  FillBasin(run, {{10, 20, 1e6f}, {20, 30, 2e6f}, {30, -999, 3e6f}}, 3);
  const auto console = Build(run);

  EXPECT_EQ(Next(run), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(run.DRAREA(1), 1.0f);
  EXPECT_EQ(run.DRAREA(2), 3.0f);
  EXPECT_EQ(run.DRAREA(3), 6.0f);
  EXPECT_EQ(run.DRAREA(4), 6.0f);  // the outlet grid gathers the basin's area
  EXPECT_EQ(run.BANKFULL(1), 0.26666668f);
  EXPECT_EQ(run.BANKFULL(2), 0.6f);
  EXPECT_EQ(run.BANKFULL(3), 1.1f);
  for (int32_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(run.IAK(n), 1);
    EXPECT_EQ(run.ICHNL(n), 1);
    EXPECT_EQ(run.IREACH(n), 0);
    // FRAC is the area over the nominal grid size squared: 1e6 / 1000 / 1000 = 1.0 for row 1.
    EXPECT_EQ(run.FRAC(n), run.AREA(n) / 1000.0f / 1000.0f);
  }
  EXPECT_EQ(run.NPRINT, 1);

  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console[0], " 3 4");
  // For each n the trace has a header line, then one line per candidate k from n to naa. A match
  // adds `k-n+1 subid maindown` under its candidate line. A summary `n next subid maindown
  // naa-n+1` and ##### close each row.
  EXPECT_EQ(ts::WithLf(f.dir.Read("basin/junk_GeoData.txt")),
            " n = 1  i=  1\n"
            " n = 1  i=  1  k = 1\n"
            " n = 1  i=  1  k = 2\n"
            " 2 20 20\n"
            " n = 1  i=  1  k = 3\n"
            " 1 2 10 20 3\n"
            " #####\n"
            " n = 2  i=  2\n"
            " n = 2  i=  2  k = 2\n"
            " n = 2  i=  2  k = 3\n"
            " 2 30 30\n"
            " 2 3 20 30 2\n"
            " #####\n"
            " n = 3  i=  3\n"
            " n = 3  i=  3  k = 3\n"
            " 3 4 30 -999 1\n"
            " #####\n");
  // The debug log receives only the per-row summary lines of the trace.
  EXPECT_EQ(ts::WithLf(f.dir.Read("debug/make_MOLA_bsn.txt")), " 1 2 10 20 3\n 2 3 20 30 2\n 3 4 30 -999 1\n");
}

TEST(GridNetwork, DownstreamSearchResults) {
  struct Case {
    const char* what;
    std::vector<ts::SubbasinRow> rows;
    int32_t naa;
    std::vector<int32_t> next;
  };
  // Rows are {subid, receiving subid}. As in LiteralSearch, only rows n to naa are searched. A
  // later match overrides an earlier one. With a negative receiving subid, each non-matching
  // candidate resets the result to ngrids (naa + 1). With no result at all, the row drains to n +
  // 1.
  const Case cases[] = {
      {"receiving subid 0 is not found: next row", {{1, 0}, {2, -9999}}, 2, {2, 3}},
      {"receiving subid further up the table: next row", {{1, 2}, {2, 1}, {3, -999}}, 3, {2, 3, 4}},
      {"receiving subid only below naa: next row", {{1, 9}, {2, -999}, {9, 0}}, 2, {2, 3}},
      {"two rows carry the subid: the last one", {{1, 5}, {5, 7}, {5, 7}, {7, -999}}, 4, {3, 4, 4, 5}},
      {"drains into itself", {{1, 1}, {2, -999}}, 2, {1, 3}},
      {"a negative subid in the last row matches", {{1, -5}, {-5, -9999}}, 2, {2, 3}},
      {"a negative subid matching above the last row does not", {{1, -5}, {-5, 3}, {3, -999}}, 3, {4, 3, 4}},
      {"last row drains nowhere: the outlet grid", {{1, 2}, {2, 77}}, 2, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    BasinRun run;
    FillBasin(run, c.rows, c.naa);
    Build(run);
    EXPECT_EQ(Next(run), c.next);
  }
}

// Row 1 drains into itself, so its 2 km² is counted once as its own and once as received, giving
// 4. The channel runs from the grid to itself, so the fall is zero and the slope takes the floor
// of 0.001.
TEST(GridNetwork, SelfDrainingSubbasinDoublesItsAreaAndGetsTheLeastSlope) {
  Folder f;
  BasinRun run;
  FillBasin(run, {{1, 1, 2e6f, -99.95f, 49.05f, 500.0f, 1000.0f}, {2, -999, 1e6f, -99.95f, 49.05f, 100.0f, 1000.0f}}, 2);
  Build(run);
  EXPECT_EQ(run.NEXT(1), 1);
  EXPECT_EQ(run.DRAREA(1), 4.0f);
  EXPECT_EQ(run.CHA_SLOPE(1), 0.001f);
}

// The downstream search as a plain double loop, with its trace.
std::string LiteralSearch(const BasinRun& run, std::vector<int32_t>& next) {
  std::string trace;
  next.assign(static_cast<std::size_t>(run.naa), 0);
  for (int32_t n = 1; n <= run.naa; ++n) {
    int32_t nx = 0;
    trace += mola::FreeLine("n =", n, " i= ", n) + "\n";
    for (int32_t k = n; k <= run.naa; ++k) {
      trace += mola::FreeLine("n =", n, " i= ", n, " k =", k) + "\n";
      // No break after a match: the scan continues, so the last matching k wins.
      if (run.SUBID(k) == run.MAINDOWN(n)) {
        trace += mola::FreeLine(k - n + 1, run.SUBID(k), run.MAINDOWN(n)) + "\n";
        nx = k;
      } else if (run.MAINDOWN(n) < 0) {
        // With a negative receiving subid, any later non-matching k sets the result back to
        // ngrids. In {1,-5},{-5,3},{3,-999}, row 1 matches at k = 2 but ends at 4 because k = 3
        // does not match.
        nx = run.ngrids;
      }
    }
    // No match and a non-negative receiving subid: the row drains into the next row, including a
    // receiving subid of 0.
    if (nx == 0) nx = n + 1;
    next[static_cast<std::size_t>(n - 1)] = nx;
    trace += mola::FreeLine(n, nx, run.SUBID(n), run.MAINDOWN(n), run.naa - n + 1) + "\n";
    trace += mola::FreeLine("#####") + "\n";
  }
  return trace;
}

TEST(GridNetwork, IndexedSearchAgreesWithTheLiteralDoubleLoop) {
  // A fixed seed keeps every round's table the same from run to run.
  std::mt19937 rng(12345);
  // The last round: 150 subbasins all in the basin, a trace of 11,325 candidate lines whose
  // k runs past 9 and 99.
  for (int round = 0; round <= 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool long_trace = round == 40;
    // Few distinct subids, so that duplicates, self-draining rows, negative subids and
    // receiving subids above the row all occur.
    const int32_t nlines = long_trace ? 150 : 1 + static_cast<int32_t>(rng() % 30);
    // naa is drawn from 1 to nlines, so most rounds leave table rows after the basin, which the
    // search must not reach.
    const int32_t naa = long_trace ? nlines : 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(nlines));
    Folder f;
    BasinRun run;
    FillBasin(run, ts::TangledTable(rng, nlines, -4, 12, 17), naa);
    Build(run);
    std::vector<int32_t> expected_next;
    // The reference runs on the table after the build, so both searches see the same SUBID and
    // MAINDOWN values.
    const std::string expected_trace = LiteralSearch(run, expected_next);
    EXPECT_EQ(Next(run), expected_next);
    EXPECT_EQ(ts::WithLf(f.dir.Read("basin/junk_GeoData.txt")), expected_trace);
  }
}

TEST(GridNetwork, ChannelSlopes) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float elv_up, elv_down, len_up, len_down;
    float slope;
  };
  // The fall is divided by the mean of the two river lengths: (500 - 400) / ((1000 + 3000) / 2) =
  // 0.05. A tiny fall of 0.01 over 5000 gives 2e-6, which is raised to 0.001, as are zero and
  // rising falls. 0 / 0 yields NaN, which the floor leaves in place.
  const Case cases[] = {
      {"falling channel", 500.0f, 400.0f, 1000.0f, 3000.0f, 0.05f},
      {"level channel", 400.0f, 400.0f, 1000.0f, 3000.0f, 0.001f},
      {"downstream grid higher", 400.0f, 500.0f, 1000.0f, 3000.0f, 0.001f},
      {"tiny fall", 100.0f, 99.99f, 5000.0f, 5000.0f, 0.001f},
      {"two zero river lengths", 500.0f, 500.0f, 0.0f, 0.0f, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    BasinRun run;
    // Row 3 after the basin is the spare row ngrids; only row 1's slope toward row 2 is checked.
    FillBasin(run,
              {{1, 2, 1e6f, -99.95f, 49.05f, c.elv_up, c.len_up},
               {2, -999, 1e6f, -99.95f, 49.05f, c.elv_down, c.len_down},
               {3, 0}},
              2);
    Build(run);
    if (std::isnan(c.slope))
      EXPECT_TRUE(std::isnan(run.CHA_SLOPE(1))) << run.CHA_SLOPE(1);
    else
      EXPECT_EQ(run.CHA_SLOPE(1), c.slope);
  }
}

TEST(GridNetwork, GridDrainingIntoTheOutletGridUsesRowNgrids) {
  // Row ngrids is the table row after the basin: its elevation and river length count.
  {
    Folder f;
    BasinRun run;
    // With naa = 1, row 2 is row ngrids. Row 1 drains to it and uses its elevation and length:
    // (500 - 400) / 2000 = 0.05.
    FillBasin(run, {{1, -999, 1e6f, -99.95f, 49.05f, 500.0f, 1000.0f}, {2, 0, 1e6f, -99.95f, 49.05f, 400.0f, 3000.0f}}, 1);
    Build(run);
    EXPECT_EQ(run.NEXT(1), 2);
    EXPECT_EQ(run.CHA_SLOPE(1), 0.05f);
  }
  // Every table row in the basin: the grid takes its own values, which gives the least slope.
  {
    Folder f;
    BasinRun run;
    // With naa equal to the row count, the outlet grid's row lies past the table. Row 2 then pairs
    // with itself, so the fall is zero and the slope is 0.001.
    FillBasin(run, {{1, 2, 1e6f, -99.95f, 49.05f, 500.0f, 1000.0f}, {2, -999, 1e6f, -99.95f, 49.05f, 400.0f, 3000.0f}}, 2);
    run.ELV(3) = -1000.0f;  // the spare row is not looked at
    Build(run);
    EXPECT_EQ(run.NEXT(2), 3);
    EXPECT_EQ(run.CHA_SLOPE(2), 0.001f);
  }
}

TEST(GridNetwork, GridPositionsTruncateTowardZero) {
  struct Case {
    float lon, lat;
    int32_t col, row;
  };
  // Truncation toward zero before adding 1. At -100.05 the offset is -0.5 cells, which truncates
  // to 0, giving column 1. At -100.15 the offset is -1.5, which truncates to -1, giving column 0.
  // At -98.05 the offset is 19.5 cells, giving column 20.
  const Case cases[] = {
      {-99.95f, 49.05f, 1, 1},
      {-100.05f, 48.95f, 1, 1},  // up to one spacing before the origin still lands in 1
      {-99.85f, 49.15f, 2, 2},
      {-98.05f, 50.95f, 20, 20},
      {-100.15f, 48.85f, 0, 0},
  };
  Folder f;
  BasinRun run;
  std::vector<ts::SubbasinRow> rows;
  int32_t id = 1;
  for (const Case& c : cases) rows.push_back({id++, 0, 1e6f, c.lon, c.lat});
  rows.push_back({99, 0, 1e6f, -99.75f, 49.35f});  // after the basin: placed as well
  FillBasin(run, rows, static_cast<int32_t>(std::size(cases)));
  Build(run);
  for (int32_t n = 1; n <= run.naa; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(run.XXX(n), cases[n - 1].col);
    EXPECT_EQ(run.YYY(n), cases[n - 1].row);
  }
  // Row 99 is placed from its own position: (-99.75 + 100) / 0.1 = 2.5, giving column 3, and
  // (49.35 - 49) / 0.1 = 3.5, giving row 4.
  EXPECT_EQ(run.XXX(run.nlines), 3);
  EXPECT_EQ(run.YYY(run.nlines), 4);
}

TEST(GridNetwork, GridSizeAtTheMiddleLatitudeAndDebugGridNumber) {
  Folder f(
      ":xOrigin -100\n:yOrigin 49.0\n:xCount 20\n:yCount 20\n:xDelta 0.1\n:yDelta 0.1\n"
      ":NominalGridSize 2000\n:DebugGridNo 99\n:endHeader\n");
  BasinRun run;
  std::vector<ts::SubbasinRow> rows(7);
  for (int32_t i = 0; i < 7; ++i) rows[static_cast<std::size_t>(i)] = {i + 1, i + 2, 8e6f};
  FillBasin(run, rows, 7);
  Build(run);
  EXPECT_NEAR(run.AL, 8930.4f, 0.05f);
  // 8e6 / 2000 / 2000 = 2.0, which shows that FRAC used the header's 2000 and not the later AL.
  EXPECT_EQ(run.FRAC(1), 2.0f);  // with the header's size, before it is replaced
  EXPECT_EQ(run.NPRINT, 3);
}

// The grid size is float arithmetic throughout: double intermediates give 8966.97852 for the
// second row, which still prints as 8966.979 in the table, so the value is compared whole.
TEST(GridNetwork, GridSizeIsExactSinglePrecision) {
  struct Case {
    const char* map;
    float al;
  };
  // The middle latitude halves yCount with integer division, so 12 and 13 rows both centre on 49 +
  // 6 × 0.1 and give the same size.
  const Case cases[] = {
      {":yOrigin 49\n:yCount 20\n:xDelta 0.1\n:yDelta 0.1\n", 8930.43066f},
      {":yOrigin 49\n:yCount 12\n:xDelta 0.1\n:yDelta 0.1\n", 8966.97949f},
      {":yOrigin 49\n:yCount 13\n:xDelta 0.1\n:yDelta 0.1\n", 8966.97949f},  // half the rows, truncated
      {":yOrigin 49.3\n:yCount 7\n:xDelta 0.0833333\n:yDelta 0.0833333\n", 7476.26465f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    Folder f(std::string(c.map) + ":xOrigin -100\n:xCount 20\n:NominalGridSize 1000\n:endHeader\n");
    BasinRun run;
    FillBasin(run, {{1, -999}}, 1);
    Build(run);
    // Exact equality is intended: any double-precision step would change the last bits.
    EXPECT_EQ(run.AL, c.al);
  }
}

// Header reading: which lines end it and which keywords fill what.
TEST(MapHeader, EndOfHeaderIsExactlyEndHeaderOrendHeader) {
  const std::string body = ":xOrigin 1\n:yOrigin 2\n:xCount 3\n:yCount 4\n:xDelta 1\n:yDelta 1\n:NominalGridSize 1\n";
  struct Case {
    const char* end;
    bool ends;
  };
  // The end marker is matched with exact case and no leading blank, and words after it are
  // allowed. A line that does not end the header is skipped, so the later ":xCount 77" is read and
  // replaces 3.
  const Case cases[] = {
      {":endHeader", true}, {":EndHeader", true}, {":EndHeader extra words", true},
      {":endheader", false}, {":ENDHEADER", false}, {":Endheader", false}, {" :endHeader", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    Folder f(body + c.end + "\n:xCount 77\n");
    BasinRun run;
    FillBasin(run, {{1, -999}}, 1);
    Build(run);
    EXPECT_EQ(run.XCOUNT, c.ends ? 3 : 77);
  }
}

TEST(MapHeader, KeywordsMatchByPrefixAndTheLastValueWins) {
  // The leading-blank xOrigin is not a keyword, so 450000 stands. ":xCount," still gives 30, and
  // ":Datum1" fills ELLIPSOID.
  Folder f(
      "# a comment line\n"
      "\n"
      ":Projection   UTM\n"
      ":CoordSys     Cartesian\n"
      ":Datum1       NAD83,,\n"
      " :xOrigin     999\n"           // leading blank: not a keyword line
      ":xOrigin      450000\n"
      ":yOrigin      5400000.5\n"
      ":xCount,      30\n"
      ":yCount       40\n"
      ":xDelta       1000\n"
      ":yDelta       500\n"
      ":NominalGridSize_AL   2500\n"
      ":NumRiverClasses      4\n"
      ":ContourInterval      2.5\n"
      ":ImperviousArea       0.25\n"
      ":ClassCount           9\n"
      ":ElevConversion       1.5\n"
      ":Zone                 ABCDEFGHIJKLM\n"
      ":Unknown              junk text\n"
      ":endHeader\n");
  BasinRun run;
  FillBasin(run, {{1, -999}}, 1);
  Build(run);
  // Text fields hold exactly 10 characters: short values are padded with blanks, "NAD83,," stops
  // at the comma, and the 13-letter zone is cut to 10.
  EXPECT_EQ(run.PROJECTION.view(), "UTM       ");
  EXPECT_EQ(run.ELLIPSOID.view(), "NAD83     ");
  EXPECT_EQ(run.ZONE.view(), "ABCDEFGHIJ");
  EXPECT_EQ(run.XORIGIN, 450000.0f);
  EXPECT_EQ(run.YORIGIN, 5400000.5f);
  EXPECT_EQ(run.XCOUNT, 30);
  EXPECT_EQ(run.YCOUNT, 40);
  EXPECT_EQ(run.XDELTA, 1000.0f);
  EXPECT_EQ(run.YDELTA, 500.0f);
  EXPECT_EQ(run.NRVR, 4);
  EXPECT_EQ(run.CINTV, 2.5f);
  EXPECT_EQ(run.AIMPR, 0.25f);
  EXPECT_EQ(run.II, 9);
  EXPECT_EQ(run.ELVCONV, 1.5f);
  // The grid size from :NominalGridSize_AL (2500) is the one FRAC divides by.
  EXPECT_EQ(run.FRAC(1), 1e6f / 2500.0f / 2500.0f);
}

TEST(MapHeader, OnlyTheFirst80ColumnsAreRead) {
  const std::string rest = ":yOrigin 49\n:xCount 20\n:yCount 20\n:xDelta 0.1\n:yDelta 0.1\n:NominalGridSize 1\n:endHeader\n";
  {
    // The value runs past column 80: its last digit is not read.
    Folder f(":xOrigin" + std::string(66, ' ') + "-100.05\n" + rest);
    BasinRun run;
    FillBasin(run, {{1, -999}}, 1);
    Build(run);
    EXPECT_EQ(run.XORIGIN, -100.0f);
  }
  {
    // The value starts after column 80: the keyword line has no value.
    Folder f(":xOrigin" + std::string(72, ' ') + "-100.0\n" + rest);
    BasinRun run;
    FillBasin(run, {{1, -999}}, 1);
    ts::ConsoleCapture console;
    // ExpectStop runs the build expecting it to stop; `lines` holds the messages written before
    // the stop.
    const auto stop = ts::ExpectStop([&] { bsn::BuildGridNetwork(run); });
    EXPECT_EQ(stop.lines, std::vector<std::string>{"read error in basin\\milk.map line 1: no value after :xOrigin"});
  }
}

TEST(MapHeader, UnreadableValuesStopWithAReadError) {
  const std::string rest = ":yOrigin 49\n:xCount 20\n:yCount 20\n:xDelta 0.1\n:yDelta 0.1\n:NominalGridSize 1\n:endHeader\n";
  // A missing value, letters, a fraction for an integer count and a quoted string each stop the
  // build with "read error" before the trace file exists.
  const char* bad[] = {":xOrigin\n", ":xOrigin abc\n", ":xCount 1.5\n", ":xOrigin 'quoted'\n"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Folder f(line + rest);
    BasinRun run;
    FillBasin(run, {{1, -999}}, 1);
    ts::ConsoleCapture console;
    const auto stop = ts::ExpectStop([&] { bsn::BuildGridNetwork(run); });
    EXPECT_EQ(stop.text, "read error");
    EXPECT_NE(stop.all().find("basin\\milk.map line 1"), std::string::npos) << stop.all();
    EXPECT_FALSE(f.dir.Exists("basin/junk_GeoData.txt"));
  }
}

TEST(MapHeader, MissingFileOrKeywordStopsBeforeTheTrace) {
  const char* keys[] = {":xOrigin", ":yOrigin", ":xDelta", ":yDelta", ":xCount", ":yCount", ":NominalGridSize"};
  const std::string full = ":xOrigin 1\n:yOrigin 2\n:xDelta 1\n:yDelta 1\n:xCount 3\n:yCount 4\n:NominalGridSize 1\n";
  // Each required keyword is removed in turn. Each key prefixes only its own line, so exactly one
  // line drops per round.
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    std::string map;
    for (const auto& line : ts::SplitLines(full))
      if (!line.starts_with(key)) map += line + "\n";
    Folder f(map + ":endHeader\n");
    BasinRun run;
    FillBasin(run, {{1, -999}}, 1);
    ts::ConsoleCapture console;
    const auto stop = ts::ExpectStop([&] { bsn::BuildGridNetwork(run); });
    ASSERT_EQ(stop.lines.size(), 1u) << stop.all();
    EXPECT_EQ(stop.lines[0], std::string("the header of basin\\milk.map has no ") + key + " line");
    EXPECT_EQ(stop.text, "unusable input");
    EXPECT_FALSE(f.dir.Exists("basin/junk_GeoData.txt"));
  }

  // An empty map means milk.map is never written, so the build stops on opening the file.
  Folder f("");
  BasinRun run;
  FillBasin(run, {{1, -999}}, 1);
  ts::ConsoleCapture console;
  const auto stop = ts::ExpectStop([&] { bsn::BuildGridNetwork(run); });
  EXPECT_EQ(stop.lines[0], "cannot open basin\\milk.map: the file does not exist");
  EXPECT_EQ(stop.text, "cannot open input");
  EXPECT_FALSE(f.dir.Exists("basin/junk_GeoData.txt"));
  EXPECT_FALSE(f.dir.Exists("basin/milk.map"));
}

TEST(MapHeader, ZeroSpacingAndGridSizeAreReportedAndCarriedThrough) {
  // :xDelta 0 makes every column position infinite, and a grid size of 0 makes FRAC = 1e6 / 0 / 0,
  // which is infinite. The build warns about both, then carries on.
  Folder f(":xOrigin -100\n:yOrigin 49\n:xCount 20\n:yCount 20\n:xDelta 0\n:yDelta 0.1\n:NominalGridSize 0\n:endHeader\n");
  BasinRun run;
  FillBasin(run, {{1, -999}}, 1);
  const auto console = Build(run);
  EXPECT_EQ(ts::LinesStartingWith(console, "Warning: ").size(), 2u);
  EXPECT_EQ(console[0], "Warning: XDELTA (:xDelta) = 0 in basin\\milk.map - grid columns are undefined");
  EXPECT_EQ(run.XXX(1), std::numeric_limits<int32_t>::min() + 1);  // infinity has no column
  // yDelta is still 0.1, so the row position stays normal: 49.05 gives row 1.
  EXPECT_EQ(run.YYY(1), 1);
  EXPECT_TRUE(std::isinf(run.FRAC(1)));
  EXPECT_EQ(run.AL, 0.0f);
}

}  // namespace
