// data\Pobs.txt, second pass: column names, then each day row's date and values. Every value
// is checked; only those of the kept columns (the ones some gauge reads) are converted and
// stored, the others are passed over.
#include <string>

#include "base/error.h"
#include "pcp_stages.h"
#include "text/console.h"
#include "text/row_check.h"

namespace pcp {

namespace {

// The values of a day row, as a row check names them.
mola::RowCheck RowCheckOf(const PcpRun& run) {
  return mola::RowCheck(PobsName(run), int64_t{run.ng} + 1,
                        "the date and the header's " + std::to_string(run.ng) + " columns", [&run](int64_t i) {
                          if (i == 0) return std::string("the date");
                          if (i > run.ng) return "value " + std::to_string(i + 1);
                          return "column " + std::to_string(i) + " " +
                                 mola::Quoted(run.gName(static_cast<int32_t>(i)).trimmed());
                        });
}

[[noreturn]] void StopOnRow(const PcpRun& run, int32_t row, mola::RowCheck& rows) {
  mola::Error e = mola::Error(run.pobs.error()).At(DayRow(run, row));
  rows.Explain(e, run.row_line(row) != 0 ? run.row_line(row) : run.pobs.line_number(), run.pobs.line_number());
  throw e;
}

// The rows were counted in a first pass and read in a second: a table that changed in between
// (rows appended while the run went on) would be read in part, without a word.
void StopIfChanged(const PcpRun& run) {
  uint64_t size = 0;
  int64_t modified = 0;
  if (!run.pobs_stamped || !run.pobs.Stamp(size, modified)) return;
  if (size == run.pobs_size && modified == run.pobs_modified) return;
  throw mola::Error(mola::Fault::Input, PobsName(run), 0,
                    "the file changed while the run read it (" +
                        (size != run.pobs_size ? "its size went from " + std::to_string(run.pobs_size) + " to " +
                                                     std::to_string(size) + " bytes"
                                               : std::string("its modification time changed")) +
                        " after its " + std::to_string(run.nlines) +
                        " day rows were counted); run again once the table is complete");
}

void AllocateRowTables(PcpRun& run) {
  const auto rows = static_cast<std::size_t>(run.nlines);
  const auto cols = static_cast<std::size_t>(run.nkept);
  run.memory.Allocate(
      rows * (sizeof(mola::FixedText<12>) + 2 * sizeof(int32_t) + cols * sizeof(float)),
      [&] {
        run.date.assign(run.nlines);
        run.row_year.assign(run.nlines, kNoYear);
        run.row_line.assign(run.nlines, 0);
        run.pcp.assign(run.nlines, run.nkept, 0.0f);
      },
      kPobsTablesFailed);
}

}  // namespace

void ReadPobsNames(PcpRun& run) {
  run.memory.Allocate(
      static_cast<std::size_t>(run.ng) * sizeof(mola::FixedText<12>), [&] { run.gName.assign(run.ng); },
      kPobsTablesFailed);
  mola::FreeReader& in = run.pobs;
  in.Rewind();
  in.BeginRecord();
  if (in.Next(run.keyword.span()) != mola::ReadStatus::Ok) in.StopOnError();
  mola::CutNames cut{PobsName(run)};
  for (int32_t i = 1; i <= run.ng; ++i) {
    std::string_view name;
    if (in.NextView(name) != mola::ReadStatus::Ok) in.StopOnError();
    run.gName(i) = name;
    cut.Check(name, run.gName(i).size(), [i] { return "line 1, column " + std::to_string(i); });
  }
  cut.Warn();
}

void ReadPobsTable(PcpRun& run) {
  AllocateRowTables(run);
  mola::FreeReader& in = run.pobs;

  // Every cell of a day row is read anew: an empty value or a slash that ends a row early
  // would leave cells of the row unread.
  in.RefuseNullValues(true);

  const int32_t ng = run.ng;
  const int32_t nkept = run.nkept;
  const int32_t* const kept = run.kept.vec().data();
  mola::RowCheck rows = RowCheckOf(run);
  for (int32_t j = 1; j <= run.nlines; ++j) {
    if (j % 1000 == 0) mola::Say("Reading ", j, "/", run.nlines);
    if (j % mola::kRowsBetweenStopChecks == 0) mola::CheckStop(run.stop_check);
    in.BeginRecord();
    if (in.Next(run.date(j).span()) != mola::ReadStatus::Ok) StopOnRow(run, j, rows);
    run.row_line(j) = static_cast<int32_t>(in.line_number());
    run.row_year(j) = DateYear(run.date(j).view());
    // Pobs columns 1 to `done` are read; the cells between two kept columns are passed over.
    int32_t done = 0;
    float* const values = nkept > 0 ? run.pcp.row(j) : nullptr;
    for (int32_t m = 0; m < nkept; ++m) {
      if (in.SkipNumbers(kept[m] - 1 - done) != mola::ReadStatus::Ok) StopOnRow(run, j, rows);
      if (in.Next(values[m]) != mola::ReadStatus::Ok) StopOnRow(run, j, rows);
      done = kept[m];
    }
    if (in.SkipNumbers(ng - done) != mola::ReadStatus::Ok) StopOnRow(run, j, rows);
    rows.Row(run.row_line(j), in);
  }
  StopIfChanged(run);
  in.Close();
  rows.Warn();
}

void ReadYearRange(PcpRun& run) {
  mola::Say("Start date: ", run.date(1).view());
  run.yyyy = run.row_year(1);
  run.yyyyLast = run.row_year(run.nlines);
  run.mm = DateTwoDigits(run.date(1).view(), 5);
  run.dd = DateTwoDigits(run.date(1).view(), 8);
  // Checked in reading order: first year, last year, then month and day of the first date.
  if (run.yyyy == kNoYear) StopOnDate(run, 1, "does not begin with a four-digit year");
  if (run.yyyyLast == kNoYear) StopOnDate(run, run.nlines, "does not begin with a four-digit year");
  if (run.mm < 0 || run.dd < 0) StopOnDate(run, 1, "has no two-digit month and day in characters 6-7 and 9-10");
  mola::Say("         yyyy,     mm,     dd,     yyyyLast");
  mola::Say(run.yyyy, run.mm, run.dd, run.yyyyLast);
}

}  // namespace pcp
