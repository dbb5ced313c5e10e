// draw_shed on a fuzzed watershed table basin\new_GeoData.txt: the header through the
// library's shed reader, the grid rows, the layout and the picture. Whatever the table says,
// the run ends with a picture or a stop, and its work is bounded by the picture (the axis
// ticks) and by the rows the table holds (not by the counts its header claims).
#include <cstdint>
#include <string>

#include "draw_stages.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fz::ResetWorkFolder({"basin"});
  fz::WriteWorkFile("basin/new_GeoData.txt", fz::AsText(data, size));
  fz::RunConverter("", [] {
    shed::ShedRun run;
    shed::Convert(run);
  });
  return 0;
}
