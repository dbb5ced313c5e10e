// make_MOLA_bsn from end to end on a small basin: every file it writes, and its console, are
// compared with reviewed copies in tests/fixtures/bsn_golden_expected.
//
// The basin (tests/fixtures/bsn_golden): nine subbasins, seven of them draining to the outlet
// 107 (one drains into a subid in no row, one is listed after the outlet: the console warns of
// both); seven land classes combined into
// six, one old class merged into class 1; wetland fractions 0.4 (split exactly at the limit)
// and 0.6 (split); map grid LatLong at (-100, 49), 20 x 12 cells of 0.1 degree.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(GoldenRun, SmallBasinMatchesTheReviewedOutputs) {
  ts::TempFolder dir;
  dir.CopyFixture("bsn_golden");
  const fs::path expected_dir = fs::path(FIXTURES_DIR) / "bsn_golden_expected";
  const std::set<std::string> inputs = ts::FileNamesBelow(fs::path(FIXTURES_DIR) / "bsn_golden");

  // The answers end their lines with CR LF, as a reply file written on Windows does.
  const ts::RunResult r = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), "y\r\n1\r\n");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, ts::WithLf(ts::ReadFile(expected_dir / "console.txt")));

  // Every file the run wrote has a reviewed copy, and every reviewed copy was written.
  std::set<std::string> written, copies_of_written;
  for (const auto& f : ts::FileNamesBelow(dir.path())) {
    if (inputs.contains(f)) continue;
    written.insert(f);
    copies_of_written.insert(ts::ReviewedCopyName(f));
  }
  std::set<std::string> expected = ts::FileNamesBelow(expected_dir);
  expected.erase("console.txt");
  EXPECT_EQ(copies_of_written, expected);

  for (const std::string& name : written) {
    SCOPED_TRACE(name);
    const auto want = ts::SplitLines(ts::ReadFile(expected_dir / ts::ReviewedCopyName(name)));
    const auto got = ts::SplitLines(dir.Read(name));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (name == "basin/new_GeoData.txt" && i == 2) {
        // The local date and time of the run.
        EXPECT_TRUE(std::regex_match(got[i], std::regex(":Created     :      \\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d")))
            << got[i];
        continue;
      }
      EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
    // Every line, the last included, ends with this system's line end.
    ts::ExpectLineEnds(dir.Read(name), name);
  }
}

}  // namespace
