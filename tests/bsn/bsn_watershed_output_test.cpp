// The outputs of make_MOLA_bsn's last stages: the watershed table basin\new_GeoData.txt and
// the templates basin\qxo_spec.new and basin\new.pdl.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "bsn_stages.h"
#include "subbasin_rows.h"
#include "test_support.h"
#include "text/console.h"

namespace {

using bsn::BasinRun;

// Quiet NaN given as grid 2's channel slope; the expected table prints it as "NaN" in the
// cha_slope column.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One in-basin grid as Fill takes it: next, row and col go to NEXT, YYY and XXX; area, elv, rivlen
// and slope reach the run only through a SubbasinRow handed to ts::FillBasin; classes must hold at
// least as many fractions as the outlet list, since Fill indexes it by every class.
struct Grid {
  int32_t next, row, col;
  float drarea, bankfull, cha_slope, elv, rivlen, slope, area;
  std::vector<float> classes;
};

// A run of `grids.size()` in-basin grids, four classes, and the outlet grid's fractions.
void Fill(BasinRun& run, const std::vector<Grid>& grids, const std::vector<float>& outlet_classes) {
  // Fixed header values, so the first test's header lines can be spelled out; tests that need
  // another projection or origin overwrite these after Fill.
  run.PROJECTION = "LatLong";
  run.ELLIPSOID = "WGS84";
  run.XORIGIN = -98.5f;
  run.YORIGIN = 49.0f;
  run.XCOUNT = 20;
  run.YCOUNT = 12;
  run.XDELTA = 0.1f;
  run.YDELTA = 0.1f;
  run.AL = 8930.41f;
  // One SubbasinRow per grid, in order. FillBasin gets the grid count, and naa and ngrids are read
  // only after it. With three grids the first test's table shows 3 grids in the basin and 4 in
  // all, the extra one being the outlet at index ngrids.
  std::vector<ts::SubbasinRow> rows;
  for (const Grid& g : grids) {
    ts::SubbasinRow& r = rows.emplace_back();
    r.area = g.area;
    r.elv = g.elv;
    r.rivlen = g.rivlen;
    r.slope = g.slope;
  }
  ts::FillBasin(run, rows, static_cast<int32_t>(grids.size()));
  // Integer halving: three grids give 3 / 2 = 1, the ":DebugGridNo 1" of the first test; an empty
  // basin gives 0.
  run.NPRINT = run.naa / 2;
  // The class count comes from the outlet's list, so every grid's classes vector must be at least
  // this long.
  run.classcount = static_cast<int32_t>(outlet_classes.size());
  // Zero-filled, ngrids rows by classcount columns. Rows 1 to naa are filled from grids and row
  // ngrids from the outlet list.
  run.CLASS_COMB.assign(run.ngrids, run.classcount, 0.0f);
  // Names start empty; only the first test gives them text.
  run.CLASSNAME.assign(run.classcount, mola::FixedText<16>());
  // Run arrays are 1-based: grid n is grids[n - 1].
  for (int32_t n = 1; n <= run.naa; ++n) {
    const Grid& g = grids[static_cast<std::size_t>(n - 1)];
    run.NEXT(n) = g.next;
    run.YYY(n) = g.row;
    run.XXX(n) = g.col;
    run.DRAREA(n) = g.drarea;
    run.BANKFULL(n) = g.bankfull;
    run.CHA_SLOPE(n) = g.cha_slope;
    // Set for in-basin grids only. The outlet row is never set here, and the expected table shows
    // 0 in its iak and chnl columns.
    run.IAK(n) = 1;
    run.ICHNL(n) = 1;
    run.IREACH(n) = 0;
    for (int32_t c = 1; c <= run.classcount; ++c) run.CLASS_COMB(n, c) = g.classes[static_cast<std::size_t>(c - 1)];
  }
  // The outlet fractions fill the last row, shown in the first test's last line as 0.000 0.500
  // 0.000 0.125.
  for (int32_t c = 1; c <= run.classcount; ++c)
    run.CLASS_COMB(run.ngrids, c) = outlet_classes[static_cast<std::size_t>(c - 1)];
}

struct Folder {
  ts::TempFolder dir;
  Folder() { dir.MakeDir("basin"); }
};

// The capture covers only WriteWatershedTable, so the returned console lines are the writer's
// alone. The table is then read back and split into lines.
std::vector<std::string> WriteTable(const Folder& f, BasinRun& run, std::vector<std::string>* console = nullptr) {
  ts::ConsoleCapture capture;
  bsn::WriteWatershedTable(run);
  if (console) *console = capture.lines();
  return ts::SplitLines(f.dir.Read("basin/new_GeoData.txt"));
}

// Each grid tests an edge: 1234.6 is rounded to "1235.", a NaN slope is printed, -0.0004 becomes
// "-0.000", an area of 1e13 overflows its field and an elevation is negative.
TEST(WatershedTable, WholeFileOfASmallBasin) {
  Folder f;
  BasinRun run;
  Fill(run,
       {{2, 3, 5, 1234.6f, 205.86667f, 0.05f, 500.25f, 1000.4f, 1.23456f, 2.5e6f, {0.1f, 0.2f, 0.3f, 0.4f}},
        {3, 4, 6, 0.4f, 0.16666667f, kNaN, 0.0f, 0.4f, 0.0f, 1.0e13f, {0.05f, 1.0f, 0.0f, -0.0004f}},
        {4, 12, 20, 6.0f, 1.1f, 0.001f, -12.5f, 25000.0f, 0.012345f, 3e6f, {0.25f, 0.25f, 0.25f, 0.25f}}},
       {0.0f, 0.5f, 0.0f, 0.125f});
  // The header shows "Coniferous" cut to "Conifer".
  run.CLASSNAME(1) = "Coniferous";
  run.CLASSNAME(2) = "Crops";
  run.CLASSNAME(3) = "Wetland";
  run.CLASSNAME(4) = "Urban";
  // Expected console: a "Writing" line for the table and one for junk_GeoData.txt, then one
  // warning. The warning names the column and the first grid that overflowed, and counts that
  // column's overflowing values.
  std::vector<std::string> console;
  const auto lines = WriteTable(f, run, &console);

  // Grid 2's area of 1e13 does not fit the 12 columns of gridarea: written as asterisks, and said.
  EXPECT_EQ(console, (std::vector<std::string>{" Writing  basin\\new_GeoData.txt", " Writing  basin\\junk_GeoData.txt",
                                               "Warning: basin\\new_GeoData.txt, column gridarea, grid 2: a value too "
                                               "wide for its field is written as asterisks (1 value of the column in "
                                               "all)"}));
  // The whole table, line by line. Index 2 holds the creation time and is checked apart.
  const std::vector<std::string> expected = {
      "#",
      "#Written by `make_MOLA_bsn.exe`          ",
      "(created)",
      ":InputFileName                    data\\GeoData.txt",
      "#",
      ":Projection          LatLong   ",
      ":Ellipsoid           WGS84     ",
      "#",
      ":xOrigin               -98.50000",
      ":yOrigin                49.00000",
      "#",
      ":xCount                       20",
      ":yCount                       12",
      ":xDelta                  0.10000",
      ":yDelta                  0.10000",
      "#",
      ":NominalGridSize_AL     8930.410",
      ":ContourInterval           1.000",
      ":ImperviousArea            0.000",
      ":ClassCount                    4",
      ":NumRiverClasses               1",
      ":ElevConversion            1.000",
      "#          ",
      ":TotalNumOfGrids               4",
      ":numGridsInBasin               3",
      ":DebugGridNo                   1",
      "#                   ",
      ":endHeader          ",
      " # The ranks of each grid: highest = 1",
      "   n, next, row, col,      da,  bankfull, cha_slope     elv, ch_length,iak,int_slope, chnl,reach,  gridarea, "
      " Conifer Crops   Wetland Urban  ",
      "    1    2    3    5     1235.    205.87  0.0500000   500.250  1000.    1   1.23456    1    0       2500000."
      "   0.100   0.200   0.300   0.400",
      "    2    3    4    6        0.      0.17        NaN     0.000     0.    1   0.00000    1    0   ************"
      "   0.050   1.000   0.000  -0.000",
      "    3    4   12   20        6.      1.10  0.0010000   -12.500 25000.    1   0.01235    1    0       3000000."
      "   0.250   0.250   0.250   0.250",
      "    4    0   12   20        0.      0.00  0.0000000     0.000     0.    0   0.00000    0    0             0."
      "   0.000   0.500   0.000   0.125",
  };
  // A size mismatch stops here, so the loop below never indexes past either vector.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Skips the time stamp, which changes with each run.
    if (i == 2) continue;
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
  // Only the stamp's shape is checked, since it holds the local date and time.
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(":Created     :      \\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d")))
      << lines[2];
  // The column header is 109 characters plus 8 per class, and each data line is 108 plus 8 per
  // class. With four classes that is 141 and 140; the outlet row is included from index 30 on.
  EXPECT_EQ(lines[29].size(), 109u + 8u * 4u);
  for (std::size_t i = 30; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 108u + 8u * 4u);
}

// Only the exact text "LatLong" gets five decimals in the origin (-98.50000). Any other text gets
// three, including other letter case, a leading space or a longer word, and so does UTM
// (450000.000).
TEST(WatershedTable, OriginDecimalsFollowTheProjection) {
  struct Case {
    const char* projection;
    float xorigin;
    const char* line9;
  };
  const Case cases[] = {
      {"LatLong", -98.5f, ":xOrigin               -98.50000"},
      {"UTM", 450000.0f, ":xOrigin              450000.000"},
      {"latlong", -98.5f, ":xOrigin                 -98.500"},
      {"LATLONG", -98.5f, ":xOrigin                 -98.500"},
      {" LatLong", -98.5f, ":xOrigin                 -98.500"},
      {"LatLongXYZ", -98.5f, ":xOrigin                 -98.500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projection);
    Folder f;
    BasinRun run;
    // No grids and one class still give a full header; only the first ten lines are needed.
    Fill(run, {}, {0.0f});
    run.PROJECTION = c.projection;
    run.XORIGIN = c.xorigin;
    const auto lines = WriteTable(f, run);
    ASSERT_GE(lines.size(), 10u);
    // Compared with the stored fixed text's view, so the padding expected is whatever the field
    // holds.
    EXPECT_EQ(lines[5], ":Projection          " + std::string(run.PROJECTION.view()));
    EXPECT_EQ(lines[8], c.line9);
  }
}

// A trace already open in run.junk is closed by the writer. The file then holds only the line
// written before, so the writer adds nothing to it here.
TEST(WatershedTable, ClosesTheSearchTrace) {
  Folder f;
  BasinRun run;
  Fill(run, {}, {0.0f});
  run.junk.Create("basin\\junk_GeoData.txt", mola::FileRole::Trace);
  run.junk.Line(" #####");
  WriteTable(f, run);
  EXPECT_FALSE(run.junk.is_open());
  EXPECT_EQ(ts::WithLf(f.dir.Read("basin/junk_GeoData.txt")), " #####\n");
}

// --- Templates ---

void RunTemplates(BasinRun& run, std::vector<std::string>* console = nullptr) {
  ts::ConsoleCapture capture;
  bsn::WriteTemplates(run);
  if (console) *console = capture.lines();
}

// With three classes there are 17 single attributes plus 16 per class, 17 + 16 × 3 = 65, after
// five header lines. Each line is a 0/1 flag, the attribute number and its name.
TEST(OutputAttributeList, AttributeLinesForThreeClasses) {
  Folder f;
  BasinRun run;
  Fill(run, {}, {0.0f, 0.0f, 0.0f});
  RunTemplates(run);
  const auto lines = ts::SplitLines(f.dir.Read("basin/qxo_spec.new"));
  ASSERT_EQ(lines.size(), 5u + 65u);
  EXPECT_EQ(lines[0], "  7.0 Version Number");
  EXPECT_EQ(lines[1], "   65 AttributeCount");
  EXPECT_EQ(lines[2], "   24 ReportingTimeStep Hours");
  EXPECT_EQ(lines[3], "    0 Start Reporting Time for GreenKenue (hr)");
  EXPECT_EQ(lines[4], "    0 End Reporting Time for GreenKenue (hr)");
  // Indices 5 to 21: the 17 attributes that have no class.
  const std::vector<std::string> singles(lines.begin() + 5, lines.begin() + 22);
  EXPECT_EQ(singles, (std::vector<std::string>{
                         "1   1 Temperature",
                         "0   2 Precipitation",
                         "1   3 Cumulative Precipitation ",
                         "0   4 Lower Zone Storage Class ",
                         "0   5 Ground Water Discharge m^3/s ",
                         "0   6 Grid Runoff",
                         "1   7 Observed Outflow",
                         "1   8 Computed Outflow",
                         "1   9 Weighted SWE",
                         "0  10 Wetland Depth",
                         "0  11 Channel Depth",
                         "0  12 Wetland Storage in m^3",
                         "0  13 Wetland Outflow in m^3/s",
                         "1  14 Cumulative ET",
                         "1  15 Bankfull",
                         "1  16 totUZS",
                         "1  17 API",
                     }));
  // Attribute 18 is the first attribute given per class.
  EXPECT_EQ(lines[22], "0  18 Depression Storage Class  1");
  // Group 5 (attributes 30 to 32): the last class is the deficit.
  EXPECT_EQ(lines[34], "0  30 Upper Zone Storage Class  1");
  EXPECT_EQ(lines[35], "0  31 Upper Zone Storage Class  2");
  EXPECT_EQ(lines[36], "0  32 Upper Zone Storage Deficit  3");
  // Attribute 45 opens the tenth per-class group (17 + 9 × 3 + 1). Its class number takes two
  // characters, where earlier groups use three.
  EXPECT_EQ(lines[49], "0  45 Interflow (snow) m^3/s Class 1");
  EXPECT_EQ(lines[65], "0  61 Sublimation Cummulative) mm (snow) Class  2");
  EXPECT_EQ(lines.back(), "0  65 Heat deficit mm (snow) Class  3");
  // The attribute number runs from 1 without gaps.
  for (std::size_t i = 5; i < lines.size(); ++i)
    EXPECT_EQ(std::stoi(lines[i].substr(1, 4)), static_cast<int>(i) - 4) << lines[i];
}

// The attribute count is 17 + 16n: 33, 177 and 1617. Each checked line is the last class of the
// tenth group, attribute 17 + 10n: for n = 10 it is 117, at index 5 + 116. For n = 100 the class
// number 100 does not fit two characters and is written as "**", and "01017" shows the flag
// running straight into a four-digit number. With one class, group 5 holds only its deficit,
// attribute 22.
TEST(OutputAttributeList, ClassCountsOneTenAndHundred) {
  struct Case {
    int32_t classcount;
    const char* count_line;
    std::size_t line;  // 0-based line to check
    const char* text;
  };
  const Case cases[] = {
      {1, "   33 AttributeCount", 5 + 21, "0  22 Upper Zone Storage Deficit  1"},
      {10, "  177 AttributeCount", 5 + 17 + 9 * 10 + 9, "0 117 Interflow (snow) m^3/s Class10"},
      {100, " 1617 AttributeCount", 5 + 17 + 9 * 100 + 99, "01017 Interflow (snow) m^3/s Class**"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classcount);
    Folder f;
    BasinRun run;
    Fill(run, {}, std::vector<float>(static_cast<std::size_t>(c.classcount), 0.0f));
    RunTemplates(run);
    const auto lines = ts::SplitLines(f.dir.Read("basin/qxo_spec.new"));
    // Five header lines plus 17 + 16n attribute lines.
    ASSERT_EQ(lines.size(), 5u + 17u + 16u * static_cast<std::size_t>(c.classcount));
    EXPECT_EQ(lines[1], c.count_line);
    EXPECT_EQ(lines[c.line], c.text);
  }
}

TEST(PointData, WholeFileAtTheGridCentre) {
  Folder f;
  BasinRun run;
  Fill(run, {}, {0.0f});
  run.XORIGIN = -100.0f;
  run.XCOUNT = 20;
  run.XDELTA = 0.1f;
  run.YORIGIN = 49.0f;
  run.YCOUNT = 12;
  run.YDELTA = 0.1f;
  run.ZONE = "14";
  std::vector<std::string> console;
  RunTemplates(run, &console);
  // One console line per template written.
  EXPECT_EQ(console, (std::vector<std::string>{" qxo_spec.new  written", " new.pdl  written"}));
  // The zone given as "14" reads back after the run as "00" padded to ten, as the file's :Zone
  // line shows.
  EXPECT_EQ(run.ZONE.view(), "00        ");
  EXPECT_EQ(ts::WithLf(f.dir.Read("basin/new.pdl")),
            "#\n"
            ":FileType             bsnm.pdl\n"
            ":Projection          LatLong   \n"
            ":Ellipsoid           WGS84     \n"
            ":Zone                00        \n"
            "#\n"
            ":xOrigin              -100.00000\n"
            ":yOrigin                49.00000\n"
            "#\n"
            ":xCount                       20\n"
            ":yCount                       12\n"
            ":xDelta                  0.10000\n"
            ":yDelta                  0.10000\n"
            "#\n"
            ":NoPrecipStations     1\n"
            "#\n"
            " -99 49.6   centerville\n"
            "#\n"
            ":NoSnowCourses        1\n"
            "#\n"
            " -99 49.6   centerville\n"
            "#\n"
            ":NoTempStations       1\n"
            "#\n"
            " -99 49.6   centerville\n"
            "#\n"
            ":NoFlowStations       1\n"
            "#\n"
            "      -99.       50.  centerville 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0\n"
            "#\n"
            ":NoReservoirs         1\n"
            "#\n"
            "      -99.       50.  centerville 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0.000E+00\n"
            "#\n"
            ":NoDamageSites        1\n"
            "#\n");
}

// UTM origins get three decimals. The centre is 450000 + 20 × 1000 / 2 = 460000 and 5400000 + 12 ×
// 1000 / 2 = 5406000.
TEST(PointData, UtmOriginsUseThreeDecimals) {
  Folder f;
  BasinRun run;
  Fill(run, {}, {0.0f});
  run.PROJECTION = "UTM";
  run.ELLIPSOID = "NAD83";
  run.XORIGIN = 450000.0f;
  run.YORIGIN = 5400000.0f;
  run.XDELTA = 1000.0f;
  run.YDELTA = 1000.0f;
  RunTemplates(run);
  const auto lines = ts::SplitLines(f.dir.Read("basin/new.pdl"));
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[2], ":Projection          UTM       ");
  EXPECT_EQ(lines[6], ":xOrigin              450000.000");
  EXPECT_EQ(lines[7], ":yOrigin             5400000.000");
  EXPECT_EQ(lines[16], " 460000 5406000   centerville");
  EXPECT_EQ(lines[28], "   460000.  5406000.  centerville 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0");
}

TEST(Templates, UnwritableFiles) {
  {
    // The attribute list basin\qxo_spec.new is skipped with a note, and (once without a word
    // beyond it, and exit 0) a warning after the note; the point data are still written. A
    // strict run stops at the warning.
    Folder f;
    // A folder in the file's place makes its creation fail.
    f.dir.MakeDir("basin/qxo_spec.new");
    BasinRun run;
    Fill(run, {}, {0.0f});
    std::vector<std::string> console;
    RunTemplates(run, &console);
    ASSERT_GE(console.size(), 5u);
    EXPECT_EQ(console[0], " unable to open a new qxo_spec.new file");
    EXPECT_EQ(console[1], " program not aborted but file not written");
    EXPECT_EQ(console[2], " ");
    const std::string warning =
        "Warning: basin\\qxo_spec.new is not written, the run goes on without it: cannot create basin\\qxo_spec.new: "
        "it is a folder, not a plain file: a file the program writes replaces only a plain file";
    EXPECT_EQ(console[3], warning);
    EXPECT_EQ(console[4], " new.pdl  written");
    EXPECT_TRUE(f.dir.Exists("basin/new.pdl"));

    Folder strict;
    strict.dir.MakeDir("basin/qxo_spec.new");
    BasinRun strict_run;
    Fill(strict_run, {}, {0.0f});
    ts::ConsoleCapture capture;
    // With strict warnings on, the same warning ends the call as a stop request. Since new.pdl is
    // then missing, the stop comes before the point data are written.
    const mola::StrictWarnings stops(true);
    const mola::StopRequest stop = ts::ExpectStop([&] { bsn::WriteTemplates(strict_run); });
    EXPECT_EQ(stop.lines, std::vector<std::string>{warning});
    EXPECT_FALSE(strict.dir.Exists("basin/new.pdl"));
  }
  {
    Folder f;
    // A folder at new.pdl's path. Unlike the attribute list, this ends the run with a stop.
    f.dir.MakeDir("basin/new.pdl");
    BasinRun run;
    Fill(run, {}, {0.0f});
    ts::ConsoleCapture capture;
    const auto stop = ts::ExpectStop([&] { bsn::WriteTemplates(run); });
    EXPECT_EQ(stop.text, "program aborted in inpgrd @ 44");
    ASSERT_FALSE(stop.lines.empty());
    // The ios value is matched only as a positive whole number.
    EXPECT_TRUE(std::regex_match(stop.lines[0], std::regex("problems opening file new\\.pdl   ios= [1-9]\\d*")))
        << stop.lines[0];
    // The attribute list exists, so it is written before the point data are opened.
    EXPECT_TRUE(f.dir.Exists("basin/qxo_spec.new"));
  }
}

}  // namespace
