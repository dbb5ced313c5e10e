// Subbasin positions (and mean elevations) from a layer of the subbasins, in the map grid's
// coordinate system: a GIS vector layer read through GDAL/OGR and transformed with PROJ from
// the layer's coordinate system into the grid's, or a plain positions table whose coordinates
// are already in the grid's system. The outlines of a polygon layer, transformed alike, for
// pictures. Failures are Errors naming the file, the feature and what to do; nothing here
// prints. The GDAL part is built where GDAL is found (GisLayersBuiltIn); the plain table is
// read on every platform with the free-form reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mola::gis {

// True when this build reads GIS layers through GDAL; otherwise only plain positions tables.
bool GisLayersBuiltIn();

// What --positions and --subbasins name: FILE or FILE:LAYER, a file named as the shell names it.
struct LayerSource {
  std::filesystem::path file;
  std::string layer;  // empty: the file's only layer
  std::string shown;  // the file as messages name it
};
// FILE[:LAYER]: the whole argument when it names an existing file, else split at its last
// colon when the part before it names one (a drive's colon, "C:", never splits).
LayerSource ParseLayerSource(std::string_view argument);

// The coordinate system of the map grid as basin\milk.map states it: :Projection (LATLONG or
// UTM, any letter case), :Ellipsoid (WGS84, NAD83, NAD27, WGS72, GRS80) and :Zone (1 to 60,
// for UTM). A UTM grid is in the northern hemisphere unless every point it receives lies
// south of the equator.
struct MapSystem {
  std::string projection, ellipsoid, zone;
  std::string source = "basin\\milk.map";  // where the three values come from, for messages
  // Degrees of longitude and latitude on WGS84.
  static MapSystem Degrees() { return {"LATLONG", "WGS84", "", "degrees on WGS84"}; }
};

// The fields that give a feature its subid and, when named, its mean elevation.
struct PositionFields {
  std::string subid;      // empty: the field named subid in any letter case
  std::string elevation;  // empty: no elevation
};

// One feature (a point, or a point inside a polygon) or one line of a plain table.
struct Position {
  int32_t subid = 0;
  double x = 0, y = 0;    // in the map grid's system (x: easting or longitude, y: northing or latitude)
  double elevation = 0;   // when the fields name an elevation
  int64_t feature = 0;    // the feature's id (FID), or the line of a plain table
};

struct Positions {
  std::string file;         // as messages name it
  std::string layer;        // the layer read ("" for a plain table)
  bool plain_table = false; // a plain positions table, not a GIS layer
  std::string item;         // "feature" or "line": what Position::feature counts
  std::string subid_field;  // as the layer names it
  std::string elevation_field;
  std::string from_system;  // the layer's coordinate system, described ("" for a plain table)
  std::string to_system;    // the map grid's, described ("" for a plain table)
  std::vector<Position> positions;  // in the order of the layer
  // "feature 12 of layer L in F" / "line 7 of F": where a position comes from, for messages.
  std::string Where(const Position& p) const;
};

// Reads the positions of `source`: a plain table when its first line names the subid, x and y
// columns (blank-, tab- or comma-separated, names in any letter case: the subid column is
// fields.subid or "subid", the elevation column fields.elevation), coordinates taken as they
// stand; otherwise a GIS vector layer, each feature's point transformed from the layer's
// coordinate system into `grid`'s. A point feature gives its point; a polygon feature its
// centroid when that lies inside it, else a point on its surface. The subid field must hold
// whole numbers (integers, or reals without a fraction); an empty layer, a layer of lines, a
// layer without a coordinate system or a grid system that cannot be stated stop.
Positions ReadPositions(const LayerSource& source, const PositionFields& fields, const MapSystem& grid);

// The positions of `subids` in `positions`, in their order: index into positions.positions,
// or -1 where none has the subid (the first feature of a subid wins).
std::vector<int64_t> PositionsOf(const Positions& positions, const std::vector<int32_t>& subids);

// The fields of the layer (or columns of the plain table) other than `except` that hold every
// one of `subids` as a whole number: what a user may name instead with --subid-field.
std::vector<std::string> FieldsHoldingSubids(const LayerSource& source, const std::vector<int32_t>& subids,
                                             std::string_view except);

// The outlines of a polygon layer in the map grid's system: one entry per feature, its rings
// (outer and inner, of every part) as closed lists of points.
struct Outline {
  int32_t subid = 0;
  int64_t feature = 0;
  std::vector<std::vector<double>> rings;  // x0, y0, x1, y1, ... of each ring
};
struct Outlines {
  std::string file, layer, subid_field;
  std::vector<Outline> outlines;
};
Outlines ReadOutlines(const LayerSource& source, std::string_view subid_field, const MapSystem& grid);

// "GIS layers ... were not built in": the message of a build without GDAL, naming the file.
std::string NotBuiltInMessage(std::string_view file);

}  // namespace mola::gis
