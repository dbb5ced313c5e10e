// make_MOLA_bsn: from the subbasin table data\GeoData.txt to the watershed table
// basin\new_GeoData.txt and its companion files.
#include "platform/stop.h"
#include "bsn_stages.h"

static void Run() {
  bsn::BasinRun run;
  bsn::Convert(run);
}

int main() { return plat::RunMain(Run); }
