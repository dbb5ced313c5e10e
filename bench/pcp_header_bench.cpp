// MOLA_QX_P on a continental header: data\Pobs.txt names 100,000 columns in a header line of
// about 1.1 MB (ten-character names), over three day rows; basin\localGeoData.txt lists 1,000
// subbasins, 500 of them named by columns spread over the header. Timed: reading the header
// (ReadPobsHeader, ReadPobsNames), the subbasin list, and matching the names (MatchColumns),
// which is all that happens before the day rows are read.
//
//   build/bench/bench/pcp_header_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "bench_folder.h"
#include "pcp_stages.h"
#include "text/console.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kColumns = 100000;
constexpr int32_t kSubbasins = 1000;
constexpr int32_t kGauges = 500;

std::string Name(int32_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "SB%08d", static_cast<int>(i));
  return b;
}

// The working folder's files.
void Fill(const fs::path& f) {
  fs::create_directories(f / "data");
  fs::create_directories(f / "basin");
  std::string header = "DATE";
  std::string row;
  for (int32_t i = 1; i <= kColumns; ++i) {
    header += '\t' + Name(i);
    row += "\t0.5";
  }
  std::FILE* pobs = std::fopen((f / "data" / "Pobs.txt").c_str(), "wb");
  std::fprintf(pobs, "%s\n1990-01-01%s\n1990-01-02%s\n1990-01-03%s\n", header.c_str(), row.c_str(), row.c_str(),
               row.c_str());
  std::fclose(pobs);
  std::FILE* list = std::fopen((f / "basin" / "localGeoData.txt").c_str(), "wb");
  for (int32_t k = 0; k < kSubbasins; ++k) {
    const std::string name = k < kGauges ? Name(1 + k * (kColumns / kGauges)) : "NO" + std::to_string(k);
    std::fprintf(list, "%s -9999 2500000. %.5f %.5f\n", name.c_str(), -110.0 + 0.01 * k, 49.0 + 0.005 * k);
  }
  std::fclose(list);
}

const fs::path& Folder() { return bench::GeneratedFolder("mola-pcp-header-bench", Fill); }

void BM_ReadAndMatchHeader(benchmark::State& state) {
  Folder();
  std::ostringstream out;
  mola::RedirectConsole(nullptr, &out);
  int64_t bytes = 0;
  for (auto _ : state) {
    auto run = std::make_unique<pcp::PcpRun>();
    pcp::ReadPobsHeader(*run);
    pcp::ReadPobsNames(*run);
    pcp::ReadSubbasinList(*run);
    pcp::MatchColumns(*run);
    if (run->list_stop.held() || run->ngauges != kGauges) state.SkipWithError("the names did not match as expected");
    bytes = static_cast<int64_t>(run->line.size());
    state.PauseTiming();
    out.str("");
    run.reset();
    state.ResumeTiming();
  }
  mola::RedirectConsole(nullptr, nullptr);
  state.counters["header_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["columns"] = kColumns;
}
BENCHMARK(BM_ReadAndMatchHeader)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
