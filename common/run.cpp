#include "run.h"

#include <new>
#include <string>

#include "system/terminal.h"
#include "tables.h"
#include "text/console.h"

namespace mola {

StopRequest StopOf(const Error& error, const StopTexts& texts) {
  return StopRequest(error.lines(), texts[error.kind], StopTexts::status(error.kind));
}

int RunMain(const std::function<void()>& body, const StopTexts& texts) {
  PrepareConsole();
  StopRequest stop;
  try {
    body();
    ConsoleOut().flush();
    return 0;
  } catch (const StopRequest& s) {
    stop = s;
  } catch (const Error& e) {
    stop = StopOf(e, texts);
  } catch (const std::bad_alloc&) {
    stop = StopOf(OutOfMemory("the tables of this run"), texts);
  } catch (const std::exception& e) {
    stop = StopOf(Error(Fault::Internal, std::string("unexpected failure: ") + e.what()), texts);
  }
  // The body's files were closed while the stop unwound; the stop text is the last line.
  for (const auto& line : stop.lines) Say(line);
  SayText(stop.text);
  ConsoleOut().flush();
  return stop.exit_status;
}

void TakeWorkingFolder(FolderLock& folder, std::string_view program) {
  const std::string taken_over = folder.Take(program);
  if (!taken_over.empty()) Warn(taken_over);
}

}  // namespace mola
