// Header lines that describe the map grid, written alike into basin\new_GeoData.txt and
// basin\new.pdl.
#pragma once

#include <string_view>

#include "basin_run.h"
#include "formats/watershed_table.h"

namespace bsn {

// The run's map grid, as the header lines describe it.
mola::WatershedMap MapGridOf(const BasinRun& run);

// A keyword text followed by a fixed text field in A10, e.g. ":Projection          LatLong   ".
void WriteTextFieldLine(mola::OutFile& out, std::string_view keyword, const mola::FixedText<10>& value);

// ":xOrigin", ":yOrigin" (five decimals when the whole 10-character PROJECTION field is
// "LatLong" and blanks, else three), "#", ":xCount", ":yCount", ":xDelta", ":yDelta".
void WriteGridGeometryLines(mola::OutFile& out, const BasinRun& run);

}  // namespace bsn
