// The stages of a draw_shed run, in the order Convert calls them; "reads" and "writes" name
// the fields of the run struct (ShedRun).
#pragma once

#include "platform/error.h"
#include "shed_run.h"

namespace shed {

// read_watershed_table.cpp
//   ReadWatershedTable: reads input (or basin\new_GeoData.txt), color, color_class; writes
//   table_name, header (through ParseShedParam), is_lat_long, ngrids, naa, next, row, col,
//   value, value_min, value_max, doubtful, ndoubtful. Stops on a file that is not a watershed
//   table, a header keyword missing or a NEXT outside the grid list; warns of grids outside
//   the map (placed in its nearest cell) and grids draining into themselves.
void ReadWatershedTable(ShedRun& run);
// lay_out_grid.cpp
//   LayOutGrid: reads header, ndoubtful; writes cell, left, top, width, height.
void LayOutGrid(ShedRun& run);
// write_svg.cpp
//   WriteSvg: reads everything above; writes output (or the table's name + .svg beside it).
void WriteSvg(ShedRun& run);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr plat::StopTexts kStopTexts{"Program aborted in draw_shed"};

// The whole run: the stages above in order.
inline void Convert(ShedRun& run) {
  ReadWatershedTable(run);
  LayOutGrid(run);
  WriteSvg(run);
}

}  // namespace shed
