// The texts that the daily-table converters' --help shares with the docstrings of the Python
// module's convert_precipitation, convert_temperature and convert_discharge, written once.
#pragma once

#include <string>
#include <string_view>

#include "pcp_run.h"

namespace pcp {

// What the program does, in one line.
inline constexpr std::string_view kSummary =
    "MOLA_QX_P: turns the daily precipitation table of a MOLA model into one rain-gauge file per year";
inline constexpr std::string_view kTemperatureSummary =
    "MOLA_QX_T: turns the daily temperature table of a MOLA model into one temperature-station file per year";
inline constexpr std::string_view kDischargeSummary =
    "MOLA_QX_Q: turns the daily discharge table of a MOLA model into one streamflow-station file per year";

inline std::string_view SummaryOf(TableKind kind) {
  switch (kind) {
    case TableKind::Temperature: return kTemperatureSummary;
    case TableKind::Discharge: return kDischargeSummary;
    case TableKind::Precipitation: break;
  }
  return kSummary;
}

// What the working folder holds, one file a line; `folder` names the folder as the reader
// gives it, `basin_run` what writes basin\localGeoData.txt.
inline std::string FolderText(std::string_view folder, std::string_view basin_run,
                              TableKind kind = TableKind::Precipitation) {
  if (kind == TableKind::Precipitation)
    return "The working folder " + std::string(folder) + R"( holds, names matched without regard to case:
  data\Pobs.txt              the daily precipitation: a header (a first word, then one name per
                             column, each a MOLA subbasin), then one row per day: the date
                             yyyy-mm-dd and one value per column
  basin\localGeoData.txt     the in-basin subbasins, as )" +
           std::string(basin_run) + R"( writes them (run it first)
  raing\                     must exist: the year files are written there
)";
  const bool temperature = kind == TableKind::Temperature;
  return "The working folder " + std::string(folder) + R"( holds, names matched without regard to case:
  )" + std::string(temperature ? R"(data\Tobs.txt              the daily mean air temperature in degrees C)"
                               : R"(data\Qobs.txt              the observed daily discharge in m3/s)") +
         R"(: a header
                             (a first word, then one name per column, each a MOLA subbasin),
                             then one row per day: the date yyyy-mm-dd and one value per column
  basin\localGeoData.txt     the in-basin subbasins, as )" +
         std::string(basin_run) + R"( writes them (run it first)
  )" + std::string(temperature ? R"(tempr\ )" : R"(strfw\ )") +
         R"(                    must exist: the year files are written there
)";
}

}  // namespace pcp
