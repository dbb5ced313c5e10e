// The watershed table as make_MOLA_bsn writes it, read through the library's reader of the
// table (formats/watershed_table.h), which checks each row as every reader of it does; here,
// what the picture needs of the header and the rows.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "EF_Module.h"
#include "draw_stages.h"
#include "formats/watershed_table.h"
#include "text/console.h"
#include "text/freeform.h"

namespace shed {

namespace {

constexpr std::string_view kDefaultTable = "basin\\new_GeoData.txt";

// The header keywords the picture cannot do without.
constexpr std::string_view kRequired[] = {":xorigin", ":yorigin", ":xcount",         ":ycount",
                                          ":xdelta",  ":ydelta",  ":totalnumofgrids", ":numgridsinbasin"};

class TableReader {
 public:
  TableReader(ShedRun& run, mola::FreeReader& in) : run_(run), in_(in), table_(in, sink_) {}

  [[noreturn]] void Fail(std::string what) const {
    throw mola::Error(mola::Fault::Input, in_.name(), in_.line_number(), std::move(what));
  }

  // Keyword lines up to ":EndHeader", each offered to the shed reader by the header loop.
  void ReadHeader() {
    table_.ReadHeader();
    run_.header = table_.header().shed;
    const mola::WatershedHeader& stored = table_.header();
    for (std::string_view key : kRequired)
      if (!stored.Holds(key))
        Fail("the header ends without a " + std::string(key) + " line (keywords in any case): the picture needs it");
    if (run_.color == Attribute::Class) {
      if (!stored.Holds(":classcount")) Fail("the header ends without a :classcount line: class colours need it");
      if (run_.color_class < 1 || run_.color_class > run_.header.classCount)
        Fail("there is no class " + std::to_string(run_.color_class) + ": the table has " +
             std::to_string(run_.header.classCount) + " classes");
    }
    if (run_.header.xCount < 1 || run_.header.yCount < 1)
      Fail("the map grid has " + std::to_string(run_.header.xCount) + " x " + std::to_string(run_.header.yCount) +
           " cells: it is not a map");
    CheckAxis(":xOrigin", run_.header.xOrigin, ":xDelta", run_.header.xDelta);
    CheckAxis(":yOrigin", run_.header.yOrigin, ":yDelta", run_.header.yDelta);
    if (run_.header.totalNumOfGrids < 1 || run_.header.numGridsInBasin != run_.header.totalNumOfGrids - 1)
      Fail(":TotalNumOfGrids " + std::to_string(run_.header.totalNumOfGrids) + " and :numGridsInBasin " +
           std::to_string(run_.header.numGridsInBasin) + " do not describe a basin and its outlet grid");
    run_.ngrids = run_.header.totalNumOfGrids;
    run_.naa = run_.header.numGridsInBasin;
    run_.is_lat_long = mola::IsLatLong(run_.header.coordSys.projection);
  }

  // An axis of the map the picture can label: a finite origin and a cell size that is not
  // zero and large enough beside the origin for the cells' edges to differ.
  void CheckAxis(std::string_view origin_key, float origin, std::string_view delta_key, float delta) const {
    for (const auto& [key, v] : {std::pair{origin_key, origin}, std::pair{delta_key, delta}})
      if (!std::isfinite(v)) Fail(std::string(key) + " " + Shown(v) + " is not a finite number: the map cannot be drawn");
    if (delta == 0) Fail(std::string(delta_key) + " 0: a cell size of zero, the map cannot be drawn");
    if (std::fabs(static_cast<double>(delta)) < std::fabs(static_cast<double>(origin)) * kSmallestCell)
      Fail(std::string(delta_key) + " " + Shown(delta) + " is too small beside " + std::string(origin_key) + " " +
           Shown(origin) + ": the cells' edges cannot be told apart, the map cannot be drawn");
  }
  // A cell size below this share of the origin leaves fewer than some ten distinct float
  // values across a cell.
  static constexpr double kSmallestCell = 1e-6;

  static std::string Shown(float v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
  }

  // The grid rows, after the comment line and the column heading.
  void ReadRows() {
    // The tables grow with the rows read, so that a header's count alone claims no memory.
    const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(run_.ngrids), std::size_t{1} << 16);
    for (auto* table : {&run_.next, &run_.row, &run_.col}) table->reserve(room);
    run_.value.reserve(room);
    run_.area.reserve(room);
    run_.doubtful.reserve(room);
    run_.ndoubtful = 0;
    table_.ReadHeading();
    mola::WatershedRow row;
    for (int32_t n = 1; n <= run_.ngrids; ++n) {
      table_.ReadRow(n, row);
      ReadRow(row, n);
    }
    if (outside_.count > 0)
      mola::Warn(in_.name() + " line " + std::to_string(outside_.line) + ": " + outside_.what + " (in all, " +
                 std::to_string(outside_.count) + (outside_.count == 1 ? " grid" : " grids") +
                 " outside the map); drawn in the nearest cell of the map, outlined");
    if (self_.count > 0)
      mola::Warn(in_.name() + " line " + std::to_string(self_.line) + ": " + self_.what + " (in all, " +
                 std::to_string(self_.count) + (self_.count == 1 ? " grid" : " grids") +
                 " draining into themselves); outlined");
    if (unknown_next_ > 0)
      mola::Warn(in_.name() + " line " + std::to_string(first_unknown_line_) + ": " + std::to_string(unknown_next_) +
                 " grids drain to a grid numbered above 99,999, which the table writes as *****; their arrows are "
                 "left out");
  }

  bool outlet_row(int32_t n) const { return n == run_.ngrids; }

  void ReadRow(const mola::WatershedRow& line, int32_t n) {
    using F = mola::WatershedField;
    const auto i = static_cast<std::size_t>(n - 1);
    run_.next.push_back(0);
    run_.row.push_back(0);
    run_.col.push_back(0);
    run_.value.push_back(0);
    run_.area.push_back(outlet_row(n) ? 0.0f : line.Real(F::GridArea));
    run_.doubtful.push_back(false);
    // The rows stand in grid order, so a grid number written as asterisks is known.
    if (!line.Overflowed(F::N) && line.Int(F::N) != n) Fail("grid row " + std::to_string(n) + " is numbered otherwise");
    const bool outlet = n == run_.ngrids;
    if (!outlet && line.Overflowed(F::Next)) {
      if (unknown_next_++ == 0) first_unknown_line_ = in_.line_number();
      run_.next[i] = 0;  // no arrow: its downstream grid is not known
    } else {
      const bool unknown = line.Overflowed(F::Next);
      const int32_t next = unknown ? -1 : line.Int(F::Next);
      if (outlet ? next != 0 : next < 1 || next > run_.ngrids)
        Fail("grid " + std::to_string(n) + " drains to grid " +
             (unknown ? std::string(line.Text(F::Next)) : std::to_string(next)) +
             (outlet ? "; the outlet grid drains to 0" : ", outside the grid list 1 to " + std::to_string(run_.ngrids)));
      run_.next[i] = next;
    }
    // A grid outside the map (a position too large for its field is asterisks) is drawn in
    // the map's nearest cell, outlined, as is a grid that drains into itself.
    const std::string_view row_text = line.Text(F::Row), col_text = line.Text(F::Col);
    const int32_t r = line.Overflowed(F::Row) ? 0 : line.Int(F::Row);
    const int32_t c = line.Overflowed(F::Col) ? 0 : line.Int(F::Col);
    const bool off_map = r < 1 || r > run_.header.yCount || c < 1 || c > run_.header.xCount;
    if (off_map)
      outside_.Add(in_.line_number(), [&] {
        return "grid " + std::to_string(n) + " stands at row " + std::string(row_text) + ", column " +
               std::string(col_text) + ", outside the map of " + std::to_string(run_.header.yCount) + " rows and " +
               std::to_string(run_.header.xCount) + " columns";
      });
    const bool into_itself = !outlet && run_.next[i] == n;
    if (into_itself) self_.Add(in_.line_number(), [&] { return "grid " + std::to_string(n) + " drains into itself"; });
    if (off_map || into_itself) {
      run_.doubtful[i] = true;
      ++run_.ndoubtful;
    }
    run_.row[i] = std::clamp(r, 1, run_.header.yCount);
    run_.col[i] = std::clamp(c, 1, run_.header.xCount);
    switch (run_.color) {
      case Attribute::Elevation: run_.value[i] = line.Real(F::Elv); break;
      case Attribute::Area: run_.value[i] = line.Real(F::GridArea); break;
      case Attribute::Slope: run_.value[i] = line.Real(F::IntSlope); break;
      case Attribute::Class: run_.value[i] = line.classes[static_cast<std::size_t>(run_.color_class - 1)]; break;
    }
  }

 private:
  ShedRun& run_;
  mola::FreeReader& in_;
  mola::ConsoleSink sink_;  // declared before table_, which holds it
  mola::WatershedReader table_;
  int64_t unknown_next_ = 0, first_unknown_line_ = 0;
  // A kind of grid the table describes wrongly: how many, and the first.
  struct Doubtful {
    int64_t count = 0, line = 0;
    std::string what;
    template <class Describe>
    void Add(int64_t at, Describe describe) {
      if (count++ > 0) return;
      line = at;
      what = describe();
    }
  };
  Doubtful outside_, self_;
};

}  // namespace

void ReadWatershedTable(ShedRun& run) {
  mola::FreeReader in;
  if (run.input.empty())
    in.Open(kDefaultTable, mola::OpenMode::MustExist);
  else
    in.OpenPath(run.input, mola::OpenMode::MustExist);
  run.table_name = in.name();
  TableReader reader(run, in);
  reader.ReadHeader();
  reader.ReadRows();

  // The colour range spans the in-basin grids; the outlet row holds zeros.
  run.value_min = std::numeric_limits<float>::infinity();
  run.value_max = -std::numeric_limits<float>::infinity();
  for (int32_t n = 1; n <= run.naa; ++n) {
    const float v = run.value[static_cast<std::size_t>(n - 1)];
    if (std::isnan(v)) continue;
    run.value_min = std::min(run.value_min, v);
    run.value_max = std::max(run.value_max, v);
  }
  if (run.value_min > run.value_max) run.value_min = run.value_max = 0;
  mola::Say("Read", run.table_name, ":", run.ngrids, "grids");
}

}  // namespace shed
