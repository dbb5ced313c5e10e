// What the run goes on with although the user should know: data\Pobs.txt rows carry no date
// in the year files, so dates that are not calendar dates, gaps, repeats and dates out of order
// are written as consecutive days; the first year file starts on 1 January whatever the first
// row's date; a table without matched columns gives year files without gauges; a value that is
// not a finite number is written as it is, and so is -9999, the subbasin model's mark for a
// missing day, a negative value and one too wide for its cell (asterisks); two gauge columns
// of one name are two gauges of one subbasin. Each kind is reported once, on its first line, with the number of rows (or
// cells) that share it. Nothing here changes an output byte.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "pcp_stages.h"
#include "text/console.h"
#include "text/edit.h"

namespace pcp {

namespace {

// The Julian day of a date field yyyy-mm-dd, or -1 when it is not a calendar date.
int32_t CalendarDay(std::string_view date) {
  const int32_t y = DateYear(date);
  const int32_t m = DateTwoDigits(date, 5);
  const int32_t d = DateTwoDigits(date, 8);
  if (y == kNoYear || m < 1 || m > 12 || d < 1) return -1;
  const int32_t jd = mola::JDate(y, m, d);
  int32_t y2, m2, d2;
  mola::GDate(jd, y2, m2, d2);
  return y2 == y && m2 == m && d2 == d ? jd : -1;
}

std::string Rows(int64_t n) { return std::to_string(n) + (n == 1 ? " day row" : " day rows"); }

// The subbasin model's mark for a day without a value in data\Pobs.txt.
constexpr float kMissingMark = -9999.0f;

// The daily mean air temperatures a table may hold, in degrees C.
constexpr float kLowestTemperature = -90.0f;
constexpr float kHighestTemperature = 60.0f;

// A streamflow station's days marked -9999, one console line per station that has such days:
// the year files write them as -1.0, which the grid model reads as days without an observation.
void SayMissingDays(const PcpRun& run) {
  for (int32_t l = 1; l <= run.ngauges; ++l) {
    const int32_t m = run.gKept(l) - 1;
    int64_t days = 0;
    for (int32_t j = 1; j <= run.nlines; ++j) {
      if (run.row_year(j) < run.yyyy || run.row_year(j) > run.yyyyLast) continue;  // in no year file
      if (run.pcp.row(j)[m] == kMissingMark) ++days;
    }
    if (days == 0) continue;
    mola::Say("Station " + std::string(run.gauge_name(run.gMatch(l)).trimmed()) + " (column " +
              std::to_string(run.gMatch(l)) + "): " + std::to_string(days) + (days == 1 ? " day" : " days") +
              " without an observation (-9999), written as -1.0");
  }
}

}  // namespace

void WarnOnDates(PcpRun& run) {
  const std::string pobs = PobsName(run);
  int64_t not_calendar = 0, not_next = 0;
  int32_t first_not_calendar = 0, first_not_next = 0;
  std::string not_next_what;
  int32_t previous = -1;  // Julian day of the row before, -1 when it has none
  for (int32_t j = 1; j <= run.nlines; ++j) {
    const std::string_view date = run.date(j).trimmed();
    const int32_t jd = CalendarDay(date);
    if (jd < 0) {
      // A date without a four-digit year stops the run when the year files reach it.
      if (run.row_year(j) != kNoYear && not_calendar++ == 0) first_not_calendar = j;
    } else if (previous >= 0 && jd != previous + 1 && not_next++ == 0) {
      first_not_next = j;
      const std::string before = mola::Quoted(run.date(j - 1).trimmed());
      not_next_what = "the date " + mola::Quoted(date) + " does not follow " + before + " by one day (" +
                      (jd == previous  ? std::string("the same date again")
                       : jd < previous ? std::string("an earlier date")
                                       : "a gap of " + std::to_string(jd - previous - 1) + " days");
    }
    previous = jd;
  }
  if (not_calendar > 0)
    mola::Warn(pobs + " line " + std::to_string(run.row_line(first_not_calendar)) + ": the date " +
               mola::Quoted(run.date(first_not_calendar).trimmed()) + " is not a calendar date (" + Rows(not_calendar) +
               " in all); the year files give each such row as the day after the row before");
  if (not_next > 0)
    mola::Warn(pobs + " line " + std::to_string(run.row_line(first_not_next)) + ": " + not_next_what + "; " +
               Rows(not_next) + " in all); the year files give the rows as consecutive days");
  if (run.yyyy <= run.yyyyLast && (run.mm != 1 || run.dd != 1))
    mola::Warn(pobs + " line " + std::to_string(run.row_line(1)) + ": the first day row is dated " +
               mola::Quoted(run.date(1).trimmed()) +
               ", but its year file says it starts on 1 January (:StartDate); "
               "its rows begin on the first row's date");
}

namespace {

// Gauge columns of one name: the subbasin of that name has a gauge for each.
void WarnOnRepeatedColumns(const PcpRun& run) {
  std::vector<bool> gauge(static_cast<std::size_t>(run.ng) + 1, false);
  for (int32_t l = 1; l <= run.ngauges; ++l) gauge[static_cast<std::size_t>(run.gMatch(l))] = true;
  std::unordered_map<std::string_view, int32_t> first_of;  // a name's first gauge column
  int64_t repeated = 0;
  int32_t first = 0, earlier = 0;
  for (int32_t c = 1; c <= run.ng; ++c) {
    if (!gauge[static_cast<std::size_t>(c)]) continue;
    const auto [at, fresh] = first_of.emplace(run.gName(c).trimmed(), c);
    if (!fresh && repeated++ == 0) {
      first = c;
      earlier = at->second;
    }
  }
  if (repeated == 0) return;
  mola::Warn(PobsName(run) + " line 1, column " + std::to_string(first) + " " +
             mola::Quoted(run.gName(first).trimmed()) + ": column " + std::to_string(earlier) +
             " has the same name, so subbasin " + std::string(run.gName(first).trimmed()) +
             " has a gauge for each (" + std::to_string(repeated) +
             (repeated == 1 ? " column named" : " columns named") + " as an earlier gauge column in all)");
}

}  // namespace

void WarnOnGauges(PcpRun& run) {
  const std::string pobs = PobsName(run);
  if (run.ngauges == 0) {
    mola::Warn(pobs + " line 1: " +
               (run.ng == 0 ? std::string("the header names no column")
                            : "none of the " + std::to_string(run.ng) + " column names is a subbasin of " +
                                  "basin\\localGeodata.txt") +
               ", so the year files have no gauge columns");
    return;
  }
  WarnOnRepeatedColumns(run);
  int64_t rows = 0;
  int32_t first_row = 0, first_gauge = 0;
  for (int32_t j = 1; j <= run.nlines; ++j) {
    const float* values = run.pcp.row(j);
    for (int32_t l = 1; l <= run.ngauges; ++l) {
      if (std::isfinite(values[run.gKept(l) - 1])) continue;
      if (rows++ == 0) {
        first_row = j;
        first_gauge = l;
      }
      break;
    }
  }
  if (rows == 0) return;
  const int32_t first_column = run.gMatch(first_gauge);
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, run.pcp(first_row, run.gKept(first_gauge)));
  mola::Warn(pobs + " line " + std::to_string(run.row_line(first_row)) + ", column " + std::to_string(first_column) +
             " " + mola::Quoted(run.gName(first_column).trimmed()) + ": the value " + std::string(text, r.ptr) +
             " is not a finite number (" + Rows(rows) +
             " with such values in gauge columns in all); the year "
             "files write them as they are");
}

namespace {

// Cells of one kind: how many, and the first (its row and kept column).
struct Cells {
  int64_t count = 0;
  int32_t row = 0, kept = 0;
  void Add(int32_t j, int32_t m) {
    if (count++ == 0) {
      row = j;
      kept = m + 1;
    }
  }
};

// "data\Pobs.txt line 5, column 2 "11"": where the first cell of a kind stands.
std::string FirstCell(const PcpRun& run, const Cells& cells) {
  const int32_t column = run.kept(cells.kept);
  return PobsName(run) + " line " + std::to_string(run.row_line(cells.row)) + ", column " + std::to_string(column) +
         " " + mola::Quoted(run.gName(column).trimmed());
}

std::string CellCount(const PcpRun& run, const Cells& cells) {
  return std::to_string(cells.count) + (cells.count == 1 ? " cell" : " cells") +
         (run.kind == TableKind::Precipitation ? " of gauge columns in all" : " of station columns in all");
}

std::string ValueText(float value) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// Whether the year files write `value` as asterisks: it does not fit their F12.5 cells. Only a
// value near the field's bound is edited to be sure.
bool TooWideForYearFiles(float value) {
  if (std::fabs(value) < 99999.0f) return false;
  std::string cell;
  mola::EditF(cell, value, kYearCell, kYearDecimals);
  return mola::AsteriskFields::Overflowed(cell, 0);
}

}  // namespace

void WarnOnMissingMarks(PcpRun& run) {
  if (run.nkept == 0) return;
  const bool discharge = run.kind == TableKind::Discharge;
  if (discharge) SayMissingDays(run);  // -9999 is written as -1.0, a day without an observation
  Cells marks, negative, wide;
  for (int32_t j = 1; j <= run.nlines; ++j) {
    if (run.row_year(j) < run.yyyy || run.row_year(j) > run.yyyyLast) continue;  // in no year file
    const float* values = run.pcp.row(j);
    for (int32_t m = 0; m < run.nkept; ++m) {
      const float v = values[m];
      if (v == kMissingMark) {
        if (!discharge) marks.Add(j, m);
      } else if (v < 0.0f || !(v < 99999.0f)) {
        // Negative temperatures are weather and negative discharges have a warning of their own.
        if (run.kind == TableKind::Precipitation && v < 0.0f && std::isfinite(v)) negative.Add(j, m);
        if (TooWideForYearFiles(v)) wide.Add(j, m);
      }
    }
  }
  if (marks.count > 0) {
    if (run.kind == TableKind::Temperature)
      mola::Warn(FirstCell(run, marks) + ": -9999, the table's mark for a missing day, is written to the year files as "
                 "a value and would be read as -9999 degrees C (" + CellCount(run, marks) + ")");
    else
      mola::Warn(FirstCell(run, marks) + ": -9999, the table's mark for a missing day, is written to the year files as "
                 "a value (" + CellCount(run, marks) + ")");
  }
  if (negative.count > 0)
    mola::Warn(FirstCell(run, negative) + ": the negative precipitation " +
               ValueText(run.pcp(negative.row, negative.kept)) + " is written to the year files as it is (" +
               CellCount(run, negative) + "; only -9999 marks a missing day)");
  if (wide.count > 0) {
    const std::string year = std::to_string(run.row_year(wide.row));
    mola::Warn(FirstCell(run, wide) + ": the value " + ValueText(run.pcp(wide.row, wide.kept)) + " does not fit the " +
               std::to_string(kYearCell) + "-character cells of the year files and is written as asterisks, first in " +
               std::string(TextsOf(run).folder) + year + std::string(TextsOf(run).file_end) + " (" +
               CellCount(run, wide) + ")");
  }
}

void WarnOnUnlikelyValues(PcpRun& run) {
  if (run.kind == TableKind::Precipitation || run.nkept == 0) return;
  const bool temperature = run.kind == TableKind::Temperature;
  // A value not likely for the table: a unit or column mix-up. The mark -9999 and values that
  // are not finite have warnings of their own.
  auto unlikely = [temperature](float v) {
    if (v == kMissingMark || !std::isfinite(v)) return false;
    return temperature ? v < kLowestTemperature || v > kHighestTemperature : v < 0.0f;
  };
  int64_t cells = 0;
  int32_t first_row = 0, first_kept = 0;
  for (int32_t j = 1; j <= run.nlines; ++j) {
    if (run.row_year(j) < run.yyyy || run.row_year(j) > run.yyyyLast) continue;  // in no year file
    const float* values = run.pcp.row(j);
    for (int32_t m = 0; m < run.nkept; ++m) {
      if (!unlikely(values[m])) continue;
      if (cells++ == 0) {
        first_row = j;
        first_kept = m + 1;
      }
    }
  }
  if (cells == 0) return;
  const int32_t column = run.kept(first_kept);
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, run.pcp(first_row, first_kept));
  mola::Warn(PobsName(run) + " line " + std::to_string(run.row_line(first_row)) + ", column " + std::to_string(column) +
             " " + mola::Quoted(run.gName(column).trimmed()) + ": the value " + std::string(text, r.ptr) +
             (temperature ? " is outside -90 to 60 degrees C" : " is a negative discharge other than -9999") +
             ", unlikely for the table: a unit or column mix-up? (" + std::to_string(cells) +
             (cells == 1 ? " cell" : " cells") + " of station columns in all); the year files write " +
             (cells == 1 ? "it as it is" : "them as they are") +
             (temperature ? "" : ", read as days without an observation"));
}

}  // namespace pcp
