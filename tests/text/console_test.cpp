// The console dialogue: questions, replies typed or given as options, pauses, and the end of
// standard input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/error.h"
#include "test_support.h"
#include "text/console.h"

TEST(Console, RepliesSkipEmptyLinesAndEndOfInputStops) {
  {
    ts::ConsoleCapture con("\n\n  n  \n17 rest\n");
    std::string answer;
    int32_t id = 0;
    mola::Ask("Continue with these subbasins? y/n ", answer);
    mola::Ask("enter the subid number:", id);
    EXPECT_EQ(answer, "n");
    EXPECT_EQ(id, 17);
    EXPECT_EQ(con.output(), " Continue with these subbasins? y/n \n enter the subid number:\n");
  }
  {
    ts::ConsoleCapture con("y\n");
    std::string answer;
    int32_t option = 0;
    mola::Ask("Continue?", answer);
    mola::StopRequest stop = ts::ExpectStop([&] { mola::Ask("Enter 1 or 2", option); });
    EXPECT_NE(stop.all().find("Enter 1 or 2"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("standard input ended"), std::string::npos) << stop.all();
  }
  {
    ts::ConsoleCapture con("two\n");
    int32_t option = 0;
    mola::StopRequest stop = ts::ExpectStop([&] { mola::Ask("Enter 1 or 2", option); });
    EXPECT_NE(stop.all().find("\"two\" is not an integer"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("Enter 1 or 2"), std::string::npos) << stop.all();
  }
  {
    // A pause takes one line, empty or not, or the end of input.
    ts::ConsoleCapture con("\n5\n");
    int32_t v = 0;
    mola::Pause("hit enter to continue");
    mola::Ask("value?", v);
    EXPECT_EQ(v, 5);
    mola::Pause("again");  // end of input: returns
  }
  {
    // A given answer is shown after its question; one that does not read stops as a typed one.
    ts::ConsoleCapture con("");
    mola::Answers answers;
    answers.Give("Enter 1 or 2", "2");
    answers.Give("enter the subid number:", "x7");
    int32_t option = 0, id = 0;
    answers.Ask("Enter 1 or 2", option);
    EXPECT_EQ(option, 2);
    EXPECT_EQ(con.output(), " Enter 1 or 2\n2\n");
    mola::StopRequest stop = ts::ExpectStop([&] { answers.Ask("enter the subid number:", id); });
    EXPECT_NE(stop.all().find("\"x7\" is not an integer"), std::string::npos) << stop.all();
    EXPECT_NE(stop.all().find("no valid reply to \"enter the subid number:\""), std::string::npos) << stop.all();
  }
}
