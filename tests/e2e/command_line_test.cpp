// The command line of the programs, as built: --help and --version touch nothing, a working
// folder can be named, the options answer make_MOLA_bsn's questions as typed answers would,
// and a wrong command line ends with status 2 before any file is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mola_version.h"
#include "system/native_file.h"
#include "test_support.h"

namespace {

// The whole text when it has no newline.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Program {
  const char* name;
  const char* exe;
  const char* summary;
};
// Three programs, each with its built executable and the first line its help prints.
const Program kPrograms[] = {
    {"make_MOLA_bsn", MAKE_MOLA_BSN_EXE,
     "make_MOLA_bsn: turns the subbasin table of a MOLA model into the watershed table of a grid model"},
    {"MOLA_QX_P", MOLA_QX_P_EXE,
     "MOLA_QX_P: turns the daily precipitation table of a MOLA model into one rain-gauge file per year"},
    {"draw_shed", DRAW_SHED_EXE, "draw_shed: draws the grid network of a watershed table as an SVG picture"},
};

// Runs -h, --help and --version on a copy of the golden inputs. Every file below the folder must
// be byte for byte as before, and both help forms must start with the summary and mention the exit
// status.
TEST(CommandLine, HelpAndVersionTouchNothing) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    const auto before = ts::FilesBelow(dir.path());
    for (const char* help : {"--help", "-h"}) {
      const ts::RunResult r = ts::RunProgram(p.exe, dir.path(), "", {help});
      EXPECT_EQ(r.exit_code, 0) << r.out;
      EXPECT_EQ(FirstLine(r.out), p.summary);
      EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << r.out;
    }
    const ts::RunResult v = ts::RunProgram(p.exe, dir.path(), "", {"--version"});
    EXPECT_EQ(v.exit_code, 0);
    EXPECT_EQ(v.out, std::string(p.name) + " " + mola::kVersion + "\n");
    EXPECT_EQ(ts::FilesBelow(dir.path()), before);
  }
}

// Every case must end with status 2, with the first console line given and no file changed. The
// copied inputs, the raing folder and the typed answers would let a program that went on do its
// work.
TEST(CommandLine, AWrongCommandLineEndsWithStatusTwoBeforeAnyFile) {
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {kPrograms[0], {"--wetland", "3"}, "make_MOLA_bsn: --wetland: 3 not in {1,2}"},
      {kPrograms[0], {"--outlet", "x"}, "make_MOLA_bsn: --outlet: \"x\" is neither auto nor a subid (a whole number)"},
      {kPrograms[0], {"--outlet"}, "make_MOLA_bsn: --outlet: 1 required TEXT:auto|SUBID missing"},
      {kPrograms[0], {"--columns", "by-case"}, "make_MOLA_bsn: --columns: by-case not in {exact,by-name}"},
      {kPrograms[0], {"--bogus"}, "make_MOLA_bsn: The following argument was not expected: --bogus"},
      {kPrograms[0], {".", "extra"}, "make_MOLA_bsn: The following argument was not expected: extra"},
      {kPrograms[0], {"no such folder"}, "make_MOLA_bsn: the working folder \"no such folder\" does not exist"},
      {kPrograms[1], {"--wetland", "1"}, "MOLA_QX_P: The following argument was not expected: --wetland"},
      {kPrograms[1], {"no such folder"}, "MOLA_QX_P: the working folder \"no such folder\" does not exist"},
      {kPrograms[2], {"--color", "depth"}, "draw_shed: --color: \"depth\" is none of elevation, area, slope, class:N"},
      // An empty argument (an unset variable) is never taken as none.
      {kPrograms[0], {""}, "make_MOLA_bsn: the argument FOLDER is empty (an unset variable?); leave it out for the current folder"},
      {kPrograms[1], {""}, "MOLA_QX_P: the argument FOLDER is empty (an unset variable?); leave it out for the current folder"},
      {kPrograms[2], {""}, "draw_shed: the argument FILE is empty (an unset variable?)"},
      {kPrograms[2], {"-o", ""}, "draw_shed: the argument -o,--output is empty (an unset variable?)"},
      // Control characters of an argument are shown escaped.
      {kPrograms[0], {"no\x1bsuch\tfolder"}, "make_MOLA_bsn: the working folder \"no\\x1bsuch\\tfolder\" does not exist"},
      {kPrograms[1], {"--bo\ngus"}, "MOLA_QX_P: The following argument was not expected: --bo\\ngus"},
  };
  // Each case gets a fresh folder, so one case's files never reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    dir.MakeDir("raing");
    const auto before = ts::FilesBelow(dir.path());
    const ts::RunResult r = ts::RunProgram(c.program.exe, dir.path(), "y\n1\n", c.args);
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_EQ(FirstLine(r.out), c.first_line);
    EXPECT_EQ(ts::FilesBelow(dir.path()), before);
  }
}

// make_MOLA_bsn's questions as its console shows them; the line after each is the answer.
constexpr const char* kAskContinue = " Continue with these subbasins? y/n ";
// A question's text must match exactly, its spaces included, for IsQuestion to find it.
constexpr const char* kAskOutlet = " enter the subid number:";
constexpr const char* kAskWetland = " Enter 1 or 2";

// Whole-line comparison: a question printed with other spacing is not found.
bool IsQuestion(const std::string& line) { return line == kAskContinue || line == kAskOutlet || line == kAskWetland; }

// Both runs start in the typed folder, and the scripted one names its own folder as its last
// argument. Matching outputs show the options answer the questions and that the named folder is
// where the files go.
TEST(CommandLine, AnswerOptionsGiveTheFilesOfTypedAnswers) {
  struct Case {
    std::vector<std::string> args;
    const char* typed;
    std::vector<std::string> shown;  // the console lines of the questions and their answers
  } cases[] = {
      {{"--outlet", "auto", "--wetland", "1"},
       "y\n1\n",
       {kAskContinue, "y", kAskWetland, "1"}},
      {{"--wetland", "2", "--outlet", "105"},
       "n\n105\n2\n",
       {kAskContinue, "n", kAskOutlet, "105", kAskWetland, "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The working folder named on the command line; the programs start elsewhere.
    ts::TempFolder scripted, typed;
    scripted.CopyFixture("bsn_golden");
    typed.CopyFixture("bsn_golden");
    std::vector<std::string> args = c.args;
    args.push_back(mola::PathText(scripted.path()));
    const ts::RunResult s = ts::RunProgram(MAKE_MOLA_BSN_EXE, typed.path(), "", args);
    ASSERT_EQ(s.exit_code, 0) << s.out;
    const ts::RunResult t = ts::RunProgram(MAKE_MOLA_BSN_EXE, typed.path(), c.typed);
    ASSERT_EQ(t.exit_code, 0) << t.out;
    // The creation stamp of the watershed table differs between the two runs and is left out of
    // both sides.
    EXPECT_EQ(ts::WithoutCreatedStamp(ts::FilesBelow(scripted.path())),
              ts::WithoutCreatedStamp(ts::FilesBelow(typed.path())));

    std::vector<std::string> shown;
    const std::vector<std::string> lines = ts::SplitLines(s.out);
    // The i + 1 bound keeps the answer line after a question in range.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (IsQuestion(lines[i])) {
        shown.push_back(lines[i]);
        shown.push_back(lines[i + 1]);
      }
    }
    EXPECT_EQ(shown, c.shown);
    // The console of the scripted run is the typed run's with the answers shown.
    std::string without_answers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Skips the line after each question, the scripted run's shown answer. What is left must
      // equal the typed console, where answers read from standard input do not appear.
      if (i > 0 && IsQuestion(lines[i - 1])) continue;
      without_answers += lines[i] + "\n";
    }
    EXPECT_EQ(without_answers, t.out);
  }
}

// A one-station, one-day precipitation table with its location. The year's rain-gauge file and the
// station location file must go to the named folder, and the starting folder must stay empty.
TEST(CommandLine, TheWorkingFolderOfThePrecipitationConverter) {
  ts::TempFolder elsewhere, work;
  work.MakeDir("raing");
  work.Write("data/Pobs.txt", "DATE 11\n1995-01-01 1.5\n");
  work.Write("basin/localGeoData.txt", "11 0 0 -99.5 49.5\n");
  const ts::RunResult r = ts::RunProgram(MOLA_QX_P_EXE, elsewhere.path(), "", {mola::PathText(work.path())});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(work.Exists("raing/19950101_rag.tb0"));
  EXPECT_TRUE(work.Exists("pcp_station_location.xyz"));
  EXPECT_TRUE(ts::FilesBelow(elsewhere.path()).empty());
}

}  // namespace
