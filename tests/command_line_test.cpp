// The command line of both programs, as built: --help and --version touch nothing, a working
// folder can be named, the options answer make_MOLA_bsn's questions as typed answers would,
// and a wrong command line ends with status 2 before any file is opened.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mola_version.h"
#include "platform/native_file.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Every file below the folder and its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  // Each regular file's path relative to root, with forward slashes, mapped to its bytes. A folder
  // shows only through the files in it.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = ts::ReadFile(e.path());
  return files;
}

// With no newline, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Program {
  const char* name;
  const char* exe;
  const char* summary;
};
// Each program's name, built executable and the first line its help must print.
const Program kPrograms[] = {
    {"make_MOLA_bsn", MAKE_MOLA_BSN_EXE,
     "make_MOLA_bsn: turns the subbasin table of a MOLA model into the watershed table of a grid model"},
    {"MOLA_QX_P", MOLA_QX_P_EXE,
     "MOLA_QX_P: turns the daily precipitation table of a MOLA model into one rain-gauge file per year"},
};

// Both help spellings must exit 0, start with the summary and mention the exit status. The version
// line is the name, a space and kVersion. The snapshot is taken around all three runs.
TEST(CommandLine, HelpAndVersionTouchNothing) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    const auto before = Snapshot(dir.path());
    for (const char* help : {"--help", "-h"}) {
      const ts::RunResult r = ts::RunProgram(p.exe, dir.path(), "", {help});
      EXPECT_EQ(r.exit_code, 0) << r.out;
      EXPECT_EQ(FirstLine(r.out), p.summary);
      EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << r.out;
    }
    const ts::RunResult v = ts::RunProgram(p.exe, dir.path(), "", {"--version"});
    EXPECT_EQ(v.exit_code, 0);
    EXPECT_EQ(v.out, std::string(p.name) + " " + mola::kVersion + "\n");
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// Each case gets the golden inputs, a raing folder and typed answers on standard input. A program
// that went on would find what it needs, so status 2 with an unchanged snapshot shows it stopped
// first.
TEST(CommandLine, AWrongCommandLineEndsWithStatusTwoBeforeAnyFile) {
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {kPrograms[0], {"--wetland", "3"}, "make_MOLA_bsn: --wetland: 3 not in {1,2}"},
      {kPrograms[0], {"--outlet", "x"}, "make_MOLA_bsn: --outlet: \"x\" is neither auto nor a subid (a whole number)"},
      {kPrograms[0], {"--outlet"}, "make_MOLA_bsn: --outlet: 1 required TEXT:auto|SUBID missing"},
      {kPrograms[0], {"--bogus"}, "make_MOLA_bsn: The following argument was not expected: --bogus"},
      {kPrograms[0], {".", "extra"}, "make_MOLA_bsn: The following argument was not expected: extra"},
      {kPrograms[0], {"no such folder"}, "make_MOLA_bsn: the working folder \"no such folder\" does not exist"},
      {kPrograms[1], {"--wetland", "1"}, "MOLA_QX_P: The following argument was not expected: --wetland"},
      {kPrograms[1], {"no such folder"}, "MOLA_QX_P: the working folder \"no such folder\" does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    ts::TempFolder dir;
    dir.CopyFixture("bsn_golden");
    dir.MakeDir("raing");
    const auto before = Snapshot(dir.path());
    const ts::RunResult r = ts::RunProgram(c.program.exe, dir.path(), "y\n1\n", c.args);
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_EQ(FirstLine(r.out), c.first_line);
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// The outputs of a make_MOLA_bsn run, but the time stamp of the watershed table.
std::map<std::string, std::string> BasinOutputs(const fs::path& root) {
  // If the table is missing, operator[] adds an empty entry, find fails and nothing is erased.
  std::map<std::string, std::string> files = Snapshot(root);
  std::string& table = files["basin/new_GeoData.txt"];
  const std::size_t at = table.find(":Created");
  // Erases from ":Created" up to its newline but keeps the newline, so two runs made at different
  // times compare equal.
  if (at != std::string::npos) table.erase(at, table.find('\n', at) - at);
  return files;
}

// The scripted run starts in the typed run's folder and names its own folder last. Equal outputs
// show the options stood in for the answers and that the named folder was used.
TEST(CommandLine, AnswerOptionsGiveTheFilesOfTypedAnswers) {
  struct Case {
    std::vector<std::string> args;
    const char* typed;
    std::vector<std::string> shown;  // the console lines of the questions and their answers
  } cases[] = {
      {{"--outlet", "auto", "--wetland", "1"},
       "y\n1\n",
       {" Continue with these subbasins? y/n ", "y", " Enter 1 or 2", "1"}},
      {{"--wetland", "2", "--outlet", "105"},
       "n\n105\n2\n",
       {" Continue with these subbasins? y/n ", "n", " enter the subid number:", "105", " Enter 1 or 2", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The working folder named on the command line; the programs start elsewhere.
    ts::TempFolder scripted, typed;
    scripted.CopyFixture("bsn_golden");
    typed.CopyFixture("bsn_golden");
    std::vector<std::string> args = c.args;
    args.push_back(plat::PathText(scripted.path()));
    const ts::RunResult s = ts::RunProgram(MAKE_MOLA_BSN_EXE, typed.path(), "", args);
    ASSERT_EQ(s.exit_code, 0) << s.out;
    const ts::RunResult t = ts::RunProgram(MAKE_MOLA_BSN_EXE, typed.path(), c.typed);
    ASSERT_EQ(t.exit_code, 0) << t.out;
    EXPECT_EQ(BasinOutputs(scripted.path()), BasinOutputs(typed.path()));

    std::vector<std::string> shown;
    const std::vector<std::string> lines = ts::SplitLines(s.out);
    // Stopping one line early ensures every question has a following line to take as its answer.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] == " Continue with these subbasins? y/n " || lines[i] == " enter the subid number:" ||
          lines[i] == " Enter 1 or 2") {
        shown.push_back(lines[i]);
        shown.push_back(lines[i + 1]);
      }
    }
    EXPECT_EQ(shown, c.shown);
    // The console of the scripted run is the typed run's with the answers shown.
    std::string without_answers;
    // Dropping the line after each question from the scripted console must give exactly the typed
    // run's console. In the typed run the answers come from standard input and appear nowhere in
    // the output.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0 && (lines[i - 1] == " Continue with these subbasins? y/n " ||
                    lines[i - 1] == " enter the subid number:" || lines[i - 1] == " Enter 1 or 2"))
        continue;
      without_answers += lines[i] + "\n";
    }
    EXPECT_EQ(without_answers, t.out);
  }
}

// The least input: a one-day table for station 11 and that station's location. Both outputs must
// land in the named folder, and the starting folder must stay empty.
TEST(CommandLine, TheWorkingFolderOfThePrecipitationConverter) {
  ts::TempFolder elsewhere, work;
  work.MakeDir("raing");
  work.Write("data/Pobs.txt", "DATE 11\n1995-01-01 1.5\n");
  work.Write("basin/localGeoData.txt", "11 0 0 -99.5 49.5\n");
  const ts::RunResult r = ts::RunProgram(MOLA_QX_P_EXE, elsewhere.path(), "", {plat::PathText(work.path())});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(work.Exists("raing/19950101_rag.tb0"));
  EXPECT_TRUE(work.Exists("pcp_station_location.xyz"));
  EXPECT_TRUE(Snapshot(elsewhere.path()).empty());
}

}  // namespace
