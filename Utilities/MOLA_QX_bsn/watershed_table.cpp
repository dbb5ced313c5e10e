// The watershed table basin\new_GeoData.txt: an r2c-style header with the map grid, the
// class and grid counts, then one fixed-column row per grid and the outlet row.
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "bsn_stages.h"
#include "formats/watershed_table.h"
#include "map_grid_lines.h"
#include "system/files.h"
#include "text/console.h"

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

// Header lines 1 to 30, stamped with the local time.
void WriteHeader(mola::OutFile& out, const BasinRun& run) {
  const std::time_t now = std::time(nullptr);
  mola::WatershedHeaderValues header;
  header.map = MapGridOf(run);
  header.created = *std::localtime(&now);
  header.input_file = "data\\GeoData.txt";
  header.nominal_grid_size = run.AL;
  header.total_grids = run.ngrids;
  header.grids_in_basin = run.naa;
  header.debug_grid = run.NPRINT;
  for (int32_t c = 1; c <= run.classcount; ++c) header.class_names.push_back(run.CLASSNAME(c).view());
  mola::WriteWatershedHeader(out, header);
}

// The row of in-basin grid n, or the outlet row (grid run.ngrids): the columns of the layout,
// then the class fractions of the row. Values written as asterisks are noted in `asterisks` (the
// grid numbers n and next and the outlet row's counts aside: the warning before the table covers
// them).
void WriteRow(mola::OutFile& out, BasinRun& run, int32_t n, bool outlet, mola::AsteriskFields& asterisks) {
  mola::WatershedRowValues values;
  if (outlet) {
    values = mola::WatershedOutletValues(run.ngrids, run.YCOUNT, run.XCOUNT);
  } else {
    values[static_cast<std::size_t>(mola::WatershedField::N)] = n;
    for (const mola::WatershedColumn& column : mola::kWatershedColumns) {
      if (column.field == mola::WatershedField::N || column.field == mola::WatershedField::Gap) continue;
      const mola::FieldRef cell = Cell(run, TableOf(column.field), n);
      auto& value = values[static_cast<std::size_t>(column.field)];
      if (auto* i = std::get_if<int32_t*>(&cell))
        value = **i;
      else
        value = *std::get<float*>(cell);
    }
  }
  const auto classes = static_cast<std::size_t>(run.classcount);
  const auto row = [&] { return outlet ? std::string("the outlet row") : "grid " + std::to_string(n); };
  mola::WriteWatershedRow(out, values, std::span<const float>(run.CLASS_COMB.row(n), classes),
                          [&](const mola::WatershedColumn* column, int32_t c) {
                            if (!column)
                              asterisks.Note(mola::Quoted(run.CLASSNAME(c).trimmed()) + " (class " +
                                                 std::to_string(c) + ")",
                                             row());
                            else if (!outlet && column->field != mola::WatershedField::N &&
                                     column->field != mola::WatershedField::Next)
                              asterisks.Note(column->name, row());
                          });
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
