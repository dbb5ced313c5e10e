#include "basin_run.h"

namespace bsn {

void AllocateRows(BasinRun& run, int32_t rows) {
  const int32_t n = rows + 1;  // room for grid ngrids when every row is in the basin
  run.SUBID.assign(n, 0);
  run.MAINDOWN.assign(n, 0);
  run.AREA.assign(n, 0.0f);
  run.LONG.assign(n, 0.0f);
  run.LAT.assign(n, 0.0f);
  run.LAKEDATAID.assign(n, -999);
  run.ILREGION.assign(n, -999);
  run.OLREGION.assign(n, -999);
  run.ELV.assign(n, 0.0f);
  run.SLOPE.assign(n, 0.0f);
  run.LAKE_DEPTH.assign(n, -999.0f);
  run.RIVLEN.assign(n, 0.0f);
  run.SLC.assign(n, run.nslc > 0 ? run.nslc : 1, 0.0f);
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
}

}  // namespace bsn
