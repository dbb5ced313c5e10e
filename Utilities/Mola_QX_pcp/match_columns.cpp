// Which Pobs columns are gauges, learnt before the day rows are read so that only those
// columns are kept. Every column is compared with every subbasin by name, as 12-character
// texts; each equal name makes a gauge, numbered in column order and, within a column, in
// subbasin order; a column takes the location (and elevation) of the last subbasin of its name. The names
// are looked up in an index of the subbasin list rather than compared pair by pair, so that
// 100,000 columns match in milliseconds. MatchGauges writes what is found here.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pcp_stages.h"

namespace pcp {

namespace {

void Match(PcpRun& run) {
  // The subbasins of each name: the first, and after each the next of the same name.
  std::unordered_map<std::string_view, int32_t> first;
  first.reserve(static_cast<std::size_t>(run.nsb));
  std::vector<int32_t> next(static_cast<std::size_t>(run.nsb) + 1, 0);
  std::vector<int32_t> count(static_cast<std::size_t>(run.nsb) + 1, 0);  // subbasins of the first's name
  for (int32_t k = run.nsb; k >= 1; --k) {
    auto [at, added] = first.try_emplace(run.sbName(k).view(), k);
    if (!added) {
      next[static_cast<std::size_t>(k)] = at->second;
      count[static_cast<std::size_t>(k)] = count[static_cast<std::size_t>(at->second)];
      at->second = k;
    }
    ++count[static_cast<std::size_t>(k)];
  }

  // The first subbasin of each column's name, or 0.
  std::vector<int32_t> head(static_cast<std::size_t>(run.ng), 0);
  int64_t pairs = 0;
  int32_t columns = 0;
  for (int32_t i = 1; i <= run.ng; ++i) {
    const auto at = first.find(run.gName(i).view());
    if (at == first.end()) continue;
    head[static_cast<std::size_t>(i - 1)] = at->second;
    pairs += count[static_cast<std::size_t>(at->second)];
    ++columns;
  }
  // Gauges are numbered in 32 bits: more pairs are counted, not kept, and MatchGauges stops
  // the run where it writes them.
  run.matched_pairs = pairs;
  if (pairs > INT32_MAX) return;

  const auto gauges = static_cast<int32_t>(pairs);
  run.memory.Allocate(
      static_cast<std::size_t>(gauges) * 3 * sizeof(int32_t) + static_cast<std::size_t>(columns) * sizeof(int32_t),
      [&] {
        run.gMatch.assign(gauges, 0);
        run.gSubbasin.assign(gauges, 0);
        run.gKept.assign(gauges, 0);
        run.kept.assign(columns, 0);
      },
      kSubbasinTablesFailed);
  int32_t l = 0, m = 0;
  for (int32_t i = 1; i <= run.ng; ++i) {
    int32_t k = head[static_cast<std::size_t>(i - 1)];
    if (k == 0) continue;
    run.kept(++m) = i;
    for (; k != 0; k = next[static_cast<std::size_t>(k)]) {
      run.gMatch(++l) = i;
      run.gSubbasin(l) = k;
      run.gKept(l) = m;
      run.longP(i) = run.long_(k);
      run.latiP(i) = run.lati(k);
      run.gauge_name(i) = run.sbName(k);
      if (run.kind == TableKind::Temperature) run.elvP(i) = run.elv(k);
    }
  }
  run.ngauges = l;
  run.nkept = m;
}

}  // namespace

void MatchColumns(PcpRun& run) {
  // Without a list nothing matches (Hold does not run Match), and the run stops when it
  // reports the list. Tables that do not fit are reported with the subbasin list, as the gauge
  // tables are sized with it.
  run.list_stop.Hold([&] { Match(run); });
}

}  // namespace pcp
