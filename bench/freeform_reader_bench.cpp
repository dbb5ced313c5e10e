// Throughput of the free-form reader on numeric tables: reals of a precipitation-like table
// and integers, read from a file as records of many values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "system/paths.h"
#include "text/freeform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 2000;

const fs::path& TableFile(int rows) {
  static fs::path file;
  if (!file.empty()) return file;
  file = fs::temp_directory_path() / "freeform_reader_bench.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> mm(0.0f, 60.0f);
  std::string line;
  char buf[32];
  for (int r = 0; r < rows; ++r) {
    line = "1995-03-15";
    for (int c = 0; c < kColumns; ++c) {
      int n = std::snprintf(buf, sizeof buf, "\t%.3g", static_cast<double>(mm(rng)));
      line.append(buf, static_cast<std::size_t>(n));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
  return file;
}

// The rows of the table, each value read into a float (skip = 0) or passed over with
// SkipNumbers (skip = 1), as MOLA_QX_P reads the columns it keeps and those it does not.
void BM_ReadRealTable(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool skip = state.range(1) != 0;
  const fs::path& file = TableFile(rows);
  mola::SetWorkingFolder(file.parent_path());
  const auto bytes = static_cast<int64_t>(fs::file_size(file));
  std::vector<float> row(kColumns);
  std::string date;
  for (auto _ : state) {
    mola::FreeReader r;
    if (std::optional<mola::Error> err = r.TryOpen(file.filename().string(), mola::OpenMode::MustExist)) {
      state.SkipWithError(err->message().c_str());
      break;
    }
    r.RefuseNullValues(true);
    for (int j = 0; j < rows; ++j) {
      r.BeginRecord();
      r.Get(date);
      if (skip) {
        if (r.SkipNumbers(kColumns) != mola::ReadStatus::Ok) r.StopOnError();
      } else {
        for (auto& v : row) r.Get(v);
      }
    }
    benchmark::DoNotOptimize(row.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadRealTable)->ArgNames({"rows", "skip"})->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

void BM_ParseFloat(benchmark::State& state) {
  const char* texts[] = {"0.308", "11", "-9999", "1.2345e-3", "6.08", "0"};
  float v = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const char* t : texts) {
      mola::ParseFloat(t, v);
      benchmark::DoNotOptimize(v);
      bytes += static_cast<int64_t>(std::char_traits<char>::length(t));
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ParseFloat);

}  // namespace

BENCHMARK_MAIN();
