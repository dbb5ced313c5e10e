// The one way a run ends (RunMain): the stop text last on the console, and the exit status.
#include <gtest/gtest.h>

#include <stdexcept>

#include "run.h"
#include "test_support.h"
#include "text/console.h"

namespace {
void StoppingBody() {
  mola::Say("working");
  mola::Stop({"Unable to open debug\\make_MOLA_bsn.txt"}, "make_MOLA_bsn aborted @ 49");
}
void NormalBody() { mola::Say("done"); }
void FailingBody() { throw std::runtime_error("disk gone"); }
}  // namespace

TEST(Stop, RunMainWritesTheStopTextLastAndReturnsNonZero) {
  ts::ConsoleCapture con;
  EXPECT_EQ(mola::RunMain(StoppingBody, ts::kKindTexts), 1);
  EXPECT_EQ(con.output(), " working\n Unable to open debug\\make_MOLA_bsn.txt\nmake_MOLA_bsn aborted @ 49\n");
  ts::ConsoleCapture con2;
  EXPECT_EQ(mola::RunMain(NormalBody, ts::kKindTexts), 0);
  EXPECT_EQ(con2.output(), " done\n");
  ts::ConsoleCapture con3;
  EXPECT_EQ(mola::RunMain(FailingBody, ts::kKindTexts), 1);
  EXPECT_EQ(con3.output(), " unexpected failure: disk gone\nunexpected failure\n");
  // A located error: its message and notes, then the text the table gives for its kind.
  ts::ConsoleCapture con4;
  const int status = mola::RunMain(
      [] { throw mola::Error(mola::Fault::Read, "data\\t.txt", 3, "is not a number").At("column 2").Found("x\x01"); },
      ts::kKindTexts);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(con4.output(), " read error in data\\t.txt line 3, column 2: \"x\\x01\" is not a number\nread error\n");
}
