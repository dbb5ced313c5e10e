// make_MOLA_bsn on a fuzzed basin\class_combine.csv and basin\milk.map, with data\GeoData.txt
// of the small test basin. The input is the class file, a line "%%", then the map file; an
// input without that line is the class file alone, with the test basin's map. Answers as in
// bsn_geodata_fuzz.cpp: "y" and "1", or a first line "?answer answer ...".
#include <cstdint>
#include <string>

#include "bsn_stages.h"
#include "fuzz_support.h"

namespace {

constexpr std::string_view kSeparator = "\n%%\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string geodata = fz::ReadFileOrDie(FIXTURES_DIR "/bsn_golden/data/GeoData.txt");
  static const std::string map = fz::ReadFileOrDie(FIXTURES_DIR "/bsn_golden/basin/milk.map");

  std::string_view input = fz::AsText(data, size);
  const std::string answers = fz::TakeAnswers(input, "y\n1\n");
  std::string_view classes = input;
  std::string_view milk = map;
  if (const std::size_t at = input.find(kSeparator); at != std::string_view::npos) {
    classes = input.substr(0, at + 1);
    milk = input.substr(at + kSeparator.size());
  }
  fz::ResetWorkFolder({"data", "basin", "debug"});
  fz::WriteWorkFile("data/GeoData.txt", geodata);
  fz::WriteWorkFile("basin/class_combine.csv", classes);
  fz::WriteWorkFile("basin/milk.map", milk);
  fz::RunConverter(answers, [] {
    bsn::BasinRun run;
    bsn::Convert(run);
  });
  return 0;
}
