// The one way a run ends early. A stop is a value thrown to the program's main (RunMain),
// which writes its message lines and then its stop text as the last console line and
// returns a non-zero exit status. Files are RAII objects: unwinding to RunMain flushes and
// closes them, so what was written before the stop stays. Tests catch StopRequest.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct StopRequest {
  std::vector<std::string> lines;  // message lines, written before the stop text
  std::string text;                // stop text, e.g. "aborted @ 57"
  int exit_status = 1;

  // All lines and the stop text joined by newlines (for test messages and logs).
  std::string all() const;
};

[[noreturn]] void Stop(std::string text);
[[noreturn]] void Stop(std::vector<std::string> lines, std::string text);

// Runs a program body: returns 0 when it returns, or writes the stop's lines and text to the
// console and returns its exit status when it stops. Out-of-memory ends as a stop too.
int RunMain(void (*body)());

}  // namespace plat
