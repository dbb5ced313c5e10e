// make_MOLA_bsn from the start to the in-basin subset on a generated data\GeoData.txt of
// 130,000 subbasins and 60 columns (12 named, 48 land classes): reading the table, the
// in-basin marking, and the whole first half (read, dialogue, marking, inBasin.xyz,
// localGeoData.txt, read-back). The marking also runs on growing tables to show that it
// takes time linear in the rows. Peak memory of the process is reported as a counter.
//
//   build/bench/bench/bsn_subset_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bsn_stages.h"
#include "subbasin_rows.h"
#include "text/console.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRows = 130000;
constexpr int32_t kClasses = 48;

void Append(std::string& s, int32_t v) {
  char b[16];
  s.append(b, std::to_chars(b, b + sizeof b, v).ptr);
}

void Append(std::string& s, float v) {
  char b[32];
  s.append(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// The network of the table: listed upstream first, each row draining into one of the 2,000
// rows below it; the last row is the outlet of nearly all of it, and one row in fifty thousand
// is another outlet.
std::vector<ts::SubbasinRow> Network(int32_t rows) {
  std::mt19937 rng(20240601);
  return ts::UpstreamFirstNetwork(rng, rows, 2000, 50000);
}

// The table of that network. Class fractions: most zero, some six-decimal values. Written in
// blocks, so that the peak memory of the process is that of the run.
void WriteGeoDataTable(std::FILE* out, int32_t rows) {
  const std::vector<ts::SubbasinRow> network = Network(rows);
  std::mt19937 rng(20240602);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::string t = "subid\tmaindown\tarea\tlongitude\tlatitude\tlakedataid\tilregion\tolregion\telev_mean\tslope_mean\t"
                  "lake_depth\trivlen";
  for (int32_t k = 1; k <= kClasses; ++k) t += "\tSLC_" + std::to_string(k);
  t += "\n";
  for (int32_t n = 1; n <= rows; ++n) {
    if (t.size() > (1u << 20)) {
      std::fwrite(t.data(), 1, t.size(), out);
      t.clear();
    }
    const ts::SubbasinRow& row = network[static_cast<std::size_t>(n - 1)];
    Append(t, row.subid);
    t += '\t';
    Append(t, row.maindown);
    t += '\t';
    Append(t, static_cast<float>(static_cast<int32_t>(unit(rng) * 5.0e7f)));
    t += '\t';
    Append(t, 10.0f + unit(rng) * 14.0f);
    t += '\t';
    Append(t, 55.0f + unit(rng) * 14.0f);
    t += "\t0\t";
    Append(t, static_cast<int32_t>(rng() % 40));
    t += '\t';
    Append(t, static_cast<int32_t>(rng() % 40));
    t += '\t';
    Append(t, unit(rng) * 1500.0f);
    t += '\t';
    Append(t, unit(rng) * 20.0f);
    t += "\t0\t";
    Append(t, unit(rng) * 30000.0f);
    for (int32_t k = 1; k <= kClasses; ++k) {
      t += '\t';
      if (rng() % 10 < 7) {
        t += '0';
      } else {
        char b[16];
        std::snprintf(b, sizeof b, "%.6f", static_cast<double>(unit(rng)));
        t += b;
      }
    }
    t += '\n';
  }
  std::fwrite(t.data(), 1, t.size(), out);
}

// The working folder's files.
void Fill(const fs::path& f) {
  fs::create_directories(f / "data");
  fs::create_directories(f / "debug");
  fs::create_directories(f / "basin");
  std::FILE* out = std::fopen((f / "data" / "GeoData.txt").c_str(), "wb");
  WriteGeoDataTable(out, kRows);
  std::fclose(out);
}

const fs::path& Folder() { return bench::GeneratedFolder("mola-bsn-bench", Fill); }

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void SetCounters(benchmark::State& state, const bsn::BasinRun& run) {
  state.counters["rows"] = run.nlines;
  state.counters["naa"] = run.naa;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(Folder() / "data" / "GeoData.txt")) / 1e6;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ReadSubbasinTable(benchmark::State& state) {
  Folder();
  std::ostringstream out;
  for (auto _ : state) {
    mola::RedirectConsole(nullptr, &out);
    auto run = std::make_unique<bsn::BasinRun>();
    bsn::OpenDebugLog(*run);
    bsn::ReadSubbasinTable(*run);
    out.str("");
    state.PauseTiming();
    SetCounters(state, *run);
    run.reset();  // one run's tables at a time
    state.ResumeTiming();
  }
  mola::RedirectConsole(nullptr, nullptr);
}
BENCHMARK(BM_ReadSubbasinTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstHalf(benchmark::State& state) {
  Folder();
  std::ostringstream out;
  for (auto _ : state) {
    std::istringstream in("y\n");
    mola::RedirectConsole(&in, &out);
    auto run = std::make_unique<bsn::BasinRun>();
    bsn::OpenDebugLog(*run);
    bsn::ReadSubbasinTable(*run);
    bsn::OutletDialogue(*run);
    bsn::MarkInBasin(*run);
    bsn::WriteInBasinSubset(*run);
    out.str("");
    state.PauseTiming();
    SetCounters(state, *run);
    run.reset();  // one run's tables at a time
    state.ResumeTiming();
  }
  mola::RedirectConsole(nullptr, nullptr);
}
BENCHMARK(BM_FirstHalf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The marking alone on the network of a table of `rows` rows.
void BM_MarkInBasin(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  bsn::BasinRun run;
  ts::FillRows(run, Network(rows));
  std::ostringstream out;
  mola::RedirectConsole(nullptr, &out);
  for (auto _ : state) {
    for (int32_t n = 1; n <= rows; ++n) run.INBASIN(n) = false;
    bsn::MarkInBasin(run);
    out.str("");
  }
  mola::RedirectConsole(nullptr, nullptr);
  state.counters["naa"] = run.naa;
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetComplexityN(rows);
}
BENCHMARK(BM_MarkInBasin)->RangeMultiplier(2)->Range(16384, 131072)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
