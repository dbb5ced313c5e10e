// make_MOLA_bsn: from the subbasin table data\GeoData.txt to the watershed table
// basin\new_GeoData.txt and its companion files.
#include "platform/stop.h"
#include "bsn_stages.h"

static void Run() {
  bsn::BasinRun run;
  bsn::OpenDebugLog(run);
  bsn::ReadSubbasinTable(run);
  bsn::OutletDialogue(run);
  bsn::MarkInBasin(run);
  bsn::WriteInBasinSubset(run);
  bsn::CombineLandClasses(run);
  bsn::AdjustImperviousAndWetland(run);
  bsn::BuildGridNetwork(run);
  bsn::WriteWatershedTable(run);
  bsn::WriteTemplates(run);
}

int main() { return plat::RunMain(Run); }
