// MOLA_QX_P: from the daily precipitation table data\Pobs.txt to one tb0 rain-gauge file
// per year in raing\.
#include "platform/stop.h"

static void Run() {}

int main() { return plat::RunMain(Run); }
