// make_MOLA_bsn: from the subbasin table data\GeoData.txt to the watershed table
// basin\new_GeoData.txt and its companion files.
#include "basin_run.h"
#include "platform/stop.h"

static void Run() {
  bsn::BasinRun run;
}

int main() { return plat::RunMain(Run); }
