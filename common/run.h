// The one way a run ends: RunMain runs a program's body, and when an Error or a StopRequest
// (error.h) reaches it, writes the message lines and then the stop text as the last console
// line, and returns the exit status. Files close as the stack unwinds on the way here (an
// unfinished result file is removed, a trace keeps what it holds).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "system/folder_lock.h"

namespace mola {

// Whether a run is to end now: the host's answer to an interrupt (a signal for the console
// programs, Ctrl-C for the Python module). The run asks at each stage and every few thousand
// rows (CheckStop); Check returns to go on, or throws the stop the run ends with (Interrupted),
// which unwinds as any stop does: unfinished result files removed, the folder lock released.
class StopCheck {
 public:
  virtual void Check() = 0;

 protected:
  ~StopCheck() = default;
};

// Asks `check`, when the run has one.
inline void CheckStop(StopCheck* check) {
  if (check) check->Check();
}

// How many rows a loop over a table reads between two questions to the stop check.
inline constexpr int64_t kRowsBetweenStopChecks = 4096;

// The stop of a run ended by an interrupt (`what`: "SIGINT", "Ctrl-C"...) with that exit status.
StopRequest Interrupted(std::string_view what, int exit_status);

// The console programs' stop check: an interrupt noted by the handlers of CatchInterrupts
// (system/interrupts.h) ends the run with exit status 128 + the signal's number.
class InterruptCheck final : public StopCheck {
 public:
  void Check() override;
};

// Runs `body`: 0 when it returns; otherwise the exit status of the stop it ended with. An
// Error ends with the stop text `texts` gives for its kind; running out of memory is an Error
// of kind Memory; any other exception one of kind Internal. When the run stops otherwise
// while an interrupt is pending (a question's read of the console returns with it), `check`
// turns the stop into the interrupt's.
int RunMain(const std::function<void()>& body, const StopTexts& texts, StopCheck* check = nullptr);

// The lines and the stop text of what a run ended with, as RunMain writes them.
StopRequest StopOf(const Error& error, const StopTexts& texts);

// The working folder of the run (paths.h) as an absolute path, for the lines that say what a
// run wrote where.
std::string WorkingFolderText();

// Takes the working folder for a run of `program` (FolderLock::Take); taking over the lock of a
// killed run is said in a warning.
void TakeWorkingFolder(FolderLock& folder, std::string_view program);

}  // namespace mola
