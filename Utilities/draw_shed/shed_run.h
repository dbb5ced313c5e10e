// The tables of one draw_shed run: the watershed table as read through the library, and the
// picture's layout. Each stage is a free function over this struct.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "EF_Module.h"
#include "gis/positions.h"

namespace shed {

// What colours the cells.
enum class Attribute { Elevation, Area, Slope, Class };

struct ShedRun {
  // Settings from the command line.
  std::filesystem::path input;   // the table as the shell named it; empty: basin\new_GeoData.txt
  std::filesystem::path output;  // the picture; empty: beside the table, the table's name + .svg
  bool to_standard_output = false;  // -o -: the picture goes to standard output
  Attribute color = Attribute::Elevation;
  int32_t color_class = 0;  // the class of Attribute::Class, 1..classcount
  bool labels = false;      // --labels: each cell shows its subid (or grid number)
  std::string subbasins;    // --subbasins FILE[:LAYER]: a polygon layer whose outlines are drawn ("": none)
  std::string subid_field;  // --subid-field ("": the field subid in any letter case)

  // The table: its header through the library, then one entry per grid row (index n - 1).
  std::string table_name;  // the table as messages and the title name it
  mola::ShedParam header;
  bool is_lat_long = false;
  int32_t ngrids = 0;  // :TotalNumOfGrids, the rows of the table; the last is the outlet grid
  int32_t naa = 0;     // :numGridsInBasin
  std::vector<int32_t> next, row, col;
  std::vector<float> value;  // the colouring attribute of each grid
  std::vector<float> area;   // gridarea of each grid: matches it to its line of the subbasin list
  // Grids the table places outside the map (drawn in the nearest cell of the map) or has
  // draining into themselves: drawn with an outline of their own.
  std::vector<bool> doubtful;
  int32_t ndoubtful = 0;
  float value_min = 0, value_max = 0;  // over the in-basin grids 1..naa (the outlet row is zeros)

  // The subbasin of each grid 1..naa (0: not known), from the subbasin list make_MOLA_bsn wrote
  // beside the table (basin\localGeoData.txt, one line per grid, in grid order), when it
  // matches the table.
  std::vector<int32_t> subid;
  std::string subbasin_list;  // the list read, or ""

  // Cells of the map that hold more than one grid: the grids of each, in grid order.
  std::vector<std::vector<int32_t>> shared;
  // The subbasins' outlines in the map grid's system (--subbasins).
  mola::gis::Outlines outlines;

  // The layout, in picture units (pixels): the map grid's cells of `cell` units, the map's
  // upper left corner at (left, top) and the picture's size; the title's lines, which wrap to
  // the picture's width.
  double cell = 0, left = 0, top = 0, width = 0, height = 0;
  std::vector<std::string> title;
};

}  // namespace shed
