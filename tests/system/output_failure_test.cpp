// A full disk or a broken file at any output: the run stops naming the file and the system's
// reason, never ends as if it had written everything, and leaves every result file either as
// it was before the run or complete.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "bsn_stages.h"
#include "pcp_stages.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using mola::testing::IoStep;

// One output of a converter: name is the backslash spelling the program uses, which the failure is
// keyed to and the stop message repeats; rel is the slash spelling used to seed and read the file
// here; result says whether its earlier content must survive the failure.
struct Output {
  const char* name;  // as the program names it
  const char* rel;   // in the working folder
  bool result;       // a result file (whole or not at all), or a trace
};

// Each of the seven outputs fails once at write and once at close with ENOSPC, giving fourteen
// runs, each in a fresh folder copied from the fixture.
TEST(OutputFailures, EveryOutputOfTheBasinConverter) {
  const Output outputs[] = {
      {"debug\\make_MOLA_bsn.txt", "debug/make_MOLA_bsn.txt", false},
      {"basin\\inBasin.xyz", "basin/inBasin.xyz", true},
      {"basin\\localGeoData.txt", "basin/localGeoData.txt", true},
      {"basin\\junk_GeoData.txt", "basin/junk_GeoData.txt", false},
      {"basin\\new_GeoData.txt", "basin/new_GeoData.txt", true},
      {"basin\\qxo_spec.new", "basin/qxo_spec.new", true},
      {"basin\\new.pdl", "basin/new.pdl", true},
  };
  for (const Output& o : outputs) {
    for (const IoStep step : {IoStep::Write, IoStep::Close}) {
      SCOPED_TRACE(std::string(o.name) + (step == IoStep::Write ? " write" : " close"));
      ts::TempFolder dir;
      dir.CopyFixture("bsn_golden");
      // Seeding the file first lets a result be checked to stay exactly as it was; a trace's
      // content is not checked after the failure.
      dir.Write(o.rel, "from an earlier run\n");
      ts::IoFailure full(o.name, step, ENOSPC);
      // Two reply lines are queued for the converter's console questions.
      ts::ConsoleCapture console("y\n1\n");
      bsn::BasinRun run;
      // ExpectStop runs the conversion and hands back the stop it raises; kStopTexts supplies the
      // closing text for the stop's kind.
      const mola::StopRequest stop = ts::ExpectStop([&] { bsn::Convert(run); }, bsn::kStopTexts);
      ASSERT_FALSE(stop.lines.empty());
      // The first line names the file as the program spells it, then the system's own message for
      // ENOSPC.
      EXPECT_EQ(stop.lines[0], std::string("cannot write ") + o.name + ": " + std::generic_category().message(ENOSPC));
      EXPECT_EQ(stop.text, "Program aborted in bsn: write error");
      // The ending message never appears, so a failed run cannot look complete.
      EXPECT_EQ(console.output().find("Normal ending"), std::string::npos);
      if (o.result) {
        EXPECT_EQ(dir.Read(o.rel), "from an earlier run\n");
      }
      // A temporary part file left behind at either step fails the test.
      EXPECT_EQ(ts::PartFiles(dir.path()), std::vector<std::string>{});
    }
  }
}

// Day rows of two years over two columns, both subbasins of the basin.
void PrecipitationInputs(const ts::TempFolder& dir) {
  // The raing folder must exist beforehand, since a name in a missing folder does not resolve.
  dir.MakeDir("raing");
  std::string pobs = "DATE 11 12\n";
  // 1995-01-01 through 1996-12-31 gives 731 rows, each with 1.5 for column 11 and 2.5 for column
  // 12.
  for (int32_t jd = mola::JDate(1995, 1, 1); jd <= mola::JDate(1996, 12, 31); ++jd)
    pobs += ts::DateText(jd) + " 1.5 2.5\n";
  dir.Write("data/Pobs.txt", pobs);
  // Subbasins 11 and 12 match the two column headers of Pobs.txt.
  dir.Write("basin/localGeoData.txt", "11 0 0 -99.5 49.5\n12 0 0 -99.4 49.6\n");
}

TEST(OutputFailures, EveryOutputOfThePrecipitationConverter) {
  const Output outputs[] = {
      {"pcp_station_location.xyz", "pcp_station_location.xyz", true},
      {"fort.555", "fort.555", false},
      {"raing\\19950101_rag.tb0", "raing/19950101_rag.tb0", true},
      {"raing\\19960101_rag.tb0", "raing/19960101_rag.tb0", true},
  };
  for (const Output& o : outputs) {
    for (const IoStep step : {IoStep::Write, IoStep::Close}) {
      SCOPED_TRACE(std::string(o.name) + (step == IoStep::Write ? " write" : " close"));
      ts::TempFolder dir;
      PrecipitationInputs(dir);
      dir.Write(o.rel, "from an earlier run\n");
      ts::IoFailure full(o.name, step, ENOSPC);
      ts::ConsoleCapture console;
      pcp::PcpRun run;
      const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(run); }, pcp::kStopTexts);
      ASSERT_FALSE(stop.lines.empty());
      EXPECT_EQ(stop.lines[0], std::string("cannot write ") + o.name + ": " + std::generic_category().message(ENOSPC));
      EXPECT_EQ(stop.text, "Program aborted in Mola-QX_Q: write error");
      // This converter's ending message is checked in lower case.
      EXPECT_EQ(console.output().find("normal ending"), std::string::npos);
      if (o.result) {
        EXPECT_EQ(dir.Read(o.rel), "from an earlier run\n");
      }
      EXPECT_EQ(ts::PartFiles(dir.path()), std::vector<std::string>{});
    }
  }
}

TEST(OutputFailures, AStationFileIsNotLeftTruncatedWhenTheTraceCannotBeCreated) {
  ts::TempFolder dir;
  PrecipitationInputs(dir);
  dir.Write("pcp_station_location.xyz", "from an earlier run\n");
  // The trace cannot be created over a folder, yet the station file must still read as before.
  dir.MakeDir("fort.555");  // a folder where the trace would go
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(run); }, pcp::kStopTexts);
  ASSERT_FALSE(stop.lines.empty());
  // rfind at position 0 tests only the prefix, since the system's reason that follows varies by
  // platform.
  EXPECT_EQ(stop.lines[0].rfind("cannot create fort.555: ", 0), 0u) << stop.lines[0];
  EXPECT_EQ(dir.Read("pcp_station_location.xyz"), "from an earlier run\n");
  EXPECT_EQ(ts::PartFiles(dir.path()), std::vector<std::string>{});
}

TEST(OutputFailures, AnUnreadableInputStopsNamingIt) {
  ts::TempFolder dir;
  PrecipitationInputs(dir);
  // The read failure is keyed to this spelling, which differs in case from the file
  // PrecipitationInputs writes.
  ts::IoFailure broken("basin\\localGeodata.txt", IoStep::Read, EIO);
  ts::ConsoleCapture console;
  pcp::PcpRun run;
  const mola::StopRequest stop = ts::ExpectStop([&] { pcp::Convert(run); }, pcp::kStopTexts);
  ASSERT_FALSE(stop.lines.empty());
  // The message joins the name as given, a fixed phrase and the system's message for EIO.
  EXPECT_EQ(stop.lines[0],
            "read error in basin\\localGeodata.txt: the file cannot be read: " + std::generic_category().message(EIO));
  EXPECT_EQ(stop.text, "Program aborted in Mola-QX_Q: read error");
}

}  // namespace
