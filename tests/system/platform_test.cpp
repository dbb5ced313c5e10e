// Paths matched without regard to case, output files, the console dialogue and stops.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "run.h"
#include "system/files.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "test_support.h"
#include "text/console.h"

namespace fs = std::filesystem;

TEST(Paths, ResolveWithoutRegardToCase) {
  ts::TempFolder dir;
  dir.Write("Basin/LocalGeoData.TXT", "x");
  dir.MakeDir("raing");
  struct Case {
    const char* name;
    const char* expected;  // relative to the working folder
  } cases[] = {
      {"basin\\localGeodata.txt", "Basin/LocalGeoData.TXT"},
      {"BASIN/LOCALGEODATA.TXT", "Basin/LocalGeoData.TXT"},
      {"basin\\new_GeoData.txt", "Basin/new_GeoData.txt"},  // a new file keeps the name as written
      {"raing\\19950101_rag.tb0", "raing/19950101_rag.tb0"},
      {"pcp_station_location.xyz", "pcp_station_location.xyz"},
  };
  for (const auto& c : cases) {
    const mola::ResolvedPath r = mola::ResolvePath(c.name);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    EXPECT_EQ(r.path, dir / c.expected) << c.name;
  }
  // A folder listing is kept while the folder is unchanged: an entry made since is found.
  mola::OutFile extra;
  extra.Create("BASIN\\Extra.txt", mola::FileRole::Result);
  extra.Close();
  EXPECT_EQ(mola::ResolvePath("basin\\extra.TXT").path, dir / "Basin/Extra.txt");
}

TEST(Paths, AMissingFolderIsAnError) {
  ts::TempFolder dir;
  mola::ResolvedPath r = mola::ResolvePath("raing\\19950101_rag.tb0");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("the folder raing does not exist in "), std::string::npos) << r.error;
  // The message names the working folder as it is, letters outside ASCII included.
  EXPECT_NE(r.error.find(mola::PathText(dir.path())), std::string::npos) << r.error;
  dir.Write("raing", "a file, not a folder");
  EXPECT_FALSE(mola::ResolvePath("raing\\19950101_rag.tb0").ok());
}

TEST(Paths, CaseTwinsAreAnError) {
  ts::TempFolder dir;
  if (!ts::KeepsCaseTwins(dir.path())) GTEST_SKIP() << "this file system cannot hold two names that differ only in case";
  dir.Write("data/GeoData.txt", "1");
  dir.Write("data/geodata.TXT", "2");
  const mola::ResolvedPath r = mola::ResolvePath("data\\GeoData.txt");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("GeoData.txt"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("geodata.TXT"), std::string::npos) << r.error;
}

TEST(OutFile, AResultReplacesTheEntryOfAnyCaseOnlyWhenClosedWhole) {
  ts::TempFolder dir;
  dir.Write("basin/LOCALGEODATA.txt", "old content\n");
  {
    mola::OutFile f;
    f.Create("basin\\localGeoData.txt", mola::FileRole::Result);
    f.Line("new");
    f.Flush();
    // Until it is closed, the file is written under a temporary name; the old one stays.
    EXPECT_EQ(dir.Read("basin/LOCALGEODATA.txt"), "old content\n");
    f.Close();
  }
  EXPECT_EQ(ts::WithLf(dir.Read("basin/LOCALGEODATA.txt")), "new\n");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "basin")) ++entries;
  EXPECT_EQ(entries, 1);

  // A stop before the close leaves the old file and no temporary file; a trace keeps what
  // was written to it.
  mola::StopRequest stop = ts::ExpectStop([&] {
    mola::OutFile result, trace;
    result.Create("basin\\localGeoData.txt", mola::FileRole::Result);
    trace.Create("log.txt", mola::FileRole::Trace);
    result.Line("half");
    result.Flush();
    trace.Line("line 1");
    trace.buffer() += "line 2";
    trace.EndLine();
    mola::Stop({"something failed"}, "aborted @ 1");
  });
  EXPECT_EQ(stop.text, "aborted @ 1");
  EXPECT_EQ(ts::WithLf(dir.Read("basin/LOCALGEODATA.txt")), "new\n");
  EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
  EXPECT_EQ(ts::WithLf(dir.Read("log.txt")), "line 1\nline 2\n");

  stop = ts::ExpectStop([&] {
    mola::OutFile f;
    f.Create("nofolder\\x.txt", mola::FileRole::Result);
  });
  EXPECT_EQ(stop.text, "cannot create output");
  ASSERT_EQ(stop.lines.size(), 1u);
  EXPECT_NE(stop.lines[0].find("cannot create nofolder\\x.txt"), std::string::npos) << stop.lines[0];
}

TEST(OutFile, LinesEndWithThisSystemsLineEnd) {
  ts::TempFolder dir;
  mola::OutFile f;
  f.Create("out.txt", mola::FileRole::Result);
  f.Line("one");
  f.buffer() += "two";
  f.EndLine();
  f.Write("three\nfour\n");
  f.Close();
  const std::string le(mola::kLineEnd);
  EXPECT_EQ(dir.Read("out.txt"), "one" + le + "two" + le + "three" + le + "four" + le);
}

// Windows refuses to replace a file that another program holds open; other systems replace it.
TEST(OutFile, AResultHeldOpenElsewhereStopsNamingIt) {
  if (mola::kLineEnd != "\r\n") GTEST_SKIP() << "this system replaces a file that is open";
  ts::TempFolder dir;
  dir.Write("basin/new.pdl", "old\n");
  std::ifstream held(dir / "basin/new.pdl");
  const mola::StopRequest stop = ts::ExpectStop([&] {
    mola::OutFile f;
    f.Create("basin\\new.pdl", mola::FileRole::Result);
    f.Line("new");
    f.Close();
  });
  ASSERT_FALSE(stop.lines.empty());
  EXPECT_EQ(stop.lines[0].rfind("cannot write basin\\new.pdl: cannot replace the file: ", 0), 0u) << stop.lines[0];
  EXPECT_NE(stop.lines[0].find("open in another program?"), std::string::npos) << stop.lines[0];
  held.close();
  EXPECT_EQ(dir.Read("basin/new.pdl"), "old\n");
  EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
}

// A read-only result is not replaced, as an open for writing would not overwrite it.
TEST(OutFile, AReadOnlyResultIsRefusedAtCreation) {
  ts::TempFolder dir;
  dir.Write("basin/new.pdl", "old\n");
  fs::permissions(dir / "basin/new.pdl", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (mola::kLineEnd == "\n" && std::ofstream(dir / "basin/new.pdl", std::ios::app))
    GTEST_SKIP() << "this user may write read-only files";
  const mola::StopRequest stop = ts::ExpectStop([&] {
    mola::OutFile f;
    f.Create("basin\\new.pdl", mola::FileRole::Result);
  });
  ASSERT_FALSE(stop.lines.empty());
  EXPECT_EQ(stop.lines[0], "cannot create basin\\new.pdl: " + std::generic_category().message(EACCES));
  fs::permissions(dir / "basin/new.pdl", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(dir.Read("basin/new.pdl"), "old\n");
}

TEST(OutFile, AFailedWriteOrCloseStopsNamingTheFileAndLeavesNoPart) {
  for (const mola::testing::IoStep step : {mola::testing::IoStep::Write, mola::testing::IoStep::Close}) {
    for (const mola::FileRole role : {mola::FileRole::Result, mola::FileRole::Trace}) {
      ts::TempFolder dir;
      dir.Write("basin/out.txt", "old\n");
      ts::IoFailure full("basin\\out.txt", step, ENOSPC);
      const mola::StopRequest stop = ts::ExpectStop([&] {
        mola::OutFile f;
        f.Create("basin\\out.txt", role);
        f.Line("new");
        f.Close();
      });
      EXPECT_EQ(stop.text, "write error");
      ASSERT_FALSE(stop.lines.empty());
      EXPECT_EQ(stop.lines[0], "cannot write basin\\out.txt: " + std::generic_category().message(ENOSPC));
      EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
      if (role == mola::FileRole::Result) {
        EXPECT_EQ(dir.Read("basin/out.txt"), "old\n");
      }
    }
  }
}

TEST(OutFile, FilesMadeInAFolderJoinItsKeptListing) {
  // Names are resolved against a listing of the folder kept while the run makes files in it:
  // a file made by the run is then found in any letter case, and replaced, not twinned.
  ts::TempFolder dir;
  dir.MakeDir("raing");
  for (int i = 0; i < 300; ++i) {
    mola::OutFile f;
    f.Create("raing\\" + std::to_string(i) + "_rag.tb0", mola::FileRole::Result);
    f.Line("first");
    f.Close();
  }
  mola::OutFile again;
  again.Create("RAING\\299_RAG.TB0", mola::FileRole::Result);
  again.Line("second");
  again.Close();
  std::size_t listed = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "raing")) ++listed;
  EXPECT_EQ(listed, 300u);
  EXPECT_EQ(ts::WithLf(dir.Read("raing/299_rag.tb0")), "second\n");
}

TEST(Console, RepliesSkipEmptyLinesAndEndOfInputStops) {
  {
    ts::ConsoleCapture con("\n\n  n  \n17 rest\n");
    std::string answer;
    int32_t id = 0;
    mola::Ask("Continue with these subbasins? y/n ", answer);
    mola::Ask("enter the subid number:", id);
    EXPECT_EQ(answer, "n");
    EXPECT_EQ(id, 17);
    EXPECT_EQ(con.output(), " Continue with these subbasins? y/n \n enter the subid number:\n");
  }
  {
    ts::ConsoleCapture con("y\n");
    std::string answer;
    int32_t option = 0;
    mola::Ask("Continue?", answer);
    mola::StopRequest stop = ts::ExpectStop([&] { mola::Ask("Enter 1 or 2", option); });
    EXPECT_NE(stop.all().find("Enter 1 or 2"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("standard input ended"), std::string::npos) << stop.all();
  }
  {
    ts::ConsoleCapture con("two\n");
    int32_t option = 0;
    mola::StopRequest stop = ts::ExpectStop([&] { mola::Ask("Enter 1 or 2", option); });
    EXPECT_NE(stop.all().find("\"two\" is not an integer"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("Enter 1 or 2"), std::string::npos) << stop.all();
  }
  {
    // A pause takes one line, empty or not, or the end of input.
    ts::ConsoleCapture con("\n5\n");
    int32_t v = 0;
    mola::Pause("hit enter to continue");
    mola::Ask("value?", v);
    EXPECT_EQ(v, 5);
    mola::Pause("again");  // end of input: returns
  }
  {
    // A given answer is shown after its question; one that does not read stops as a typed one.
    ts::ConsoleCapture con("");
    mola::Answers answers;
    answers.Give("Enter 1 or 2", "2");
    answers.Give("enter the subid number:", "x7");
    int32_t option = 0, id = 0;
    answers.Ask("Enter 1 or 2", option);
    EXPECT_EQ(option, 2);
    EXPECT_EQ(con.output(), " Enter 1 or 2\n2\n");
    mola::StopRequest stop = ts::ExpectStop([&] { answers.Ask("enter the subid number:", id); });
    EXPECT_NE(stop.all().find("\"x7\" is not an integer"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("no valid reply to \"enter the subid number:\""), std::string::npos) << stop.all();
  }
}

namespace {
void StoppingBody() {
  mola::Say("working");
  mola::Stop({"Unable to open debug\\make_MOLA_bsn.txt"}, "make_MOLA_bsn aborted @ 49");
}
void NormalBody() { mola::Say("done"); }
void FailingBody() { throw std::runtime_error("disk gone"); }
}  // namespace

TEST(Stop, RunMainWritesTheStopTextLastAndReturnsNonZero) {
  ts::ConsoleCapture con;
  EXPECT_EQ(mola::RunMain(StoppingBody, ts::kKindTexts), 1);
  EXPECT_EQ(con.output(), " working\n Unable to open debug\\make_MOLA_bsn.txt\nmake_MOLA_bsn aborted @ 49\n");
  ts::ConsoleCapture con2;
  EXPECT_EQ(mola::RunMain(NormalBody, ts::kKindTexts), 0);
  EXPECT_EQ(con2.output(), " done\n");
  ts::ConsoleCapture con3;
  EXPECT_EQ(mola::RunMain(FailingBody, ts::kKindTexts), 1);
  EXPECT_EQ(con3.output(), " unexpected failure: disk gone\nunexpected failure\n");
  // A located error: its message and notes, then the text the table gives for its kind.
  ts::ConsoleCapture con4;
  const int status = mola::RunMain(
      [] { throw mola::Error(mola::Fault::Read, "data\\t.txt", 3, "is not a number").At("column 2").Found("x\x01"); },
      ts::kKindTexts);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(con4.output(), " read error in data\\t.txt line 3, column 2: \"x\\x01\" is not a number\nread error\n");
}
