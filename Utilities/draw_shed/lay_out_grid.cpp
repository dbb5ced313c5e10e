// The picture's layout: the map grid scaled so that its longer side is some 900 units, whatever
// the count of cells (a cell of a large map is a fraction of a unit), with room for the title
// above, the axes below and to the left, and the legend to the right.
#include <algorithm>

#include "draw_stages.h"

namespace shed {

namespace {
constexpr double kMapSide = 900;
constexpr double kLargestCell = 40;
constexpr double kLeft = 80, kTop = 50, kRight = 150, kBottom = 60;
constexpr double kDoubtfulLegend = 60;
}  // namespace

void LayOutGrid(ShedRun& run) {
  const double cells = std::max(run.header.xCount, run.header.yCount);
  run.cell = std::min(kLargestCell, kMapSide / cells);
  run.left = kLeft;
  run.top = kTop;
  // The legend of grids outside the map or draining into themselves needs a wider margin.
  run.width = kLeft + run.cell * run.header.xCount + kRight + (run.ndoubtful > 0 ? kDoubtfulLegend : 0);
  run.height = kTop + run.cell * run.header.yCount + kBottom;
}

}  // namespace shed
