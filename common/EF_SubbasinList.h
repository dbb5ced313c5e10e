// The lines of the in-basin subbasin list basin\localGeoData.txt, as make_MOLA_bsn writes (and
// reads back) them in fixed fields and MOLA_QX_P reads them value by value: the subbasin
// columns, in order, then one F12.8 field per land class.
#pragma once

#include <array>
#include <cstddef>

namespace mola {

// The columns, in the order of the line.
enum class SubbasinField { Subid, Maindown, Area, Long, Lat, LakeDataId, IlRegion, OlRegion, Elv, Slope, LakeDepth, RivLen };

struct SubbasinListColumn {
  SubbasinField field;
  int w, d;  // the field: Iw for a whole number, Fw.d for a real
};

inline constexpr std::array<SubbasinListColumn, 12> kSubbasinListColumns = {{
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

}  // namespace mola
