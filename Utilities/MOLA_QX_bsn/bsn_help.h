// The texts that make_MOLA_bsn's --help shares with the docstring of the Python module's
// make_basin, written once.
#pragma once

#include <string>
#include <string_view>

namespace bsn {

// What the program does, in one line.
inline constexpr std::string_view kSummary =
    "make_MOLA_bsn: turns the subbasin table of a MOLA model into the watershed table of a grid model";

// What the working folder holds, one file a line; `folder` names the folder as the reader
// gives it.
inline std::string FolderText(std::string_view folder) {
  return "The working folder " + std::string(folder) + R"( holds, names matched without regard to case:
  data\GeoData.txt           the subbasin table: a header of column names (subid, maindown,
                             area, longitude, latitude, elev_mean, slope_mean, rivlen; optional
                             lakedataid, ilregion, olregion, lake_depth), then SLC_1... land-class
                             fractions; one row per subbasin
  basin\class_combine.csv    old land class -> new land class (version 2), and the roles
  basin\milk.map             the header of the map grid (:xOrigin, :yOrigin, :xDelta, ...)
  change_receiving_sws.txt   optional: subbasins whose receiving subbasin becomes 0
  debug\                     must exist: the log debug\make_MOLA_bsn.txt is written there
The formats of the files written by hand, with examples, are in README.md, "Preparing a
working folder"; make_MOLA_bsn --init writes the folders, basin\class_combine.csv and
basin\milk.map for the table (never replacing a file).
)";
}

}  // namespace bsn
