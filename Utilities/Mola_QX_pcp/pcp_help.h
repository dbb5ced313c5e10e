// The texts that MOLA_QX_P's --help shares with the docstring of the Python module's
// convert_precipitation, written once.
#pragma once

#include <string>
#include <string_view>

namespace pcp {

// What the program does, in one line.
inline constexpr std::string_view kSummary =
    "MOLA_QX_P: turns the daily precipitation table of a MOLA model into one rain-gauge file per year";

// What the working folder holds, one file a line; `folder` names the folder as the reader
// gives it, `basin_run` what writes basin\localGeoData.txt.
inline std::string FolderText(std::string_view folder, std::string_view basin_run) {
  return "The working folder " + std::string(folder) + R"( holds, names matched without regard to case:
  data\Pobs.txt              the daily precipitation: a header (a first word, then one name per
                             column, each a MOLA subbasin), then one row per day: the date
                             yyyy-mm-dd and one value per column
  basin\localGeoData.txt     the in-basin subbasins, as )" +
         std::string(basin_run) + R"( writes them (run it first)
  raing\                     must exist: the year files are written there
)";
}

}  // namespace pcp
