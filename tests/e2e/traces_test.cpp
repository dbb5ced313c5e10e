// The traces: --no-trace leaves them out and changes nothing else, and a trace that will be
// huge is announced with one warning before it is written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bsn_stages.h"
#include "pcp_stages.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on two copies of a working folder, with and without --no-trace: both end
// normally with the same console, and the files are the same but for the trace (not empty),
// the files' creation stamps aside. Returns the files of the run without the trace.
std::map<std::string, std::string> ExpectOnlyTheTraceLeftOut(const std::string& exe,
                                                             void (*inputs)(const ts::TempFolder&),
                                                             const std::string& answers, const std::string& trace) {
  ts::TempFolder with, without;
  inputs(with);
  inputs(without);
  const ts::RunResult a = ts::RunProgram(exe, with.path(), answers);
  const ts::RunResult b = ts::RunProgram(exe, without.path(), answers, {"--no-trace"});
  EXPECT_EQ(a.exit_code, 0) << a.out;
  EXPECT_EQ(b.exit_code, 0) << b.out;
  EXPECT_EQ(b.out, a.out);
  std::map<std::string, std::string> traced = ts::WithoutCreatedStamp(ts::FilesBelow(with.path()));
  EXPECT_EQ(traced.count(trace), 1u);
  EXPECT_FALSE(traced[trace].empty());
  traced.erase(trace);
  std::map<std::string, std::string> untraced = ts::WithoutCreatedStamp(ts::FilesBelow(without.path()));
  EXPECT_EQ(untraced, traced);
  return untraced;
}

// A basin with two outlets: the test table of two outlets, three land classes kept as they are.
void TwoOutlets(const ts::TempFolder& dir) {
  dir.CopyFixture("bsn_two_outlets");
  dir.Write("basin/class_combine.csv",
            "class_combine_version,2\nold,description,old_class,new_class,new_name\n"
            "a,x,1,1,Grass\nb,x,2,2,Wetland\nc,x,3,3,Urban\n");
  dir.Write("basin/milk.map", ts::ReadFile(fs::path(FIXTURES_DIR) / "bsn_golden/basin/milk.map"));
}

TEST(Traces, NoTraceGivesEveryOtherFileAndLineUnchanged) {
  struct Case {
    const char* name;
    void (*inputs)(const ts::TempFolder&);
    const char* answers;
  } cases[] = {
      {"the example", [](const ts::TempFolder& d) { d.CopyFixture("bsn_golden"); }, "y\n1\n"},
      {"two outlets", TwoOutlets, "y\n2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOnlyTheTraceLeftOut(MAKE_MOLA_BSN_EXE, c.inputs, c.answers, "basin/junk_GeoData.txt");
  }
}

// The warning comes once, before the trace, when its line count passes the limit.
TEST(Traces, AHugeSearchTraceIsAnnouncedOnce) {
  for (const uint64_t limit : {uint64_t{10}, uint64_t{1000}}) {
    SCOPED_TRACE(limit);
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    ts::ConsoleCapture console("y\n1\n");
    bsn::BasinRun run;
    run.trace_warning_lines = limit;
    bsn::Convert(run);
    // The table's own warnings (201 and 301) aside.
    const std::vector<std::string> warnings =
        ts::LinesStartingWith(console.lines(), "Warning: basin\\junk_GeoData.txt");
    // Seven subbasins in the basin: 28 candidate lines and three lines each.
    if (limit == 10) {
      EXPECT_EQ(warnings, std::vector<std::string>{"Warning: basin\\junk_GeoData.txt, a trace, will hold about 49 "
                                                   "lines (1 kB); --no-trace leaves it out"});
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{});
    }
  }
}

// MOLA_QX_P working folders: the example's table and the subbasin list its basin run writes,
// and the same with a name repeated on both sides (two columns 101, subbasin 101 twice).
void PcpExample(const ts::TempFolder& dir) {
  dir.MakeDir("raing");
  dir.Write("data/Pobs.txt", ts::ReadFile(fs::path(EXAMPLES_DIR) / "small-basin/data/Pobs.txt"));
  dir.Write("basin/localGeoData.txt",
            ts::ReadFile(fs::path(FIXTURES_DIR) / "bsn_golden_expected/basin/localGeoData.txt"));
}

void PcpRepeatedNames(const ts::TempFolder& dir) {
  PcpExample(dir);
  std::string pobs = dir.Read("data/Pobs.txt");
  pobs.replace(pobs.find("\t999"), 4, "\t101");
  dir.Write("data/Pobs.txt", pobs);
  const std::string list = dir.Read("basin/localGeoData.txt");
  dir.Write("basin/localGeoData.txt", list + list.substr(0, list.find('\n') + 1));
}

TEST(Traces, PcpNoTraceGivesEveryOtherFileAndLineUnchanged) {
  struct Case {
    const char* name;
    void (*inputs)(const ts::TempFolder&);
  } cases[] = {{"the example", PcpExample}, {"repeated names", PcpRepeatedNames}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<std::string, std::string> untraced = ExpectOnlyTheTraceLeftOut(MOLA_QX_P_EXE, c.inputs, "", "fort.555");
    EXPECT_EQ(untraced.count("raing/19960101_rag.tb0"), 1u);
  }
}

// Ten columns by seven subbasins: 70 comparison lines.
TEST(Traces, AHugeComparisonTraceIsAnnouncedOnce) {
  for (const uint64_t limit : {uint64_t{69}, uint64_t{70}}) {
    SCOPED_TRACE(limit);
    ts::TempFolder dir;
    PcpExample(dir);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    run.trace_warning_lines = limit;
    pcp::Convert(run);
    // The example warns of its dates too.
    const std::vector<std::string> warnings = ts::LinesStartingWith(console.lines(), "Warning: fort.555");
    if (limit == 69) {
      EXPECT_EQ(warnings, std::vector<std::string>{
                              "Warning: fort.555, a trace, will hold about 70 lines (2 kB); --no-trace leaves it out"});
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{});
    }
    EXPECT_EQ(ts::SplitLines(dir.Read("fort.555")).size(), 70u);
  }
}

// A working folder copied with hard links ("cp -al") shares its files with the original: the
// runs in the copy once rewrote the original's traces (basin\junk_GeoData.txt,
// debug\make_MOLA_bsn.txt, fort.555) through them. A trace with a second name is made anew.
TEST(Traces, ARunInAHardLinkedCopyLeavesTheOriginalUnchanged) {
  ts::TempFolder original;
  original.CopyFixture("bsn_golden");
  PcpExample(original);
  ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, original.path(), "y\n1\n").exit_code, 0);
  ASSERT_EQ(ts::RunProgram(MOLA_QX_P_EXE, original.path()).exit_code, 0);
  // Marked, so that a rewrite with the same content would show too.
  for (const char* trace : {"basin/junk_GeoData.txt", "debug/make_MOLA_bsn.txt", "fort.555"})
    original.Write(trace, original.Read(trace) + "the first run's trace\n");
  const std::map<std::string, std::string> before = ts::FilesBelow(original.path());

  ts::TempFolder copy;
  for (const auto& [name, text] : before) {
    fs::create_directories((copy / name).parent_path());
    std::error_code ec;
    fs::create_hard_link(original / name, copy / name, ec);
    if (ec) GTEST_SKIP() << "this file system cannot make hard links: " << ec.message();
  }
  const ts::RunResult bsn = ts::RunProgram(MAKE_MOLA_BSN_EXE, copy.path(), "y\n1\n");
  ASSERT_EQ(bsn.exit_code, 0) << bsn.out;
  const ts::RunResult pcp = ts::RunProgram(MOLA_QX_P_EXE, copy.path());
  ASSERT_EQ(pcp.exit_code, 0) << pcp.out;
  EXPECT_EQ(ts::FilesBelow(original.path()), before);
  for (const char* trace : {"basin/junk_GeoData.txt", "debug/make_MOLA_bsn.txt", "fort.555"})
    EXPECT_EQ(copy.Read(trace) + "the first run's trace\n", before.at(trace)) << trace;
}

}  // namespace
