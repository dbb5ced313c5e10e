// One run per working folder, and the places a run writes: the folder lock (a second run stops
// at once, a lock left by a killed run is taken over), temporary files no one else holds and
// no planted link leads astray, and result names that are not plain files.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bsn_stages.h"
#include "run.h"
#include "system/files.h"
#include "system/folder_lock.h"
#include "system/paths.h"
#include "test_support.h"
#include "text/console.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLock = mola::kRunLockName;

std::string FolderText(const fs::path& p) { return mola::PathText(fs::weakly_canonical(p)); }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(FolderLock, ASecondRunInTheSameFolderStopsNamingTheFirst) {
  ts::TempFolder dir;
  mola::FolderLock first;
  EXPECT_EQ(first.Take("make_MOLA_bsn"), "");
  const std::string held = ts::WithLf(dir.Read(kLock));
  EXPECT_TRUE(held.starts_with("make_MOLA_bsn, process " + std::to_string(mola::ProcessId()) + ", started ")) << held;

  // The folder by its own name, by another spelling, by a relative name (where the current
  // folder is on the same drive) and, where the file system does not tell letter cases apart,
  // in capitals.
  dir.MakeDir("debug");
  std::vector<fs::path> names{dir.path(), dir.path() / "debug" / ".."};
  if (const fs::path relative = fs::relative(dir.path()); !relative.empty()) names.push_back(relative);
  if (!ts::KeepsCaseTwins(dir.path())) {
    std::string upper = mola::PathText(dir.path());
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    names.push_back(mola::PathOf(upper));
  }
  for (const fs::path& name : names) {
    SCOPED_TRACE(mola::PathText(name));
    mola::SetWorkingFolder(name);
    mola::FolderLock second;
    const mola::StopRequest stop = ts::ExpectStop([&] { static_cast<void>(second.Take("MOLA_QX_P")); });
    EXPECT_EQ(stop.text, "working folder in use");
    ASSERT_EQ(stop.lines.size(), 2u) << stop.all();
    EXPECT_EQ(stop.lines[0], "the working folder " + FolderText(name) + " is in use by another run: " +
                                 FirstLine(held));
    EXPECT_EQ(stop.lines[1],
              "Nothing was written. Wait until that run has ended, or give this run a working folder of its own.");
    EXPECT_FALSE(second.held());
  }
  mola::SetWorkingFolder(dir.path());
  EXPECT_EQ(ts::WithLf(dir.Read(kLock)), held);  // the refused runs left the holder's line alone

  // Given up, the lock file goes, and the next run takes the folder.
  first.Release();
  EXPECT_FALSE(dir.Exists(kLock));
  mola::FolderLock next;
  EXPECT_EQ(next.Take("MOLA_QX_P"), "");
  EXPECT_TRUE(next.held());
}

TEST(FolderLock, ALockLeftByAKilledRunIsTakenOverWithAWarning) {
  ts::TempFolder dir;
  dir.Write(kLock, "make_MOLA_bsn, process 4711, started 2026-01-02 03:04:05\n");
  ts::ConsoleCapture console;
  mola::FolderLock lock;
  mola::TakeWorkingFolder(lock, "MOLA_QX_P");
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"Warning: " + mola::PathText(dir / std::string(kLock)) +
                                     ": the run that held this working folder (make_MOLA_bsn, process 4711, started "
                                     "2026-01-02 03:04:05) ended without giving it up, killed or cut off; this run "
                                     "takes the folder over"});
  EXPECT_TRUE(ts::WithLf(dir.Read(kLock)).starts_with("MOLA_QX_P, process ")) << dir.Read(kLock);
}

// A takeover once removed every "<name>.<process>-<count>.part" of the process the lock named,
// and the lock is a text anyone can write: files no run wrote went with it. A run records the
// temporary files it creates in its lock, and a takeover removes exactly those that are still
// temporary files of that process inside the folder.
TEST(FolderLock, ATakeoverRemovesOnlyTheTemporaryFilesTheKilledRunRecorded) {
  ts::TempFolder dir;
  dir.MakeDir("work/basin");
  dir.MakeDir("work/data");
  dir.MakeDir("work/raing");
  mola::SetWorkingFolder(dir / "work");
  const std::vector<std::string> recorded = {"basin/new_GeoData.txt.4242-1.part", "raing/19950101_rag.tb0.4242-2.part"};
  const std::vector<std::string> kept = {
      "work/basin/user_notes.4242-7.part",  // planted: never recorded
      "work/data/GeoData.txt.4242-3.part",  // planted
      "work/basin/user_notes.txt",          // recorded, but no temporary file
      "work/basin/notes.4243-1.part",       // recorded, but another process's
      "outside.4242-5.part",                // recorded, but outside the folder
  };
  for (const std::string& name : recorded) dir.Write("work/" + name, "unfinished\n");
  for (const std::string& name : kept) dir.Write(name, "kept\n");
  dir.Write("work/" + std::string(kLock), "make_MOLA_bsn, process 4242, started 2026-01-02 03:04:05\n" + recorded[0] +
                                                "\r\n" + recorded[1] + "\nbasin/user_notes.txt\nbasin/notes.4243-1.part\n"
                                                "../outside.4242-5.part\n" + mola::PathText(dir / "outside.4242-5.part") +
                                                "\n");
  mola::FolderLock lock;
  EXPECT_TRUE(lock.Take("MOLA_QX_P").ends_with("takes the folder over and removes the 2 unfinished .part files it left"));
  for (const std::string& name : recorded) EXPECT_FALSE(dir.Exists("work/" + name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(dir.Read(name), "kept\n") << name;

  // The holder records each temporary file it creates, by its name in the folder.
  mola::OutFile out;
  out.Create("basin\\result.txt", mola::FileRole::Result);
  const std::vector<std::string> lines = ts::SplitLines(dir.Read("work/" + std::string(kLock)));
  ASSERT_EQ(lines.size(), 2u) << dir.Read("work/" + std::string(kLock));
  EXPECT_TRUE(lines[1].starts_with("basin/result.txt." + std::to_string(mola::ProcessId()) + "-")) << lines[1];
  out.Close();
  lock.Release();
  mola::SetWorkingFolder(dir.path());
}

// Both programs, started in a folder that a run holds, stop at once and touch nothing.
TEST(FolderLock, TheProgramsStopAtOnceInAFolderInUse) {
  struct Program {
    const char* exe;
    const char* stop;
  } programs[] = {{MAKE_MOLA_BSN_EXE, "Program aborted in bsn: working folder in use"},
                  {MOLA_QX_P_EXE, "Program aborted in Mola-QX_Q: working folder in use"}};
  for (const Program& p : programs) {
    SCOPED_TRACE(p.exe);
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    dir.MakeDir("raing");
    mola::FolderLock holder;
    EXPECT_EQ(holder.Take("a test"), "");
    const auto before = ts::FilesBelow(dir.path());
    const ts::RunResult r = ts::RunProgram(p.exe, dir.path(), "y\n1\n");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    const std::vector<std::string> lines = ts::SplitLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_TRUE(lines[0].starts_with(" the working folder " + FolderText(dir.path()) +
                                     " is in use by another run: a test, process " + std::to_string(mola::ProcessId()) +
                                     ", started "))
        << lines[0];
    EXPECT_EQ(lines[2], p.stop);
    EXPECT_EQ(ts::FilesBelow(dir.path()), before);
  }
}

// The files of a make_MOLA_bsn run below basin\, without the run's time stamp.
std::map<std::string, std::string> BasinFiles(const ts::TempFolder& dir) {
  std::map<std::string, std::string> files = ts::WithoutCreatedStamp(ts::FilesBelow(dir.path()));
  std::erase_if(files, [](const auto& file) { return !file.first.starts_with("basin/"); });
  return files;
}

// Two runs that would write different files, started together in one folder: one stops with
// the lock message, or they run one after the other; the folder never holds files of both.
// (tests/stress/two_runs_one_folder.py starts many more rounds of both programs.)
TEST(FolderLock, TwoRunsStartedTogetherNeverMixTheirFiles) {
  // Another outlet and another wetland split: every file of the two runs differs.
  const std::vector<std::string> args[2] = {{"--outlet", "auto", "--wetland", "1"},
                                            {"--outlet", "105", "--wetland", "2"}};
  std::map<std::string, std::string> reference[2];
  for (int k = 0; k < 2; ++k) {
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    ASSERT_EQ(ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "", args[k]).exit_code, 0);
    reference[k] = BasinFiles(dir);
  }
  for (const char* name : {"basin/inBasin.xyz", "basin/localGeoData.txt", "basin/new_GeoData.txt"})
    EXPECT_NE(reference[0][name], reference[1][name]) << name;

  ts::TempFolder io[2];
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    ts::StartedProgram a(MAKE_MOLA_BSN_EXE, dir.path(), "", args[0], io[0].path());
    ts::StartedProgram b(MAKE_MOLA_BSN_EXE, dir.path(), "", args[1], io[1].path());
    const ts::RunResult results[2] = {a.Wait(), b.Wait()};
    int ended = 0;
    for (const ts::RunResult& r : results) {
      if (r.exit_code == 0) {
        ++ended;
      } else {
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_NE(r.out.find("is in use by another run: make_MOLA_bsn, process "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Opened"), std::string::npos) << "a refused run went on: " << r.out;
      }
    }
    EXPECT_GE(ended, 1);
    const auto files = BasinFiles(dir);
    std::string origin;  // which run's each file is
    for (const auto& [name, text] : files)
      origin += " " + name + ":" + (text == reference[0][name] ? "1" : "") + (text == reference[1][name] ? "2" : "");
    EXPECT_TRUE(files == reference[0] || files == reference[1])
        << "the basin folder holds files of both runs:" << origin << "\n" << results[0].out << results[1].out;
    EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
    EXPECT_FALSE(dir.Exists(kLock));
  }
}

// A link planted under a name the run might give its temporary file is never written through:
// the file it points to (here the run's input) stays as it was.
TEST(TemporaryFiles, APlantedLinkNeverChangesTheFileItPointsTo) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  const std::string geodata = dir.Read("data/GeoData.txt");
  const fs::path input = dir / "data/GeoData.txt";
  std::vector<std::string> planted;
  for (const char* result : {"inBasin.xyz", "localGeoData.txt", "new_GeoData.txt", "qxo_spec.new", "new.pdl"}) {
    planted.push_back(std::string("basin/") + result + ".part");
    for (int count = 1; count <= 20; ++count)
      planted.push_back(std::string("basin/") + result + "." + std::to_string(mola::ProcessId()) + "-" +
                        std::to_string(count) + ".part");
  }
  for (const std::string& p : planted)
    if (!ts::MakeSymlink(input, dir / p)) GTEST_SKIP() << "this system or user cannot make symbolic links";

  ts::ConsoleCapture console("y\n1\n");
  bsn::BasinRun run;
  bsn::Convert(run);
  EXPECT_EQ(dir.Read("data/GeoData.txt"), geodata);
  for (const std::string& p : planted) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / p))) << p;
  EXPECT_NE(dir.Read("basin/new_GeoData.txt"), geodata);
  EXPECT_FALSE(dir.Read("basin/new_GeoData.txt").empty());
}

// A result or a trace is written only in the place of a plain file: a folder, a FIFO or a
// symbolic link of its name stops at its creation, naming it, and is left as it was.
TEST(TemporaryFiles, OnlyAPlainFileIsReplacedOrWrittenInPlace) {
  struct Case {
    const char* what;
    std::function<bool(const ts::TempFolder&)> make;
    const char* message;
  } cases[] = {
      {"a folder", [](const ts::TempFolder& d) { d.MakeDir("out/x.txt"); return true; },
       ": it is a folder, not a plain file: a file the program writes replaces only a plain file"},
      {"a FIFO", [](const ts::TempFolder& d) { return ts::MakeFifo(d / "out/x.txt"); },
       ": it is a FIFO (named pipe), not a plain file: a file the program writes replaces only a plain file"},
      {"a link to a file", [](const ts::TempFolder& d) { return ts::MakeSymlink(d / "kept.txt", d / "out/x.txt"); },
       ": it is a symbolic link (to "},
      {"a dangling link", [](const ts::TempFolder& d) { return ts::MakeSymlink(d / "none.txt", d / "out/x.txt"); },
       ", which is neither replaced nor written through: remove the link, or name the file it leads to"},
  };
  for (const Case& c : cases) {
    for (const mola::FileRole role : {mola::FileRole::Result, mola::FileRole::Trace}) {
      SCOPED_TRACE(std::string(c.what) + (role == mola::FileRole::Result ? " as a result" : " as a trace"));
      ts::TempFolder dir;
      dir.MakeDir("out");
      dir.Write("kept.txt", "kept\n");
      if (!c.make(dir)) {
        std::cout << "skipped: " << c.what << " cannot be made here\n";
        continue;
      }
      const mola::StopRequest stop = ts::ExpectStop([&] {
        mola::OutFile f;
        f.Create("out\\x.txt", role);
        f.Line("new");
        f.Close();
      });
      EXPECT_EQ(stop.text, "cannot create output");
      ASSERT_FALSE(stop.lines.empty());
      EXPECT_TRUE(stop.lines[0].starts_with("cannot create out\\x.txt: ")) << stop.lines[0];
      EXPECT_NE(stop.lines[0].find(c.message), std::string::npos) << stop.lines[0];
      EXPECT_EQ(dir.Read("kept.txt"), "kept\n");
      EXPECT_FALSE(dir.Exists("none.txt"));
      EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
    }
  }
}

// Temporary names are the run's own: two results of one name written at once (two runs, or
// two hosts in one process) each go through a file of their own, and the last closed wins whole.
TEST(TemporaryFiles, TwoWritersOfOneNameEachHaveTheirOwnTemporaryFile) {
  ts::TempFolder dir;
  mola::OutFile a, b;
  a.Create("out.txt", mola::FileRole::Result);
  b.Create("out.txt", mola::FileRole::Result);
  a.Line("first writer");
  b.Line("second writer, a longer line");
  a.Flush();
  b.Flush();
  EXPECT_EQ(ts::PartFiles(dir.path()).size(), 2u);
  a.Close();
  EXPECT_EQ(ts::WithLf(dir.Read("out.txt")), "first writer\n");
  b.Close();
  EXPECT_EQ(ts::WithLf(dir.Read("out.txt")), "second writer, a longer line\n");
  EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
}

}  // namespace
