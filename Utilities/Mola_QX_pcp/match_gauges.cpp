// Every Pobs column is compared with every subbasin by name; each equal name makes a gauge.
// The gauges go to pcp_station_location.xyz, every comparison to the trace fort.555.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "pcp_stages.h"

namespace pcp {

namespace {

// A column named by two subbasins makes two gauges, so there can be more gauges than columns.
// Gauges are numbered in 32 bits: a table that would make more stops.
void GrowGaugeTable(PcpRun& run) {
  const int32_t size = run.gMatch.size();
  if (size == INT32_MAX) {
    throw plat::Error(plat::Fault::Limit,
                      "data\\Pobs.txt and basin\\localGeodata.txt match in more pairs than gauges can be numbered");
  }
  run.gMatch.vec().resize(static_cast<std::size_t>(std::min<int64_t>(2 * int64_t{size} + 1, INT32_MAX)), 0);
}

}  // namespace

void MatchGauges(PcpRun& run) {
  plat::OutFile station;
  station.Create("pcp_station_location.xyz", plat::FileRole::Result);
  run.ngauges = 0;
  plat::Say(" long(k)          lati(k)               j sbName(k)      gMatch(l)");

  // A trace line is " k sbName(k)" followed by " i a gName(i)"; both halves are built once.
  // The trace is begun by its first line: a table without columns leaves fort.555 alone.
  plat::OutFile trace;
  std::vector<std::string> subbasin_part;
  if (run.ng > 0) {
    trace.Create("fort.555", plat::FileRole::Trace);
    subbasin_part.resize(static_cast<std::size_t>(run.nsb));
    for (int32_t k = 1; k <= run.nsb; ++k) {
      std::string& part = subbasin_part[static_cast<std::size_t>(k - 1)];
      plat::AppendFreeItem(part, k);
      plat::AppendFreeItem(part, run.sbName(k).view());
    }
  }
  std::string column_part;

  for (int32_t i = 1; i <= run.ng; ++i) {
    if (i % 1000 == 0) plat::Say("Processing ", i, "/", run.ng);
    const FixedText<12>& name = run.gName(i);
    column_part.clear();
    plat::AppendFreeItem(column_part, i);
    plat::AppendFreeItem(column_part, "a");
    plat::AppendFreeItem(column_part, name.view());
    for (int32_t k = 1; k <= run.nsb; ++k) {
      std::string& out = trace.buffer();
      out += subbasin_part[static_cast<std::size_t>(k - 1)];
      out += column_part;
      trace.EndLine();
      // Both fields are blank-padded to 12: equal fields are equal names, trailing blanks aside.
      if (name.c != run.sbName(k).c) continue;
      if (run.ngauges == run.gMatch.size()) GrowGaugeTable(run);
      const int32_t l = ++run.ngauges;
      run.gMatch(l) = i;
      station.Line(plat::FreeLine(run.long_(k), run.lati(k), l, run.sbName(k).view(), i));
      run.longP(i) = run.long_(k);
      run.latiP(i) = run.lati(k);
      run.gauge_name(i) = run.sbName(k);
    }
  }
  station.Close();
  trace.Close();
}

}  // namespace pcp
