// The grid rows of the watershed table basin\new_GeoData.txt, as make_MOLA_bsn writes them
// and draw_shed and the Python module read them: the columns before the class fractions, in
// order, then one F8.3 field per class, named by the column heading.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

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

}  // namespace mola
