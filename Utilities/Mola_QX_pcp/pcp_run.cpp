#include "pcp_run.h"

#include <new>
#include <utility>

#include "platform/stop.h"

namespace pcp {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The platform's open errors name the file, except when a folder on the way is missing.
}  // namespace

int32_t DateYear(std::string_view date) {
  if (date.size() < 4) return kNoYear;
  int32_t y = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!IsDigit(date[i])) return kNoYear;
    y = y * 10 + (date[i] - '0');
  }
  return y;
}

int32_t DateTwoDigits(std::string_view date, std::size_t at) {
  if (date.size() < at + 2 || !IsDigit(date[at]) || !IsDigit(date[at + 1])) return -1;
  return (date[at] - '0') * 10 + (date[at + 1] - '0');
}

void ReserveTableBytes(PcpRun& run, std::size_t bytes) {
  if (bytes > run.memoryLimit - run.tableBytes) throw std::bad_alloc();
  run.tableBytes += bytes;
}

void StopWith(std::string message) { plat::Stop({std::move(message)}, kAborted); }

void StopOnDate(const PcpRun& run, int32_t row, std::string_view what) {
  StopWith(std::string(run.fln(kPobsSlot).trimmed()) + " line " + std::to_string(run.rowLine(row)) + ": the date \"" +
           std::string(run.date(row).trimmed()) + "\" " + std::string(what));
}

void OpenInput(plat::FreeReader& in, std::string_view name, plat::OpenMode mode) {
  std::string error;
  if (!in.Open(name, mode, error)) StopWith(std::move(error));
}

void OpenOutput(plat::OutFile& out, std::string_view name) {
  std::string error;
  if (!out.Open(name, error)) StopWith(std::move(error));
}

}  // namespace pcp
