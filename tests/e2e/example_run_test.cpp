// The README's main job: the programs, one after the other, on the example working folder
// shipped in examples/small-basin, with the answers of its answers.txt. The basin side must
// write what the reviewed small-basin run writes (the example uses the same inputs); the
// precipitation side is compared with reviewed copies in tests/fixtures/example_expected:
// 499 days from 1995-10-01 to 1997-02-10 over ten columns, seven of them subbasins in the
// basin (201 drains elsewhere, 301 is listed after the outlet, 999 is no subbasin).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Compares modulo line end; the written file's line ends must be this system's.
void ExpectSameLines(const fs::path& want_file, const std::string& got_text, const std::string& skip_prefix = "") {
  SCOPED_TRACE(want_file.string());
  ts::ExpectLineEnds(got_text, want_file.filename().string());
  const auto want = ts::SplitLines(ts::ReadFile(want_file));
  const auto got = ts::SplitLines(got_text);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!skip_prefix.empty() && want[i].starts_with(skip_prefix)) continue;
    EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  }
}

TEST(ExampleRun, BothConvertersOnTheShippedWorkingFolder) {
  const fs::path example = fs::path(EXAMPLES_DIR) / "small-basin";
  const fs::path golden = fs::path(FIXTURES_DIR) / "bsn_golden";
  for (const char* input : {"data/GeoData.txt", "basin/class_combine.csv", "basin/milk.map"})
    ASSERT_EQ(ts::ReadFile(example / input), ts::ReadFile(golden / input)) << input << " differs from the fixture";

  ts::TempFolder dir;
  fs::copy(example, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const ts::RunResult bsn = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), dir.Read("answers.txt"));
  ASSERT_EQ(bsn.exit_code, 0) << bsn.out;
  // 201 drains into 999, which no row holds; 301 drains into the outlet but stands below it, so
  // the basin leaves it out: the run says so, and writes the files as before.
  const std::vector<std::string> warnings = ts::LinesStartingWith(ts::SplitLines(bsn.out), "Warning: ");
  ASSERT_EQ(warnings.size(), 3u) << bsn.out;
  EXPECT_TRUE(warnings[0].starts_with("Warning: data\\GeoData.txt: subbasin 201 (row 3) drains into subid 999"));
  EXPECT_TRUE(warnings[1].starts_with("Warning: data\\GeoData.txt: subbasin 301 (row 9) drains into subbasin 107, "
                                      "which stands above it in row 8"));
  EXPECT_TRUE(warnings[2].starts_with("Warning: data\\GeoData.txt: subbasin 301 (row 9) drains to the outlet 107 "
                                      "(row 8) but is not in the basin"));
  const ts::RunResult pcp = ts::RunProgram(MOLA_QX_P_EXE, dir.path());
  ASSERT_EQ(pcp.exit_code, 0) << pcp.out;
  EXPECT_TRUE(pcp.out.ends_with(" MolaQX_pcp normal ending\n")) << pcp.out;

  const fs::path bsn_expected = fs::path(FIXTURES_DIR) / "bsn_golden_expected";
  for (const char* out : {"basin/inBasin.xyz", "basin/localGeoData.txt", "basin/junk_GeoData.txt",
                          "basin/new_GeoData.txt", "basin/qxo_spec.new", "basin/new.pdl"})
    ExpectSameLines(bsn_expected / ts::ReviewedCopyName(out), dir.Read(out), ":Created");

  const fs::path expected = fs::path(FIXTURES_DIR) / "example_expected";
  for (const char* out : {"pcp_station_location.xyz", "fort.555", "raing/19950101_rag.tb0", "raing/19960101_rag.tb0",
                          "raing/19970101_rag.tb0"})
    ExpectSameLines(expected / out, dir.Read(out));
  EXPECT_FALSE(dir.Exists("raing/19940101_rag.tb0"));
  EXPECT_FALSE(dir.Exists("raing/19980101_rag.tb0"));

  // The temperature and discharge tables of the example (Tobs.txt: the ten columns of Pobs.txt;
  // Qobs.txt: gauges 105 and 107, with 2 and 7 days marked -9999), likewise; each file records
  // the time of its run.
  const ts::RunResult tem = ts::RunProgram(MOLA_QX_T_EXE, dir.path());
  ASSERT_EQ(tem.exit_code, 0) << tem.out;
  EXPECT_TRUE(tem.out.ends_with(" MolaQX_tem normal ending\n")) << tem.out;
  const ts::RunResult str = ts::RunProgram(MOLA_QX_Q_EXE, dir.path());
  ASSERT_EQ(str.exit_code, 0) << str.out;
  EXPECT_TRUE(str.out.ends_with(" MolaQX_str normal ending\n")) << str.out;
  for (const char* out : {"tem_station_location.xyz", "fort.556", "tempr/19950101_tem.tb0", "tempr/19960101_tem.tb0",
                          "tempr/19970101_tem.tb0", "str_station_location.xyz", "fort.557", "strfw/19950101_str.tb0",
                          "strfw/19960101_str.tb0", "strfw/19970101_str.tb0"})
    ExpectSameLines(expected / out, dir.Read(out), ":CreationDate");
}

}  // namespace
