// One tb0 station file per calendar year (raing\YYYY0101_rag.tb0 for rain gauges,
// tempr\YYYY0101_tem.tb0 for temperature stations, strfw\YYYY0101_str.tb0 for streamflow
// stations), written through the tb0 format module: the header, the column metadata of the
// stations, and the values of every day row of that year.
#include <string>
#include <string_view>
#include <vector>

#include "formats/tb0_file.h"
#include "pcp_stages.h"
#include "system/clock.h"
#include "run.h"
#include "system/files.h"
#include "text/console.h"
#include "text/edit.h"

namespace pcp {

namespace {

// The rain-gauge files carry this date, whatever the run's.
constexpr std::string_view kRainCreationDate = "2022-07-22  15:17";

// The subbasin model's mark for a day without a value; a streamflow file gives such a day as
// -1.0, which the grid model reads as a day without an observation.
constexpr float kMissingMark = -9999.0f;
constexpr float kNoObservation = -1.0f;

// The column metadata block, the same in every year file.
std::string ColumnMetaData(const PcpRun& run) {
  mola::Tb0Columns columns;
  columns.units = TextsOf(run).units;
  const auto n = static_cast<std::size_t>(run.ngauges);
  columns.names.reserve(n);
  columns.x.reserve(n);
  columns.y.reserve(n);
  for (int32_t l = 1; l <= run.ngauges; ++l) {
    const int32_t i = run.gMatch(l);
    columns.names.push_back(run.gauge_name(i).view());
    columns.x.push_back(run.longP(i));
    columns.y.push_back(run.latiP(i));
    if (run.kind == TableKind::Temperature) columns.elevation.push_back(run.elvP(i));
  }
  columns.no_rating_curve = run.kind == TableKind::Discharge;
  return mola::Tb0ColumnMetaData(columns);
}

std::string YearFileName(const PcpRun& run, int32_t year) {
  std::string name(TextsOf(run).folder);
  mola::EditI(name, year, 4, 4);
  name += TextsOf(run).file_end;
  return name;
}

}  // namespace

void WriteYearFiles(PcpRun& run) {
  const KindTexts& texts = TextsOf(run);
  const std::string metadata = ColumnMetaData(run);
  if (run.kind != TableKind::Precipitation && run.creation_date.empty()) run.creation_date = mola::CreationStamp();
  mola::Tb0Header header;
  header.written_by = texts.program;
  header.creation_date = run.kind == TableKind::Precipitation ? kRainCreationDate : std::string_view(run.creation_date);
  header.source_file = texts.source_file;
  header.name = texts.name;
  if (run.kind == TableKind::Discharge) header.routing_delta_t = run.routing_delta_t;
  const bool missing_as_no_observation = run.kind == TableKind::Discharge;

  // Zero-based kept column of each gauge, for reading a row in gauge order.
  std::vector<int32_t> column;
  column.reserve(static_cast<std::size_t>(run.ngauges));
  for (int32_t l = 1; l <= run.ngauges; ++l) column.push_back(run.gKept(l) - 1);

  // One file object and one buffer for every year: the buffer holds a block, the header and
  // a row beyond it, so that it is taken once and never grows.
  mola::OutFile tb0;
  const std::size_t row_size = 20 + static_cast<std::size_t>(mola::kTb0Cell) * column.size() + 2;
  tb0.buffer().reserve(mola::OutFile::kBlock + metadata.size() + 2 * row_size + 2048);
  std::string name;
  for (int32_t year = run.yyyy; year <= run.yyyyLast; ++year) {
    mola::CheckStop(run.stop_check);
    name = YearFileName(run, year);
    run.fln(kYearFileSlot) = name;
    tb0.Create(name, mola::FileRole::Result);

    mola::AppendTb0Header(tb0.buffer(), header, year);
    tb0.Write(metadata);

    std::string& out = tb0.buffer();
    for (int32_t j = 1; j <= run.nlines; ++j) {
      const int32_t row_year = run.row_year(j);
      if (row_year == kNoYear) StopOnDate(run, j, "does not begin with a four-digit year");
      if (row_year != year) continue;
      if (run.ngauges == 0) out.append(20, ' ');
      else if (missing_as_no_observation)
        mola::AppendTb0Row(out, run.pcp.row(j), column, kMissingMark, kNoObservation);
      else
        mola::AppendTb0Row(out, run.pcp.row(j), column);
      tb0.EndLine();
    }
    tb0.Close();
  }
  mola::SayKept(mola::FreeLine(texts.ending));
  if (!run.quiet) return;
  // A quiet console has shown none of the lines above: one line says what was written.
  const int32_t years = run.yyyyLast - run.yyyy + 1;
  const std::string station(texts.station);
  mola::SayKept("Wrote " +
                (years < 1   ? std::string("no year file (the last day row's year is before the first's)")
                 : years == 1 ? "1 year file " + YearFileName(run, run.yyyy)
                              : std::to_string(years) + " year files " + YearFileName(run, run.yyyy) + " to " +
                                    YearFileName(run, run.yyyyLast)) +
                " (" + std::to_string(run.nlines) + " day rows) of " + std::to_string(run.ngauges) + " " + station +
                (run.ngauges == 1 ? "" : "s") + ", " + std::string(texts.station_file) +
                (run.trace && run.ng > 0 ? " and the trace " + std::string(texts.trace_file) : "") + " in " +
                mola::WorkingFolderText());
}

}  // namespace pcp
