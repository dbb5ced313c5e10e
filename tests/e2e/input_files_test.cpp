// Inputs are plain files. A FIFO of an input's name once held a run for ever (its open waits
// for a writer) while the run held the folder lock, and a folder named change_receiving_sws.txt
// was taken for no change list at all: each now stops the run at its open, naming the file and
// what stands there, and the folder is free again for the next run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "system/folder_lock.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A working folder for both programs: the example basin and a small precipitation table.
void Inputs(const ts::TempFolder& dir) {
  dir.CopyFixture("bsn_golden");
  dir.MakeDir("raing");
  dir.Write("data/Pobs.txt", "DATE 101 102\n1995-01-01 1.0 2.0\n1995-01-02 3.0 4.0\n");
  dir.Write("basin/localGeoData.txt", "101 0 0 -99.5 49.5\n102 0 0 -99.4 49.4\n");
}

TEST(InputFiles, AnInputThatIsNotAPlainFileStopsAtOnceNamingIt) {
  const auto fifo = [](const char* rel) {
    return [rel](const ts::TempFolder& d) {
      fs::remove(d / rel);
      return ts::MakeFifo(d / rel);
    };
  };
  const auto folder = [](const char* rel) {
    return [rel](const ts::TempFolder& d) {
      fs::remove(d / rel);
      d.MakeDir(rel);
      return true;
    };
  };
  constexpr const char* kFifo = "it is a FIFO (named pipe), not a plain file: the program reads only a plain file";
  constexpr const char* kFolder = "it is a folder, not a plain file: the program reads only a plain file";
  struct Case {
    const char* what;
    const char* exe;
    std::function<bool(const ts::TempFolder&)> make;
    const char* file;  // as the message names it
    const char* text;
  } cases[] = {
      {"GeoData.txt a FIFO", MAKE_MOLA_BSN_EXE, fifo("data/GeoData.txt"), "data\\GeoData.txt", kFifo},
      {"class_combine.csv a FIFO", MAKE_MOLA_BSN_EXE, fifo("basin/class_combine.csv"), "basin\\class_combine.csv",
       kFifo},
      {"change_receiving_sws.txt a FIFO", MAKE_MOLA_BSN_EXE, fifo("change_receiving_sws.txt"),
       "change_receiving_sws.txt", kFifo},
      {"Pobs.txt a FIFO", MOLA_QX_P_EXE, fifo("data/Pobs.txt"), "data\\Pobs.txt", kFifo},
      {"GeoData.txt a folder", MAKE_MOLA_BSN_EXE, folder("data/GeoData.txt"), "data\\GeoData.txt", kFolder},
      {"milk.map a folder", MAKE_MOLA_BSN_EXE, folder("basin/milk.map"), "basin\\milk.map", kFolder},
      {"change_receiving_sws.txt a folder", MAKE_MOLA_BSN_EXE, folder("change_receiving_sws.txt"),
       "change_receiving_sws.txt", kFolder},
      {"Pobs.txt a folder", MOLA_QX_P_EXE, folder("data/Pobs.txt"), "data\\Pobs.txt", kFolder},
      {"localGeoData.txt a folder", MOLA_QX_P_EXE, folder("basin/localGeoData.txt"), "basin\\localGeodata.txt",
       kFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ts::TempFolder dir;
    Inputs(dir);
    if (!c.make(dir)) {
      std::cout << "skipped: " << c.what << " cannot be made here\n";
      continue;
    }
    ts::StartedProgram run(c.exe, dir.path(), "y\n1\n", {});
    // A run held by the FIFO never ends by itself: it is ended here so that the test reports it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (run.Running() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool held = run.Running();
    if (held) run.Kill();
    const ts::RunResult r = run.Wait();
    ASSERT_FALSE(held) << "the run waits on the input: " << r.out;
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find(std::string("cannot open ") + c.file + ": " + c.text), std::string::npos) << r.out;
    EXPECT_FALSE(dir.Exists(mola::kRunLockName));
    EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
  }
}

}  // namespace
