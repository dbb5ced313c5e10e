// MOLA_QX_P: from the daily precipitation table data\Pobs.txt to one tb0 rain-gauge file
// per year in raing\.
#include "pcp_stages.h"
#include "platform/run.h"

int main() {
  return plat::RunMain(
      [] {
        pcp::PcpRun run;
        pcp::Convert(run);
      },
      pcp::kStopTexts);
}
