// The watershed table basin\new_GeoData.txt: an r2c-style header with the map grid, the
// class and grid counts, then one fixed-column row per grid and the outlet row.
#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <variant>

#include "bsn_stages.h"
#include "map_grid_lines.h"
#include "platform/console.h"
#include "platform/edit.h"
#include "platform/files.h"
#include "platform/freeform.h"

namespace bsn {

namespace {

constexpr std::string_view kTableFile = "basin\\new_GeoData.txt";

// The columns of the table before the class fractions: their part of the heading line (the
// parts do not line up with the fields: the heading runs one character longer), the field
// (Iw for an integer table, Fw.d for a real one), what a grid row holds, and what the outlet
// row holds: the map grid's extent in "row" and "col", zero in every other numeric column.
enum class Source { GridNumber, Table, Blank };
enum class OutletValue { GridCount, YCount, XCount, Zero, Blank };
struct TableColumn {
  std::string_view heading;
  int w, d;
  Source source;
  RowTable table;
  OutletValue outlet;
};
constexpr TableColumn kTableColumns[] = {
    {"   n,", 5, 0, Source::GridNumber, {}, OutletValue::GridCount},
    {" next,", 5, 0, Source::Table, &BasinRun::NEXT, OutletValue::Zero},
    {" row,", 5, 0, Source::Table, &BasinRun::YYY, OutletValue::YCount},
    {" col,", 5, 0, Source::Table, &BasinRun::XXX, OutletValue::XCount},
    {"      da,", 10, 0, Source::Table, &BasinRun::DRAREA, OutletValue::Zero},
    {"  bankfull,", 10, 2, Source::Table, &BasinRun::BANKFULL, OutletValue::Zero},
    {" cha_slope", 11, 7, Source::Table, &BasinRun::CHA_SLOPE, OutletValue::Zero},
    {"     elv,", 10, 3, Source::Table, &BasinRun::ELV, OutletValue::Zero},
    {" ch_length,", 7, 0, Source::Table, &BasinRun::RIVLEN, OutletValue::Zero},
    {"iak,", 5, 0, Source::Table, &BasinRun::IAK, OutletValue::Zero},
    {"int_slope,", 10, 5, Source::Table, &BasinRun::SLOPE, OutletValue::Zero},
    {" chnl,", 5, 0, Source::Table, &BasinRun::ICHNL, OutletValue::Zero},
    {"reach,", 5, 0, Source::Table, &BasinRun::IREACH, OutletValue::Zero},
    {"", 3, 0, Source::Blank, {}, OutletValue::Blank},
    {"  gridarea, ", 12, 0, Source::Table, &BasinRun::AREA, OutletValue::Zero},
};

// Header lines 1 to 30: keywords, the grid geometry, counts, and the column heading.
void WriteHeader(plat::OutFile& out, const BasinRun& run) {
  std::string& b = out.buffer();
  out.Line("#");
  // The writer's name padded with blanks to 40 characters.
  constexpr std::string_view kWrittenBy = "Written by `make_MOLA_bsn.exe`";
  b.push_back('#');
  b.append(kWrittenBy);
  b.append(40 - kWrittenBy.size(), ' ');
  out.EndLine();

  const std::time_t now = std::time(nullptr);
  const std::tm t = *std::localtime(&now);
  b.append(":Created     :      ");
  plat::EditI(b, t.tm_year + 1900, 4);
  b.push_back('-');
  plat::EditI(b, t.tm_mon + 1, 2, 2);
  b.push_back('-');
  plat::EditI(b, t.tm_mday, 2, 2);
  b.append("  ");
  plat::EditI(b, t.tm_hour, 2, 2);
  b.push_back(':');
  plat::EditI(b, t.tm_min, 2, 2);
  b.push_back(':');
  plat::EditI(b, t.tm_sec, 2, 2);
  out.EndLine();

  b.append(":InputFileName      ");
  plat::EditA(b, "data\\GeoData.txt", 30);
  out.EndLine();
  out.Line("#");
  WriteTextFieldLine(out, ":Projection          ", run.PROJECTION);
  WriteTextFieldLine(out, ":Ellipsoid           ", run.ELLIPSOID);
  out.Line("#");
  WriteGridGeometryLines(out, run);
  out.Line("#");

  auto real_line = [&](std::string_view keyword, float value) {
    b.append(keyword);
    plat::EditF(b, value, 12, 3);
    out.EndLine();
  };
  auto int_line = [&](std::string_view keyword, int32_t value) {
    b.append(keyword);
    plat::EditI(b, value, 12);
    out.EndLine();
  };
  real_line(":NominalGridSize_AL ", run.AL);
  real_line(":ContourInterval    ", 1.0f);
  real_line(":ImperviousArea     ", 0.0f);
  int_line(":ClassCount         ", run.classcount);
  int_line(":NumRiverClasses    ", 1);
  real_line(":ElevConversion     ", 1.0f);
  out.Line("#          ");
  int_line(":TotalNumOfGrids    ", run.ngrids);
  int_line(":numGridsInBasin    ", run.naa);
  int_line(":DebugGridNo        ", run.NPRINT);
  out.Line("#                   ");
  out.Line(":endHeader          ");
  out.Line(plat::FreeLine("# The ranks of each grid: highest = 1"));

  for (const TableColumn& column : kTableColumns) b.append(column.heading);
  for (int32_t c = 1; c <= run.classcount; ++c) {
    b.push_back(' ');
    b.append(run.CLASSNAME(c).view().substr(0, 7));
  }
  out.EndLine();
}

int32_t OutletCell(const BasinRun& run, OutletValue value) {
  switch (value) {
    case OutletValue::GridCount: return run.ngrids;
    case OutletValue::YCount: return run.YCOUNT;
    case OutletValue::XCount: return run.XCOUNT;
    default: return 0;
  }
}

// One row of the table: the columns above, then the class fractions of row n, F8.3 each.
void WriteRow(plat::OutFile& out, BasinRun& run, int32_t n, bool outlet) {
  std::string& b = out.buffer();
  for (const TableColumn& column : kTableColumns) {
    if (column.source == Source::Blank) {
      b.append(static_cast<std::size_t>(column.w), ' ');
      continue;
    }
    if (!outlet && column.source == Source::Table) {
      EditCell(b, Cell(run, column.table, n), column.w, column.d);
      continue;
    }
    // The grid number, or what the outlet row holds.
    const int32_t value = outlet ? OutletCell(run, column.outlet) : n;
    if (column.source == Source::GridNumber || std::holds_alternative<Array1<int32_t> BasinRun::*>(column.table))
      plat::EditI(b, value, column.w);
    else
      plat::EditF(b, static_cast<float>(value), column.w, column.d);
  }
  for (int32_t c = 1; c <= run.classcount; ++c) plat::EditF(b, run.CLASS_COMB(n, c), 8, 3);
  out.EndLine();
}

}  // namespace

std::vector<WatershedField> WatershedTableFields() {
  std::vector<WatershedField> fields;
  std::size_t at = 0;
  for (const TableColumn& column : kTableColumns) {
    const auto width = static_cast<std::size_t>(column.w);
    if (column.source != Source::Blank) {
      std::string_view name = column.heading;
      name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
      name = name.substr(0, name.find_first_of(", "));
      const bool integer = column.source == Source::GridNumber ||
                           std::holds_alternative<Array1<int32_t> BasinRun::*>(column.table);
      fields.push_back({name, at, width, integer});
    }
    at += width;
  }
  return fields;
}

void WriteWatershedTable(BasinRun& run) {
  plat::OutFile out;
  out.Create(kTableFile, plat::FileRole::Result);
  plat::Say("Writing  basin\\new_GeoData.txt");
  plat::Say("Writing  basin\\junk_GeoData.txt");

  // The fields n and next are 5 columns wide: grid numbers from 100,000 on are asterisks.
  if (run.ngrids > 99999)
    plat::Warn(std::string(kTableFile) + ": " + std::to_string(run.ngrids) +
               " grids; the numbers of grids from 100000 on do not fit the 5-column fields n and next and are "
               "written as *****");
  WriteHeader(out, run);
  for (int32_t n = 1; n <= run.naa; ++n) WriteRow(out, run, n, false);
  WriteRow(out, run, run.ngrids, true);

  out.Close();
  run.junk.Close();
}

}  // namespace bsn
