// The stages of a make_MOLA_bsn run, in the order Convert calls them. Each lives in the source
// file named beside it.
#pragma once

#include "basin_run.h"
#include "platform/error.h"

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
// templates.cpp: basin\qxo_spec.new and basin\new.pdl; then the debug log is closed and the
// run says "Normal ending".
void WriteTemplates(BasinRun& run);
void FinishRun(BasinRun& run);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr plat::StopTexts kStopTexts{
    {"Program aborted in bsn: read error", "Program aborted in bsn: cannot open input",
     "Program aborted in bsn: cannot create output", "Program aborted in bsn: write error",
     "Program aborted in bsn: unusable input", "Program aborted in bsn: table full",
     "Program aborted in bsn: no usable reply", "Program aborted in bsn: out of memory",
     "Program aborted in bsn: usage", "Program aborted in bsn: unexpected failure"},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 1}};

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
  FinishRun(run);
}

}  // namespace bsn
