// Header lines that describe the map grid, written alike into basin\new_GeoData.txt and
// basin\new.pdl.
#pragma once

#include <string_view>

#include "basin_run.h"

namespace bsn {

// True when the whole 10-character PROJECTION field is "LatLong" and blanks (exact case).
bool ProjectionIsLatLong(const BasinRun& run);

// A keyword text followed by a fixed text field in A10, e.g. ":Projection          LatLong   ".
void WriteTextFieldLine(mola::OutFile& out, std::string_view keyword, const mola::FixedText<10>& value);

// ":xOrigin", ":yOrigin" (five decimals for LatLong, else three), "#", ":xCount", ":yCount",
// ":xDelta", ":yDelta".
void WriteGridGeometryLines(mola::OutFile& out, const BasinRun& run);

}  // namespace bsn
