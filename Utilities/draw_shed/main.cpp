// draw_shed: a picture of the grid network of a watershed table written by make_MOLA_bsn.
// main turns the command line into the run's settings, then runs the stages (Convert).
#include <charconv>
#include <iostream>
#include <optional>
#include <string>

#include "draw_stages.h"
#include "run.h"
#include "command_line.h"
#include "system/native_file.h"
#include "text/console.h"

namespace {

// The first line of the help.
constexpr const char* kSummary = "draw_shed: draws the grid network of a watershed table as an SVG picture";

// Follows the options in the help: the files read and written, the picture's contents and the exit
// statuses.
constexpr const char* kDetails = R"(
FILE is a watershed table written by make_MOLA_bsn, named as the shell names it; without it,
basin\new_GeoData.txt in the current folder. The picture (-o, or beside the table with the
extension .svg) shows the map grid of the table's header with its axes in the map's units, one
cell per grid coloured by --color with a legend of its range, an arrow from each grid to its
downstream grid (next), the outlet grid marked, and a title with the file name and grid count
(wrapped to the picture's width). Each cell's tooltip names its grid and, from the subbasin
list localGeoData.txt that make_MOLA_bsn wrote beside the table (when it matches the table),
its subbasin; --labels writes them in the cells too. A cell that holds several grids is
outlined in orange, its tooltip listing them.
The picture is written under a temporary <name>.<number>.part and takes its name when
complete; -o - writes it to standard output (the console lines then go to standard error).
The picture replaces only a plain file, never the table itself or a symbolic link.

--subbasins FILE[:LAYER] draws the outline of each subbasin of a polygon layer (GeoPackage,
shapefile, GeoJSON, ... read through GDAL), one path per subbasin, transformed from the layer's
coordinate system into the map's (the table's :Projection and :Ellipsoid; for UTM the :Zone of
the basin\milk.map beside the table): each grid's cell should lie on its subbasin.
--subid-field names the layer's field of subids (default: subid, in any letter case).

--color: elevation (elv), area (gridarea), slope (int_slope), or class:N (the fraction of land
class N); the outlet grid, whose row holds no values, is drawn white.

Exit status: 0 after the picture is written; 1 when the table cannot be drawn (not a watershed
table, a header keyword missing, a next grid outside the grid list, a grid outside the map:
the message names the file and the line; no picture is left); 2 for a wrong command line.)";

// --color: elevation, area, slope or class:N.
std::string CheckColor(const std::string& value) {
  // An empty string tells CLI11 the value is valid; any other string is the usage error it
  // reports.
  if (value == "elevation" || value == "area" || value == "slope") return {};
  int32_t n = 0;
  if (value.starts_with("class:")) {
    // Skips the six characters of "class:".
    const char* b = value.data() + 6;
    const char* e = value.data() + value.size();
    const auto [end, ec] = std::from_chars(b, e, n);
    // Accepts only a whole positive integer after the prefix: "class:3" passes, while "class:",
    // "class:0", "class:-2", "class:3x" and a number beyond int32_t all fall through to the
    // message.
    if (ec == std::errc() && end == e && n >= 1) return {};
  }
  return "\"" + value + "\" is none of elevation, area, slope, class:N";
}

}  // namespace

int main(int argc, char** argv) {
  // `false`: no working folder, so FILE below is the program's own positional argument.
  mola::CommandLine command_line("draw_shed", kSummary, kDetails, false);
  // `color` starts at elevation, so without --color no branch below changes `run.color` from its
  // default.
  std::string file, output, color = "elevation";
  command_line.app().add_option("FILE", file, "The watershed table (default: basin\\new_GeoData.txt)");
  command_line.app().add_option("-o,--output", output, "The picture (default: beside the table, .svg; -: standard output)");
  // The validator runs while Parse reads the arguments, so a refused --color ends the program with
  // status 2 before any stage.
  command_line.app()
      .add_option("--color", color, "What colours the cells: elevation, area, slope or class:N")
      ->check(CLI::Validator(CheckColor, "elevation|area|slope|class:N", "color"));
  bool labels = false;
  command_line.app().add_flag("--labels", labels, "Write each grid's subid (or #grid number) in its cell");
  std::string subbasins, subid_field;
  // Kept so that --subid-field can name it as the option it depends on.
  CLI::Option* subbasins_option = command_line.app().add_option(
      "--subbasins", subbasins, "FILE[:LAYER]: a polygon layer of the subbasins whose outlines are drawn over the cells");
  command_line.app()
      .add_option("--subid-field", subid_field, "The field of --subbasins holding the subids (default: subid, any case)")
      ->needs(subbasins_option);
  // A status here means --help, --version or a usage error ended the run; otherwise every option
  // above is set.
  if (const std::optional<int> status = command_line.Parse(argc, argv)) return *status;

  // With the picture on standard output, the console lines go to standard error.
  if (output == "-") mola::RedirectConsole(nullptr, &std::cerr);
  return mola::RunMain(
      [&] {
        shed::ShedRun run;
        run.labels = labels;
        // An empty FILE leaves `input` empty, which the stages read as basin\new_GeoData.txt.
        if (!file.empty()) run.input = mola::PathOf(file);
        run.subbasins = subbasins;
        run.subid_field = subid_field;
        // "-" is tested before the emptiness test, so it never becomes a path named "-".
        if (output == "-")
          run.to_standard_output = true;
        else if (!output.empty())
          run.output = mola::PathOf(output);
        // "elevation" matches no branch and keeps the default Attribute::Elevation.
        if (color == "area") {
          run.color = shed::Attribute::Area;
        } else if (color == "slope") {
          run.color = shed::Attribute::Slope;
        } else if (color.starts_with("class:")) {
          run.color = shed::Attribute::Class;
          // The text passed CheckColor during Parse, so it is "class:" followed by a positive
          // integer that fits int32_t.
          run.color_class = std::stoi(color.substr(6));
        }
        // Runs the stages in order; an Error thrown by any of them ends the run with the closing
        // line from kStopTexts.
        shed::Convert(run);
      },
      shed::kStopTexts);
}
