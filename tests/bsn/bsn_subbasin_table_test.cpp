// Opening the debug log and reading data\GeoData.txt into the subbasin table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bsn_stages.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "text/console.h"
#include "test_support.h"

namespace {

using bsn::BasinRun;

// Header with every named column, then two land classes.
const std::string kHeader =
    "subid maindown area longitude latitude lakedataid ilregion olregion elev_mean slope_mean lake_depth rivlen "
    "SLC_1 SLC_2\n";

// Writes data\GeoData.txt (and the debug folder) and reads it.
void ReadTable(ts::TempFolder& dir, BasinRun& run, const std::string& table) {
  dir.MakeDir("debug");
  dir.Write("data/GeoData.txt", table);
  bsn::OpenDebugLog(run);
  bsn::ReadSubbasinTable(run);
}

TEST(SubbasinTable, ReadsTheFixtureTableAndReportsItsColumnsAndOutlets) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_two_outlets");
  ts::ConsoleCapture console;
  BasinRun run;
  bsn::OpenDebugLog(run);
  bsn::ReadSubbasinTable(run);

  // The names as 16-character texts, each after one blank.
  std::string names;
  for (std::string name : {"subid", "maindown", "area", "longitude", "latitude", "lakedataid", "elev_mean",
                           "slope_mean", "rivlen", "SLC_1", "SLC_2", "SLC_3"})
    names += " " + name + std::string(16 - name.size(), ' ');
  const std::vector<std::string> expected = {
      " Opened basin\\GeoDate.txt ",
      " # data lines found =  10",
      " Reading   basin\\GeoDate.txt ",
      " Found  12  columns of data",
      names,
      " # slc classes = 3",
      " **********************",
      " Outlet location ID = 20  line # = 5",
      " Outlet location ID = 31  line # = 6",
  };
  EXPECT_EQ(console.lines(), expected);
  EXPECT_TRUE(dir.Exists("debug/make_MOLA_bsn.txt"));

  EXPECT_EQ(run.nlines, 9);
  EXPECT_EQ(run.ncol, 12);
  EXPECT_EQ(run.islc1, 10);
  EXPECT_EQ(run.nslc, 3);
  // Row 3 is separated by commas.
  EXPECT_EQ(run.SUBID(3), 30);
  EXPECT_EQ(run.MAINDOWN(3), 31);
  EXPECT_EQ(run.AREA(3), 900000.0f);
  EXPECT_EQ(run.LONG(3), 12.75f);
  EXPECT_EQ(run.LAT(3), 58.0f);
  EXPECT_EQ(run.SLC(3, 1), 1.0f);
  EXPECT_EQ(run.SUBID(4), 13);
  EXPECT_EQ(run.LAKEDATAID(2), 3);
  EXPECT_EQ(run.ELV(4), 100.125f);
  EXPECT_EQ(run.SLOPE(4), 0.75f);
  EXPECT_EQ(run.RIVLEN(2), 2250.5f);
  EXPECT_EQ(run.SLC(4, 1), 0.125f);
  EXPECT_EQ(run.SLC(4, 2), 0.375f);
  EXPECT_EQ(run.SLC(4, 3), 0.5f);
  EXPECT_EQ(run.MAINDOWN(8), -1);
  // Columns absent from the header keep their defaults in every row.
  for (int32_t n = 1; n <= run.nlines; ++n) {
    EXPECT_EQ(run.ILREGION(n), -999);
    EXPECT_EQ(run.OLREGION(n), -999);
    EXPECT_EQ(run.LAKE_DEPTH(n), -999.0f);
    EXPECT_FALSE(run.INBASIN(n));
  }
  EXPECT_EQ(run.noutlets, 2);
  EXPECT_EQ(run.OUTLET_N(1), 5);
  EXPECT_EQ(run.OUTLET_N(2), 6);
  EXPECT_EQ(run.OUTLET_N(3), 0);
  // One spare row beyond the data lines for the outlet grid.
  EXPECT_GE(run.SUBID.size(), run.nlines + 1);
  EXPECT_GE(run.SLC.rows(), run.nlines + 1);
}

TEST(SubbasinTable, AHeaderAloneGivesNoRows) {
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  ReadTable(dir, run, kHeader);
  EXPECT_EQ(console.lines().at(1), " # data lines found =  1");
  EXPECT_EQ(run.nlines, 0);
  EXPECT_EQ(run.nslc, 2);
  EXPECT_EQ(run.noutlets, 0);
}

TEST(SubbasinTable, BlankLinesBetweenRowsReadAsWithoutThem) {
  const std::string row1 = "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n";
  const std::string row2 = "7 -9999 200 1.75 2.25 4 5 6 11 0.2 3.5 30 0.5 0.5\n";
  BasinRun plain, spaced;
  std::vector<std::string> plain_out, spaced_out;
  {
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    ReadTable(dir, plain, kHeader + row1 + row2);
    plain_out = console.lines();
  }
  {
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    ReadTable(dir, spaced, kHeader + "\n" + row1 + "   \n\t\n" + row2 + "\n\n");
    spaced_out = console.lines();
  }
  EXPECT_EQ(spaced_out, plain_out);
  ASSERT_EQ(spaced.nlines, 2);
  for (int32_t n = 1; n <= 2; ++n) {
    EXPECT_EQ(spaced.SUBID(n), plain.SUBID(n));
    EXPECT_EQ(spaced.MAINDOWN(n), plain.MAINDOWN(n));
    EXPECT_EQ(spaced.LAKE_DEPTH(n), plain.LAKE_DEPTH(n));
    EXPECT_EQ(spaced.RIVLEN(n), plain.RIVLEN(n));
    EXPECT_EQ(spaced.SLC(n, 2), plain.SLC(n, 2));
  }
  EXPECT_EQ(plain.LAKE_DEPTH(1), -5.0f);
  EXPECT_EQ(plain.OLREGION(2), 6);
  EXPECT_EQ(plain.OUTLET_N(1), 2);
}

TEST(SubbasinTable, ClassColumnsCountFromTheFirstNameBeginningWithSLC_1) {
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  // SLC_10 comes first and starts the classes; "elev_mean" after it is a class; the second
  // "area" column wins; unknown and over-long names are read and ignored.
  ReadTable(dir, run,
            "subid\tmaindown area\tlongitude latitude elev_mean slope_mean rivlen a_name_longer_than_16 area "
            "SLC_10 SLC_2 elev_mean SLC_5\n"
            "1 -9999 5 6 7 8 9 10 xyz 55 0.1 0.2 0.3 0.4\n");
  EXPECT_EQ(run.ncol, 14);
  EXPECT_EQ(run.islc1, 11);
  EXPECT_EQ(run.nslc, 4);
  EXPECT_EQ(run.COLNAME(9).view(), "a_name_longer_th");
  EXPECT_EQ(run.AREA(1), 55.0f);
  EXPECT_EQ(run.ELV(1), 8.0f);
  EXPECT_EQ(run.SLC(1, 1), 0.1f);
  EXPECT_EQ(run.SLC(1, 3), 0.3f);
  EXPECT_EQ(run.SLC(1, 4), 0.4f);
}

TEST(SubbasinTable, ATokenIsCutTo32CharactersBeforeItIsConverted) {
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  // 1 and 31 zeros, then an exponent that the cut removes.
  ReadTable(dir, run, kHeader + "1 -9999 100 1 2 3 4 5 6 7 8 9 10000000000000000000000000000000e-30 0.5\n");
  EXPECT_EQ(run.SLC(1, 1), 1e31f);
}

TEST(SubbasinTable, AQuotedCellIsReadAsTheTextItHoldsWithoutTrailingBlanks) {
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  // A blank inside quotes, blanks after the text, a doubled quote that makes a bad text.
  ReadTable(dir, run, kHeader + "1 -9999 '100   ' \"1.5\" 2 3 4 5 6 7 8 9 '0.25 ' 0.75\n");
  EXPECT_EQ(run.AREA(1), 100.0f);
  EXPECT_EQ(run.LONG(1), 1.5f);
  EXPECT_EQ(run.SLC(1, 1), 0.25f);
  BasinRun bad;
  const mola::StopRequest stop =
      ts::ExpectStop([&] { ReadTable(dir, bad, kHeader + "1 -9999 1 1 1 1 1 1 1 1 1 1 'it''s' 0.75\n"); });
  EXPECT_NE(stop.all().find("column 13 \"SLC_1\" (row 1): \"it's\" is not a number"), std::string::npos)
      << stop.all();
}

struct StopCase {
  const char* name;
  bool debug_folder;
  bool data_folder;
  const char* table;  // nullptr: no data\GeoData.txt
  std::vector<std::string> lines;
  const char* stop_text;
};

TEST(SubbasinTable, StopsWithTheFixedTextsWhenTheFilesAreMissing) {
  const StopCase cases[] = {
      {"no debug folder", false, true, "", {"Unable to open debug\\make_MOLA_bsn.txt"}, "make_MOLA_bsn aborted @ 49"},
      {"no data folder", true, false, nullptr, {"problems opening basin\\GeoData.txt"}, "aborted @ 57"},
      {"no table", true, true, nullptr, {"problems reading basin\\GeoData.txt  line 1", "ios = -1"}, "aborted @ 68"},
      {"empty table", true, true, "", {"problems reading basin\\GeoData.txt  line 1", "ios = -1"}, "aborted @ 68"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    if (c.debug_folder) dir.MakeDir("debug");
    if (c.data_folder) dir.MakeDir("data");
    if (c.table) dir.Write("data/GeoData.txt", c.table);
    ts::ConsoleCapture console;
    BasinRun run;
    const mola::StopRequest stop = ts::ExpectStop([&] {
      bsn::OpenDebugLog(run);
      bsn::ReadSubbasinTable(run);
    });
    EXPECT_EQ(stop.lines, c.lines);
    EXPECT_EQ(stop.text, c.stop_text);
    // An absent table is created empty before line 1 is read, and a line before the old ones
    // says so, naming the file and its folder; the stop names the file (for a host).
    if (c.data_folder) {
      EXPECT_TRUE(dir.Exists("data/GeoData.txt"));
    }
    const std::vector<std::string> lines = console.lines();
    if (std::string_view(c.name) == "no table") {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.front(), " data\\GeoData.txt was not found: the folder " +
                                   mola::PathText((dir.path() / "data").lexically_normal()) +
                                   " holds no file of that name, so an empty data\\GeoData.txt was created there, "
                                   "which has no line to read");
      EXPECT_EQ(lines.at(1), " Opened basin\\GeoDate.txt ");
    } else if (std::string_view(c.name) == "no data folder") {
      EXPECT_EQ(lines, std::vector<std::string>{" cannot open data\\GeoData.txt: the folder data does not exist in " +
                                                mola::PathText(dir.path())});
    } else if (c.table) {
      EXPECT_TRUE(lines.empty() || lines.front() == " Opened basin\\GeoDate.txt ");
    }
    if (c.debug_folder) {
      EXPECT_EQ(stop.file, "data\\GeoData.txt");
    }
  }
}

struct BadTableCase {
  const char* name;
  std::string table;
  std::vector<std::string> parts;  // texts the message must hold
  const char* stop_text;
};

TEST(SubbasinTable, StopsOnABadHeaderOrValueNamingTheFileLineAndColumn) {
  const std::string good = "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n";
  const BadTableCase cases[] = {
      {"no class column", "subid maindown area longitude latitude elev_mean slope_mean rivlen SLC_2\n" + good,
       {"data\\GeoData.txt line 1", "\"SLC_1\""}, "unusable input"},
      {"upper-case SUBID",
       "SUBID maindown area longitude latitude elev_mean slope_mean rivlen SLC_1\n1 -9999 1 1 1 1 1 1 1\n",
       {"data\\GeoData.txt line 1", "no column \"subid\"", "\"SUBID\", in another letter case"}, "unusable input"},
      {"elevation after the classes",
       "subid maindown area longitude latitude slope_mean rivlen SLC_1 elev_mean\n1 -9999 1 1 1 1 1 1 1\n",
       {"no column \"elev_mean\"", "read as a class fraction"}, "unusable input"},
      {"decimal point in an integer column", kHeader + good + "\n6 7.5 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n",
       {"data\\GeoData.txt line 4", "column 2 \"maindown\"", "\"7.5\" is not an integer"}, "read error"},
      {"text in a real column", kHeader + good + "6 7 1OO 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n",
       {"data\\GeoData.txt line 3", "column 3 \"area\"", "\"1OO\" is not a number"}, "read error"},
      {"empty text in an integer column", kHeader + "6 '' 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n",
       {"data\\GeoData.txt line 2", "column 2 \"maindown\"", "an empty value is not an integer"},
       "read error"},
      {"text in a class column", kHeader + "6 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 x\n",
       {"data\\GeoData.txt line 2", "column 14 \"SLC_2\"", "\"x\""}, "read error"},
      // A slash ends a row early and two commas leave a value empty: the columns after it
      // would keep the text of the row before.
      {"a slash in a cell", kHeader + good + "6 7 10/0 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n",
       {"read error in data\\GeoData.txt line 3, column 4 \"longitude\" (row 2): \"10/0\" holds a slash, which ended "
        "the row before this value"},
       "read error"},
      {"two commas", kHeader + "6,7,,1.5,2.5,1,2,3,10,0.1,-5,20,0.25,0.75\n",
       {"read error in data\\GeoData.txt line 2, column 3 \"area\" (row 1): two commas in a row leave this value "
        "empty"},
       "read error"},
      // A row is read whole before a value that does not convert stops the run: a value
      // missing further on is reported instead, and of two bad values the first, on its line.
      {"a bad value, then two commas", kHeader + "6 7 x 1.5 2.5 1 2 3 10 0.1 -5 20 0.25,,0.75\n",
       {"data\\GeoData.txt line 2, column 14 \"SLC_2\" (row 1): two commas in a row leave this value empty"},
       "read error"},
      {"two bad values", kHeader + "6 7 x 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 y\n",
       {"data\\GeoData.txt line 2, column 3 \"area\" (row 1): \"x\" is not a number"}, "read error"},
      {"a bad value on the first line of a row that runs on", kHeader + "6 7 100 1.5 2.5 1 x\n3 10 0.1 -5 20 0.25 0\n",
       {"data\\GeoData.txt line 2, column 7 \"ilregion\" (row 1): \"x\" is not an integer"}, "read error"},
      // The short row takes its last value from the next line and skips the rest of it, so
      // the last row runs into the end of the file.
      {"short row", kHeader + "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25\n" + good,
       {"data\\GeoData.txt", "ended after line 3", "row 2 of 2"}, "read error"},
  };
  for (const BadTableCase& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    BasinRun run;
    const mola::StopRequest stop = ts::ExpectStop([&] { ReadTable(dir, run, c.table); });
    for (const std::string& part : c.parts) EXPECT_NE(stop.all().find(part), std::string::npos) << stop.all();
    EXPECT_EQ(stop.text, c.stop_text);
  }
}

TEST(SubbasinTable, AHeaderOfAnyLengthIsReadWhole) {
  // 4,015 columns: a header of some 40,000 characters, past the 32,768 that used to be read.
  std::string header = "subid maindown area longitude latitude elev_mean slope_mean rivlen";
  std::string row = "1 -9999 1 1 1 1 1 1";
  for (int k = 1; k <= 4007; ++k) {
    header += " SLC_" + std::to_string(k) + "_part";
    row += k == 4007 ? " 0.75" : " 0";
  }
  ASSERT_GT(header.size(), 40000u);
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  ReadTable(dir, run, header + "\n" + row + "\n");
  EXPECT_EQ(run.ncol, 4015);
  EXPECT_EQ(run.nslc, 4007);
  EXPECT_EQ(run.COLNAME(4015).str(), "SLC_4007_part");
  EXPECT_EQ(run.SLC(1, 4007), 0.75f);
}

TEST(SubbasinTable, ATableThatDoesNotFitInMemoryStops) {
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  run.memory.limit = 0;
  const mola::StopRequest stop =
      ts::ExpectStop([&] { ReadTable(dir, run, kHeader + "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n"); });
  EXPECT_EQ(stop.lines,
            std::vector<std::string>{"not enough memory for the subbasin table of data\\GeoData.txt (1 rows of 2 "
                                     "land classes)"});
  EXPECT_EQ(stop.text, "out of memory");
}

TEST(SubbasinTable, AcceptsAThousandOutletsAndStopsAtTheNext) {
  for (int32_t outlets : {1000, 1001}) {
    SCOPED_TRACE(outlets);
    std::string table = kHeader;
    for (int32_t n = 1; n <= outlets; ++n) table += std::to_string(n) + " -9999 1 1 1 1 1 1 1 1 1 1 1 0\n";
    ts::TempFolder dir;
    ts::ConsoleCapture console;
    BasinRun run;
    if (outlets == 1000) {
      ReadTable(dir, run, table);
      EXPECT_EQ(run.noutlets, 1000);
      EXPECT_EQ(run.OUTLET_N(1000), 1000);
    } else {
      const mola::StopRequest stop = ts::ExpectStop([&] { ReadTable(dir, run, table); });
      EXPECT_NE(stop.all().find("data\\GeoData.txt line 1002: subbasin 1001"), std::string::npos) << stop.all();
      EXPECT_EQ(stop.text, "table full");
    }
  }
}

// Rows that do not fit the header are read as they always were (a row takes the header's count
// of values, from the next line when its own runs short, and leaves what a line holds beyond
// it); a line with values beyond the row and a cell with a comma between digits are warned of,
// once for each kind with the first line and the count, and a strict run stops there. The
// tables read equal those of a table that holds the values as read.
TEST(SubbasinTable, RowsThatDoNotFitTheHeaderAreWarnedAndReadAsBefore) {
  const std::string good = "6 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n";
  const struct {
    const char* name;
    std::string rows;
    std::string as_read;  // the same values, the row fitting the header
    std::vector<std::string> warnings;
  } cases[] = {
      {"a value too many", good + "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75 99\n" + good,
       good + "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n" + good,
       {"Warning: data\\GeoData.txt line 3 holds 15 values where a row has 14 (the header's 14 columns): the values "
        "after column 14 \"SLC_2\" are not read (in all, 1 row holds more values than a row has); the values read "
        "stay as they are"}},
      {"a decimal comma in the last column, twice", "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0,75\n" + good +
       "8\t7\t100\t1.5\t2.5\t1\t2\t3\t10\t0.1\t-5\t20\t0.25\t0,5\n",
       "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0\n" + good + "8 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0\n",
       {"Warning: data\\GeoData.txt line 2 holds 15 values where a row has 14 (the header's 14 columns): the values "
        "after column 14 \"SLC_2\" are not read (in all, 2 rows hold more values than a row has); the values read "
        "stay as they are",
        "Warning: data\\GeoData.txt line 2, column 14 \"SLC_2\": the cell \"0,75\" holds a comma between digits, "
        "which separates two values: \"0\" is read as column 14 \"SLC_2\" and \"75\" as value 15, and the values "
        "after it move one place on (a decimal comma? the decimal mark is a point) (in all, 2 rows with such a cell); "
        "the values read stay as they are"}},
      {"a decimal comma inside the row", "5 7 100 1.5 2.5 1 2 3 10,5 0.1 -5 20 0.25 0.75\n",
       "5 7 100 1.5 2.5 1 2 3 10 5 0.1 -5 20 0.25\n",
       {"Warning: data\\GeoData.txt line 2 holds 15 values where a row has 14 (the header's 14 columns): the values "
        "after column 14 \"SLC_2\" are not read (in all, 1 row holds more values than a row has); the values read "
        "stay as they are",
        "Warning: data\\GeoData.txt line 2, column 9 \"elev_mean\": the cell \"10,5\" holds a comma between digits, "
        "which separates two values: \"10\" is read as column 9 \"elev_mean\" and \"5\" as column 10 "
        "\"slope_mean\", and the values after it move one place on (a decimal comma? the decimal mark is a point) (in "
        "all, 1 row with such a cell); the values read stay as they are"}},
      // Values separated by commas alone, or by commas and blanks, are what they always were.
      {"commas between the values", "5,7,100,1.5,2.5,1,2,3,10,0.1,-5,20,0.25,0.75\n5, 7, 100, 1.5, 2.5, 1, 2, 3, "
       "10, 0.1, -5, 20, 0.25, 0.75\n",
       "5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n5 7 100 1.5 2.5 1 2 3 10 0.1 -5 20 0.25 0.75\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& rows = c.rows;
    ts::TempFolder dir, plain;
    ts::ConsoleCapture console;
    BasinRun run, as_read;
    mola::SetWorkingFolder(dir.path());
    ReadTable(dir, run, kHeader + rows);
    EXPECT_EQ(ts::LinesStartingWith(console.lines(), "Warning: "), c.warnings);
    mola::SetWorkingFolder(plain.path());
    ReadTable(plain, as_read, kHeader + c.as_read);
    ASSERT_EQ(run.nlines, as_read.nlines);
    for (int32_t n = 1; n <= run.nlines; ++n) {
      for (const bsn::SubbasinColumn& col : bsn::kSubbasinColumns) {
        const mola::FieldRef a = bsn::Cell(run, col.table, n), b = bsn::Cell(as_read, col.table, n);
        if (const auto* i = std::get_if<int32_t*>(&a))
          EXPECT_EQ(**i, *std::get<int32_t*>(b)) << col.name << " " << n;
        else
          EXPECT_EQ(*std::get<float*>(a), *std::get<float*>(b)) << col.name << " " << n;
      }
      for (int32_t k = 1; k <= run.nslc; ++k) EXPECT_EQ(run.SLC(n, k), as_read.SLC(n, k)) << n << "," << k;
    }
    if (c.warnings.empty()) continue;
    ts::TempFolder strict_dir;
    BasinRun strict;
    strict.strict = true;
    const mola::StopRequest stop = ts::ExpectStop([&] {
      const mola::StrictWarnings on(true);
      ReadTable(strict_dir, strict, kHeader + rows);
    });
    EXPECT_EQ(stop.lines, std::vector<std::string>{c.warnings.front()});
  }
}

// A row that falls short (an empty cell between two tabs is no value) takes its last values from
// the next line; the stop that follows, lines later, names the line that fell short.
TEST(SubbasinTable, ARowThatFallsShortIsNamedInTheStop) {
  const std::string good = "6\t7\t100\t1.5\t2.5\t1\t2\t3\t10\t0.1\t-5\t20\t0.25\t0.75\n";
  const std::string empty_cell = "5\t7\t100\t1.5\t2.5\t1\t2\t3\t10\t0.1\t\t20\t0.25\t0.75\n";
  ts::TempFolder dir;
  ts::ConsoleCapture console;
  BasinRun run;
  const mola::StopRequest stop = ts::ExpectStop([&] { ReadTable(dir, run, kHeader + good + empty_cell + good + good); });
  EXPECT_EQ(stop.lines,
            (std::vector<std::string>{
                "read error in data\\GeoData.txt: the file ended after line 5 while reading row 4 of 4 (column 1 "
                "\"subid\")",
                "data\\GeoData.txt line 3 holds 13 values where a row has 14 (the header's 14 columns), so the row took "
                "the values it lacks from the next line (an empty cell between two tabs or blanks is no value)"}));
}

}  // namespace
