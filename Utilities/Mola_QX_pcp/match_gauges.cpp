// The gauges that MatchColumns found go to pcp_station_location.xyz, and every comparison of a
// column name with a subbasin name to the trace fort.555.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "pcp_stages.h"

namespace pcp {

void MatchGauges(PcpRun& run) {
  plat::OutFile station;
  station.Create("pcp_station_location.xyz", plat::FileRole::Result);
  plat::Say(" long(k)          lati(k)               j sbName(k)      gMatch(l)");
  if (run.match_stop) std::rethrow_exception(run.match_stop);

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

  int32_t l = 1;  // the next gauge; gauges come in column order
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
    }
    // The gauges of column i, one per subbasin of its name, in subbasin order.
    for (; l <= run.ngauges && run.gMatch(l) == i; ++l) {
      const int32_t k = run.gSubbasin(l);
      station.Line(plat::FreeLine(run.long_(k), run.lati(k), l, run.sbName(k).view(), i));
    }
  }
  station.Close();
  trace.Close();
}

}  // namespace pcp
