// The gauges that MatchColumns found go to pcp_station_location.xyz, and every comparison of a
// column name with a subbasin name to the trace fort.555.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "pcp_stages.h"
#include "system/files.h"
#include "system/native_file.h"
#include "text/console.h"

namespace pcp {

namespace {

// The column half of column i's trace lines, " i a gName(i)", in `part`.
const std::string& ColumnPart(const PcpRun& run, int32_t i, std::string& part) {
  part.clear();
  mola::AppendFreeItem(part, i);
  mola::AppendFreeItem(part, "a");
  mola::AppendFreeItem(part, run.gName(i).view());
  return part;
}

}  // namespace

void MatchGauges(PcpRun& run) {
  mola::OutFile station;
  station.Create(TextsOf(run).station_file, mola::FileRole::Result);
  mola::Say(" long(k)          lati(k)               j sbName(k)      gMatch(l)");
  if (run.matched_pairs > INT32_MAX)
    throw mola::Error(mola::Fault::Limit,
                      PobsName(run) + " and basin\\localGeodata.txt match in more pairs than " + std::string(TextsOf(run).station) +
                          "s can be numbered");

  // A trace line is " k sbName(k)" followed by " i a gName(i)"; both halves are built once.
  // The trace is begun by its first line: a table without columns leaves fort.555 alone.
  const bool tracing = run.trace && run.ng > 0;
  mola::OutFile trace;
  std::vector<std::string> subbasin_part;
  std::string column_part;
  if (tracing) {
    subbasin_part.resize(static_cast<std::size_t>(run.nsb));
    uint64_t subbasin_bytes = 0;
    for (int32_t k = 1; k <= run.nsb; ++k) {
      std::string& part = subbasin_part[static_cast<std::size_t>(k - 1)];
      mola::AppendFreeItem(part, k);
      mola::AppendFreeItem(part, run.sbName(k).view());
      subbasin_bytes += part.size();
    }
    // ng x nsb lines: every subbasin part ng times, every column part nsb times.
    uint64_t column_bytes = 0;
    for (int32_t i = 1; i <= run.ng; ++i) column_bytes += ColumnPart(run, i, column_part).size();
    const auto ng = static_cast<uint64_t>(run.ng), nsb = static_cast<uint64_t>(run.nsb);
    mola::WarnOfLargeTrace(TextsOf(run).trace_file, ng * nsb,
                           ng * subbasin_bytes + nsb * column_bytes + ng * nsb * mola::kLineEnd.size(),
                           run.trace_warning_lines, "--no-trace");
    trace.Create(TextsOf(run).trace_file, mola::FileRole::Trace);
  }

  int32_t l = 1;  // the next gauge; gauges come in column order
  for (int32_t i = 1; i <= run.ng; ++i) {
    if (i % 1000 == 0) mola::Say("Processing ", i, "/", run.ng);
    if (tracing) {
      ColumnPart(run, i, column_part);
      for (int32_t k = 1; k <= run.nsb; ++k) {
        std::string& out = trace.buffer();
        out += subbasin_part[static_cast<std::size_t>(k - 1)];
        out += column_part;
        trace.EndLine();
      }
    }
    // The gauges of column i, one per subbasin of its name, in subbasin order.
    for (; l <= run.ngauges && run.gMatch(l) == i; ++l) {
      const int32_t k = run.gSubbasin(l);
      station.Line(mola::FreeLine(run.long_(k), run.lati(k), l, run.sbName(k).view(), i));
    }
  }
  station.Close();
  trace.Close();
}

}  // namespace pcp
