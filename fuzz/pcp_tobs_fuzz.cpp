// MOLA_QX_T on a fuzzed data\Tobs.txt, with the basin\localGeoData.txt that
// make_MOLA_bsn writes for the small test basin and an empty tempr\ folder. The tables may take
// 64 MB; a larger demand ends the run as memory running out would.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "pcp_stages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string subbasins =
      fz::ReadFileOrDie(FIXTURES_DIR "/bsn_golden_expected/basin/localGeoData.txt");
  fz::ResetWorkFolder({"data", "basin", "tempr"});
  fz::WriteWorkFile("data/Tobs.txt", fz::AsText(data, size));
  fz::WriteWorkFile("basin/localGeoData.txt", subbasins);
  fz::RunConverter("", [] {
    pcp::PcpRun run;
    run.kind = pcp::TableKind::Temperature;
    run.creation_date = "2001-01-01  00:00";
    run.memory.limit = std::size_t{64} << 20;
    pcp::Convert(run);
  });
  return 0;
}
