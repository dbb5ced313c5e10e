// Between the positions API (positions.cpp) and its GDAL reader (gdal_layer.cpp, built where
// GDAL is found; no_gdal_layer.cpp elsewhere). Internal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gis/positions.h"

namespace mola::gis::detail {

Positions ReadLayerPositions(const LayerSource& source, const PositionFields& fields, const MapSystem& grid);
std::vector<std::string> LayerFieldsHoldingSubids(const LayerSource& source, const std::vector<int32_t>& subids,
                                                  std::string_view except);
Outlines ReadLayerOutlines(const LayerSource& source, std::string_view subid_field, const MapSystem& grid);

// Names compared without regard to letter case.
bool SameName(std::string_view a, std::string_view b);
// A real as a subid: a whole number within the 32-bit range.
bool WholeSubid(double v, int32_t& subid);
// The shortest text that reads back the same double, for messages.
std::string Number(double v);

}  // namespace mola::gis::detail
