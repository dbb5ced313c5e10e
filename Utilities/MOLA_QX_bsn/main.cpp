// make_MOLA_bsn: from the subbasin table data\GeoData.txt to the watershed table
// basin\new_GeoData.txt and its companion files.
#include "bsn_stages.h"
#include "platform/run.h"

int main() {
  return plat::RunMain(
      [] {
        bsn::BasinRun run;
        bsn::Convert(run);
      },
      bsn::kStopTexts);
}
