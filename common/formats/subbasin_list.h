// The in-basin subbasin list basin\localGeoData.txt: one line per in-basin subbasin, the
// subbasin columns in order, then one F12.8 field per land class. make_MOLA_bsn writes each
// line with FormatSubbasinLine and reads it back with ReadSubbasinLine; MOLA_QX_P reads the
// lines value by value (ReadSubbasinItems); draw_shed takes single fields (SubbasinFieldText).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "text/freeform.h"
#include "text/numbers.h"

namespace mola {

// The columns, in the order of the line.
enum class SubbasinField { Subid, Maindown, Area, Long, Lat, LakeDataId, IlRegion, OlRegion, Elv, Slope, LakeDepth, RivLen };

struct SubbasinListColumn {
  SubbasinField field;
  int w, d;  // the field: Iw for a whole number, Fw.d for a real
  std::size_t at = 0;  // its first column (0-based)
};

inline constexpr std::array<SubbasinListColumn, 12> kSubbasinListColumns = [] {
  std::array<SubbasinListColumn, 12> c = {{
      {SubbasinField::Subid, 10, 0},
      {SubbasinField::Maindown, 10, 0},
      {SubbasinField::Area, 12, 0},
      {SubbasinField::Long, 12, 5},
      {SubbasinField::Lat, 12, 5},
      {SubbasinField::LakeDataId, 10, 0},
      {SubbasinField::IlRegion, 10, 0},
      {SubbasinField::OlRegion, 10, 0},
      {SubbasinField::Elv, 12, 3},
      {SubbasinField::Slope, 12, 3},
      {SubbasinField::LakeDepth, 12, 3},
      {SubbasinField::RivLen, 12, 3},
  }};
  std::size_t at = 0;
  for (SubbasinListColumn& column : c) {
    column.at = at;
    at += static_cast<std::size_t>(column.w);
  }
  return c;
}();

// The place of a field in the line: its value is the line's item number (0-based) to a
// reader that takes the line value by value.
constexpr std::size_t SubbasinItemOf(SubbasinField field) { return static_cast<std::size_t>(field); }

// The column of a field.
constexpr const SubbasinListColumn& SubbasinListColumnOf(SubbasinField field) {
  return kSubbasinListColumns[SubbasinItemOf(field)];
}

// Each land class fraction, after the columns.
inline constexpr int kSubbasinClassWidth = 12;
inline constexpr int kSubbasinClassDecimals = 8;

static_assert([] {
  for (std::size_t i = 0; i < kSubbasinListColumns.size(); ++i)
    if (SubbasinItemOf(kSubbasinListColumns[i].field) != i) return false;
  return true;
}(), "kSubbasinListColumns lists the fields in the order of SubbasinField");

// The cells a line is written from and read back into, by field: an int32_t or a float.
using SubbasinCells = std::array<FieldRef, kSubbasinListColumns.size()>;

// A field that its value fills to the first character: it would join the field before it and
// not read back. `field` is the column's place in the line, or the size of
// kSubbasinListColumns plus k for class fraction k (0-based); `edited` is its text.
struct SubbasinTooWide {
  std::size_t field;
  std::string edited;
};

// Writes one line into `out` (cleared first): each field edited once. Returns the first field
// too wide for its place, if any (the line is then not to be written).
std::optional<SubbasinTooWide> FormatSubbasinLine(std::string& out, const SubbasinCells& cells,
                                                  std::span<const float> classes);

// Reads a line as it was written, field by field, into `cells` and `classes`. A field that
// does not convert stops with an Error of kind Read naming `file`, `line` and the field's text.
void ReadSubbasinLine(std::string_view text, const SubbasinCells& cells, std::span<float> classes,
                      std::string_view file, int64_t line);

// The text of a field, without its leading blanks; empty when the line is too short for it.
std::string_view SubbasinFieldText(std::string_view line, SubbasinField field);

// The next line read value by value, as a reader of blank- or comma-separated values takes it:
// the subid's item as text into `name`, then the longitude and the latitude, and the mean
// elevation when `elevation` is given. False when a value is missing or does not convert;
// `in.error()` then says which.
bool ReadSubbasinItems(FreeReader& in, std::span<char> name, float& longitude, float& latitude,
                       float* elevation = nullptr);

}  // namespace mola
