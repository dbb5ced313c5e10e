// Paths of the working folder's files, matched without regard to letter case.
#include <gtest/gtest.h>

#include "system/files.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "test_support.h"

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
