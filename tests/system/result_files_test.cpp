// Result files and traces (OutFile): a result replaces its file only when closed whole, a
// trace keeps what it holds, and a file that cannot be written or replaced stops naming it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/error.h"
#include "system/files.h"
#include "system/native_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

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
