// make_MOLA_bsn: from the subbasin table data\GeoData.txt to the watershed table
// basin\new_GeoData.txt and its companion files. main turns the command line into the run's
// settings and answers, then runs the stages (Convert).
#include <charconv>
#include <iostream>
#include <optional>
#include <string>

#include "bsn_help.h"
#include "bsn_stages.h"
#include "command_line.h"
#include "run.h"
#include "system/interrupts.h"
#include "text/console.h"

namespace {

// --help's details after the folder's files (bsn::FolderText).
constexpr const char* kDetailsAfterFolder = R"(It writes basin\inBasin.xyz, basin\localGeoData.txt (read by MOLA_QX_P), basin\new_GeoData.txt,
basin\qxo_spec.new, basin\new.pdl, and the traces basin\junk_GeoData.txt and the debug log.
Each result file is written under a temporary <name>.<number>.part and takes its name when
complete. One run at a time works in a folder: a run holds the lock file mola_run.lock while
it works, and a second run there stops at once.

How the columns of data\GeoData.txt are found (--columns):
  exact     (the default) names exactly as above, in lower case; the named columns stand before
            the first column named SLC_1..., and every column from there on is a land class,
            class k being the k-th of them whatever its name
  by-name   as the subbasin model finds them: names in any letter case, wherever they stand;
            the land classes are exactly the columns named SLC_n (class n), numbered 1 to the
            largest without a gap; other columns are not read; a name may stand once
A table that both readings read alike gives the same files under either.

The subbasins' positions from a layer of the subbasins (--positions FILE[:LAYER]), in place of
the table's longitude and latitude (and, with --elevation-field, elev_mean) columns:
  a GIS vector layer (GeoPackage, shapefile, GeoJSON, ... through GDAL): a point per subbasin,
            or a polygon (its centroid when inside it, else a point on its surface), matched
            to the rows by --subid-field (default: the field subid in any letter case),
            transformed from the layer's coordinate system into the map grid's, which
            basin\milk.map states (:Projection LATLONG or UTM, :Ellipsoid, :Zone)
  a plain positions table: a first line naming subid, x and y (and the elevation column),
            one line per subbasin, coordinates already in the map grid's system
Every subbasin of the basin needs its position; the layer's values replace the table's.

Questions, and the options that answer them (the console shows each question with the answer):
  "Continue with these subbasins? y/n"  keep the outlets of the table (maindown -9999), or
  "enter the subid number:"             name the one outlet:    --outlet auto | --outlet SUBID
  "Enter 1 or 2"                        the wetland split:      --wetland 1 | --wetland 2
Without the options the answers are read from standard input.

The search trace basin\junk_GeoData.txt lists every pair of subbasins that the downstream
search compares: naa x (naa + 1) / 2 lines for naa subbasins in the basin, some 30 bytes each
(20,000 subbasins: 200 million lines, 6 GB). A trace of more than 100 million lines, or more
than the disk has free, is announced with a warning. --no-trace leaves it out (and the work
that only feeds it); every other file and console line stays the same.

The impervious and wetland steps work on three new classes: by default class 1 receives 70% of
the impervious class, the last class is impervious and the third from the end is the wetland
that is split. --pervious-class, --impervious-class, --wetland-class (or a sixth column "role"
in class_combine.csv) name them otherwise.

--quiet shows only the questions, the warnings, the lines of a stop and the closing line, and
then one line that says what was written; the files are the same.

Warnings ("Warning: " lines) name what the run goes on with although the model may be wrong:
rows of data\GeoData.txt with more values than the header has columns, and cells with a comma
between digits (a decimal comma); repeated subids; receiving subids that no row holds (but for
the outlet named as the answer), that stand above their row, or that are the row's own; loops;
subbasins that drain to the outlet but are left out of the basin; in the basin, areas that are
zero, negative or not finite, coordinates or elevations that are not finite, land-class
fractions whose sum is off 1 by more than 0.01; old classes with a share in some grid that
class_combine.csv combines into no new class; new classes named like an impervious class or a
wetland that do not have that role; grids outside the map grid of basin\milk.map; subbasins
that share a cell of it; channel slopes over two zero river lengths; an outlet subid that no
row holds; the reply "N", and any other reply than y or n, which keep the outlets found; a
reply other than 1 or 2 to the wetland question. A warning never changes a file. --strict turns
every warning into a stop at the point where it is found (exit status 1, the warning as its
message); the files completed before it stay, so an unmatched outlet subid stops before any
result file is written.

Exit status: 0 after "Normal ending"; 1 when the run stops (the last line says why; another
run in the folder is such a stop); 2 for a wrong command line, an empty FOLDER or a working
folder that does not exist (nothing is written then).)";

// --outlet: "auto" or a subid (a 32-bit whole number).
std::string CheckOutlet(const std::string& value) {
  // A CLI validator that returns an empty string for a valid value and the error message
  // otherwise; "auto" is accepted before any number is parsed.
  if (value == "auto") return {};
  int32_t subid = 0;
  // from_chars must consume the whole text and fit in int32_t: "12a" stops at 'a' and is refused,
  // "3000000000" gives result_out_of_range and is refused, a leading '+' or blank is refused,
  // while "-5" is accepted.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), subid);
  if (ec == std::errc() && end == value.data() + value.size()) return {};
  return "\"" + value + "\" is neither auto nor a subid (a whole number)";
}

}  // namespace

int main(int argc, char** argv) {
  // The help text is the summary, then the folder's files, then kDetailsAfterFolder, which begins
  // right after the folder text.
  mola::CommandLine command_line("make_MOLA_bsn", std::string(bsn::kSummary),
                                 "\n" + bsn::FolderText("(FOLDER, or the current folder)") + kDetailsAfterFolder);
  std::string outlet;
  // An optional, so that an absent --wetland leaves the question to standard input; IsMember lets
  // only 1 or 2 through.
  std::optional<int> wetland;
  command_line.app()
      .add_option("--outlet", outlet, "Answer the outlet questions: auto (the outlets of the table) or SUBID")
      ->check(CLI::Validator(CheckOutlet, "auto|SUBID", "outlet"));
  command_line.app()
      .add_option("--wetland", wetland, "Answer the wetland question: 1 or 2")
      ->check(CLI::IsMember({1, 2}));
  // IsMember refuses anything but the two words, so only "by-name" needs a test when the run is
  // set up.
  std::string columns = "exact";
  command_line.app()
      .add_option("--columns", columns, "How the columns of data\\GeoData.txt are found: exact (the default) or by-name")
      ->check(CLI::IsMember({"exact", "by-name"}));
  std::string positions, subid_field, elevation_field;
  // Kept so that --subid-field and --elevation-field can require it; giving either without
  // --positions is a command-line error.
  CLI::Option* positions_option = command_line.app().add_option(
      "--positions", positions,
      "FILE[:LAYER]: the subbasins' positions from a GIS layer (transformed into the map grid's system) or a plain "
      "positions table (subid, x, y in the grid's system)");
  command_line.app()
      .add_option("--subid-field", subid_field, "The field of --positions holding the subids (default: subid, any case)")
      ->needs(positions_option);
  command_line.app()
      .add_option("--elevation-field", elevation_field, "The field of --positions holding the mean elevations (elev_mean)")
      ->needs(positions_option);
  bool no_trace = false;
  command_line.app().add_flag("--no-trace", no_trace, "Leave out the search trace basin\\junk_GeoData.txt");
  bool strict = false;
  command_line.app().add_flag("--strict", strict, "Stop at the first warning (exit status 1), with the warning as its message");
  bool quiet = false;
  command_line.app().add_flag(
      "--quiet", quiet,
      "Show only the questions, the warnings, the stop lines and the closing line, and what was written");
  // PositiveNumber refuses zero and negative classes; an option not given leaves its field as
  // ClassRoles holds it, and the run takes the whole struct as roles_given.
  bsn::ClassRoles roles;
  command_line.app()
      .add_option("--pervious-class", roles.pervious, "The new class that takes 70% of the impervious class (default 1)")
      ->check(CLI::PositiveNumber);
  command_line.app()
      .add_option("--impervious-class", roles.impervious, "The impervious (urban) new class (default: the last)")
      ->check(CLI::PositiveNumber);
  command_line.app()
      .add_option("--wetland-class", roles.wetland, "The wetland new class that is split (default: the third from the end)")
      ->check(CLI::PositiveNumber);
  // Kept for needs and excludes: --cell-size requires --init, and --init cannot stand with
  // --outlet, --wetland or --no-trace.
  bool init = false;
  CLI::Option* init_flag = command_line.app().add_flag(
      "--init", init,
      "Make the working folder ready from data\\GeoData.txt: the folders, basin\\class_combine.csv and "
      "basin\\milk.map (where none exists), then end");
  // Stays 0 unless --cell-size is given, since PositiveNumber refuses a given 0; it reaches the
  // run only in the --init branch.
  double cell_size = 0;
  command_line.app()
      .add_option("--cell-size", cell_size, "With --init: the cell of the map grid, in degrees (default: from the table)")
      ->check(CLI::PositiveNumber)
      ->needs(init_flag);
  init_flag->excludes("--outlet")->excludes("--wetland")->excludes("--no-trace");
  // A returned status, for help or a wrong command line, ends the program here, before the console
  // is redirected or any interrupt is caught.
  if (const std::optional<int> status = command_line.Parse(argc, argv)) return *status;

  // A quiet run's console passes on only the lines kept (questions, warnings, stops, closing).
  mola::QuietOutput quiet_output(std::cout);
  std::ostream quiet_console(&quiet_output);
  if (quiet) mola::RedirectConsole(nullptr, &quiet_console);
  // Ctrl-C and SIGTERM end the run as a stop does: its unfinished files removed, the lock released.
  mola::CatchInterrupts();
  mola::InterruptCheck interrupts;
  // RunMain runs the lambda and returns the exit status; kStopTexts and interrupts let it turn a
  // stop or an interrupt into its closing lines.
  return mola::RunMain(
      [&] {
        // The run is built inside the lambda, so that a failure while it is set up or worked is
        // handled by RunMain like any other stop.
        bsn::BasinRun run;
        run.stop_check = &interrupts;
        run.trace = !no_trace;
        run.strict = strict;
        run.quiet = quiet;
        run.roles_given = roles;
        if (columns == "by-name") run.columns = bsn::ColumnReading::ByName;
        run.positions = positions;
        run.position_fields = {subid_field, elevation_field};
        // --init ends after preparing the folder; the answers below are never set, which matches
        // the options that --init excludes.
        if (init) {
          run.init_cell_size = cell_size;
          bsn::Init(run);
          return;
        }
        // Pre-given answers spare OutletDialogue from reading standard input: "auto" answers the
        // continue question with "y", and a subid answers "n" and then the subid, so --outlet 1234
        // gives "n" and "1234", and OutletDialogue asks for and matches subid 1234. An empty
        // outlet, when --outlet is absent, gives no answer.
        if (outlet == "auto") {
          run.answers.Give(std::string(bsn::kContinueQuestion), "y");
        } else if (!outlet.empty()) {
          run.answers.Give(std::string(bsn::kContinueQuestion), "n");
          run.answers.Give(std::string(bsn::kSubidQuestion), outlet);
        }
        // --wetland 2 is given as the text "2", the reply a console user would type.
        if (wetland) run.answers.Give(std::string(bsn::kWetlandQuestion), std::to_string(*wetland));
        // Convert reads the answers as each question comes up; a question without a given answer
        // is read from standard input.
        bsn::Convert(run);
      },
      bsn::kStopTexts, &interrupts);
}
