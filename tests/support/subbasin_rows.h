// Subbasin tables for the tests of make_MOLA_bsn's stages and for the benchmarks: rows put into
// a run as the reading of data\GeoData.txt leaves them, and random drainage networks. Needs no
// test framework.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "basin_run.h"

namespace ts {

// One row of the subbasin table. What a row leaves out is a subbasin of 1 km2 in the first
// cell of the tests' map grids (origin -100, 49; cells of 0.1 degree), 100 m high, with a river
// of 1 km; land classes not given have the fraction 0.
struct SubbasinRow {
  int32_t subid = 0;
  int32_t maindown = 0;
  float area = 1e6f;
  float lon = -99.95f;
  float lat = 49.05f;
  float elv = 100.0f;
  float rivlen = 1000.0f;
  float slope = 0.0f;
  std::vector<float> classes = {};  // SLC(row, 1..)
};

// Makes `rows` the run's subbasin table as the reading leaves it: nlines, every per-row table
// sized for them and the outlet grid (bsn::AllocateRows), each row's values, nslc the most
// classes a row gives (at least 1), and the rows that drain to the outlet mark (-9999) listed
// as the outlets found (OUTLET_N, noutlets).
void FillRows(bsn::BasinRun& run, const std::vector<SubbasinRow>& rows);

// The same, with rows 1 to `naa` the in-basin subbasins, as the read-back of the subset leaves
// them (naa, and ngrids = naa + 1).
void FillBasin(bsn::BasinRun& run, const std::vector<SubbasinRow>& rows, int32_t naa);

// `rows` rows drawn at random from few subids, `lowest` to `highest`, in any order: repeated
// subids, rows that drain into themselves, into rows above them or into subids that no row
// holds, loops, and rows after the last outlet all occur. A row drains to the outlet mark
// once in `outlet_one_in` rows. Draws are rng() % n, so that every standard library gives the
// same tables.
std::vector<SubbasinRow> TangledTable(std::mt19937& rng, int32_t rows, int32_t lowest, int32_t highest,
                                      uint32_t outlet_one_in);

// A drainage network listed upstream first, as a subbasin model's tables are: row n is subbasin
// 1000000 + n and drains into one of the `reach` rows below it, drawn at random; the last row
// is an outlet, and so is every `outlet_every`-th row before it.
std::vector<SubbasinRow> UpstreamFirstNetwork(std::mt19937& rng, int32_t rows, int32_t reach, int32_t outlet_every);

}  // namespace ts
