// Impervious and wetland adjustments of the combined classes, on the classes of their roles
// (run.roles): by convention, and unless named otherwise, class 1 suits the pervious parts of
// urban areas, the last class is impervious (urban), the third class from the end is wetland.
#include <cstdint>
#include <string>

#include "base/error.h"
#include "bsn_stages.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

namespace {

// Part of the impervious class that moves to the pervious class (class 1); the rest stays
// impervious.
void MoveImperviousShare(BasinRun& run) {
  const float kept = 30.0f * 0.01f;  // 0.29999998
  const float moved = 1.0f - kept;   // 0.70000005
  const int32_t c = run.roles.impervious;
  const int32_t p = run.roles.pervious;
  for (int32_t n = 1; n <= run.ngrids; ++n) {
    run.CLASS_COMB(n, p) = run.CLASS_COMB(n, p) + run.CLASS_COMB(n, c) * moved;
    run.CLASS_COMB(n, c) = run.CLASS_COMB(n, c) * kept;
  }
  mola::Say("Note:    impervious area > 0 in the header");
  mola::Say(static_cast<int32_t>(moved * 100.0f), "% of the impervious class (urban)");
  mola::Say("has been subtracted from class", c);
  if (p == 1) {
    mola::Say("and added to class 1");
    mola::Say("Class 1 should be a land cover compatible with");
  } else {
    mola::Say("and added to class", p);
    mola::Say("Class", p, "should be a land cover compatible with");
  }
  mola::Say("the pervious areas in urban areas (eg. grass)");
  mola::Say();
  mola::Say();
}

// The wetland option: 1, or anything else for 2 (a value other than 1 and 2 is reported and
// waits for Enter).
void AskWetlandOption(BasinRun& run) {
  // The question with its options and the reply taken: a quiet console shows them too.
  for (const char* line : {"NEW  June 22/11", "Wetland split options:", "Option 1: Old way - split % of wetland - 1% minimum",
                           "Option 2: New way - split % =  max % wetland coupled",
                           "                  - wetland >  split % not coupled",
                           "                  - wetland <= split % all coupled", ""})
    mola::SayKept(mola::FreeLine(line));
  run.answers.Ask(kWetlandQuestion, run.SPLIT_TYPE);
  mola::SayKept(mola::FreeLine("You have entered ", run.SPLIT_TYPE));
  if (run.SPLIT_TYPE != 1 && run.SPLIT_TYPE != 2) {
    mola::SayKept(mola::FreeLine("invaled answer"));
    mola::SayKept(mola::FreeLine("default =2 assumed"));
    mola::SayKept(mola::FreeLine());
    mola::Warn("the reply " + std::to_string(run.SPLIT_TYPE) + " to \"" + std::string(kWetlandQuestion) +
               "\" is neither 1 nor 2; the wetland is split by option 2");
    mola::Pause("Hit enter to continue with this entry");
  }
}

// Adds the coupled wetland as the class after the wetland w: the classes after it move up one
// place (by default w is the third class from the end, and the last two classes move), and the
// wetland gives part of its fraction to the new class, which takes its name.
void SplitWetland(BasinRun& run) {
  run.classcount = run.classcount + 1;
  mola::Say("Revised classcount =", run.classcount);
  const int32_t c = run.classcount;
  const int32_t w = run.roles.wetland;
  for (int32_t k = c; k >= w + 2; --k) run.CLASSNAME(k) = run.CLASSNAME(k - 1);
  run.CLASSNAME(w + 1) = run.CLASSNAME(w);

  // Option 1 couples a quarter of a wetland of at least 0.4 (a coupled part of at least 0.1);
  // option 2 couples the whole wetland up to 0.25 of the grid, and 0.25 of a larger one.
  const bool option1 = run.SPLIT_TYPE == 1;
  run.split = 0.25f;
  const float split = run.split;
  run.debug.Line(mola::FreeLine("Wetland stuff:"));
  for (int32_t n = 1; n <= run.ngrids; ++n) {
    for (int32_t k = c; k >= w + 2; --k) run.CLASS_COMB(n, k) = run.CLASS_COMB(n, k - 1);
    const float wetland = run.CLASS_COMB(n, w);
    if (option1) {
      const float x = wetland * split;
      if (!(x < 0.1f)) {  // a NaN passes
        run.CLASS_COMB(n, w + 1) = x;
        run.CLASS_COMB(n, w) = wetland * (1.0f - split);
      } else {
        run.CLASS_COMB(n, w + 1) = 0.0f;
      }
    } else {
      const float coupled = wetland > split ? split : wetland;
      const float rest = wetland - coupled;
      run.CLASS_COMB(n, w + 1) = coupled;
      run.CLASS_COMB(n, w) = rest < 0.0f ? 0.0f : rest;
    }
    // The coupled wetland and the class after it (when the wetland is the last class: itself).
    run.debug.Line(mola::FreeLine(n, split, run.CLASS_COMB(n, w + 1), run.CLASS_COMB(n, w + 2 <= c ? w + 2 : w + 1)));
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
  // A role left unset (the combination sets them all) has its place.
  if (run.roles.pervious == 0) run.roles.pervious = 1;
  if (run.roles.impervious == 0) run.roles.impervious = run.classcount;
  if (run.roles.wetland == 0) run.roles.wetland = run.classcount - 2;
  MoveImperviousShare(run);
  AskWetlandOption(run);
  SplitWetland(run);
}

}  // namespace bsn
