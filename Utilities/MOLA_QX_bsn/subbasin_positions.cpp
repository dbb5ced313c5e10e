// The subbasins' positions (and mean elevations) from a layer of the subbasins (--positions):
// a GIS layer transformed into the map grid's system, or a plain positions table in it. They
// fill LONG, LAT (and ELV) of the rows right after the table is read, before anything uses
// them, so that every later stage works as on a table with these values in its columns.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "bsn_stages.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

namespace {

// A kind of case: how many, and the first met.
struct Cases {
  // count grows by one for each case; first holds the index of the first case met and stays 0
  // until Add is called, so it is read only when count > 0.
  int64_t count = 0;
  std::size_t first = 0;
  // The post-increment tests the old count, so only the first call records its index: Add(4) then
  // Add(9) leaves count 2 and first 4.
  void Add(std::size_t i) {
    if (count++ == 0) first = i;
  }
};

// The singular word is chosen only for exactly 1, so Plural(0, "row", "rows") gives "0 rows".
std::string Plural(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The text of x as mola::FreeLine writes it, without its first character.
std::string Num(float x) { return mola::FreeLine(x).substr(1); }

// The system the layer is transformed into, built from the run's projection, ellipsoid and zone
// with their surrounding blanks trimmed.
mola::gis::MapSystem GridSystem(const BasinRun& run) {
  return {std::string(run.PROJECTION.trimmed()), std::string(run.ELLIPSOID.trimmed()), std::string(run.ZONE.trimmed())};
}

}  // namespace

// Reads the layer, records for each row the index of the first feature with its subid in
// position_of, keeps the table's own LONG and LAT when the table has both, overwrites LONG, LAT
// (and ELV) from the feature, then warns of features with unknown or repeated subids; does nothing
// without --positions.
void ReadSubbasinPositions(BasinRun& run) {
  if (run.positions.empty()) return;
  // The grid's system says what to transform into; its cells, where the table's own positions
  // would place the subbasins.
  ReadMapHeader(run);
  const mola::gis::LayerSource source = mola::gis::ParseLayerSource(run.positions);
  // The layer is kept in run.layer because CheckSubbasinPositions reads its positions through the
  // indexes in position_of.
  run.layer = mola::gis::ReadPositions(source, run.position_fields, GridSystem(run));
  const mola::gis::Positions& layer = run.layer;
  // ELV is overwritten only when an elevation field is named; otherwise the table's elevations
  // stay.
  const bool elevations = !layer.elevation_field.empty();
  if (layer.plain_table)
    mola::Say("Positions from", layer.file, "(subid column", layer.subid_field + ", x and y in the map grid's system" +
                                               (elevations ? ", elevation " + layer.elevation_field : std::string()) + ")");
  else
    mola::Say("Positions from layer", layer.layer, "of", layer.file, "(subid field", layer.subid_field + "," +
                  (elevations ? " elevation field " + layer.elevation_field + "," : std::string()),
              "transformed from", layer.from_system, "to", layer.to_system + ")");

  // Which of the position columns the table has itself: the layer's values replace them.
  bool table_long = false, table_lat = false;
  // A table with only one of the two columns keeps no copy of its positions, so the later cell
  // comparison is skipped.
  for (const ColumnMap::Named& c : MapColumns(run).named) {
    table_long = table_long || c.fills->table == RowTable(&BasinRun::LONG);
    table_lat = table_lat || c.fills->table == RowTable(&BasinRun::LAT);
  }
  const bool table_positions = table_long && table_lat;

  // The first feature of each subid; later ones of the same subid are warned of.
  std::unordered_map<int32_t, std::size_t> first;
  first.reserve(layer.positions.size());
  Cases twice;
  std::size_t twice_first = 0;
  for (std::size_t i = 0; i < layer.positions.size(); ++i) {
    // try_emplace keeps the first index of a subid; a repeat leaves the map as it was. With subids
    // 7, 8, 7, 7: first holds {7: 0, 8: 1}, twice.count is 2, twice.first is 2 and twice_first is
    // 0, the earlier feature of that first repeat.
    const auto [it, added] = first.try_emplace(layer.positions[i].subid, i);
    if (!added) {
      if (twice.count == 0) twice_first = it->second;
      twice.Add(i);
    }
  }
  std::unordered_set<int32_t> subids;
  subids.reserve(static_cast<std::size_t>(run.nlines));
  // Rows are numbered from 1 to nlines.
  for (int32_t n = 1; n <= run.nlines; ++n) subids.insert(run.SUBID(n));
  Cases unknown;
  for (std::size_t i = 0; i < layer.positions.size(); ++i)
    if (!subids.contains(layer.positions[i].subid)) unknown.Add(i);

  // One slot per row plus the unused slot 0, so row n indexes it directly; -1 marks a row that no
  // feature matches.
  run.position_of.assign(static_cast<std::size_t>(run.nlines) + 1, -1);
  if (table_positions) {
    // These vectors stay empty unless the table has both position columns; CheckSubbasinPositions
    // takes an empty table_long as "no table positions".
    run.table_long.assign(static_cast<std::size_t>(run.nlines) + 1, 0.0f);
    run.table_lat.assign(static_cast<std::size_t>(run.nlines) + 1, 0.0f);
  }
  for (int32_t n = 1; n <= run.nlines; ++n) {
    const auto it = first.find(run.SUBID(n));
    // A row whose subid no feature holds keeps its table values and its -1.
    if (it == first.end()) continue;
    const mola::gis::Position& p = layer.positions[it->second];
    run.position_of[static_cast<std::size_t>(n)] = static_cast<int64_t>(it->second);
    // The table's values are saved before the layer's overwrite them, for the cell comparison in
    // CheckSubbasinPositions.
    if (table_positions) {
      run.table_long[static_cast<std::size_t>(n)] = run.LONG(n);
      run.table_lat[static_cast<std::size_t>(n)] = run.LAT(n);
    }
    run.LONG(n) = static_cast<float>(p.x);
    run.LAT(n) = static_cast<float>(p.y);
    if (elevations) run.ELV(n) = static_cast<float>(p.elevation);
  }

  // Each kind of case gets one warning, naming its first case and the count of all.
  if (unknown.count > 0) {
    const mola::gis::Position& p = layer.positions[unknown.first];
    mola::Warn(layer.Where(p) + ": subid " + std::to_string(p.subid) + " is in no row of data\\GeoData.txt (in all, " +
               Plural(unknown.count, layer.item + " whose subid no row holds", layer.item + "s whose subids no row holds") +
               "); such " + layer.item + "s are not used");
  }
  // The warning names the first repeating feature and the earlier feature whose subid it repeats.
  if (twice.count > 0) {
    const mola::gis::Position& p = layer.positions[twice.first];
    mola::Warn(layer.Where(p) + ": subid " + std::to_string(p.subid) + " is also the subid of " +
               layer.item + " " + std::to_string(layer.positions[twice_first].feature) + " (in all, " +
               Plural(twice.count, layer.item + " repeats", layer.item + "s repeat") +
               " the subid of one before it); the first " + layer.item + " of a subid gives its position");
  }
}

// Runs after ReadSubbasinPositions and once INBASIN marks the basin's rows: throws an input error
// when an in-basin row has no feature, or no elevation where an elevation field is named, and
// warns when the table's own positions put in-basin subbasins in other cells than the layer's.
void CheckSubbasinPositions(BasinRun& run) {
  if (run.positions.empty()) return;
  const mola::gis::Positions& layer = run.layer;
  const std::string what = layer.plain_table ? "the positions table" : "layer " + mola::Quoted(layer.layer);

  // Every subbasin of the basin needs its position.
  std::vector<int32_t> missing, basin;
  // basin gathers the subids of the in-basin rows, to search the layer for fields holding them
  // all; missing gathers row numbers, not subids.
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (!run.INBASIN(n)) continue;
    basin.push_back(run.SUBID(n));
    if (run.position_of[static_cast<std::size_t>(n)] < 0) missing.push_back(n);
  }
  if (!missing.empty()) {
    // At most ten are listed: with 13 missing, ten are named and " and 3 more" follows.
    constexpr std::size_t kShown = 10;
    std::string rows;
    for (std::size_t i = 0; i < missing.size() && i < kShown; ++i)
      rows += (i ? ", " : "") + std::to_string(run.SUBID(missing[i])) + " (row " + std::to_string(missing[i]) + ")";
    if (missing.size() > kShown) rows += " and " + std::to_string(missing.size() - kShown) + " more";
    mola::Error e(mola::Fault::Input, layer.file, 0,
                  Plural(static_cast<int64_t>(missing.size()), "subbasin", "subbasins") + " of the basin (of " +
                      std::to_string(basin.size()) + ") have no " + layer.item + " in " + what + " by its " +
                      (layer.plain_table ? "column " : "field ") + mola::Quoted(layer.subid_field) + ": subid " + rows);
    // The source is parsed again to find other fields that hold every subid of the basin, which
    // the note suggests in place of the given one.
    const std::vector<std::string> others =
        mola::gis::FieldsHoldingSubids(mola::gis::ParseLayerSource(run.positions), basin, layer.subid_field);
    std::string named;
    for (std::size_t i = 0; i < others.size(); ++i) named += (i ? ", " : "") + mola::Quoted(others[i]);
    if (!others.empty())
      e.Note("the " + std::string(layer.plain_table ? "column" : "field") + (others.size() == 1 ? " " : "s ") + named +
             (others.size() == 1 ? " holds" : " hold") + " every subid of the basin: name " + (others.size() == 1 ? "it" : "one") + " with --subid-field " +
             others.front());
    else
      e.Note("give every subbasin of the basin its " + layer.item + " in " + layer.file +
             ", or name the field of the table's subids with --subid-field");
    throw e;
  }

  // Their elevations too, when the layer gives them.
  if (!layer.elevation_field.empty())
    for (int32_t n = 1; n <= run.nlines; ++n) {
      if (!run.INBASIN(n)) continue;
      // position_of is not negative here: any in-basin row without a feature has already thrown
      // above.
      const mola::gis::Position& p = layer.positions[static_cast<std::size_t>(run.position_of[static_cast<std::size_t>(n)])];
      // A NaN elevation is taken as no value in the field.
      if (std::isnan(p.elevation))
        throw mola::Error(mola::Fault::Input, layer.file, 0,
                          layer.Where(p) + " (subid " + std::to_string(p.subid) + ", in the basin) has no value in " +
                              mola::Quoted(layer.elevation_field) +
                              " (--elevation-field): every subbasin of the basin needs its elevation");
    }

  // Where the table has positions of its own, those that place a subbasin in another cell.
  if (run.table_long.empty()) return;
  Cases moved;
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (!run.INBASIN(n)) continue;
    const auto i = static_cast<std::size_t>(n);
    // Only a change of cell counts: a subbasin whose two positions differ within one cell is not
    // warned of.
    if (CellOf(run.table_long[i], run.XORIGIN, run.XDELTA) != CellOf(run.LONG(n), run.XORIGIN, run.XDELTA) ||
        CellOf(run.table_lat[i], run.YORIGIN, run.YDELTA) != CellOf(run.LAT(n), run.YORIGIN, run.YDELTA))
      moved.Add(i);
  }
  if (moved.count == 0) return;
  // moved.first is a row number stored as an index, turned back into a row.
  const auto n = static_cast<int32_t>(moved.first);
  mola::Warn("data\\GeoData.txt: subbasin " + std::to_string(run.SUBID(n)) + " (row " + std::to_string(n) +
             ") has the longitude " + Num(run.table_long[moved.first]) + " and latitude " +
             Num(run.table_lat[moved.first]) + " in the table, " + Num(run.LONG(n)) + " and " + Num(run.LAT(n)) +
             " in " + what + " of " + layer.file + ", in another cell of the map grid (in all, " +
             Plural(moved.count, "subbasin of the basin whose table position lies", "subbasins of the basin whose table positions lie") +
             " in another cell); the positions of --positions are used");
}

}  // namespace bsn
