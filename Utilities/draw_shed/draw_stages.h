// The stages of a draw_shed run, in the order Convert calls them; "reads" and "writes" name
// the fields of the run struct (ShedRun).
#pragma once

#include <string>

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
//   table or a row its rules refuse (formats/watershed_table.h), a header keyword missing, a map axis that cannot be drawn (an origin or cell size
//   that is not finite, a cell size of zero or too small beside its origin), or a NEXT outside
//   the grid list; warns of grids outside the map (placed in its nearest cell) and grids
//   draining into themselves.
void ReadWatershedTable(ShedRun& run);
// read_subbasin_list.cpp
//   ReadSubbasinIds: reads input, naa, area and the subbasin list beside the table
//   (localGeoData.txt in the table's folder); writes subid and subbasin_list when the list
//   matches the table (a line per grid, the same areas), and warns when it does not.
void ReadSubbasinIds(ShedRun& run);
// read_subbasin_outlines.cpp
//   ReadSubbasinOutlines (with --subbasins): reads subbasins, subid_field, header (the map's
//   system; a UTM zone from the table's header or the basin\milk.map beside the table);
//   writes outlines, transformed into the map's system.
void ReadSubbasinOutlines(ShedRun& run);
// lay_out_grid.cpp
//   LayOutGrid: reads header, ndoubtful, ngrids, row, col, table_name, color; writes shared,
//   title, cell, left, top, width, height.
//   AttributeName: what colours the cells, as the title and the legend name it.
void LayOutGrid(ShedRun& run);
std::string AttributeName(const ShedRun& run);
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
  ReadSubbasinIds(run);
  ReadSubbasinOutlines(run);
  LayOutGrid(run);
  WriteSvg(run);
}

}  // namespace shed
