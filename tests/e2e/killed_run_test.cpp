// A precipitation run killed while it writes its year files (as a closed window or a killed
// batch job ends it): every raing\ file is either as it was before the run or complete, and
// the next run takes over the killed run's lock and removes its temporary file.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "base/EF_ParseUtilities.h"
#include "system/folder_lock.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Forty years of day rows over 100 columns that are all gauges: enough writing that the
// run is caught in the middle of it.
void Inputs(const ts::TempFolder& dir) {
  dir.MakeDir("raing");
  std::string pobs = "DATE";
  std::string subbasins;
  for (int c = 1; c <= 100; ++c) {
    pobs += " " + std::to_string(c);
    subbasins += std::to_string(c) + " 0 0 -99.5 49.5\n";
  }
  pobs += "\n";
  std::string row;
  for (int c = 1; c <= 100; ++c) row += " 1.25";
  for (int32_t jd = mola::JDate(1960, 1, 1); jd <= mola::JDate(1999, 12, 31); ++jd)
    pobs += ts::DateText(jd) + row + "\n";
  dir.Write("data/Pobs.txt", pobs);
  dir.Write("basin/localGeoData.txt", subbasins);
}

// The year files (.tb0) of a raing folder by name, without the .part file a killed run may leave.
std::map<std::string, std::string> YearFiles(const fs::path& raing) {
  std::map<std::string, std::string> files = ts::FilesBelow(raing);
  std::erase_if(files, [](const auto& file) { return !file.first.ends_with(".tb0"); });
  return files;
}

TEST(KilledRun, YearFilesAreAsBeforeOrComplete) {
  ts::TempFolder reference;
  Inputs(reference);
  const ts::RunResult whole = ts::RunProgram(MOLA_QX_P_EXE, reference.path());
  ASSERT_EQ(whole.exit_code, 0) << whole.out;
  const std::map<std::string, std::string> complete = YearFiles(reference / "raing");
  ASSERT_EQ(complete.size(), 40u);

  ts::TempFolder dir;
  Inputs(dir);
  for (const auto& [name, text] : complete) dir.Write("raing/" + name, "an earlier run's file\n");

  ts::StartedProgram run(MOLA_QX_P_EXE, dir.path(), "", {});
  bool caught = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.Running() && std::chrono::steady_clock::now() < give_up) {
    if (!ts::PartFiles(dir / "raing").empty()) {
      run.Kill();
      caught = true;
      break;
    }
    std::this_thread::yield();
  }
  run.Wait();
  ASSERT_TRUE(caught) << "the run ended before it could be killed while writing a year file";

  int old = 0, whole_files = 0;
  for (const auto& [name, text] : YearFiles(dir / "raing")) {
    SCOPED_TRACE(name);
    if (text == "an earlier run's file\n") {
      ++old;
    } else {
      EXPECT_EQ(text, complete.at(name)) << "a year file is neither the old one nor complete";
      ++whole_files;
    }
  }
  EXPECT_EQ(old + whole_files, 40);
  EXPECT_GT(old, 0);

  // The killed run's lock stays with its line; the next run takes the folder over, says so,
  // removes the killed run's temporary file and completes every year.
  ASSERT_FALSE(ts::PartFiles(dir.path()).empty());
  // The holder's line, then the temporary files the run recorded.
  const std::string lock = ts::WithLf(dir.Read(mola::kRunLockName));
  const std::string held = lock.substr(0, lock.find('\n') + 1);
  ASSERT_TRUE(held.starts_with("MOLA_QX_P, process ")) << held;
  EXPECT_NE(lock.find("\nraing/"), std::string::npos) << lock;
  const ts::RunResult next = ts::RunProgram(MOLA_QX_P_EXE, dir.path());
  ASSERT_EQ(next.exit_code, 0) << next.out;
  EXPECT_NE(next.out.find("Warning: " + mola::PathText(dir / std::string(mola::kRunLockName)) +
                          ": the run that held this working folder (" + held.substr(0, held.size() - 1) +
                          ") ended without giving it up, killed or cut off; this run takes the folder over and "
                          "removes the "),
            std::string::npos)
      << next.out;
  EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
  EXPECT_FALSE(dir.Exists(mola::kRunLockName));
  EXPECT_EQ(YearFiles(dir / "raing"), complete);
}

}  // namespace
