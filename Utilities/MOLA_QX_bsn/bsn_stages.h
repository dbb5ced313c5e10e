// The stages of a make_MOLA_bsn run, in the order Convert calls them. Each lives in the source
// file named beside it.
#pragma once

#include "basin_run.h"

namespace bsn {

// read_subbasin_table.cpp: debug log, data\GeoData.txt into the subbasin table, outlets noted.
void OpenDebugLog(BasinRun& run);
void ReadSubbasinTable(BasinRun& run);
// outlets.cpp: the outlet dialogue and the marking of the in-basin rows.
void OutletDialogue(BasinRun& run);
void MarkInBasin(BasinRun& run);
// in_basin_subset.cpp: basin\inBasin.xyz, basin\localGeoData.txt, the receiving-subbasin
// change and the read-back that leaves rows 1..naa as the in-basin subset.
void WriteInBasinSubset(BasinRun& run);
// combine_classes.cpp: basin\class_combine.csv merges the old classes into the new ones.
void CombineLandClasses(BasinRun& run);
// impervious_wetland.cpp: impervious share to class 1, wetland option, coupled wetland.
void AdjustImperviousAndWetland(BasinRun& run);
// grid_network.cpp: basin\milk.map header, downstream grids, drainage areas, slopes.
void BuildGridNetwork(BasinRun& run);
// watershed_table.cpp: basin\new_GeoData.txt.
void WriteWatershedTable(BasinRun& run);
// templates.cpp: basin\qxo_spec.new and basin\new.pdl, then "Normal ending".
void WriteTemplates(BasinRun& run);

// The whole run: the stages above in order.
inline void Convert(BasinRun& run) {
  OpenDebugLog(run);
  ReadSubbasinTable(run);
  OutletDialogue(run);
  MarkInBasin(run);
  WriteInBasinSubset(run);
  CombineLandClasses(run);
  AdjustImperviousAndWetland(run);
  BuildGridNetwork(run);
  WriteWatershedTable(run);
  WriteTemplates(run);
}

}  // namespace bsn
