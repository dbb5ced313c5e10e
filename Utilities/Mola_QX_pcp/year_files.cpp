// One tb0 rain-gauge file per calendar year, raing\YYYY0101_rag.tb0: the fixed header, the
// column metadata of the gauges, and the values of every day row of that year.
#include <string>
#include <string_view>
#include <vector>

#include "pcp_stages.h"
#include "run.h"
#include "system/files.h"
#include "text/console.h"
#include "text/edit.h"

namespace pcp {

namespace {

// Header lines before and after the start date; every one is 40 characters.
constexpr std::string_view kHeadBeforeStart[] = {
    "########################################",
    ":FileType tb0  ASCII  EnSim 1.0         ",
    "#                                       ",
    "# DataType          Time Series         ",
    "#                                       ",
    ":Application        EnSimHydrologic     ",
    ":Version            2.1.23              ",
    ":WrittenBy          MOLA_QX_P           ",
    ":CreationDate       2022-07-22  15:17   ",
    "#                                       ",
    "#---------------------------------------",
    ":SourceFile         pcp_data            ",
    "#                                       ",
    ":Name               pcp                 ",
    "#                                       ",
    ":Projection         LATLONG             ",
    ":Ellipsoid          WGS84               ",
    "#                                       ",
};
constexpr std::string_view kHeadAfterStart[] = {
    ":StartTime          00:00:00.0          ",
    "#                                       ",
    ":AttributeUnits     1.0000000           ",
    ":UnitConversion     1.0000000           ",
    ":DeltaT             24                  ",
    "#                                       ",
};

constexpr int kCell = 12;
constexpr int kDecimals = 5;

// The column metadata block, the same in every year file.
std::string ColumnMetaData(const PcpRun& run) {
  const int32_t n = run.ngauges;
  std::string s;
  s += " :ColumnMetaData    \n";
  s += "    :ColumnUnits    ";
  s += "   ";
  for (int32_t l = 1; l <= n; ++l) s += "    m3/s    ";
  s += "\n    :ColumnType     ";
  s += "   ";
  for (int32_t l = 1; l <= n; ++l) s += "    float   ";
  s += "\n    :ColumnName     ";
  s += "   ";
  for (int32_t l = 1; l <= n; ++l) s += run.gauge_name(run.gMatch(l)).view();
  s += "\n    :ColumnLocationX";
  for (int32_t l = 1; l <= n; ++l) mola::EditF(s, run.longP(run.gMatch(l)), kCell, kDecimals);
  s += "\n    :ColumnLocationY";
  for (int32_t l = 1; l <= n; ++l) mola::EditF(s, run.latiP(run.gMatch(l)), kCell, kDecimals);
  s += "\n :EndColumnMetaData \n";
  s += " :endHeader         \n";
  return s;
}

}  // namespace

void WriteYearFiles(PcpRun& run) {
  const std::string metadata = ColumnMetaData(run);
  // Zero-based kept column of each gauge, for reading a row in gauge order.
  std::vector<int32_t> column;
  column.reserve(static_cast<std::size_t>(run.ngauges));
  for (int32_t l = 1; l <= run.ngauges; ++l) column.push_back(run.gKept(l) - 1);

  // One file object and one buffer for every year: the buffer holds a block, the header and
  // a row beyond it, so that it is taken once and never grows.
  mola::OutFile tb0;
  const std::size_t row_size = 20 + static_cast<std::size_t>(kCell) * column.size() + 2;
  tb0.buffer().reserve(mola::OutFile::kBlock + metadata.size() + 2 * row_size + 2048);
  std::string name;
  for (int32_t year = run.yyyy; year <= run.yyyyLast; ++year) {
    mola::CheckStop(run.stop_check);
    name = "raing\\";
    mola::EditI(name, year, 4, 4);
    name += "0101_rag.tb0";
    run.fln(kYearFileSlot) = name;
    tb0.Create(name, mola::FileRole::Result);

    for (std::string_view line : kHeadBeforeStart) tb0.Line(line);
    tb0.Write(":StartDate          ");
    mola::EditI(tb0.buffer(), year, 4, 4);
    tb0.Line("-01-01");
    for (std::string_view line : kHeadAfterStart) tb0.Line(line);
    tb0.Write(metadata);

    std::string& out = tb0.buffer();
    for (int32_t j = 1; j <= run.nlines; ++j) {
      const int32_t row_year = run.row_year(j);
      if (row_year == kNoYear) StopOnDate(run, j, "does not begin with a four-digit year");
      if (row_year != year) continue;
      out.append(20, ' ');
      if (run.ngauges > 0) {
        const float* values = run.pcp.row(j);
        for (int32_t c : column) mola::EditF(out, values[c], kCell, kDecimals);
      }
      tb0.EndLine();
    }
    tb0.Close();
  }
  mola::SayKept(mola::FreeLine("MolaQX_pcp normal ending"));
  if (!run.quiet) return;
  // A quiet console has shown none of the lines above: one line says what was written.
  const int32_t years = run.yyyyLast - run.yyyy + 1;
  auto year_file = [](int32_t year) {
    std::string name = "raing\\";
    mola::EditI(name, year, 4, 4);
    return name + "0101_rag.tb0";
  };
  mola::SayKept("Wrote " +
                (years < 1   ? std::string("no year file (the last day row's year is before the first's)")
                 : years == 1 ? "1 year file " + year_file(run.yyyy)
                              : std::to_string(years) + " year files " + year_file(run.yyyy) + " to " +
                                    year_file(run.yyyyLast)) +
                " (" + std::to_string(run.nlines) + " day rows) of " + std::to_string(run.ngauges) +
                (run.ngauges == 1 ? " gauge" : " gauges") + ", pcp_station_location.xyz" +
                (run.trace && run.ng > 0 ? " and the trace fort.555" : "") + " in " + mola::WorkingFolderText());
}

}  // namespace pcp
