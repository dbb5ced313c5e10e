// Interrupts of a console program: Ctrl-C (SIGINT) and SIGTERM, and SIGHUP where there is one
// (the terminal closed); on Windows Ctrl-C, Ctrl-Break and the console window closed. The one
// piece of process-wide state in the library, kept here because a signal belongs to the
// process, not to a run: CatchInterrupts installs handlers that only note the interrupt, and
// the program's run asks NotedInterrupt at its stages and every few thousand rows, so that it
// ends as any stop does (unfinished result files removed, the folder lock released). Only a
// program's main calls CatchInterrupts; a host such as the Python module keeps its own.
// A second interrupt while the first is being answered ends the process at once, as it
// would without these handlers.
#pragma once

#include <string>

namespace mola {

struct NotedInterrupt {
  int exit_status = 0;  // 128 + the signal's number (130 for SIGINT, 143 for SIGTERM); 0: none
  std::string name;     // "SIGINT", "SIGTERM", "Ctrl-Break"...
  explicit operator bool() const { return exit_status != 0; }
};

// Installs the handlers (once; later calls do nothing). A blocking read of the console, such
// as a question's, returns when an interrupt comes (it is not restarted).
void CatchInterrupts();

// The first interrupt noted since CatchInterrupts, or none.
NotedInterrupt InterruptNoted();

}  // namespace mola
