// The header loop: which lines reach the host and how, how a header ends, and the reader's
// file and line (and the error log) in effect for the parse operations while it reads, and
// only then.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EF_Module.h"
#include "test_support.h"
#include "text/freeform.h"

namespace {

// The programs' sink: what a parse operation says goes to the console.
mola::ConsoleSink sink;

struct Offered {
  std::string key, rest;
  int32_t keyLen;
  int64_t line;
  bool operator==(const Offered&) const = default;
};

void PrintTo(const Offered& o, std::ostream* os) {
  *os << o.key << " (" << o.keyLen << ") \"" << o.rest << "\" line " << o.line;
}

TEST(ReadHeaderLines, OffersKeywordLinesPreparedAndTellsHowTheHeaderEnded) {
  struct Case {
    const char* name;
    const char* text;
    mola::HeaderEnd end;
    int64_t last_line;  // the line that ended the header
    std::vector<Offered> offered;
  } cases[] = {
      {"keywords, comments, blanks and tabs",
       "# c\n\n\t:XCount\t20\n   :Projection  Lat Long  \n  # c\n:EndHeader\n1 2\n",
       mola::HeaderEnd::EndHeader,
       6,
       {{":xcount", "20", 7, 3}, {":projection", "Lat Long", 11, 4}}},
      {"the end keyword in any case, words after it",
       ":a 1\n :ENDHEADER extra\n:b 2\n",
       mola::HeaderEnd::EndHeader,
       2,
       {{":a", "1", 2, 1}}},
      {"a longer keyword is not the end",
       ":EndHeaderX 1\n:EndHeader\n",
       mola::HeaderEnd::EndHeader,
       2,
       {{":endheaderx", "1", 11, 1}}},
      {"a data line", ":a 1\n1 2 3\n:b 2\n", mola::HeaderEnd::NotKeyword, 2, {{":a", "1", 2, 1}}},
      {"no end", ":a 1\n# c\n", mola::HeaderEnd::EndOfInput, 2, {{":a", "1", 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mola::FreeReader in;
    in.AttachText(c.text, "t.r2c");
    std::vector<Offered> offered;
    const mola::HeaderEnd end = mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) {
      // The keyword and the rest are as wide as the line; the significant part first.
      EXPECT_EQ(h.keyword.size(), h.rest.size());
      EXPECT_EQ(mola::TrimRight(h.keyword).size(), static_cast<std::size_t>(h.keyLen));
      offered.push_back({std::string(h.key()),
                         std::string(mola::TrimRight(std::string_view(h.rest.data(), h.rest.size()))), h.keyLen,
                         in.line_number()});
    });
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(in.line_number(), c.last_line);
    EXPECT_EQ(offered, c.offered);
  }
}

TEST(ReadHeaderLines, AValueThatDoesNotConvertNamesTheReadersFileAndLineWhileTheLoopReads) {
  mola::FreeReader in;
  in.AttachText(":Projection LatLong\n# c\n\n:xCount abc\n:EndHeader\n", "basin\\new_GeoData.txt");
  mola::ShedParam shed;
  mola::InitShedParam(shed);
  auto offer = [&](const mola::HeaderLine& h) { mola::ParseShedParam(shed, h, sink); };
  mola::StopRequest stop = ts::ExpectStop([&] { mola::ReadHeaderLines(in, offer); });
  EXPECT_EQ(stop.lines, std::vector<std::string>{"read error in basin\\new_GeoData.txt line 4, :xcount: \"abc\" is "
                                                 "not an integer"});
  // Offered outside the loop, the keyword alone tells where.
  mola::HeaderLineText text;
  stop = ts::ExpectStop([&] { offer(text.Split(":xcount abc")); });
  EXPECT_EQ(stop.lines, std::vector<std::string>{"read error, :xcount: \"abc\" is not an integer"});
}

TEST(ReadHeaderLines, StampLinesGoToTheErrorLogOfTheSinkTheHostGives) {
  std::ostringstream log;
  mola::KeptLines kept(&log);
  mola::FreeReader in;
  in.AttachText(":Frame 1 1 \"2004/13x/01 00:00\"\n:EndHeader\n", "basin\\rain.r2c");
  mola::FrameRecord frame;
  frame.timeStamp = {2003, 12, 31, 23, 0, 0, 0};
  ts::ExpectStop([&] {
    mola::ReadHeaderLines(
        in, [&](const mola::HeaderLine& h) { mola::ParseFrameLine(frame, h, kept); });
  });
  EXPECT_EQ(ts::SplitLines(log.str()),
            (std::vector<std::string>{" Invalid time stamp in an r2c file", " Last valid: 2004 12 31",
                                      " Program aborted in EF_module @ 1434"}));
}

}  // namespace

// A reader on a file of the wrong kind once wrote its lines to the process's console, also
// while a run held it: a host's own sink gets them and the console stays as it was.
TEST(ReadHeaderLines, ParseOperationsSayTheirLinesToTheSinkTheHostGivesNotToTheConsole) {
  ts::ConsoleCapture console;
  mola::KeptLines kept;
  mola::FreeReader in;
  in.AttachText(":FileType tb0 ASCII\n:AttributeName Rainfall\n:EndHeader\n", "basin\\milk.map");
  mola::ShedParam shed;
  mola::InitShedParam(shed);
  std::vector<int32_t> answers;
  mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) { answers.push_back(mola::ParseShedParam(shed, h, kept)); });
  EXPECT_EQ(answers, (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(kept.lines, (std::vector<std::string>{"ERROR in file: ", "Expected: r2c Found: tb0",
                                                   "Read 'Rainfall' but expected a number"}));
  EXPECT_TRUE(console.lines().empty());
}
