// MOLA_QX_P: from the daily precipitation table data\Pobs.txt to one tb0 rain-gauge file
// per year in raing\; built again as MOLA_QX_T (data\Tobs.txt to temperature stations in
// tempr\) and MOLA_QX_Q (data\Qobs.txt to streamflow stations in strfw\), MOLA_TABLE_KIND
// naming the kind. main turns the command line into the run's settings, then runs the stages
// (Convert).
#include <iostream>
#include <optional>
#include <string>

#include "command_line.h"
#include "pcp_help.h"
#include "pcp_stages.h"
#include "run.h"
#include "system/interrupts.h"
#include "text/console.h"

#ifndef MOLA_TABLE_KIND
// Precipitation is the kind when the build names none; the macro is pasted as an enumerator of
// pcp::TableKind, so a build that defines MOLA_TABLE_KIND must give Precipitation, Temperature or
// Discharge, or the declaration of kKind fails to compile.
#define MOLA_TABLE_KIND Precipitation
#endif

namespace {

// Fixed at compile time: the help text, whether --routing-delta-t exists and run.kind all read
// this one value, so one source builds three programs.
constexpr pcp::TableKind kKind = pcp::TableKind::MOLA_TABLE_KIND;

// --help's details of MOLA_QX_T and MOLA_QX_Q, after the folder's files.
constexpr const char* kTemperatureDetails = R"(It writes tem_station_location.xyz (one line per station: a column whose name is an
in-basin subbasin), the trace fort.556, and tempr\YYYY0101_tem.tb0 for every year from the
first day row's to the last's, in the layout of MOLA_QX_P's rain-gauge files: units dC,
:DeltaT 24, :CreationDate the run's date and time (or that of SOURCE_DATE_EPOCH, in UTC, when
set), and an :Elevation line with each station's subbasin mean elevation (ELEV of
basin\localGeoData.txt).)";
// This text describes --routing-delta-t, which main registers only when the kind is Discharge.
constexpr const char* kDischargeDetails = R"(It writes str_station_location.xyz (one line per station: a column whose name is an
in-basin subbasin), the trace fort.557, and strfw\YYYY0101_str.tb0 for every year from the
first day row's to the last's, in the layout of MOLA_QX_P's rain-gauge files: units m3/s,
:DeltaT 24, :CreationDate the run's date and time (or that of SOURCE_DATE_EPOCH, in UTC, when
set), :RoutingDeltaT (--routing-delta-t, 1 hour unless given), :FillFlag n, and :Coeff1 to
:Coeff4 as 0 (no rating curve). A day marked -9999 is written as -1.0: the grid model reads a
negative discharge as a day without an observation; the console gives the number of such
days per station.)";

// Builds the --help tail for Temperature and Discharge: every kind other than Temperature gets the
// discharge text, so main calls this only for those two kinds. Shared paragraphs follow, with the
// kind's warnings spliced into the warning sentence and the kind's closing line quoted in the exit
// status.
std::string OtherDetails(pcp::TableKind kind) {
  const pcp::KindTexts& t = pcp::TextsOf(kind);
  const bool temperature = kind == pcp::TableKind::Temperature;
  std::string s = temperature ? kTemperatureDetails : kDischargeDetails;
  s += R"( Each result file is written under a
temporary <name>.<number>.part and takes its name when complete. It asks no questions. One
run at a time works in a folder (the lock file mola_run.lock).

The trace lists every comparison of a column name with a subbasin name, as MOLA_QX_P's
fort.555 does; --no-trace leaves it out.

Warnings ("Warning: " lines) are those of MOLA_QX_P (row lengths, decimal commas, dates, no
matching column, values that are not finite numbers))";
  // The raw string before this ends mid-sentence, without a period, so each fragment starts with
  // ", and" and closes the warning sentence.
  s += temperature ? ", and -9999 in station columns (it\n"
                     "would be read as -9999 degrees C) and temperatures outside -90 to 60 degrees C (a unit or\n"
                     "column mix-up)."
                   : ", and negative discharges other than\n"
                     "-9999 (a unit or column mix-up). -9999 itself is no warning.";
  s += R"( A warning never changes a file.

--quiet shows only the warnings, the lines of a stop and the closing line, and then one line
that says what was written. --strict turns every warning into a stop (exit status 1).

Exit status: 0 after ")" + std::string(t.ending) + R"("; 1 when the run stops (the last line says why);
2 for a wrong command line, an empty FOLDER or a working folder that does not exist.)";
  return s;
}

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
  const pcp::KindTexts& texts = pcp::TextsOf(kKind);
  // The command line takes the program name, its one-line summary and a help epilogue: the working
  // folder's files followed by the details, kDetailsAfterFolder for precipitation and OtherDetails
  // for the other kinds.
  mola::CommandLine command_line(
      std::string(texts.program), std::string(pcp::SummaryOf(kKind)),
      "\n" + pcp::FolderText("(FOLDER, or the current folder)", "make_MOLA_bsn", kKind) +
          (kKind == pcp::TableKind::Precipitation ? std::string(kDetailsAfterFolder) : OtherDetails(kKind)));
  bool no_trace = false;
  // False by default, so the trace is written unless --no-trace is given; run.trace takes the
  // inverse.
  command_line.app().add_flag("--no-trace", no_trace, "Leave out the trace " + std::string(texts.trace_file));
  // Stays 1 for temperature and precipitation, which have no such option, and for a discharge run
  // that does not give it.
  int32_t routing_delta_t = 1;
  if (kKind == pcp::TableKind::Discharge)
    command_line.app()
        .add_option("--routing-delta-t", routing_delta_t,
                     "The routing step in hours written as :RoutingDeltaT (a whole number from 1; default 1)")
        ->check(CLI::Range(1, 8784));
  bool strict = false;
  command_line.app().add_flag("--strict", strict, "Stop at the first warning (exit status 1), with the warning as its message");
  bool quiet = false;
  command_line.app().add_flag(
      "--quiet", quiet, "Show only the warnings, the stop lines and the closing line, and what was written");
  // A returned status means the program ends now with it (help shown, or a wrong command line); no
  // value means the run goes on.
  if (const std::optional<int> status = command_line.Parse(argc, argv)) return *status;
  // A quiet run's console passes on only the lines kept (warnings, stops, closing).
  mola::QuietOutput quiet_output(std::cout);
  // Declared in main's scope whether or not --quiet is given, so the stream outlives every console
  // write of the run when the console is redirected to it.
  std::ostream quiet_console(&quiet_output);
  if (quiet) mola::RedirectConsole(nullptr, &quiet_console);
  // Ctrl-C and SIGTERM end the run as a stop does: its unfinished files removed, the lock released.
  mola::CatchInterrupts();
  // One check object is shared: the run asks it between stages through run.stop_check, and RunMain
  // is given it as well.
  mola::InterruptCheck interrupts;
  // RunMain's result is the exit status; the lambda captures the parsed options by reference.
  return mola::RunMain(
      [&] {
        // The run is built inside the lambda, so its files are closed and its folder lock given up
        // when the lambda ends, before RunMain returns.
        pcp::PcpRun run;
        run.kind = kKind;
        run.routing_delta_t = routing_delta_t;
        run.stop_check = &interrupts;
        run.trace = !no_trace;
        run.strict = strict;
        run.quiet = quiet;
        // Runs every stage in order; a stop leaves Convert by an exception.
        pcp::Convert(run);
      },
      pcp::kStopTexts, &interrupts);
}
