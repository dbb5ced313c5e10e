// What the run goes on with although the user should know: data\Pobs.txt rows carry no date
// in the year files, so dates that are not calendar dates, gaps, repeats and dates out of order
// are written as consecutive days; the first year file starts on 1 January whatever the first
// row's date; a table without matched columns gives year files without gauges; a value that is
// not a finite number is written as it is, and so is -9999, the subbasin model's mark for a
// missing day. Each kind is reported once, on its first line, with the number of rows (or
// cells) that share it. Nothing here changes an output byte.
#include <charconv>
#include <cmath>
#include <string>

#include "base/error.h"
#include "pcp_stages.h"
#include "text/console.h"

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

void WarnOnMissingMarks(PcpRun& run) {
  if (run.nkept == 0) return;
  if (run.kind == TableKind::Discharge) {
    SayMissingDays(run);
    return;
  }
  int64_t cells = 0;
  int32_t first_row = 0, first_kept = 0;
  for (int32_t j = 1; j <= run.nlines; ++j) {
    if (run.row_year(j) < run.yyyy || run.row_year(j) > run.yyyyLast) continue;  // in no year file
    const float* values = run.pcp.row(j);
    for (int32_t m = 0; m < run.nkept; ++m) {
      if (values[m] != kMissingMark) continue;
      if (cells++ == 0) {
        first_row = j;
        first_kept = m + 1;
      }
    }
  }
  if (cells == 0) return;
  const int32_t column = run.kept(first_kept);
  const std::string where = PobsName(run) + " line " + std::to_string(run.row_line(first_row)) + ", column " +
                            std::to_string(column) + " " + mola::Quoted(run.gName(column).trimmed()) + ": ";
  const std::string count = std::to_string(cells) + (cells == 1 ? " cell" : " cells");
  if (run.kind == TableKind::Temperature)
    mola::Warn(where + "-9999, the table's mark for a missing day, is written to the year files as a value and "
                       "would be read as -9999 degrees C (" + count + " of station columns in all)");
  else
    mola::Warn(where + "-9999, the table's mark for a missing day, is written to the year files as a value (" + count +
               " of gauge columns in all)");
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
