/*
 * Sizes a run's per-row tables through its table memory, and reaches one cell of any per-row table
 * through a member pointer, so code driven by the column list can fill and print integer and real
 * tables alike.
 */
#include "basin_run.h"

#include <variant>

#include "text/edit.h"

namespace bsn {

void AllocateRows(BasinRun& run, int32_t rows) {
  const int32_t n = rows + 1;  // room for grid ngrids when every row is in the basin
  // At least one class, so SLC has a column and the byte count includes it even when the file has
  // no class columns.
  const int32_t classes = run.nslc > 0 ? run.nslc : 1;
  // 11 integer and 12 real tables, the flags, and SLC.
  const std::size_t bytes = static_cast<std::size_t>(n) * (23 * 4 + 1 + static_cast<std::size_t>(classes) * 4);
  run.memory.Allocate(
      bytes,
      [&] {
        run.SUBID.assign(n, 0);
        run.MAINDOWN.assign(n, 0);
        run.AREA.assign(n, 0.0f);
        run.LONG.assign(n, 0.0f);
        run.LAT.assign(n, 0.0f);
        // -999 is the default of columns data\GeoData.txt may lack (has_default in
        // kSubbasinColumns), kept by every row when the column is absent.
        run.LAKEDATAID.assign(n, -999);
        run.ILREGION.assign(n, -999);
        run.OLREGION.assign(n, -999);
        run.ELV.assign(n, 0.0f);
        run.SLOPE.assign(n, 0.0f);
        run.LAKE_DEPTH.assign(n, -999.0f);
        run.RIVLEN.assign(n, 0.0f);
        run.SLC.assign(n, classes, 0.0f);
        run.INBASIN.assign(n, false);
        run.NEXT.assign(n, 0);
        run.YYY.assign(n, 0);
        run.XXX.assign(n, 0);
        run.DRAREA.assign(n, 0.0f);
        run.BANKFULL.assign(n, 0.0f);
        run.CHA_SLOPE.assign(n, 0.0f);
        run.FRAC.assign(n, 0.0f);
        run.IAK.assign(n, 0);
        run.ICHNL.assign(n, 0);
        run.IREACH.assign(n, 0);
      },
      mola::OutOfMemory("the subbasin table of data\\GeoData.txt (" + std::to_string(rows) + " rows of " +
                        std::to_string(classes) + " land classes)"));
}

mola::FieldRef Cell(BasinRun& run, RowTable table, int32_t n) {
  // The member pointer picks the table of run, row n is taken, and Ref wraps that cell as an
  // int32_t* or float*.
  return std::visit([&](auto member) { return mola::Ref((run.*member)(n)); }, table);
}

void EditCell(std::string& out, mola::FieldRef cell, int w, int d) {
  // An integer cell uses only the width w; d applies to real cells alone.
  if (auto* i = std::get_if<int32_t*>(&cell))
    mola::EditI(out, **i, w);
  else
    mola::EditF(out, *std::get<float*>(cell), w, d);
}

}  // namespace bsn
