// The stages of a make_MOLA_bsn run, in the order Convert calls them. Each lives in the source
// file named beside it; "reads" and "writes" name the fields of the run struct (BasinRun) that
// the stage takes and leaves for the stages after it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "basin_run.h"
#include "run.h"

namespace bsn {

// The run's questions, as asked; the options --outlet and --wetland answer them.
inline constexpr std::string_view kContinueQuestion = "Continue with these subbasins? y/n ";
inline constexpr std::string_view kSubidQuestion = "enter the subid number:";
inline constexpr std::string_view kWetlandQuestion = "Enter 1 or 2";

// read_subbasin_table.cpp
//   OpenDebugLog: writes debug (debug\make_MOLA_bsn.txt, open until FinishRun).
//   ReadSubbasinTable: reads columns and data\GeoData.txt, whose header it maps with
//   MapColumns and CheckColumns (subbasin_columns.cpp); writes nlines, ncol, islc1, nslc,
//   COLNAME, the subbasin tables (SUBID ... RIVLEN, SLC; every per-row table sized), OUTLET_N,
//   noutlets.
void OpenDebugLog(BasinRun& run);
void ReadSubbasinTable(BasinRun& run);
// subbasin_positions.cpp (with --positions; without it they do nothing)
//   ReadSubbasinPositions: reads positions, position_fields, basin\milk.map's header (through
//   ReadMapHeader: the grid's system), the layer and SUBID; writes layer, position_of,
//   table_long, table_lat and LONG, LAT (ELV with --elevation-field) of every row the layer
//   has. Warns of features whose subid no row holds and of subids that two features hold.
//   CheckSubbasinPositions (after MarkInBasin): reads INBASIN, position_of, layer; stops on an
//   in-basin subbasin that the layer lacks (or whose elevation it lacks); warns of in-basin
//   subbasins whose table position lies in another map cell.
void ReadSubbasinPositions(BasinRun& run);
void CheckSubbasinPositions(BasinRun& run);
// outlets.cpp
//   OutletDialogue: asks on the console; reads SUBID, MAINDOWN, noutlets; writes OUTLETID,
//   noutlets, OUTLET_N, MAINDOWN (9999 for replaced outlets, -9999 for the chosen one).
//   MarkInBasin: reads OUTLET_N, noutlets, SUBID, MAINDOWN; writes INBASIN, naa, ngrids.
void OutletDialogue(BasinRun& run);
void MarkInBasin(BasinRun& run);
// in_basin_subset.cpp
//   WriteInBasinSubset: reads INBASIN and the subbasin tables; writes basin\inBasin.xyz and
//   basin\localGeoData.txt; reads change_receiving_sws.txt; writes SWS, SWS_NEXT, nchanges and
//   rows 1..naa of the subbasin tables (the in-basin rows as read back, receiving subids
//   changed).
void WriteInBasinSubset(BasinRun& run);
// combine_classes.cpp
//   CombineLandClasses: reads basin\class_combine.csv, SLC, nslc, ngrids; writes
//   CLASS_COMBINE_VERSION, classes_found, classcount, CLASSNAME, CLASS_READ, CLASS_COMB.
void CombineLandClasses(BasinRun& run);
// impervious_wetland.cpp
//   AdjustImperviousAndWetland: asks on the console; reads and writes CLASS_COMB, CLASSNAME,
//   classcount (one more); writes SPLIT_TYPE, split.
void AdjustImperviousAndWetland(BasinRun& run);
// grid_network.cpp
//   BuildGridNetwork: reads basin\milk.map and the subbasin tables; writes the map header
//   (PROJECTION ... NPRINT, AL), NEXT, XXX, YYY, DRAREA, BANKFULL, CHA_SLOPE, FRAC, IAK, ICHNL,
//   IREACH, and junk (basin\junk_GeoData.txt, open until WriteWatershedTable).
//   SlopeRow: the row whose elevation and river length the channel slope of grid n takes.
//   ReadMapHeader: reads basin\milk.map; writes the map header and map_read.
//   CellOf: the column (row) of a longitude (latitude) on the map grid, truncated toward zero.
void BuildGridNetwork(BasinRun& run);
void ReadMapHeader(BasinRun& run);
int32_t CellOf(float coordinate, float origin, float delta);
int32_t SlopeRow(const BasinRun& run, int32_t n);
// watershed_table.cpp
//   WriteWatershedTable: reads the grid tables, the map header, CLASSNAME, CLASS_COMB; writes
//   basin\new_GeoData.txt; closes junk.
void WriteWatershedTable(BasinRun& run);
// templates.cpp
//   WriteTemplates: reads classcount and the map header; writes basin\qxo_spec.new,
//   basin\new.pdl and ZONE ("00").
//   FinishRun: closes debug, then says "Normal ending".
void WriteTemplates(BasinRun& run);
void FinishRun(BasinRun& run);

// basin_checks.cpp: "Warning: " lines about a table, a class mapping or a map grid that describe
// a basin that cannot be right (a strict run stops at the first); each reads what its stage
// leaves and writes nothing.
//   CheckSubbasinTable (after ReadSubbasinTable): reads SUBID, MAINDOWN as read: repeated
//   subids; receiving subids that stand above their row, that are the row's own; loops; writes
//   drains_outside, the rows whose receiving subid no row holds.
//   CheckReceiversOutside (after OutletDialogue): reads drains_outside, MAINDOWN: receiving
//   subids that no row holds, but for the outlet the user chose (a basin cut out of a larger
//   model drains into it).
//   CheckInBasin (after MarkInBasin): reads OUTLET_N, noutlets, INBASIN and the subbasin
//   tables: subbasins that drain to an outlet but are not in the basin; in-basin areas,
//   coordinates, elevations and land-class fraction sums.
//   CheckDroppedClasses (called by CombineLandClasses, with the old classes it combined):
//   reads SLC, naa, nslc, COLNAME: old classes with a share in some grid that are combined
//   into no new class.
//   CheckClassRoles (after CombineLandClasses): reads classcount, CLASSNAME, roles: new
//   classes named like an impervious class or a wetland that are not the class of that role.
//   CheckGridNetwork (after BuildGridNetwork): reads naa, XXX, YYY, XCOUNT, YCOUNT, NEXT,
//   RIVLEN, CHA_SLOPE, SUBID: grids outside the map grid; channel slopes over two zero river
//   lengths; grids that share a cell of the map grid.
void CheckSubbasinTable(BasinRun& run);
void CheckReceiversOutside(BasinRun& run);
void CheckInBasin(BasinRun& run);
void CheckDroppedClasses(const BasinRun& run, const std::vector<bool>& combined);
void CheckClassRoles(BasinRun& run);
void CheckGridNetwork(BasinRun& run);

// init_folder.cpp, the stages of make_MOLA_bsn --init (Init below):
//   PrepareFolders: stops unless data\GeoData.txt is there; makes basin\, debug\, raing\.
//   PositionsInDegrees: reads SUBID, LONG, LAT of rows 1..nlines, or with --positions
//   (positions, position_fields) the layer, transformed into degrees: the subbasins' places.
//   WriteSetUpFiles: reads nslc, roles_given, init_cell_size and the positions; writes
//   basin\class_combine.csv and basin\milk.map, each only where no file of that name exists.
void PrepareFolders(BasinRun& run);
std::vector<SubbasinPosition> PositionsInDegrees(const BasinRun& run);
void WriteSetUpFiles(BasinRun& run, const std::vector<SubbasinPosition>& positions);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr mola::StopTexts kStopTexts{"Program aborted in bsn"};

// The whole run: the stages above in order, the checks beside them. In a strict run
// (run.strict) every warning is a stop. After each stage that does work the run asks its stop
// check (run.stop_check) whether to end now.
inline void Convert(BasinRun& run) {
  mola::TakeWorkingFolder(run.folder, "make_MOLA_bsn");  // first: one run per working folder; its warning is no stop
  const mola::StrictWarnings strict(run.strict);
  OpenDebugLog(run);
  ReadSubbasinTable(run);
  mola::CheckStop(run.stop_check);
  CheckSubbasinTable(run);
  ReadSubbasinPositions(run);
  mola::CheckStop(run.stop_check);
  OutletDialogue(run);
  mola::CheckStop(run.stop_check);
  CheckReceiversOutside(run);
  MarkInBasin(run);
  mola::CheckStop(run.stop_check);
  CheckSubbasinPositions(run);
  CheckInBasin(run);
  WriteInBasinSubset(run);
  mola::CheckStop(run.stop_check);
  CombineLandClasses(run);
  mola::CheckStop(run.stop_check);
  CheckClassRoles(run);
  AdjustImperviousAndWetland(run);
  mola::CheckStop(run.stop_check);
  BuildGridNetwork(run);
  mola::CheckStop(run.stop_check);
  CheckGridNetwork(run);
  WriteWatershedTable(run);
  mola::CheckStop(run.stop_check);
  WriteTemplates(run);
  mola::CheckStop(run.stop_check);
  FinishRun(run);
  run.folder.Release();  // every file is closed: the folder is free for the next run
}

// make_MOLA_bsn --init: the working folder made ready for a first run from its subbasin table,
// then the end.
inline void Init(BasinRun& run) {
  mola::TakeWorkingFolder(run.folder, "make_MOLA_bsn");
  const mola::StrictWarnings strict(run.strict);
  PrepareFolders(run);
  mola::CheckStop(run.stop_check);
  ReadSubbasinTable(run);
  mola::CheckStop(run.stop_check);
  WriteSetUpFiles(run, PositionsInDegrees(run));
  mola::CheckStop(run.stop_check);
  run.folder.Release();
}

}  // namespace bsn
