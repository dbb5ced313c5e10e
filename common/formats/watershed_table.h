// The watershed table basin\new_GeoData.txt: its r2c-style header, its column heading and
// one fixed-column row per grid, then the outlet row. make_MOLA_bsn writes it through
// WriteWatershedHeader and WriteWatershedRow; draw_shed and the Python module read it through
// WatershedReader, which holds the one set of rules of what a table holds.
//
// The grid rows: the columns before the class fractions, in order, then one F8.3 field per
// class, named by the column heading.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "EF_HeaderLines.h"
#include "EF_Records.h"
#include "system/files.h"
#include "text/freeform.h"

namespace mola {

// The columns, in the order of the row.
enum class WatershedField { N, Next, Row, Col, Da, Bankfull, ChaSlope, Elv, ChLength, Iak, IntSlope, Chnl, Reach, Gap, GridArea };

// What the outlet row holds in a column: the map grid's extent in "row" and "col", the grid
// count in "n", zero in every other numeric column.
enum class WatershedOutlet { GridCount, YCount, XCount, Zero, Blank };

struct WatershedColumn {
  WatershedField field;
  std::string_view heading;  // its part of the heading line (the parts do not line up with the
                             // fields: the heading runs one character longer)
  int w, d;                  // the field: Iw for a whole number, Fw.d for a real
  bool integer;
  WatershedOutlet outlet;
  std::string_view name = {};  // as the heading names it; empty for the gap
  std::size_t at = 0;          // its first column (0-based)
};

inline constexpr std::array<WatershedColumn, 15> kWatershedColumns = [] {
  using F = WatershedField;
  using O = WatershedOutlet;
  std::array<WatershedColumn, 15> c = {{
      {F::N, "   n,", 5, 0, true, O::GridCount},
      {F::Next, " next,", 5, 0, true, O::Zero},
      {F::Row, " row,", 5, 0, true, O::YCount},
      {F::Col, " col,", 5, 0, true, O::XCount},
      {F::Da, "      da,", 10, 0, false, O::Zero},
      {F::Bankfull, "  bankfull,", 10, 2, false, O::Zero},
      {F::ChaSlope, " cha_slope", 11, 7, false, O::Zero},
      {F::Elv, "     elv,", 10, 3, false, O::Zero},
      {F::ChLength, " ch_length,", 7, 0, false, O::Zero},
      {F::Iak, "iak,", 5, 0, true, O::Zero},
      {F::IntSlope, "int_slope,", 10, 5, false, O::Zero},
      {F::Chnl, " chnl,", 5, 0, true, O::Zero},
      {F::Reach, "reach,", 5, 0, true, O::Zero},
      {F::Gap, "", 3, 0, false, O::Blank},
      {F::GridArea, "  gridarea, ", 12, 0, false, O::Zero},
  }};
  std::size_t at = 0;
  for (WatershedColumn& column : c) {
    std::string_view name = column.heading;
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    column.name = name.substr(0, name.find_first_of(", "));
    column.at = at;
    at += static_cast<std::size_t>(column.w);
  }
  return c;
}();

// The column of a field.
constexpr const WatershedColumn& WatershedColumnOf(WatershedField field) {
  return kWatershedColumns[static_cast<std::size_t>(field)];
}

// The class fractions: where the first begins, and the field of each.
inline constexpr std::size_t kWatershedClassesAt =
    kWatershedColumns.back().at + static_cast<std::size_t>(kWatershedColumns.back().w);
inline constexpr int kWatershedClassWidth = 8;
inline constexpr int kWatershedClassDecimals = 3;

static_assert([] {
  for (std::size_t i = 0; i < kWatershedColumns.size(); ++i)
    if (static_cast<std::size_t>(kWatershedColumns[i].field) != i) return false;
  return true;
}(), "kWatershedColumns lists the fields in the order of WatershedField");

// The header keywords of the table, spelled as the writer writes them (each padded to where
// its value begins). A keyword the shed reader (ParseShedParam) holds is read into ShedParam;
// the others (`kept`) are read as text, into WatershedHeader::other.
enum class WatershedKey {
  Created, InputFileName, Projection, Ellipsoid, XOrigin, YOrigin, XCount, YCount, XDelta, YDelta,
  NominalGridSize, ContourInterval, ImperviousArea, ClassCount, NumRiverClasses, ElevConversion,
  TotalNumOfGrids, NumGridsInBasin, DebugGridNo, EndHeader
};

struct WatershedKeyword {
  WatershedKey key;
  std::string_view spelled;  // the keyword and the blanks after it, as written
  bool kept = false;         // read as text: no field of ShedParam holds it
};

inline constexpr std::array<WatershedKeyword, 20> kWatershedKeywords = {{
    {WatershedKey::Created, ":Created     :      ", true},
    {WatershedKey::InputFileName, ":InputFileName      ", true},
    {WatershedKey::Projection, ":Projection          "},
    {WatershedKey::Ellipsoid, ":Ellipsoid           "},
    {WatershedKey::XOrigin, ":xOrigin            "},
    {WatershedKey::YOrigin, ":yOrigin            "},
    {WatershedKey::XCount, ":xCount             "},
    {WatershedKey::YCount, ":yCount             "},
    {WatershedKey::XDelta, ":xDelta             "},
    {WatershedKey::YDelta, ":yDelta             "},
    {WatershedKey::NominalGridSize, ":NominalGridSize_AL "},
    {WatershedKey::ContourInterval, ":ContourInterval    "},
    {WatershedKey::ImperviousArea, ":ImperviousArea     ", true},
    {WatershedKey::ClassCount, ":ClassCount         "},
    {WatershedKey::NumRiverClasses, ":NumRiverClasses    "},
    {WatershedKey::ElevConversion, ":ElevConversion     "},
    {WatershedKey::TotalNumOfGrids, ":TotalNumOfGrids    "},
    {WatershedKey::NumGridsInBasin, ":numGridsInBasin    "},
    {WatershedKey::DebugGridNo, ":DebugGridNo        "},
    {WatershedKey::EndHeader, ":endHeader          "},
}};

constexpr std::string_view WatershedKeywordOf(WatershedKey key) {
  return kWatershedKeywords[static_cast<std::size_t>(key)].spelled;
}

static_assert([] {
  for (std::size_t i = 0; i < kWatershedKeywords.size(); ++i)
    if (static_cast<std::size_t>(kWatershedKeywords[i].key) != i) return false;
  return true;
}(), "kWatershedKeywords lists the keywords in the order of WatershedKey");

// ---- Writing ----

// The map grid of the header. The projection and ellipsoid are 10-character fields; the
// origin has five decimals on a LatLong map, three on others.
struct WatershedMap {
  std::string_view projection, ellipsoid;
  float x_origin = 0, y_origin = 0, x_delta = 0, y_delta = 0;
  int32_t x_count = 0, y_count = 0;
};

// What the header holds beyond the map grid.
struct WatershedHeaderValues {
  WatershedMap map;
  std::tm created{};
  std::string_view input_file;
  float nominal_grid_size = 0;
  int32_t total_grids = 0, grids_in_basin = 0, debug_grid = 0;
  std::vector<std::string_view> class_names;  // the heading takes the first 7 characters of each
};

// The map grid's keyword lines: ":xOrigin", ":yOrigin", "#", ":xCount", ":yCount", ":xDelta",
// ":yDelta" (the map file basin\new.pdl holds them too).
void WriteMapGridLines(OutFile& out, const WatershedMap& map);
// A keyword followed by a text field in A10, e.g. ":Projection          LatLong   ".
void WriteTextFieldLine(OutFile& out, std::string_view keyword, std::string_view value);
// Header lines 1 to 30: the keyword lines, the comment line and the column heading.
void WriteWatershedHeader(OutFile& out, const WatershedHeaderValues& header);

// The values of one row by column (the gap's is not written): int32_t in the whole-number
// columns, float in the others.
using WatershedValue = std::variant<int32_t, float>;
using WatershedRowValues = std::array<WatershedValue, kWatershedColumns.size()>;
// The outlet row's values: the map grid's extent in "row" and "col", the grid count in "n",
// zero in every other column.
WatershedRowValues WatershedOutletValues(int32_t grid_count, int32_t y_count, int32_t x_count);
// One row: the columns of the layout, then the class fractions. `overflow`, when given, hears of
// each field written as asterisks: its column, or (column null) the class number from 1.
using WatershedOverflow = std::function<void(const WatershedColumn* column, int32_t class_number)>;
void WriteWatershedRow(OutFile& out, const WatershedRowValues& values, std::span<const float> classes,
                       const WatershedOverflow& overflow = {});

// ---- Reading ----
//
// The rules of a table, the same for every reader: the header is read by the header loop
// through ParseShedParam (a keyword whose value is missing or not acceptable stops); after
// :EndHeader, blank lines and comment lines (first non-blank character '#') are passed over
// wherever they stand, before the column heading and between grid rows alike; the heading
// begins "n," and names :ClassCount classes after the columns; a grid row reaches the end
// of its last class field, holds no tab within its fields (the columns are fixed; a tab
// does not keep them) and holds a number in each field, a whole number in a whole-number
// column; a whole-number field of asterisks is a number too wide for it (`overflowed`).

struct WatershedHeader {
  ShedParam shed;
  std::vector<std::string> keywords;                       // as read, lowered
  std::vector<std::pair<std::string, std::string>> other;  // keywords no parse operation holds: their rest, trimmed
  std::set<std::string, std::less<>> held;                 // keywords the shed reader took

  bool Holds(std::string_view key) const { return held.contains(key); }
};

// Reads header lines up to :EndHeader through the shed reader (an r2c header, or a
// watershed table's): the reader then stands after that line. Stops (throws an Error) on a
// keyword whose value is missing or not acceptable, a line that is not a keyword nor a
// comment, or the end of the input before :EndHeader. The shed reader's own lines go to `sink`.
void ReadWatershedHeader(FreeReader& in, WatershedHeader& header, EnSimSink& sink);

// One grid row as read.
struct WatershedRow {
  int64_t line = 0;  // its line in the file
  std::array<WatershedValue, kWatershedColumns.size()> values{};
  std::array<bool, kWatershedColumns.size()> overflowed{};  // a whole-number field of asterisks
  std::vector<float> classes;
  std::string_view text;  // the line, valid until the next row is read

  int32_t Int(WatershedField f) const { return std::get<int32_t>(values[static_cast<std::size_t>(f)]); }
  float Real(WatershedField f) const { return std::get<float>(values[static_cast<std::size_t>(f)]); }
  bool Overflowed(WatershedField f) const { return overflowed[static_cast<std::size_t>(f)]; }
  // The field's text, trimmed.
  std::string_view Text(WatershedField f) const;
};

// The reader of a table: the header, then the heading, then the grid rows one by one, each
// checked as the rules above say; every stop is an Error naming the file and line.
class WatershedReader {
 public:
  WatershedReader(FreeReader& in, EnSimSink& sink) : in_(in), sink_(sink) {}

  void ReadHeader() { ReadWatershedHeader(in_, header_, sink_); }
  // The column heading: stops when the header gives no :TotalNumOfGrids, the input ends
  // first, the next line that is not a comment is not the heading, or the heading names
  // another number of classes than :ClassCount.
  void ReadHeading();
  // Grid row n (1 to :TotalNumOfGrids, in order): stops when the table ends first or the row
  // breaks a rule.
  void ReadRow(int32_t n, WatershedRow& row);

  const WatershedHeader& header() const { return header_; }
  const std::vector<std::string>& class_names() const { return class_names_; }
  FreeReader& in() { return in_; }

 private:
  [[noreturn]] void Fail(std::string what) const;

  FreeReader& in_;
  EnSimSink& sink_;
  WatershedHeader header_;
  std::vector<std::string> class_names_;
};

// A whole table: the header and one column per field of the layout but the gap, then one
// per class, named by the heading (two classes of one name told apart as name_2, ...). A
// whole-number field of asterisks reads as -1, the grid number as the row's.
struct WatershedColumnValues {
  std::string name;
  bool integer = false;
  std::vector<int32_t> integers;
  std::vector<float> reals;
};
struct WatershedTable {
  WatershedHeader header;
  std::vector<WatershedColumnValues> columns;
};
void ReadWatershedTable(FreeReader& in, WatershedTable& table, EnSimSink& sink);

}  // namespace mola
