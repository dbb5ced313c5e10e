/*
 * Gathers the run's projection, ellipsoid, origins, deltas and counts into one map grid, so both
 * result files write identical grid header lines.
 */
#include "map_grid_lines.h"

namespace bsn {

mola::WatershedMap MapGridOf(const BasinRun& run) {
  return {run.PROJECTION.view(), run.ELLIPSOID.view(), run.XORIGIN, run.YORIGIN, run.XDELTA, run.YDELTA,
          run.XCOUNT,           run.YCOUNT};
}

void WriteTextFieldLine(mola::OutFile& out, std::string_view keyword, const mola::FixedText<10>& value) {
  mola::WriteTextFieldLine(out, keyword, value.view());
}

void WriteGridGeometryLines(mola::OutFile& out, const BasinRun& run) { mola::WriteMapGridLines(out, MapGridOf(run)); }

}  // namespace bsn
