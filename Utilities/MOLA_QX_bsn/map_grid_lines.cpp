#include "map_grid_lines.h"

#include "platform/edit.h"

namespace bsn {

bool ProjectionIsLatLong(const BasinRun& run) { return run.PROJECTION.view() == std::string_view("LatLong   "); }

void WriteTextFieldLine(plat::OutFile& out, std::string_view keyword, const FixedText<10>& value) {
  out.buffer().append(keyword);
  plat::EditA(out.buffer(), value.view(), 10);
  out.EndLine();
}

void WriteGridGeometryLines(plat::OutFile& out, const BasinRun& run) {
  const int origin_decimals = ProjectionIsLatLong(run) ? 5 : 3;
  std::string& b = out.buffer();
  b.append(":xOrigin            ");
  plat::EditF(b, run.XORIGIN, 12, origin_decimals);
  out.EndLine();
  b.append(":yOrigin            ");
  plat::EditF(b, run.YORIGIN, 12, origin_decimals);
  out.EndLine();
  out.Line("#");
  b.append(":xCount             ");
  plat::EditI(b, run.XCOUNT, 12);
  out.EndLine();
  b.append(":yCount             ");
  plat::EditI(b, run.YCOUNT, 12);
  out.EndLine();
  b.append(":xDelta             ");
  plat::EditF(b, run.XDELTA, 12, 5);
  out.EndLine();
  b.append(":yDelta             ");
  plat::EditF(b, run.YDELTA, 12, 5);
  out.EndLine();
}

}  // namespace bsn
