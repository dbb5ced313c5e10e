/*
 * Fills a BasinRun's subbasin table from test rows and makes random tables to feed it. FillRows
 * writes each row into the run's 1-based per-row tables, counts the classes, and collects the
 * outlet rows. FillBasin adds the in-basin count on top of that. TangledTable gives malformed
 * tables, while UpstreamFirstNetwork gives networks whose rows drain only downward.
 */
#include "subbasin_rows.h"

#include <algorithm>
#include <stdexcept>

namespace ts {

void FillRows(bsn::BasinRun& run, const std::vector<SubbasinRow>& rows) {
  run.nlines = static_cast<int32_t>(rows.size());
  run.nslc = 1;
  // Example: rows with 0, 3 and 2 classes give nslc 3, and a table with no classes keeps 1.
  for (const SubbasinRow& r : rows) run.nslc = std::max(run.nslc, static_cast<int32_t>(r.classes.size()));
  bsn::AllocateRows(run, run.nlines);
  run.noutlets = 0;
  // Run rows are 1-based, so row n is vector element n - 1.
  for (int32_t n = 1; n <= run.nlines; ++n) {
    const SubbasinRow& r = rows[static_cast<std::size_t>(n - 1)];
    run.SUBID(n) = r.subid;
    run.MAINDOWN(n) = r.maindown;
    run.AREA(n) = r.area;
    run.LONG(n) = r.lon;
    run.LAT(n) = r.lat;
    run.ELV(n) = r.elv;
    run.RIVLEN(n) = r.rivlen;
    run.SLOPE(n) = r.slope;
    // A row's k-th class goes to column k + 1, and columns past its classes are not written here.
    for (std::size_t k = 0; k < r.classes.size(); ++k) run.SLC(n, static_cast<int32_t>(k) + 1) = r.classes[k];
    if (r.maindown == bsn::kOutletMark) {
      // The check runs before the pre-increment, so the last slot filled is kMaxOutlets and one
      // more outlet throws.
      if (run.noutlets == bsn::BasinRun::kMaxOutlets) throw std::length_error("more outlets than a run holds");
      run.OUTLET_N(++run.noutlets) = n;
    }
  }
}

void FillBasin(bsn::BasinRun& run, const std::vector<SubbasinRow>& rows, int32_t naa) {
  FillRows(run, rows);
  run.naa = naa;
  run.ngrids = naa + 1;
}

std::vector<SubbasinRow> TangledTable(std::mt19937& rng, int32_t rows, int32_t lowest, int32_t highest,
                                      uint32_t outlet_one_in) {
  // Example: lowest 5 and highest 8 give 4 ids, so each subid is 5 + rng() % 4, one of 5 to 8.
  const auto ids = static_cast<uint32_t>(highest - lowest + 1);
  std::vector<SubbasinRow> table(static_cast<std::size_t>(rows));
  for (SubbasinRow& r : table) {
    r.subid = lowest + static_cast<int32_t>(rng() % ids);
    // The outlet draw comes first, and only a row that is not an outlet takes a second draw for
    // its maindown.
    r.maindown = rng() % outlet_one_in == 0 ? bsn::kOutletMark : lowest + static_cast<int32_t>(rng() % ids);
  }
  return table;
}

std::vector<SubbasinRow> UpstreamFirstNetwork(std::mt19937& rng, int32_t rows, int32_t reach, int32_t outlet_every) {
  std::vector<SubbasinRow> table(static_cast<std::size_t>(rows));
  for (int32_t n = 1; n <= rows; ++n) {
    SubbasinRow& r = table[static_cast<std::size_t>(n - 1)];
    r.subid = 1000000 + n;
    r.maindown = bsn::kOutletMark;
    // Example with rows 10, reach 3 and outlet_every 4: row 6 drains to 1000007 to 1000009, row 9
    // only to 1000010 since min(3, 1) = 1, and rows 4, 8 and 10 are outlets.
    if (n < rows && n % outlet_every != 0)
      r.maindown = 1000000 + n + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::min(reach, rows - n)));
  }
  return table;
}

}  // namespace ts
