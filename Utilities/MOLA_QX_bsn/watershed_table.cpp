// The watershed table basin\new_GeoData.txt: an r2c-style header with the map grid, the
// class and grid counts, then one fixed-column row per grid and the outlet row.
#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <variant>

#include "EF_WatershedTable.h"
#include "bsn_stages.h"
#include "map_grid_lines.h"
#include "system/files.h"
#include "text/console.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace bsn {

namespace {

constexpr std::string_view kTableFile = "basin\\new_GeoData.txt";

// The run's table that fills each column of a grid row; none for the grid number and the gap.
constexpr RowTable TableOf(mola::WatershedField field) {
  switch (field) {
    case mola::WatershedField::Next:
      return &BasinRun::NEXT;
    case mola::WatershedField::Row:
      return &BasinRun::YYY;
    case mola::WatershedField::Col:
      return &BasinRun::XXX;
    case mola::WatershedField::Da:
      return &BasinRun::DRAREA;
    case mola::WatershedField::Bankfull:
      return &BasinRun::BANKFULL;
    case mola::WatershedField::ChaSlope:
      return &BasinRun::CHA_SLOPE;
    case mola::WatershedField::Elv:
      return &BasinRun::ELV;
    case mola::WatershedField::ChLength:
      return &BasinRun::RIVLEN;
    case mola::WatershedField::Iak:
      return &BasinRun::IAK;
    case mola::WatershedField::IntSlope:
      return &BasinRun::SLOPE;
    case mola::WatershedField::Chnl:
      return &BasinRun::ICHNL;
    case mola::WatershedField::Reach:
      return &BasinRun::IREACH;
    case mola::WatershedField::GridArea:
      return &BasinRun::AREA;
    case mola::WatershedField::N:
    case mola::WatershedField::Gap:
      break;
  }
  return {};
}

// The tables are whole numbers where the layout says so.
static_assert([] {
  for (const mola::WatershedColumn& column : mola::kWatershedColumns)
    if (column.field != mola::WatershedField::N && column.field != mola::WatershedField::Gap &&
        std::holds_alternative<Array1<int32_t> BasinRun::*>(TableOf(column.field)) != column.integer)
      return false;
  return true;
}());

// Header lines 1 to 30: keywords, the grid geometry, counts, and the column heading.
void WriteHeader(mola::OutFile& out, const BasinRun& run) {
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
  mola::EditI(b, t.tm_year + 1900, 4);
  b.push_back('-');
  mola::EditI(b, t.tm_mon + 1, 2, 2);
  b.push_back('-');
  mola::EditI(b, t.tm_mday, 2, 2);
  b.append("  ");
  mola::EditI(b, t.tm_hour, 2, 2);
  b.push_back(':');
  mola::EditI(b, t.tm_min, 2, 2);
  b.push_back(':');
  mola::EditI(b, t.tm_sec, 2, 2);
  out.EndLine();

  b.append(":InputFileName      ");
  mola::EditA(b, "data\\GeoData.txt", 30);
  out.EndLine();
  out.Line("#");
  WriteTextFieldLine(out, ":Projection          ", run.PROJECTION);
  WriteTextFieldLine(out, ":Ellipsoid           ", run.ELLIPSOID);
  out.Line("#");
  WriteGridGeometryLines(out, run);
  out.Line("#");

  auto real_line = [&](std::string_view keyword, float value) {
    b.append(keyword);
    mola::EditF(b, value, 12, 3);
    out.EndLine();
  };
  auto int_line = [&](std::string_view keyword, int32_t value) {
    b.append(keyword);
    mola::EditI(b, value, 12);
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
  out.Line(mola::FreeLine("# The ranks of each grid: highest = 1"));

  for (const mola::WatershedColumn& column : mola::kWatershedColumns) b.append(column.heading);
  for (int32_t c = 1; c <= run.classcount; ++c) {
    b.push_back(' ');
    b.append(run.CLASSNAME(c).view().substr(0, 7));
  }
  out.EndLine();
}

int32_t OutletCell(const BasinRun& run, mola::WatershedOutlet value) {
  switch (value) {
    case mola::WatershedOutlet::GridCount:
      return run.ngrids;
    case mola::WatershedOutlet::YCount:
      return run.YCOUNT;
    case mola::WatershedOutlet::XCount:
      return run.XCOUNT;
    default: return 0;
  }
}

// One row of the table: the columns of the layout, then the class fractions of row n. Values
// written as asterisks are noted in `asterisks` (the grid numbers n and next aside: the
// warning before the table covers them).
void WriteRow(mola::OutFile& out, BasinRun& run, int32_t n, bool outlet, mola::AsteriskFields& asterisks) {
  std::string& b = out.buffer();
  const auto row = [&] { return outlet ? std::string("the outlet row") : "grid " + std::to_string(n); };
  for (const mola::WatershedColumn& column : mola::kWatershedColumns) {
    if (column.field == mola::WatershedField::Gap) {
      b.append(static_cast<std::size_t>(column.w), ' ');
      continue;
    }
    if (!outlet && column.field != mola::WatershedField::N) {
      const std::size_t start = b.size();
      EditCell(b, Cell(run, TableOf(column.field), n), column.w, column.d);
      if (column.field != mola::WatershedField::Next && mola::AsteriskFields::Overflowed(b, start))
        asterisks.Note(column.name, row());
      continue;
    }
    // The grid number, or what the outlet row holds.
    const int32_t value = outlet ? OutletCell(run, column.outlet) : n;
    if (column.integer)
      mola::EditI(b, value, column.w);
    else
      mola::EditF(b, static_cast<float>(value), column.w, column.d);
  }
  for (int32_t c = 1; c <= run.classcount; ++c) {
    const std::size_t start = b.size();
    mola::EditF(b, run.CLASS_COMB(n, c), mola::kWatershedClassWidth, mola::kWatershedClassDecimals);
    if (mola::AsteriskFields::Overflowed(b, start))
      asterisks.Note(mola::Quoted(run.CLASSNAME(c).trimmed()) + " (class " + std::to_string(c) + ")", row());
  }
  out.EndLine();
}

}  // namespace

void WriteWatershedTable(BasinRun& run) {
  mola::OutFile out;
  out.Create(kTableFile, mola::FileRole::Result);
  mola::Say("Writing  basin\\new_GeoData.txt");
  mola::Say("Writing  basin\\junk_GeoData.txt");

  // The fields n and next are 5 columns wide: grid numbers from 100,000 on are asterisks.
  if (run.ngrids > 99999)
    mola::Warn(std::string(kTableFile) + ": " + std::to_string(run.ngrids) +
               " grids; the numbers of grids from 100000 on do not fit the 5-column fields n and next and are "
               "written as *****");
  WriteHeader(out, run);
  mola::AsteriskFields asterisks{std::string(kTableFile)};
  for (int32_t n = 1; n <= run.naa; ++n) WriteRow(out, run, n, false, asterisks);
  WriteRow(out, run, run.ngrids, true, asterisks);
  asterisks.Warn();  // before the table takes its place: a strict run keeps the old one

  out.Close();
  run.junk.Close();
}

}  // namespace bsn
