#include "map_grid_lines.h"

#include "text/edit.h"

namespace bsn {

bool ProjectionIsLatLong(const BasinRun& run) { return run.PROJECTION.view() == std::string_view("LatLong   "); }

void WriteTextFieldLine(mola::OutFile& out, std::string_view keyword, const mola::FixedText<10>& value) {
  out.buffer().append(keyword);
  mola::EditA(out.buffer(), value.view(), 10);
  out.EndLine();
}

void WriteGridGeometryLines(mola::OutFile& out, const BasinRun& run) {
  const int origin_decimals = ProjectionIsLatLong(run) ? 5 : 3;
  std::string& b = out.buffer();
  b.append(":xOrigin            ");
  mola::EditF(b, run.XORIGIN, 12, origin_decimals);
  out.EndLine();
  b.append(":yOrigin            ");
  mola::EditF(b, run.YORIGIN, 12, origin_decimals);
  out.EndLine();
  out.Line("#");
  b.append(":xCount             ");
  mola::EditI(b, run.XCOUNT, 12);
  out.EndLine();
  b.append(":yCount             ");
  mola::EditI(b, run.YCOUNT, 12);
  out.EndLine();
  b.append(":xDelta             ");
  mola::EditF(b, run.XDELTA, 12, 5);
  out.EndLine();
  b.append(":yDelta             ");
  mola::EditF(b, run.YDELTA, 12, 5);
  out.EndLine();
}

}  // namespace bsn
