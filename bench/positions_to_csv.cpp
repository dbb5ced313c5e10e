// The positions of a layer read through the library, as make_MOLA_bsn --positions reads them
// (transformed into degrees on WGS84), written as CSV lines "X,Y,SUBID": the counterpart of
// ogr2ogr -f CSV -t_srs EPSG:4326 -lco GEOMETRY=AS_XY in bench/positions_scale.sh.
//   positions_to_csv LAYER OUT.csv [SUBID_FIELD]
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>

#include "gis/positions.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: positions_to_csv LAYER OUT.csv [SUBID_FIELD]\n");
    return 2;
  }
  try {
    const mola::gis::Positions p = mola::gis::ReadPositions(
        mola::gis::ParseLayerSource(argv[1]), {argc > 3 ? argv[3] : "", ""}, mola::gis::MapSystem::Degrees());
    std::string out = "X,Y,SUBID\n";
    char text[32];
    for (const mola::gis::Position& q : p.positions) {
      out.append(text, std::to_chars(text, text + sizeof text, q.x).ptr);
      out += ',';
      out.append(text, std::to_chars(text, text + sizeof text, q.y).ptr);
      out += ',';
      out.append(text, std::to_chars(text, text + sizeof text, q.subid).ptr);
      out += '\n';
    }
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
