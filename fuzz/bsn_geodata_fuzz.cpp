// make_MOLA_bsn on a fuzzed data\GeoData.txt; class_combine.csv and milk.map are those of
// the small test basin. The answers to the outlet and wetland questions are "y" and "1", or
// those of a first input line "?answer answer ..." (see fuzz_support.h). Each input is run
// twice, its columns found exactly and by name (--columns by-name).
#include <cstdint>
#include <string>

#include "bsn_stages.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string classes = fz::ReadFileOrDie(FIXTURES_DIR "/bsn_golden/basin/class_combine.csv");
  static const std::string map = fz::ReadFileOrDie(FIXTURES_DIR "/bsn_golden/basin/milk.map");

  std::string_view input = fz::AsText(data, size);
  const std::string answers = fz::TakeAnswers(input, "y\n1\n");
  for (const bsn::ColumnReading reading : {bsn::ColumnReading::Exact, bsn::ColumnReading::ByName}) {
    fz::ResetWorkFolder({"data", "basin", "debug"});
    fz::WriteWorkFile("data/GeoData.txt", input);
    fz::WriteWorkFile("basin/class_combine.csv", classes);
    fz::WriteWorkFile("basin/milk.map", map);
    fz::RunConverter(answers, [reading] {
      bsn::BasinRun run;
      run.columns = reading;
      bsn::Convert(run);
    });
  }
  return 0;
}
