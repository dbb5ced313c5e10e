// The stages of a draw_shed run, in the order Convert calls them; "reads" and "writes" name
// the fields of the run struct (ShedRun).
#pragma once

#include "base/error.h"
#include "shed_run.h"

namespace shed {

// write_svg.cpp
//   CheckPicture: reads input, output, to_standard_output; stops before any work when the
//   picture's place holds anything but a plain file, or is the table itself.
void CheckPicture(ShedRun& run);
// read_watershed_table.cpp
//   ReadWatershedTable: reads input (or basin\new_GeoData.txt), color, color_class; writes
//   table_name, header (through ParseShedParam), is_lat_long, ngrids, naa, next, row, col,
//   value, value_min, value_max, doubtful, ndoubtful. Stops on a file that is not a watershed
//   table, a header keyword missing, a map axis that cannot be drawn (an origin or cell size
//   that is not finite, a cell size of zero or too small beside its origin), or a NEXT outside
//   the grid list; warns of grids outside the map (placed in its nearest cell) and grids
//   draining into themselves.
void ReadWatershedTable(ShedRun& run);
// read_subbasin_outlines.cpp
//   ReadSubbasinOutlines (with --subbasins): reads subbasins, subid_field, header (the map's
//   system; a UTM zone from the table's header or the basin\milk.map beside the table);
//   writes outlines, transformed into the map's system.
void ReadSubbasinOutlines(ShedRun& run);
// lay_out_grid.cpp
//   LayOutGrid: reads header, ndoubtful; writes cell, left, top, width, height.
void LayOutGrid(ShedRun& run);
// write_svg.cpp
//   WriteSvg: reads everything above; writes output (or the table's name + .svg beside it, or
//   standard output).
void WriteSvg(ShedRun& run);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr mola::StopTexts kStopTexts{"Program aborted in draw_shed"};

// The whole run: the stages above in order.
inline void Convert(ShedRun& run) {
  CheckPicture(run);
  ReadWatershedTable(run);
  ReadSubbasinOutlines(run);
  LayOutGrid(run);
  WriteSvg(run);
}

}  // namespace shed
