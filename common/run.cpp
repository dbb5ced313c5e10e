/*
 * Implements how a program run ends. RunMain calls the body and turns whatever escapes it into one
 * StopRequest, then lets the stop check replace that with an interrupt's stop, and only then
 * writes the lines and stop text. Error kinds are mapped through StopTexts to a stop text and an
 * exit status, and InterruptCheck throws the interrupt that the handlers noted.
 */
#include "run.h"

#include <filesystem>
#include <new>
#include <string>

#include "system/interrupts.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "system/terminal.h"
#include "tables.h"
#include "text/console.h"

namespace mola {

StopRequest StopOf(const Error& error, const StopTexts& texts) {
  // The stop text and exit status are both chosen by the error's kind.
  return StopRequest(error.lines(), texts[error.kind], StopTexts::status(error.kind));
}

StopRequest Interrupted(std::string_view what, int exit_status) {
  return StopRequest({}, "Run interrupted by " + std::string(what) + ": unfinished files removed", exit_status);
}

void InterruptCheck::Check() {
  // A noted interrupt tests true only when one is pending; otherwise Check returns and the run
  // goes on.
  if (const NotedInterrupt noted = InterruptNoted()) throw Interrupted(noted.name, noted.exit_status);
}

int RunMain(const std::function<void()>& body, const StopTexts& texts, StopCheck* check) {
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
    // Running out of memory goes through OutOfMemory, so it ends with the Memory kind's text and
    // status.
    stop = StopOf(OutOfMemory("the tables of this run"), texts);
  } catch (const std::exception& e) {
    stop = StopOf(Error(Fault::Internal, std::string("unexpected failure: ") + e.what()), texts);
  }
  // The check runs after the catch, so a stop raised while an interrupt was pending is replaced by
  // the interrupt's stop and exit status; with none pending, the original stop stands.
  if (check) {
    try {
      check->Check();
    } catch (const StopRequest& s) {
      stop = s;
    }
  }
  // The body's files were closed while the stop unwound; the stop text is the last line.
  for (const auto& line : stop.lines) SayKept(FreeLine(line));
  SayKept(stop.text);
  ConsoleOut().flush();
  return stop.exit_status;
}

std::string WorkingFolderText() {
  std::error_code ec;
  const std::filesystem::path& folder = WorkingFolder();
  // An empty folder means the current directory, and a relative one is made absolute against it;
  // on any error the stored folder is shown as it is.
  const std::filesystem::path absolute = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(folder, ec);
  return PathText(ec ? folder : absolute.lexically_normal());
}

void TakeWorkingFolder(FolderLock& folder, std::string_view program) {
  const std::string taken_over = folder.Take(program);
  // Take returns text only when it took over another run's lock, and only that becomes a warning.
  if (!taken_over.empty()) Warn(taken_over);
}

}  // namespace mola
