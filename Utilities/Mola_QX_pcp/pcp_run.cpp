#include "pcp_run.h"

#include <new>
#include <utility>


namespace pcp {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

std::string PobsName(const PcpRun& run) { return std::string(run.fln(kPobsSlot).trimmed()); }

std::string DayRow(const PcpRun& run, int32_t row) {
  return "day row " + std::to_string(row) + " of " + std::to_string(run.nlines);
}

void StopOnDate(const PcpRun& run, int32_t row, std::string_view what) {
  throw mola::Error(mola::Fault::Read, PobsName(run), run.row_line(row),
                    "the date " + mola::Quoted(run.date(row).trimmed()) + " " + std::string(what))
      .At(DayRow(run, row));
}

}  // namespace pcp
