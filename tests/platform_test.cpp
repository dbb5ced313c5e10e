// Paths matched without regard to case, output files, the console dialogue and stops.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "test_support.h"

namespace fs = std::filesystem;

TEST(Paths, ResolveWithoutRegardToCase) {
  // The expected paths are joined to dir, so each resolved path must land inside this temporary
  // folder.
  ts::TempFolder dir;
  dir.Write("Basin/LocalGeoData.TXT", "x");
  // An empty folder: a name inside it that does not exist yet must still resolve, as the fourth
  // case shows.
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
  // Backslashes act as separators. Existing parts are matched without regard to case and take the
  // spelling on disk, so "BASIN/LOCALGEODATA.TXT" gives Basin/LocalGeoData.TXT. A final part that
  // does not exist keeps the spelling of the name.
  for (const auto& c : cases) {
    fs::path p;
    std::string err;
    ASSERT_TRUE(plat::ResolvePath(c.name, p, err)) << c.name << ": " << err;
    EXPECT_EQ(p, dir / c.expected) << c.name;
  }
}

TEST(Paths, MissingFolderIsAnErrorAndCaseTwinsStop) {
  ts::TempFolder dir;
  fs::path p;
  std::string err;
  // No raing folder exists yet, so resolution fails and err must name the missing folder.
  EXPECT_FALSE(plat::ResolvePath("raing\\19950101_rag.tb0", p, err));
  EXPECT_NE(err.find("raing"), std::string::npos) << err;
  // A plain file with the folder's name does not count as the folder.
  dir.Write("raing", "a file, not a folder");
  EXPECT_FALSE(plat::ResolvePath("raing\\19950101_rag.tb0", p, err));

  dir.Write("data/GeoData.txt", "1");
  dir.Write("data/geodata.TXT", "2");
  // Two entries differing only in case make the match ambiguous. ResolvePath does not return false
  // here but stops, and the stop's text must name both spellings.
  plat::StopRequest stop = ts::ExpectStop([&] { plat::ResolvePath("data\\GeoData.txt", p, err); });
  EXPECT_NE(stop.all().find("GeoData.txt"), std::string::npos) << stop.all();
  EXPECT_NE(stop.all().find("geodata.TXT"), std::string::npos) << stop.all();
}

TEST(OutFile, ReplacesTheEntryOfAnyCaseAndKeepsWhatWasWrittenBeforeAStop) {
  ts::TempFolder dir;
  dir.Write("basin/LOCALGEODATA.txt", "old content\n");
  {
    plat::OutFile f;
    // The second argument is the stop text used if opening fails.
    f.OpenOrStop("basin\\localGeoData.txt", "aborted");
    f.Line("new");
  }
  EXPECT_EQ(dir.Read("basin/LOCALGEODATA.txt"), "new\n");
  EXPECT_FALSE(dir.Exists("basin/localGeoData.txt") && dir.Read("basin/localGeoData.txt") != "new\n");
  int entries = 0;
  // Counting the entries shows no second, differently spelled file was created beside the replaced
  // one.
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "basin")) ++entries;
  EXPECT_EQ(entries, 1);

  // A stop unwinds through the file: its lines are flushed and it is closed.
  plat::StopRequest stop = ts::ExpectStop([&] {
    plat::OutFile f;
    f.OpenOrStop("log.txt", "aborted");
    f.Line("line 1");
    // Text appended to buffer() becomes a line only at EndLine, so it reaches the file just as
    // Line's text does.
    f.buffer() += "line 2";
    f.EndLine();
    plat::Stop({"something failed"}, "aborted @ 1");
  });
  EXPECT_EQ(stop.text, "aborted @ 1");
  EXPECT_EQ(dir.Read("log.txt"), "line 1\nline 2\n");

  stop = ts::ExpectStop([&] {
    plat::OutFile f;
    // Opening inside a missing folder stops with the given text and exactly one detail line, which
    // names the folder.
    f.OpenOrStop("nofolder\\x.txt", "aborted @ 9");
  });
  EXPECT_EQ(stop.text, "aborted @ 9");
  ASSERT_EQ(stop.lines.size(), 1u);
  EXPECT_NE(stop.lines[0].find("nofolder"), std::string::npos);
}

TEST(Console, RepliesSkipEmptyLinesAndEndOfInputStops) {
  {
    // Two empty lines come first, then a blank-padded reply, then "17 rest". Ask skips the empty
    // lines, trims "  n  " to "n", and reads 17 from the front of the last line, leaving " rest"
    // unused.
    ts::ConsoleCapture con("\n\n  n  \n17 rest\n");
    std::string answer;
    int32_t id = 0;
    plat::Ask("Continue with these subbasins? y/n ", answer);
    plat::Ask("enter the subid number:", id);
    EXPECT_EQ(answer, "n");
    EXPECT_EQ(id, 17);
    // Each prompt is written with a leading blank and a newline; replies are not echoed.
    EXPECT_EQ(con.output(), " Continue with these subbasins? y/n \n enter the subid number:\n");
  }
  {
    ts::ConsoleCapture con("y\n");
    std::string answer;
    int32_t option = 0;
    plat::Ask("Continue?", answer);
    // After "y" the input is exhausted, so asking for an integer stops, naming the prompt and the
    // end of input.
    plat::StopRequest stop = ts::ExpectStop([&] { plat::Ask("Enter 1 or 2", option); });
    EXPECT_NE(stop.all().find("Enter 1 or 2"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("standard input ended"), std::string::npos) << stop.all();
  }
  {
    ts::ConsoleCapture con("two\n");
    int32_t option = 0;
    // A reply that is not an integer stops at once, quoting the reply, rather than asking again.
    plat::StopRequest stop = ts::ExpectStop([&] { plat::Ask("Enter 1 or 2", option); });
    EXPECT_NE(stop.all().find("\"two\" is not an integer"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("Enter 1 or 2"), std::string::npos) << stop.all();
  }
  {
    // A pause takes one line, empty or not, or the end of input.
    ts::ConsoleCapture con("\n5\n");
    int32_t v = 0;
    // Pause consumes the empty first line, so Ask reads 5 from the next.
    plat::Pause("hit enter to continue");
    plat::Ask("value?", v);
    EXPECT_EQ(v, 5);
    plat::Pause("again");  // end of input: returns
  }
}

namespace {
void StoppingBody() {
  plat::Say("working");
  plat::Stop({"Unable to open debug\\make_MOLA_bsn.txt"}, "make_MOLA_bsn aborted @ 49");
}
void NormalBody() { plat::Say("done"); }
void FailingBody() { throw std::runtime_error("disk gone"); }
}  // namespace

TEST(Stop, RunMainWritesTheStopTextLastAndReturnsNonZero) {
  ts::ConsoleCapture con;
  // A stop returns 1. Its detail lines are written with a leading blank, and its text comes last
  // without one.
  EXPECT_EQ(plat::RunMain(StoppingBody), 1);
  EXPECT_EQ(con.output(), " working\n Unable to open debug\\make_MOLA_bsn.txt\nmake_MOLA_bsn aborted @ 49\n");
  ts::ConsoleCapture con2;
  EXPECT_EQ(plat::RunMain(NormalBody), 0);
  EXPECT_EQ(con2.output(), " done\n");
  ts::ConsoleCapture con3;
  EXPECT_EQ(plat::RunMain(FailingBody), 1);
  // Any other exception also returns 1, reported as "unexpected failure:" with its message, then a
  // plain "aborted".
  EXPECT_EQ(con3.output(), " unexpected failure: disk gone\naborted\n");
}
