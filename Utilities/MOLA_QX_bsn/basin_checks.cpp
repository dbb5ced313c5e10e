// Checks that only warn: a subbasin table, a class mapping or a map grid that parses but
// describes a basin that cannot be right. Each runs beside the stage whose work it concerns,
// gathers its cases by kind and says one "Warning: " line per kind (a strict run stops at the
// first). Nothing here changes a table of the run or an output byte. Every check is linear in
// the rows: continental tables hold 100,000 subbasins and more.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bsn_stages.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

using mola::Warn;

namespace {

constexpr std::string_view kTable = "data\\GeoData.txt";

// Subid -> row number (0: none), open addressing over a power-of-two table at most half full.
class RowIndex {
 public:
  explicit RowIndex(int32_t entries) {
    std::size_t capacity = 16;
    while (capacity < 2 * static_cast<std::size_t>(entries > 0 ? entries : 0)) capacity *= 2;
    mask_ = capacity - 1;
    keys_.resize(capacity);
    rows_.assign(capacity, 0);
  }
  // The row kept for `key`, inserted as 0 when absent.
  int32_t& operator[](int32_t key) {
    std::size_t i = Slot(key);
    while (rows_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
    keys_[i] = key;
    return rows_[i];
  }
  // The row kept for `key`, or nullptr when there is none. A kept row may be changed to any
  // value but 0 (which would cut the chains of other keys).
  int32_t* find(int32_t key) {
    for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
      if (rows_[i] == 0) return nullptr;
      if (keys_[i] == key) return &rows_[i];
    }
  }

 private:
  std::size_t Slot(int32_t key) const {
    return static_cast<std::size_t>((static_cast<uint64_t>(static_cast<uint32_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
           mask_;
  }
  std::size_t mask_ = 0;
  std::vector<int32_t> keys_;
  std::vector<int32_t> rows_;  // 0 marks an empty slot: rows count from 1
};

// A kind of case: how many, and the first met.
struct Cases {
  int64_t count = 0;
  int32_t first = 0;  // row or grid
  // Counts a case at `n`; true for the first, whose details the caller keeps.
  bool Add(int32_t n) {
    if (count++ > 0) return false;
    first = n;
    return true;
  }
};

std::string Num(float x) { return mola::FreeLine(x).substr(1); }

// "subbasin 301 (row 9)"
std::string Subbasin(const BasinRun& run, int32_t n) {
  return "subbasin " + std::to_string(run.SUBID(n)) + " (row " + std::to_string(n) + ")";
}

// "(in all, 3 subbasins drain into themselves)": the count of a kind, its words for one or many.
std::string InAll(int64_t count, std::string_view one, std::string_view many) {
  return "(in all, " + std::to_string(count) + " " + std::string(count == 1 ? one : many) + ")";
}

// The rows of drains_outside but those `chosen` (the outlet the user chose: a basin cut out of
// a larger model drains into the rest of it), in one warning; the rows are then reported.
template <class Chosen>
void WarnOfReceiversOutside(BasinRun& run, Chosen chosen) {
  Cases absent;
  for (const int32_t n : run.drains_outside)
    if (!chosen(n)) absent.Add(n);
  run.drains_outside.clear();
  if (absent.count > 0)
    Warn(std::string(kTable) + ": " + Subbasin(run, absent.first) + " drains into subid " +
         std::to_string(run.MAINDOWN(absent.first)) + ", which no row holds " +
         InAll(absent.count, "subbasin drains into a subid that is not in the table, nor 0 or negative",
               "subbasins drain into subids that are not in the table, nor 0 or negative") +
         "; such a subbasin, and every one upstream of it, reaches no outlet");
}

}  // namespace

void CheckSubbasinTable(BasinRun& run) {
  const int32_t rows = run.nlines;
  RowIndex last_row(rows);  // subid -> its last row
  Cases repeated;
  int32_t repeated_above = 0;
  for (int32_t n = 1; n <= rows; ++n) {
    int32_t& last = last_row[run.SUBID(n)];
    if (last != 0 && repeated.Add(n)) repeated_above = last;
    last = n;
  }

  // The receiving row of each row, as the network takes it (the last row of the subid); 0 for
  // none and for a subbasin draining into itself.
  std::vector<int32_t> receiving(static_cast<std::size_t>(rows) + 1, 0);
  Cases self, above;
  run.drains_outside.clear();
  int32_t above_row = 0;
  for (int32_t n = 1; n <= rows; ++n) {
    const int32_t down = run.MAINDOWN(n);
    if (down == run.SUBID(n)) {
      self.Add(n);
      continue;
    }
    const int32_t* found = last_row.find(down);
    const int32_t r = found ? *found : 0;
    receiving[n] = r;
    if (down <= 0) continue;
    if (r == 0) {
      run.drains_outside.push_back(n);
    } else if (r < n && above.Add(n)) {
      above_row = r;
    }
  }

  // Loops: each row follows its receiving rows until it meets a row already followed; a walk
  // that meets its own path has found a loop.
  std::vector<uint8_t> state(static_cast<std::size_t>(rows) + 1, 0);  // 1: on the walk, 2: done
  std::vector<int32_t> path;
  Cases loops;
  int32_t loop_length = 0;
  for (int32_t start = 1; start <= rows; ++start) {
    if (state[start] != 0) continue;
    path.clear();
    int32_t n = start;
    while (n != 0 && state[n] == 0) {
      state[n] = 1;
      path.push_back(n);
      n = receiving[n];
    }
    if (n != 0 && state[n] == 1) {
      int32_t length = 0, lowest = n;
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        ++length;
        if (*it < lowest) lowest = *it;
        if (*it == n) break;
      }
      if (loops.Add(lowest)) loop_length = length;
      loops.count += length - 1;
    }
    for (int32_t p : path) state[p] = 2;
  }

  const std::string table(kTable);
  if (repeated.count > 0)
    Warn(table + ": subid " + std::to_string(run.SUBID(repeated.first)) + " stands in row " +
         std::to_string(repeated_above) + " and again in row " + std::to_string(repeated.first) + " " +
         InAll(repeated.count, "row repeats the subid of a row above it", "rows repeat the subid of a row above them") +
         "; a subbasin that drains into a repeated subid drains into the last row of that subid");
  // Receiving subids that no row holds are warned of here, before the outlet question, when its
  // answer is known: given beforehand (--outlet), or, typed, when the table has outlets of its
  // own, which a reply keeps; a typed reply that names the outlet of a table without one (a
  // basin cut out of a larger model) is waited for (CheckReceiversOutside).
  const std::string* keep = run.answers.Given(kContinueQuestion);
  const std::string* named = run.answers.Given(kSubidQuestion);
  if (keep && !keep->starts_with('n')) {
    WarnOfReceiversOutside(run, [](int32_t) { return false; });
  } else if (keep && named) {
    int32_t subid = 0;
    mola::FreeReader reply;
    reply.AttachText(*named, "the command line");
    const bool read = reply.TryRead(subid) == mola::ReadStatus::Ok;
    WarnOfReceiversOutside(run, [&](int32_t n) { return read && run.SUBID(n) == subid; });
  } else if (!keep && run.noutlets > 0) {
    WarnOfReceiversOutside(run, [](int32_t) { return false; });
  }
  if (above.count > 0)
    Warn(table + ": " + Subbasin(run, above.first) + " drains into subbasin " +
         std::to_string(run.MAINDOWN(above.first)) + ", which stands above it in row " + std::to_string(above_row) +
         " " + InAll(above.count, "subbasin drains into a row above its own", "subbasins drain into rows above their own") +
         "; the table must list each subbasin before the one it drains into: the in-basin marking can miss the "
         "subbasins upstream of such a subbasin, and in the grid network it would drain into the next row");
  if (self.count > 0)
    Warn(table + ": " + Subbasin(run, self.first) + " drains into itself " +
         InAll(self.count, "subbasin drains into itself", "subbasins drain into themselves") +
         "; such a subbasin reaches no outlet, and in a basin its drainage area would count twice");
  if (loops.count > 0)
    Warn(table + ": " + Subbasin(run, loops.first) + " drains back into itself through " +
         std::to_string(loop_length - 1) + (loop_length == 2 ? " other subbasin " : " other subbasins ") +
         InAll(loops.count, "subbasin stands in a loop", "subbasins stand in loops") +
         "; no subbasin of a loop, nor any upstream of one, reaches an outlet");
}

void CheckReceiversOutside(BasinRun& run) {
  // After the dialogue the rows of the chosen outlet drain into -9999.
  WarnOfReceiversOutside(run, [&](int32_t n) { return run.MAINDOWN(n) == kOutletMark; });
}

void CheckInBasin(BasinRun& run) {
  const int32_t rows = run.nlines;
  const std::string table(kTable);

  // The subbasins that truly drain to an outlet: a walk up from the outlets, each row taking
  // in every row that drains into its subid. The rows draining into each subid are chained;
  // a chain is walked once (a repeated subid finds it marked walked, -1).
  RowIndex last_draining(rows);  // receiving subid -> last row of its chain
  std::vector<int32_t> previous(static_cast<std::size_t>(rows) + 1, 0);
  for (int32_t k = 1; k <= rows; ++k) {
    int32_t& last = last_draining[run.MAINDOWN(k)];
    previous[k] = last;
    last = k;
  }
  std::vector<int32_t> outlet_of(static_cast<std::size_t>(rows) + 1, 0);  // the outlet a row drains to
  std::vector<int32_t> walk;
  for (int32_t i = 1; i <= run.noutlets; ++i) {
    const int32_t o = run.OUTLET_N(i);
    if (outlet_of[o] == 0) {
      outlet_of[o] = o;
      walk.push_back(o);
    }
  }
  for (std::size_t w = 0; w < walk.size(); ++w) {
    const int32_t r = walk[w];
    int32_t* chain = last_draining.find(run.SUBID(r));
    if (!chain || *chain < 0) continue;
    for (int32_t k = *chain; k != 0; k = previous[k]) {
      if (outlet_of[k] != 0) continue;
      outlet_of[k] = outlet_of[r];
      walk.push_back(k);
    }
    *chain = -1;
  }
  Cases missed;
  for (int32_t n = 1; n <= rows; ++n)
    if (outlet_of[n] != 0 && !run.INBASIN(n)) missed.Add(n);
  if (missed.count > 0) {
    const int32_t o = outlet_of[missed.first];
    Warn(table + ": " + Subbasin(run, missed.first) + " drains to the outlet " + std::to_string(run.SUBID(o)) +
         " (row " + std::to_string(o) + ") but is not in the basin " +
         InAll(missed.count, "subbasin drains to an outlet and is left out",
               "subbasins drain to an outlet and are left out") +
         "; the marking takes in only subbasins listed above the one they drain into and above the last outlet: "
         "their area is missing from every result file");
  }

  // The values of the in-basin rows that no model can use.
  Cases area, position, sums;
  std::string area_value, position_what;
  float sum_value = 0.0f;
  for (int32_t n = 1; n <= rows; ++n) {
    if (!run.INBASIN(n)) continue;
    const float a = run.AREA(n);
    if (!(std::isfinite(a) && a > 0.0f) && area.Add(n)) area_value = Num(a);
    const std::pair<const char*, float> values[] = {
        {"longitude", run.LONG(n)}, {"latitude", run.LAT(n)}, {"elevation elev_mean", run.ELV(n)}};
    for (const auto& [name, v] : values) {
      if (std::isfinite(v)) continue;
      if (position.Add(n)) position_what = std::string("the ") + name + " " + Num(v);
      break;
    }
    const float* slc = run.SLC.row(n);
    double sum = 0.0;
    for (int32_t k = 0; k < run.nslc; ++k) sum += slc[k];
    if (!(std::fabs(sum - 1.0) <= 0.01) && sums.Add(n)) sum_value = static_cast<float>(sum);
  }
  if (area.count > 0)
    Warn(table + ": " + Subbasin(run, area.first) + " has the area " + area_value + " " +
         InAll(area.count, "subbasin of the basin has an area that is zero, negative or not a finite number",
               "subbasins of the basin have areas that are zero, negative or not finite numbers") +
         "; the drainage areas, bankfull values and area fractions of basin\\new_GeoData.txt take them as they are");
  if (position.count > 0)
    Warn(table + ": " + Subbasin(run, position.first) + " has " + position_what + " " +
         InAll(position.count, "subbasin of the basin has a coordinate or an elevation that is not a finite number",
               "subbasins of the basin have coordinates or elevations that are not finite numbers") +
         "; their grid positions or channel slopes are not defined");
  if (sums.count > 0)
    Warn(table + ": the land-class fractions of " + Subbasin(run, sums.first) + " sum to " + Num(sum_value) + " " +
         InAll(sums.count, "subbasin of the basin has fractions whose sum is off 1 by more than 0.01",
               "subbasins of the basin have fractions whose sums are off 1 by more than 0.01") +
         "; the class fractions of their grids in basin\\new_GeoData.txt do not sum to 1 either");
}

void CheckDroppedClasses(const BasinRun& run, const std::vector<bool>& combined) {
  // An old class that is in no new class matters where a grid has some of it.
  Cases dropped;
  int64_t grids = 0;
  std::vector<bool> grid_has(static_cast<std::size_t>(run.naa) + 1, false);
  for (int32_t k = 1; k <= run.nslc; ++k) {
    if (k < static_cast<int32_t>(combined.size()) && combined[k]) continue;
    bool some = false;
    for (int32_t n = 1; n <= run.naa; ++n) {
      if (run.SLC(n, k) == 0.0f) continue;
      some = true;
      if (!grid_has[n]) {
        grid_has[n] = true;
        ++grids;
      }
    }
    if (some) dropped.Add(k);
  }
  if (dropped.count == 0) return;
  const int32_t k = dropped.first;
  const int32_t column = run.islc1 + k - 1;
  const std::string named = run.islc1 >= 1 && column <= run.ncol
                                ? " (column " + mola::Quoted(run.COLNAME(column).trimmed()) + " of data\\GeoData.txt)"
                                : std::string();
  Warn("basin\\class_combine.csv: old class " + std::to_string(k) + named + " is combined into no new class " +
       InAll(dropped.count, "old class", "old classes") + ", though " + std::to_string(grids) +
       (grids == 1 ? " grid has" : " grids have") + (dropped.count == 1 ? " a share of it" : " a share of one") +
       "; that share is dropped, so the class fractions of those grids sum to less than 1");
}

namespace {

// Whether a class name says what a role is: a word of `words` stands in it, in any letter case.
bool NamedLike(std::string_view name, std::initializer_list<std::string_view> words) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

void CheckClassRoles(BasinRun& run) {
  struct Role {
    std::string_view name;
    std::initializer_list<std::string_view> words;
    int32_t in_effect;
    std::string_view place;  // where it stands when it is not named
    std::string_view option;
  };
  const Role roles[] = {
      {"impervious", {"imperv", "urban"}, run.roles.impervious, "the last class", "--impervious-class"},
      {"wetland", {"wetland", "bog", "mire", "marsh", "swamp"}, run.roles.wetland, "the third class from the end",
       "--wetland-class"},
  };
  for (const Role& r : roles) {
    Cases named;
    for (int32_t k = 1; k <= run.classcount; ++k)
      if (k != r.in_effect && NamedLike(run.CLASSNAME(k).trimmed(), r.words)) named.Add(k);
    if (named.count == 0) continue;
    const std::string how = run.roles_named ? std::string() : ", " + std::string(r.place) + " by its place";
    Warn("basin\\class_combine.csv: new class " + std::to_string(named.first) + " " +
         mola::Quoted(run.CLASSNAME(named.first).trimmed()) + " is named like a" +
         (r.name == "impervious" ? "n " : " ") + std::string(r.name) + " class, but the " + std::string(r.name) +
         " class is class " + std::to_string(r.in_effect) + " " + mola::Quoted(run.CLASSNAME(r.in_effect).trimmed()) +
         how + " " + InAll(named.count, "class named so", "classes named so") + "; the " +
         (r.name == "impervious" ? std::string("impervious step moves 70% of it into class ") +
                                       std::to_string(run.roles.pervious)
                                 : std::string("wetland split divides it")) +
         ": name the roles with " + std::string(r.option) + " or the role column of basin\\class_combine.csv");
  }
}

void CheckGridNetwork(BasinRun& run) {
  Cases outside, flat;
  for (int32_t n = 1; n <= run.naa; ++n) {
    const int32_t x = run.XXX(n), y = run.YYY(n);
    if (x < 1 || x > run.XCOUNT || y < 1 || y > run.YCOUNT) outside.Add(n);
    if (run.RIVLEN(n) + run.RIVLEN(SlopeRow(run, n)) == 0.0f) flat.Add(n);
  }
  // Grids in one cell of the map grid: the first grid of each cell, and the count of each.
  std::unordered_map<uint64_t, std::pair<int32_t, int32_t>> cells;
  cells.reserve(static_cast<std::size_t>(run.naa > 0 ? run.naa : 0));
  auto key = [&](int32_t n) {
    return static_cast<uint64_t>(static_cast<uint32_t>(run.XXX(n))) << 32 | static_cast<uint32_t>(run.YYY(n));
  };
  int32_t first_shared = 0;  // the first grid of the first cell that holds more than one
  for (int32_t n = 1; n <= run.naa; ++n) {
    auto [it, added] = cells.try_emplace(key(n), n, 0);
    if (++it->second.second == 2 && (first_shared == 0 || it->second.first < first_shared)) first_shared = it->second.first;
  }
  if (outside.count > 0) {
    const int32_t n = outside.first;
    Warn(std::string(kTable) + ": subbasin " + std::to_string(run.SUBID(n)) + " (grid " + std::to_string(n) +
         ", longitude " + Num(run.LONG(n)) + ", latitude " + Num(run.LAT(n)) + ") lies in column " +
         std::to_string(run.XXX(n)) + ", row " + std::to_string(run.YYY(n)) + ", outside the map grid of " +
         "basin\\milk.map, " + std::to_string(run.XCOUNT) + " columns by " + std::to_string(run.YCOUNT) + " rows " +
         InAll(outside.count, "grid lies outside it", "grids lie outside it") +
         "; basin\\new_GeoData.txt places such grids where the model has no cell");
  }
  if (flat.count > 0) {
    const int32_t n = flat.first;
    const int32_t down = SlopeRow(run, n);
    const std::string which =
        down == n               ? std::string(", which drains into the outlet grid, has the river length 0 ")
        : down == run.ngrids ? std::string(", which drains into the outlet grid, and that grid have river lengths "
                                              "that sum to 0 ")
                             : " and subbasin " + std::to_string(run.SUBID(down)) +
                        ", the grid it drains into, have river lengths that sum to 0 ";
    Warn(std::string(kTable) + ": subbasin " + std::to_string(run.SUBID(n)) + " (grid " + std::to_string(n) + ")" +
         which + InAll(flat.count, "grid whose channel slope divides by 0", "grids whose channel slopes divide by 0") +
         "; its channel slope is written as " + Num(run.CHA_SLOPE(n)));
  }
  if (first_shared != 0) {
    int64_t shared_cells = 0, shared_grids = 0;
    for (const auto& [cell, first_and_count] : cells) {
      if (first_and_count.second < 2) continue;
      ++shared_cells;
      shared_grids += first_and_count.second;
    }
    constexpr int kNamed = 10;
    const uint64_t cell = key(first_shared);
    std::string subids, grids;
    int named = 0, more = 0;
    for (int32_t n = first_shared; n <= run.naa; ++n) {
      if (key(n) != cell) continue;
      if (named++ >= kNamed) {
        ++more;
        continue;
      }
      subids += (subids.empty() ? "" : ", ") + std::to_string(run.SUBID(n));
      grids += (grids.empty() ? "" : ", ") + std::to_string(n);
    }
    if (more > 0) subids += " and " + std::to_string(more) + " more";
    Warn(std::string(kTable) + ": subbasins " + subids + " (grids " + grids + ") lie in one cell of the map grid of " +
         "basin\\milk.map, column " + std::to_string(run.XXX(first_shared)) + ", row " +
         std::to_string(run.YYY(first_shared)) + " (in all, " + std::to_string(shared_cells) +
         (shared_cells == 1 ? " cell holds " : " cells hold ") + std::to_string(shared_grids) +
         " grids); basin\\new_GeoData.txt places such grids in one cell, one upon another: a smaller :xDelta and "
         ":yDelta give them cells of their own");
  }
}

}  // namespace bsn
