/*
 * Gives each table kind its fixed texts and reads the year and two-digit fields of a yyyy-mm-dd
 * date by position, digit by digit, so a bad date yields kNoYear or -1 instead of an exception;
 * the remaining helpers build the table's name and the "day row N of M" place that a stop on a bad
 * date carries.
 */
#include "pcp_run.h"

#include <new>
#include <utility>


namespace pcp {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const KindTexts& TextsOf(TableKind kind) {
  // Fields in the order of KindTexts: program, table, folder, file_end, station_file, trace_file,
  // source_file, name, units, ending, station.
  static constexpr KindTexts kPrecipitation{"MOLA_QX_P", "data\\Pobs.txt", "raing\\", "0101_rag.tb0",
                                            "pcp_station_location.xyz", "fort.555", "pcp_data", "pcp", "m3/s",
                                            "MolaQX_pcp normal ending", "gauge"};
  static constexpr KindTexts kTemperature{"MOLA_QX_T", "data\\Tobs.txt", "tempr\\", "0101_tem.tb0",
                                          "tem_station_location.xyz", "fort.556", "data\\Tobs.txt", "Tobs", "dC",
                                          "MolaQX_tem normal ending", "station"};
  static constexpr KindTexts kDischarge{"MOLA_QX_Q", "data\\Qobs.txt", "strfw\\", "0101_str.tb0",
                                        "str_station_location.xyz", "fort.557", "data\\Qobs.txt", "Qobs", "m3/s",
                                        "MolaQX_str normal ending", "station"};
  // No default: any kind other than Temperature or Discharge falls through to the precipitation
  // texts.
  switch (kind) {
    case TableKind::Temperature: return kTemperature;
    case TableKind::Discharge: return kDischarge;
    case TableKind::Precipitation: break;
  }
  return kPrecipitation;
}

// "2001-01-01" gives 2001; a field shorter than 4 characters, or "20x1-01-01", gives kNoYear.
int32_t DateYear(std::string_view date) {
  if (date.size() < 4) return kNoYear;
  int32_t y = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!IsDigit(date[i])) return kNoYear;
    y = y * 10 + (date[i] - '0');
  }
  return y;
}

// On "2001-03-15", at 5 gives 3 and at 8 gives 15; a field too short or a non-digit at either
// place gives -1.
int32_t DateTwoDigits(std::string_view date, std::size_t at) {
  if (date.size() < at + 2 || !IsDigit(date[at]) || !IsDigit(date[at + 1])) return -1;
  return (date[at] - '0') * 10 + (date[at + 1] - '0');
}

std::string PobsName(const PcpRun& run) { return std::string(run.fln(kPobsSlot).trimmed()); }

std::string DayRow(const PcpRun& run, int32_t row) {
  return "day row " + std::to_string(row) + " of " + std::to_string(run.nlines);
}

// Never returns: throws a read error naming the table, the file line holding the row and the
// quoted, trimmed date, placed at "day row N of M".
void StopOnDate(const PcpRun& run, int32_t row, std::string_view what) {
  throw mola::Error(mola::Fault::Read, PobsName(run), run.row_line(row),
                    "the date " + mola::Quoted(run.date(row).trimmed()) + " " + std::string(what))
      .At(DayRow(run, row));
}

}  // namespace pcp
