// A build without GDAL: only plain positions tables are read (positions.cpp refuses GIS layers
// before it comes here).
#include "base/error.h"
#include "gis/layer_reader.h"

namespace mola::gis {

bool GisLayersBuiltIn() { return false; }

namespace detail {

Positions ReadLayerPositions(const LayerSource& source, const PositionFields&, const MapSystem&) {
  throw Error(Fault::Input, source.shown, 0, NotBuiltInMessage(source.shown));
}

std::vector<std::string> LayerFieldsHoldingSubids(const LayerSource&, const std::vector<int32_t>&, std::string_view) {
  return {};
}

Outlines ReadLayerOutlines(const LayerSource& source, std::string_view, const MapSystem&) {
  throw Error(Fault::Input, source.shown, 0, NotBuiltInMessage(source.shown));
}

}  // namespace detail

}  // namespace mola::gis
