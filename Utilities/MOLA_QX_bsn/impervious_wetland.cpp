// Impervious and wetland adjustments of the combined classes. The class order is fixed by
// convention: class 1 suits the pervious parts of urban areas, the last class is impervious
// (urban), the third class from the end is wetland.
#include <cstdint>
#include <string>

#include "base/error.h"
#include "bsn_stages.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

namespace {

// Part of the impervious class that moves to class 1; the rest stays impervious.
void MoveImperviousShare(BasinRun& run) {
  const float kept = 30.0f * 0.01f;  // 0.29999998
  const float moved = 1.0f - kept;   // 0.70000005
  const int32_t c = run.classcount;
  for (int32_t n = 1; n <= run.ngrids; ++n) {
    run.CLASS_COMB(n, 1) = run.CLASS_COMB(n, 1) + run.CLASS_COMB(n, c) * moved;
    run.CLASS_COMB(n, c) = run.CLASS_COMB(n, c) * kept;
  }
  mola::Say("Note:    impervious area > 0 in the header");
  mola::Say(static_cast<int32_t>(moved * 100.0f), "% of the impervious class (urban)");
  mola::Say("has been subtracted from class", c);
  mola::Say("and added to class 1");
  mola::Say("Class 1 should be a land cover compatible with");
  mola::Say("the pervious areas in urban areas (eg. grass)");
  mola::Say();
  mola::Say();
}

// The wetland option: 1, or anything else for 2 (a value other than 1 and 2 is reported and
// waits for Enter).
void AskWetlandOption(BasinRun& run) {
  mola::Say("NEW  June 22/11");
  mola::Say("Wetland split options:");
  mola::Say("Option 1: Old way - split % of wetland - 1% minimum");
  mola::Say("Option 2: New way - split % =  max % wetland coupled");
  mola::Say("                  - wetland >  split % not coupled");
  mola::Say("                  - wetland <= split % all coupled");
  mola::Say();
  run.answers.Ask(kWetlandQuestion, run.SPLIT_TYPE);
  mola::Say("You have entered ", run.SPLIT_TYPE);
  if (run.SPLIT_TYPE != 1 && run.SPLIT_TYPE != 2) {
    mola::Say("invaled answer");
    mola::Say("default =2 assumed");
    mola::Say();
    mola::Pause("Hit enter to continue with this entry");
  }
}

// Adds the coupled wetland as class C - 2: the last two classes move up one place, and the
// wetland (C - 3) gives part of its fraction to the new class.
void SplitWetland(BasinRun& run) {
  run.classcount = run.classcount + 1;
  mola::Say("Revised classcount =", run.classcount);
  const int32_t c = run.classcount;
  run.CLASSNAME(c) = run.CLASSNAME(c - 1);
  run.CLASSNAME(c - 1) = run.CLASSNAME(c - 2);
  run.CLASSNAME(c - 2) = run.CLASSNAME(c - 3);

  // Option 1 couples a quarter of a wetland of at least 0.4 (a coupled part of at least 0.1);
  // option 2 couples the whole wetland up to 0.25 of the grid, and 0.25 of a larger one.
  const bool option1 = run.SPLIT_TYPE == 1;
  run.split = 0.25f;
  const float split = run.split;
  run.debug.Line(mola::FreeLine("Wetland stuff:"));
  for (int32_t n = 1; n <= run.ngrids; ++n) {
    run.CLASS_COMB(n, c) = run.CLASS_COMB(n, c - 1);
    run.CLASS_COMB(n, c - 1) = run.CLASS_COMB(n, c - 2);
    const float wetland = run.CLASS_COMB(n, c - 3);
    if (option1) {
      const float x = wetland * split;
      if (!(x < 0.1f)) {  // a NaN passes
        run.CLASS_COMB(n, c - 2) = x;
        run.CLASS_COMB(n, c - 3) = wetland * (1.0f - split);
      } else {
        run.CLASS_COMB(n, c - 2) = 0.0f;
      }
    } else {
      const float coupled = wetland > split ? split : wetland;
      const float rest = wetland - coupled;
      run.CLASS_COMB(n, c - 2) = coupled;
      run.CLASS_COMB(n, c - 3) = rest < 0.0f ? 0.0f : rest;
    }
    run.debug.Line(mola::FreeLine(n, split, run.CLASS_COMB(n, c - 2), run.CLASS_COMB(n, c - 1)));
  }

  mola::Say();
  mola::Say("The value entered for \"split\" =", static_cast<int32_t>(split * 100.0f));
  mola::Say("Another land cover class was be added to the");
  mola::Say("new_shd.r2c file");
  mola::Say("Please ensure that the par & sdc files are modified");
  mola::Say("to accomodate the extra wetland class");
  mola::Say();
}

}  // namespace

void AdjustImperviousAndWetland(BasinRun& run) {
  // The class combination already stops on fewer than three classes (naming the line).
  if (run.classcount < 3)
    throw mola::Error(mola::Fault::Input, "basin\\class_combine.csv", 0,
                      std::to_string(run.classcount) +
                          " new classes; the impervious and wetland steps need at least 3 combined classes");
  MoveImperviousShare(run);
  AskWetlandOption(run);
  SplitWetland(run);
}

}  // namespace bsn
