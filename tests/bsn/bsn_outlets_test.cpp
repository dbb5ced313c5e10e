// The outlet dialogue, the in-basin marking, basin\inBasin.xyz and basin\localGeoData.txt,
// the receiving-subbasin change and the read-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bsn_stages.h"
#include "subbasin_rows.h"
#include "test_support.h"
#include "text/freeform.h"

namespace {

using bsn::BasinRun;

// Runs the stages from the debug log to the read-back of the subset.
void RunToSubset(BasinRun& run) {
  // Each stage works on what the one before left in run: the dialogue starts from the outlets that
  // ReadSubbasinTable found (" Noutlets = 2"), MarkInBasin from the outlets the dialogue keeps,
  // and WriteInBasinSubset from the INBASIN flags.
  bsn::OpenDebugLog(run);
  bsn::ReadSubbasinTable(run);
  bsn::OutletDialogue(run);
  bsn::MarkInBasin(run);
  bsn::WriteInBasinSubset(run);
}

// The console lines from the first one equal to `first` on.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, const std::string& first) {
  // When no line equals first, find returns end and the result is empty, so a comparison with it
  // fails instead of reading past the end.
  auto it = std::find(lines.begin(), lines.end(), first);
  return std::vector<std::string>(it, lines.end());
}

// basin\localGeoData.txt of the fixture rows 1 to 6, as written after "y".
const std::vector<std::string> kFixtureSubset = {
    "        11        13    1250000.    11.25000    57.50000         0      -999      -999     120.500       1.250"
    "    -999.000    1500.000  0.25000000  0.75000000  0.00000000",
    "        17        13    2500000.    11.50000    57.62500         3      -999      -999     130.250       2.500"
    "    -999.000    2250.500  0.50000000  0.50000000  0.00000000",
    "        30        31     900000.    12.75000    58.00000         0      -999      -999      80.000       0.500"
    "    -999.000    1000.000  1.00000000  0.00000000  0.00000000",
    "        13        20    3000000.    11.37500    57.25000         0      -999      -999     100.125       0.750"
    "    -999.000    3000.000  0.12500000  0.37500000  0.50000000",
    "        20     -9999    4000000.    11.12500    57.00000         0      -999      -999      90.000       0.250"
    "    -999.000    4000.000  0.00000000  0.50000000  0.50000000",
    "        31     -9999    1500000.    12.87500    58.12500         0      -999      -999      70.500       0.125"
    "    -999.000     500.000  0.00000000  0.00000000  1.00000000",
};

// Copies only the first rows entries, leaving out any rows past the subset and the spare row the
// arrays hold beyond the data; rows must not exceed the vector's length.
std::vector<int32_t> Column(const mola::Array1<int32_t>& a, int32_t rows) {
  return std::vector<int32_t>(a.vec().begin(), a.vec().begin() + rows);
}

TEST(InBasinSubset, TwoOutletsKeptWriteTheSubsetAndReadItBack) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_two_outlets");
  ts::ConsoleCapture console("y\n");
  BasinRun run;
  RunToSubset(run);

  // After "y" the outlets stay rows 5 and 6, naa counts the six rows marked and ngrids is one
  // more, 7; the last two lines give each outlet's subid with the -999 it receives on read-back.
  // The printed spellings are compared exactly as they are printed.
  const std::vector<std::string> dialogue = {
      " Noutlets = 2",
      " ",
      " Continue with these subbasins? y/n ",
      " 1 5 T",
      " 2 6 T",
      " # of QX sub-basains naa = 6",
      " # of QX grids           = 7",
      " For in-basin locationssee basin\\inBasin.xyz",
      " For in-basin locationssee basin\\inBasin.xyz",
      " Reading   basin\\localGeoDate.txt ",
      " 1 20 -999",
      " 2 31 -999",
  };
  // Starting at " Noutlets = 2" drops the lines printed while the log was opened and the table
  // read.
  EXPECT_EQ(LinesFrom(console.lines(), " Noutlets = 2"), dialogue);

  // Rows 7 and 8 drain elsewhere; row 9 drains to outlet 20 but stands after the last outlet.
  std::vector<bool> in;
  // INBASIN counts rows from 1, and the fixture has nine data rows.
  for (int32_t n = 1; n <= 9; ++n) in.push_back(run.INBASIN(n));
  EXPECT_EQ(in, std::vector<bool>({true, true, true, true, true, true, false, false, false}));
  EXPECT_EQ(run.naa, 6);
  EXPECT_EQ(run.ngrids, 7);

  // The subset keeps the in-basin rows in table order, and these are exactly fixture rows 1 to 6,
  // so the file equals kFixtureSubset line for line.
  EXPECT_EQ(ts::SplitLines(dir.Read("basin/localGeoData.txt")), kFixtureSubset);
  // The twelve fixed fields take 134 characters (five of width 10 and seven of width 12, 50 + 84),
  // and each of the three classes adds 12: 134 + 36 = 170.
  for (const std::string& line : kFixtureSubset) EXPECT_EQ(line.size(), 134u + 12u * 3u);

  // inBasin.xyz: LONG, LAT, SUBID, MAINDOWN and the row in the full table, free-form.
  const std::vector<std::string> xyz = ts::SplitLines(dir.Read("basin/inBasin.xyz"));
  ASSERT_EQ(xyz.size(), 6u);
  // The last value is the row in the full table: subid 11 is row 1 and the outlet 31 is row 6;
  // free-form output prints 11.25 and 57.5 without trailing zeros.
  EXPECT_EQ(xyz[0], " 11.25 57.5 11 13 1");
  EXPECT_EQ(xyz[5], " 12.875 58.125 31 -9999 6");

  // Read back: the outlets now receive -999; the file keeps -9999.
  EXPECT_EQ(Column(run.SUBID, 6), std::vector<int32_t>({11, 17, 30, 13, 20, 31}));
  EXPECT_EQ(Column(run.MAINDOWN, 6), std::vector<int32_t>({13, 13, 31, 20, -999, -999}));
  // AREA(3) is the area of subid 30; ILREGION, absent from the fixture header, was written as its
  // default -999 and reads back as it.
  EXPECT_EQ(run.AREA(3), 900000.0f);
  EXPECT_EQ(run.ILREGION(3), -999);
  EXPECT_EQ(run.ELV(4), 100.125f);
  // Subid 31 lies wholly in class 3, its fractions being 0, 0 and 1.
  EXPECT_EQ(run.SLC(6, 3), 1.0f);
}

// A row outside the basin before the outlets moves every in-basin row up by one in the
// read-back; the outlets still receive -999 by their own subids.
TEST(InBasinSubset, OutletsAfterARowOutsideTheBasinAreChangedByTheirSubids) {
  // Moving the row of subid 40, which lies outside the basin, to the top makes the outlets rows 6
  // and 7, while the written subset and the read-back must stay as in the test above.
  ts::TempFolder dir;
  dir.CopyFixture("bsn_two_outlets");
  std::vector<std::string> table = ts::SplitLines(dir.Read("data/GeoData.txt"));
  // That row's values are separated by tabs, so it is found by its leading "40\t".
  const auto outside = std::find_if(table.begin(), table.end(), [](const std::string& l) { return l.starts_with("40\t"); });
  ASSERT_NE(outside, table.end());
  // rotate with middle outside and last outside + 1 moves that single row to begin() + 1, just
  // below the header at index 0, and shifts the rows between it and the header down by one.
  std::rotate(table.begin() + 1, outside, outside + 1);
  std::string text;
  // Every line, the last one too, gets its newline back.
  for (const std::string& l : table) text += l + "\n";
  dir.Write("data/GeoData.txt", text);
  ts::ConsoleCapture console("y\n");
  BasinRun run;
  RunToSubset(run);

  EXPECT_EQ(LinesFrom(console.lines(), " Reading   basin\\localGeoDate.txt "),
            (std::vector<std::string>{" Reading   basin\\localGeoDate.txt ", " 1 20 -999", " 2 31 -999"}));
  EXPECT_EQ(ts::SplitLines(dir.Read("basin/localGeoData.txt")), kFixtureSubset);
  EXPECT_EQ(Column(run.SUBID, 6), std::vector<int32_t>({11, 17, 30, 13, 20, 31}));
  EXPECT_EQ(Column(run.MAINDOWN, 6), std::vector<int32_t>({13, 13, 31, 20, -999, -999}));
}

TEST(InBasinSubset, ATypedSubidReplacesTheOutletsFound) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_two_outlets");
  ts::ConsoleCapture console("n\n13\n");
  BasinRun run;
  RunToSubset(run);

  // After "n" and 13, rows 5, 6 and 8 are printed with 9999 as their new receiving value, the
  // typed subid is paired with each of the nine rows' subids, and the only outlet left is row 4
  // (subid 13), into which subids 11 and 17 drain.
  const std::vector<std::string> dialogue = {
      " Noutlets = 2",
      " ",
      " Continue with these subbasins? y/n ",
      " enter the subid number:",
      " maindown(n) reset 5 9999",
      " maindown(n) reset 6 9999",
      " maindown(n) reset 8 9999",
      " 13 11",
      " 13 17",
      " 13 30",
      " 13 13",
      " 13 20",
      " 13 31",
      " 13 40",
      " 13 41",
      " 13 14",
      " 1 4 T",
      " # of QX sub-basains naa = 3",
      " # of QX grids           = 4",
  };
  const std::vector<std::string> lines = LinesFrom(console.lines(), " Noutlets = 2");
  // Only the start is compared; the lines after it end with the read-back of the single outlet.
  ASSERT_GE(lines.size(), dialogue.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + dialogue.size()), dialogue);
  EXPECT_EQ(lines.back(), " 1 13 -999");

  EXPECT_EQ(run.noutlets, 1);
  EXPECT_EQ(run.OUTLETID, 13);
  EXPECT_EQ(run.naa, 3);
  const std::vector<std::string> subset = ts::SplitLines(dir.Read("basin/localGeoData.txt"));
  ASSERT_EQ(subset.size(), 3u);
  EXPECT_EQ(subset[0], kFixtureSubset[0]);
  EXPECT_EQ(subset[1], kFixtureSubset[1]);
  // The outlet's receiving subid is written as -9999 and becomes -999 only in memory, on the
  // read-back.
  EXPECT_EQ(subset[2].substr(0, 20), "        13     -9999");
  EXPECT_EQ(Column(run.SUBID, 3), std::vector<int32_t>({11, 17, 13}));
  EXPECT_EQ(Column(run.MAINDOWN, 3), std::vector<int32_t>({13, 13, -999}));
}

TEST(InBasinSubset, OnlyALowerCaseNChoosesTheOutlet) {
  // Each reply is paired with the naa it should lead to.
  struct Reply {
    const char* input;
    int32_t naa;
  };
  // The fixture keeps 6 rows with its two outlets and 3 with subid 13 as the outlet. An
  // empty line is no reply.
  const Reply replies[] = {{"no\n13\n", 3}, {"\n  n\n\n13\n", 3}, {"No\n", 6}, {"N\n", 6}, {"y\n", 6}, {"yes\n", 6}};
  for (const Reply& r : replies) {
    SCOPED_TRACE(r.input);
    // Each reply gets a fresh folder and BasinRun, since the run writes its files into the folder.
    ts::TempFolder dir;
    dir.CopyFixture("bsn_two_outlets");
    ts::ConsoleCapture console(r.input);
    BasinRun run;
    RunToSubset(run);
    EXPECT_EQ(run.naa, r.naa);
  }
}

TEST(InBasinSubset, AnUnmatchedSubidLeavesTheFirstOutletOfTheTable) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_two_outlets");
  ts::ConsoleCapture console("n\n99\n");
  BasinRun run;
  RunToSubset(run);
  // Row 5 (subid 20, now 9999) and the rows draining to it: 13, and 11 and 17 through 13.
  EXPECT_EQ(run.naa, 4);
  const std::vector<std::string> subset = ts::SplitLines(dir.Read("basin/localGeoData.txt"));
  ASSERT_EQ(subset.size(), 4u);
  // Subid 20 is written with the 9999 it was reset to, yet reads back as -999 like any outlet
  // kept; in table order subid 13 (row 4) comes before it.
  EXPECT_EQ(subset[3].substr(0, 20), "        20      9999");
  EXPECT_EQ(Column(run.SUBID, 4), std::vector<int32_t>({11, 17, 13, 20}));
  EXPECT_EQ(Column(run.MAINDOWN, 4), std::vector<int32_t>({13, 13, 20, -999}));
}

TEST(InBasinSubset, TheChangeFileSetsTheListedSubbasinsToZero) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_two_outlets");
  // The first line is a title and only a line's leading integer is read, so "2 entries follow"
  // gives two entries and "17 ignored" gives 17, whose row 2 then receives 0.
  dir.Write("change_receiving_sws.txt", "receiving subbasins to change\n2 entries follow\n17 ignored\n\n999\n");
  ts::ConsoleCapture console("y\n");
  BasinRun run;
  RunToSubset(run);
  // Nothing is printed for the entries of the file.
  EXPECT_EQ(console.lines().back(), " Reading   basin\\localGeoDate.txt ");
  EXPECT_EQ(run.nchanges, 2);
  // With a change file the outlets are not change entries, so rows 5 and 6 keep -9999 in memory
  // too, where without one they receive -999.
  EXPECT_EQ(Column(run.MAINDOWN, 6), std::vector<int32_t>({13, 0, 31, 20, -9999, -9999}));
  // The file keeps the receiving subids from before the change.
  EXPECT_EQ(ts::SplitLines(dir.Read("basin/localGeoData.txt")), kFixtureSubset);
}

// The marking as one downward double loop over the rows up to the last outlet.
std::vector<bool> MarkByDoubleLoop(const BasinRun& run) {
  // in is indexed from 1 like the table, so it has nlines + 1 places.
  std::vector<bool> in(static_cast<std::size_t>(run.nlines) + 1, false);
  for (int32_t i = 1; i <= run.noutlets; ++i) in[run.OUTLET_N(i)] = true;
  // m is the row of the last outlet, and rows after it are never visited, so row 9 of the fixture,
  // though it drains to subid 20, stays unmarked.
  const int32_t m = run.OUTLET_N(run.noutlets);
  // n runs down once, so a row k is marked only if its receiving row n is already marked when n is
  // reached: with an outlet at row 5, row 4 draining into it and row 2 into row 4, n = 5 marks row
  // 4 and n = 4 then marks row 2.
  for (int32_t n = m; n >= 1; --n)
    for (int32_t k = m; k >= 1; --k)
      if (run.MAINDOWN(k) == run.SUBID(n) && in[n]) in[k] = true;
  return in;
}

TEST(InBasinSubset, MarkingGivesTheFlagsOfTheDoubleLoopInAnyTableOrder) {
  // Small subid ranges give repeated subids, self-draining rows, downstream rows listed
  // first and rows after the last outlet.
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const int32_t rows = 1 + static_cast<int32_t>(rng() % 40);
    const int32_t ids = 1 + static_cast<int32_t>(rng() % 50);
    BasinRun run;
    ts::FillRows(run, ts::TangledTable(rng, rows, 0, ids - 1, 6));
    // MarkByDoubleLoop reads OUTLET_N(noutlets), so a table without outlets is skipped.
    if (run.noutlets == 0) continue;
    // The marking's printed lines go to the capture.
    ts::ConsoleCapture console;
    bsn::MarkInBasin(run);
    const std::vector<bool> expected = MarkByDoubleLoop(run);
    int32_t marked = 0;
    for (int32_t n = 1; n <= rows; ++n) {
      EXPECT_EQ(run.INBASIN(n), expected[n]) << "row " << n;
      marked += expected[n] ? 1 : 0;
    }
    EXPECT_EQ(run.naa, marked);
    // ngrids is one more than the rows marked, as 7 for 6 in the fixture.
    EXPECT_EQ(run.ngrids, marked + 1);
  }
}

// A table with the header of every named column and two classes.
std::string Table(const std::vector<std::string>& rows) {
  // Twelve fixed names and two classes, so each row must hold 14 values.
  std::string t =
      "subid maindown area longitude latitude lakedataid ilregion olregion elev_mean slope_mean lake_depth rivlen "
      "SLC_1 SLC_2\n";
  for (const std::string& r : rows) t += r + "\n";
  return t;
}

TEST(InBasinSubset, RepeatedAndSelfDrainingSubidsAreCountedOnceAndReadBack) {
  ts::TempFolder dir;
  dir.MakeDir("debug");
  dir.MakeDir("basin");
  // Subid 3 drains into itself and is listed twice.
  dir.Write("data/GeoData.txt", Table({"3 3 1 1 1 1 1 1 1 1 1 1 0.5 0.5", "3 5 1 1 1 1 1 1 1 1 1 1 0.5 0.5",
                                       "5 -9999 1 1 1 1 1 1 1 1 1 1 0.5 0.5"}));
  ts::ConsoleCapture console("y\n");
  BasinRun run;
  RunToSubset(run);
  // Each of the three rows is marked once: row 1 drains into subid 3, which row 2 also has, and
  // row 2 drains into the outlet 5.
  EXPECT_EQ(run.naa, 3);
  EXPECT_EQ(ts::SplitLines(dir.Read("basin/localGeoData.txt")).size(), 3u);
  // Both rows of subid 3 are written and read back in table order.
  EXPECT_EQ(Column(run.SUBID, 3), std::vector<int32_t>({3, 3, 5}));
}

TEST(InBasinSubset, ValuesTooWideForTheirFieldsStopBeforeAnyFileIsWritten) {
  struct Wide {
    const char* name;
    std::string row;  // second row of the table; the first drains into it
    const char* message;
  };
  // A value that fills its field leaves no blank before it, as a ten-digit integer in a field of
  // 10 or 123456.50000 (12 characters) in a field of 12.
  const Wide cases[] = {
      {"ten-digit subid", "1234567890 -9999 1 1 1 1 1 1 1 1 1 1 0.5 0.5",
       // Met first as the receiving subid of row 1.
       "basin\\localGeoData.txt line 1: MAINDOWN = 1234567890 of subbasin 7 (row 1 of data\\GeoData.txt) is "
       "written as \"1234567890\", which fills its field and could not be read back"},
      {"projected coordinate", "2 -9999 1 123456.5 1 1 1 1 1 1 1 1 0.5 0.5",
       "basin\\localGeoData.txt line 2: LONG = 123456.5 of subbasin 2 (row 2 of data\\GeoData.txt) is written as "
       "\"123456.50000\", which fills its field and could not be read back"},
      {"negative coordinate", "2 -9999 1 1 -10000 1 1 1 1 1 1 1 0.5 0.5", "LAT = -10000"},
      {"area in asterisks", "2 -9999 1e12 1 1 1 1 1 1 1 1 1 0.5 0.5", "\"************\""},
      // The first field of the line is reported, though a later integer field is too wide too.
      {"two fields too wide", "2 -9999 1e12 1 1 1234567890 1 1 1 1 1 1 0.5 0.5", "line 2: AREA = 1e+12 "},
      {"nine-digit negative code", "2 -9999 1 1 1 1 -100000000 1 1 1 1 1 0.5 0.5", "ILREGION = -100000000"},
      {"class fraction", "2 -9999 1 1 1 1 1 1 1 1 1 1 0.5 999.5", "SLC(2) = 999.5"},
  };
  for (const Wide& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    dir.MakeDir("debug");
    dir.MakeDir("basin");
    // receiving is the first token of the case row, its subid, so row 1 (subid 7) drains into row
    // 2 and both rows are in the basin and written.
    const std::string receiving = c.row.substr(0, c.row.find(' '));
    dir.Write("data/GeoData.txt", Table({"7 " + receiving + " 1 1 1 1 1 1 1 1 1 1 0.5 0.5", c.row}));
    ts::ConsoleCapture console("y\n");
    BasinRun run;
    const mola::StopRequest stop = ts::ExpectStop([&] { RunToSubset(run); });
    EXPECT_NE(stop.all().find(c.message), std::string::npos) << stop.all();
    EXPECT_EQ(stop.text, "unusable input");
    // The check comes before any writing, so neither output file exists after the stop.
    EXPECT_FALSE(dir.Exists("basin/inBasin.xyz"));
    EXPECT_FALSE(dir.Exists("basin/localGeoData.txt"));
  }
}

TEST(InBasinSubset, TheWidestValuesThatLeaveABlankAreReadBack) {
  ts::TempFolder dir;
  dir.MakeDir("debug");
  dir.MakeDir("basin");
  // Each value is a float that edits to one character less than its field.
  dir.Write("data/GeoData.txt",
            Table({"999999999 -9999 9999989760 99999.9921875 -9999.9990234375 -99999999 1 1 8388607.5 -999999.5 1 1 "
                   "99.99999237060546875 -9.99999904632568359375"}));
  ts::ConsoleCapture console("y\n");
  BasinRun run;
  RunToSubset(run);
  // Each value leaves one blank in its field: 999999999 takes 9 of 10 characters and 99999.99219
  // takes 11 of 12; the floats are exact, so the printed decimals read back to the same value.
  EXPECT_EQ(ts::SplitLines(dir.Read("basin/localGeoData.txt")),
            std::vector<std::string>({" 999999999     -9999 9999989760. 99999.99219 -9999.99902 -99999999         1"
                                      "         1 8388607.500 -999999.500       1.000       1.000 99.99999237 -9.99999905"}));
  EXPECT_EQ(run.SUBID(1), 999999999);
  EXPECT_EQ(run.AREA(1), 9999989760.0f);
  EXPECT_EQ(run.LONG(1), 99999.99219f);
  EXPECT_EQ(run.LAKEDATAID(1), -99999999);
  EXPECT_EQ(run.SLOPE(1), -999999.5f);
  EXPECT_EQ(run.SLC(1, 2), -9.99999905f);
}

struct DialogueStop {
  const char* name;
  std::string table;
  const char* input;
  const char* change_file;  // nullptr: none
  const char* message;
  const char* stop_text;
};

TEST(InBasinSubset, StopsWhenThereIsNoOutletOrTheListsOverflow) {
  // In no_outlet row 2 drains into 0, which does not make it an outlet; in one_outlet row 2 is the
  // outlet.
  const std::string no_outlet = Table({"1 2 1 1 1 1 1 1 1 1 1 1 0.5 0.5", "2 0 1 1 1 1 1 1 1 1 1 1 0.5 0.5"});
  const std::string one_outlet = Table({"1 2 1 1 1 1 1 1 1 1 1 1 0.5 0.5", "2 -9999 1 1 1 1 1 1 1 1 1 1 0.5 0.5"});
  std::vector<std::string> many_outlets;
  // Each of the 100 rows is its own outlet; the table read accepts up to 1000 outlets, so the stop
  // comes from the change list of 99 entries.
  for (int32_t n = 1; n <= 100; ++n) many_outlets.push_back(std::to_string(n) + " -9999 1 1 1 1 1 1 1 1 1 1 0.5 0.5");
  // "change file too short" promises two entries but holds one, and a table of the header alone
  // has no rows, hence no outlet.
  const DialogueStop cases[] = {
      {"accepting no outlet", no_outlet, "y\n", nullptr, "data\\GeoData.txt has no outlet", "unusable input"},
      {"header only", Table({}), "y\n", nullptr, "data\\GeoData.txt has no outlet", "unusable input"},
      {"unmatched subid without an outlet", no_outlet, "n\n5\n", nullptr,
       "the subid 5 entered matches no row of data\\GeoData.txt", "unusable input"},
      {"subid not an integer", one_outlet, "n\n2.5\n", nullptr, "\"2.5\" is not an integer", "no usable reply"},
      {"no reply", one_outlet, "\n\n", nullptr, "standard input ended", "no usable reply"},
      {"100 change entries", one_outlet, "y\n", "title\n100\n", "change_receiving_sws.txt line 2: 100 entries",
       "table full"},
      {"change file too short", one_outlet, "y\n", "title\n2\n1\n", "change_receiving_sws.txt", "read error"},
      {"negative change count", one_outlet, "y\n", "title\n-1\n",
       "change_receiving_sws.txt line 2: the entry count is -1; it cannot be negative", "unusable input"},
      {"100 outlets as change entries", Table(many_outlets), "y\n", nullptr,
       "data\\GeoData.txt: the 100 outlets (without change_receiving_sws.txt each outlet is a change entry) exceed "
       "the 99 entries of the change list; outlet 100 is subbasin 100 (row 100)",
       "table full"},
  };
  for (const DialogueStop& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    dir.MakeDir("debug");
    dir.MakeDir("basin");
    dir.Write("data/GeoData.txt", c.table);
    // Without change_file no change_receiving_sws.txt exists, which makes each outlet a change
    // entry.
    if (c.change_file) dir.Write("change_receiving_sws.txt", c.change_file);
    ts::ConsoleCapture console(c.input);
    BasinRun run;
    const mola::StopRequest stop = ts::ExpectStop([&] { RunToSubset(run); });
    EXPECT_NE(stop.all().find(c.message), std::string::npos) << stop.all();
    EXPECT_EQ(stop.text, c.stop_text);
  }
}

}  // namespace
