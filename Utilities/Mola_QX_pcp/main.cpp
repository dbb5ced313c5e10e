// MOLA_QX_P: from the daily precipitation table data\Pobs.txt to one tb0 rain-gauge file
// per year in raing\. main turns the command line into the run's settings, then runs the
// stages (Convert).
#include <iostream>
#include <optional>
#include <string>

#include "command_line.h"
#include "pcp_help.h"
#include "pcp_stages.h"
#include "run.h"
#include "system/interrupts.h"
#include "text/console.h"

namespace {

// --help's details after the folder's files (pcp::FolderText).
constexpr const char* kDetailsAfterFolder = R"(It writes pcp_station_location.xyz (one line per gauge: a column whose name is an in-basin
subbasin), the trace fort.555, and raing\YYYY0101_rag.tb0 for every year from the first day
row's to the last's. Each result file is written under a temporary <name>.<number>.part and
takes its name when complete. It asks no questions. One run at a time works in a folder: a run
holds the lock file mola_run.lock while it works, and a second run there stops at once.

The trace fort.555 lists every comparison of a column name with a subbasin name: ng x nsb
lines for ng columns and nsb subbasins, some 40 bytes each (100,000 columns and 3,000
subbasins: 300 million lines, 12 GB). A trace of more than 100 million lines, or more than the
disk has free, is announced with a warning. --no-trace leaves it out (and the work that only
feeds it); every other file and console line stays the same.

Warnings ("Warning: " lines) name what the run goes on with: day rows with more values than
the header has columns, cells with a comma between digits (a decimal comma: two values), dates
that are not calendar dates or do not follow the row before by one day, a first year that does
not begin on 1 January, no column that matches a subbasin, values that are not finite numbers,
the missing-day mark -9999 in gauge columns. A warning never changes a file.

--quiet shows only the warnings, the lines of a stop and the closing line, and then one line
that says what was written (the years, the gauges, the folder); the files are the same. --strict turns every warning into a stop at the point where it is found
(exit status 1, the warning as its message); the files completed before it stay.

Exit status: 0 after "MolaQX_pcp normal ending"; 1 when the run stops (the last line says why;
another run in the folder is such a stop); 2 for a wrong command line, an empty FOLDER or a
working folder that does not exist (nothing is written then).)";

}  // namespace

int main(int argc, char** argv) {
  mola::CommandLine command_line(
      "MOLA_QX_P", std::string(pcp::kSummary),
      "\n" + pcp::FolderText("(FOLDER, or the current folder)", "make_MOLA_bsn") + kDetailsAfterFolder);
  bool no_trace = false;
  command_line.app().add_flag("--no-trace", no_trace, "Leave out the trace fort.555");
  bool strict = false;
  command_line.app().add_flag("--strict", strict, "Stop at the first warning (exit status 1), with the warning as its message");
  bool quiet = false;
  command_line.app().add_flag(
      "--quiet", quiet, "Show only the warnings, the stop lines and the closing line, and what was written");
  if (const std::optional<int> status = command_line.Parse(argc, argv)) return *status;
  // A quiet run's console passes on only the lines kept (warnings, stops, closing).
  mola::QuietOutput quiet_output(std::cout);
  std::ostream quiet_console(&quiet_output);
  if (quiet) mola::RedirectConsole(nullptr, &quiet_console);
  // Ctrl-C and SIGTERM end the run as a stop does: its unfinished files removed, the lock released.
  mola::CatchInterrupts();
  mola::InterruptCheck interrupts;
  return mola::RunMain(
      [&] {
        pcp::PcpRun run;
        run.stop_check = &interrupts;
        run.trace = !no_trace;
        run.strict = strict;
        run.quiet = quiet;
        pcp::Convert(run);
      },
      pcp::kStopTexts, &interrupts);
}
