// The subbasins' positions (--positions) from an arbitrary file: a plain positions table read
// with the free-form reader, or, in a build with GDAL, whatever GDAL makes of it as a GIS layer
// (the fuzz build has no GDAL: it fuzzes the plain table). Whatever the file holds, reading
// ends with positions or an Error, and the search for a field of subids (the remedy a stop
// suggests) ends too. The first byte picks the file's extension and the fields asked for.
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "gis/positions.h"
#include "system/native_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"positions.txt", "positions.csv", "layer.geojson", "layer.gpkg"};
  const uint8_t pick = data[0];
  fz::ResetWorkFolder({});
  const std::string name = kNames[pick & 3];
  fz::WriteWorkFile(name, fz::AsText(data + 1, size - 1));
  const mola::gis::LayerSource source = mola::gis::ParseLayerSource(mola::PathText(fz::WorkFolder() / name));
  const mola::gis::PositionFields fields{(pick & 4) ? "ID" : "", (pick & 8) ? "elev" : ""};
  try {
    const mola::gis::Positions p = mola::gis::ReadPositions(source, fields, mola::gis::MapSystem::Degrees());
    (void)mola::gis::PositionsOf(p, {1, 2, 3});
  } catch (const std::exception&) {
  }
  try {
    (void)mola::gis::FieldsHoldingSubids(source, {1, 2, 3}, "subid");
  } catch (const std::exception&) {
  }
  return 0;
}
