#include "platform/stop.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/console.h"

namespace plat {

std::string StopRequest::all() const {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  s += text;
  return s;
}

void Stop(std::string text) { throw StopRequest{{}, std::move(text)}; }

void Stop(std::vector<std::string> lines, std::string text) { throw StopRequest{std::move(lines), std::move(text)}; }

int RunMain(void (*body)()) {
  StopRequest stop;
  try {
    body();
    ConsoleOut().flush();
    return 0;
  } catch (const StopRequest& s) {
    stop = s;
  } catch (const std::bad_alloc&) {
    stop = StopRequest{{"not enough memory for the tables of this run"}, "aborted: out of memory"};
  } catch (const std::exception& e) {
    // Anything else the system reports (a file system failure, a table too long) ends the
    // run the same orderly way instead of terminating it.
    stop = StopRequest{{std::string("unexpected failure: ") + e.what()}, "aborted"};
  }
  // The body's files were closed while the stop unwound; the stop text is the last line.
  for (const auto& line : stop.lines) Say(line);
  SayText(stop.text);
  ConsoleOut().flush();
  return stop.exit_status;
}

}  // namespace plat
