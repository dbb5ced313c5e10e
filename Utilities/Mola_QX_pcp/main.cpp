// MOLA_QX_P: from the daily precipitation table data\Pobs.txt to one tb0 rain-gauge file
// per year in raing\.
#include "platform/stop.h"
#include "pcp_stages.h"

static void Run() {
  pcp::PcpRun run;
  pcp::Convert(run);
}

int main() { return plat::RunMain(Run); }
