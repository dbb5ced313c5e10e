// Throughput of the fixed-column edit descriptors on a line of many cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/edit.h"

namespace {

// Uses a linear congruential generator seeded with 12345, so every run formats the same 1024
// values.
std::vector<float> SampleValues() {
  std::vector<float> values;
  uint32_t state = 12345;
  for (int i = 0; i < 1024; ++i) {
    state = state * 1664525u + 1013904223u;
    // state >> 8 keeps 24 bits and dividing by 2^24 gives [0, 1). Every third value then spans
    // -2500 to 7500, and the rest span -2.5 to 7.5.
    const float unit = static_cast<float>(state >> 8) / 16777216.0f;
    values.push_back((unit - 0.25f) * (i % 3 == 0 ? 10000.0f : 10.0f));
  }
  return values;
}

void BM_EditF(benchmark::State& state) {
  const std::vector<float> values = SampleValues();
  const int w = static_cast<int>(state.range(0));
  const int d = static_cast<int>(state.range(1));
  std::string line;
  // One width per value is reserved so that growing the string stays out of the timed loop.
  line.reserve(values.size() * static_cast<std::size_t>(w));
  for (auto _ : state) {
    // clear keeps the capacity, so each iteration reuses the same storage.
    line.clear();
    for (float v : values) mola::EditF(line, v, w, d);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
// The arguments are width and decimals: 12 with 5 decimals, 12 with 3, and 10 with none.
BENCHMARK(BM_EditF)->Args({12, 5})->Args({12, 3})->Args({10, 0});

void BM_EditI(benchmark::State& state) {
  std::string line;
  line.reserve(1024 * 12);
  for (auto _ : state) {
    line.clear();
    // The values run from -2,098,688 to 2,094,589 in steps of 4099.
    for (int32_t i = -512; i < 512; ++i) mola::EditI(line, i * 4099, 12);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_EditI);

void BM_EditA(benchmark::State& state) {
  const std::string text = "subbasin_name";
  std::string line;
  line.reserve(1024 * 16);
  for (auto _ : state) {
    line.clear();
    // The width cycles from 10 to 17, so the 13-character text is sometimes wider than its field,
    // sometimes equal and sometimes narrower.
    for (int i = 0; i < 1024; ++i) mola::EditA(line, text, 10 + (i & 7));
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_EditA);

}  // namespace

BENCHMARK_MAIN();
