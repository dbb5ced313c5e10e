// The one way a run ends: RunMain runs a program's body, and when an Error or a StopRequest
// (error.h) reaches it, writes the message lines and then the stop text as the last console
// line, and returns the exit status. Files close as the stack unwinds on the way here (an
// unfinished result file is removed, a trace keeps what it holds).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "system/folder_lock.h"

namespace mola {

// Runs `body`: 0 when it returns; otherwise the exit status of the stop it ended with. An
// Error ends with the stop text `texts` gives for its kind; running out of memory is an Error
// of kind Memory; any other exception one of kind Internal.
int RunMain(const std::function<void()>& body, const StopTexts& texts);

// The lines and the stop text of what a run ended with, as RunMain writes them.
StopRequest StopOf(const Error& error, const StopTexts& texts);

// The working folder of the run (paths.h) as an absolute path, for the lines that say what a
// run wrote where.
std::string WorkingFolderText();

// Takes the working folder for a run of `program` (FolderLock::Take); taking over the lock of a
// killed run is said in a warning.
void TakeWorkingFolder(FolderLock& folder, std::string_view program);

}  // namespace mola
