// Start of the run: the debug log, and data\GeoData.txt read into the subbasin table through
// the column map of its header (subbasin_columns.cpp). The outlets (receiving subid -9999) are
// noted while the rows are read.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/error.h"
#include "bsn_stages.h"
#include "text/console.h"
#include "text/freeform.h"
#include "text/row_check.h"

namespace bsn {

namespace {

constexpr std::string_view kTable = "data\\GeoData.txt";

// "column 3 "area" (row 4)": where a value of a data row stands.
std::string ColumnOfRow(const BasinRun& run, int32_t j, int32_t n) {
  return "column " + std::to_string(j) + " " + mola::Quoted(run.COLNAME(j).trimmed()) + " (row " + std::to_string(n) +
         ")";
}

mola::Error CellError(const BasinRun& run, int64_t line, int32_t n, int32_t j, std::string_view text,
                      const char* what) {
  mola::Error e(mola::Fault::Read, std::string(kTable), line,
                text.empty() ? std::string("an empty value ") + what : what);
  e.At(ColumnOfRow(run, j, n));
  if (!text.empty()) e.Found(text);
  return e;
}

// Where the cells of one column go: nowhere (the value is read and passed over), into an
// integer table or into a real table. The cell of row n is first[(n - 1) * stride].
struct CellTarget {
  int32_t* ints = nullptr;
  float* reals = nullptr;
  std::size_t stride = 1;
  bool land_class = false;  // a class fraction: converted after the named columns
};

// The target of every column 1..ncol, as the column map gives it: the subbasin table of a
// named column, SLC(n, class) of a class column.
std::vector<CellTarget> CellTargets(BasinRun& run, const ColumnMap& columns) {
  std::vector<CellTarget> targets(static_cast<std::size_t>(run.ncol) + 1);
  for (const ColumnMap::Named& c : columns.named) {
    CellTarget& t = targets[static_cast<std::size_t>(c.column)];
    t = CellTarget{};
    std::visit(
        [&](auto member) {
          auto& first = (run.*member)(1);
          if constexpr (std::is_same_v<std::remove_reference_t<decltype(first)>, int32_t>)
            t.ints = &first;
          else
            t.reals = &first;
        },
        c.fills->table);
  }
  for (const ColumnMap::Class& c : columns.classes) {
    CellTarget& t = targets[static_cast<std::size_t>(c.column)];
    t.reals = &run.SLC(1, c.number);
    t.stride = static_cast<std::size_t>(run.SLC.cols());
    t.land_class = true;
  }
  return targets;
}

// The text of a cell as the table keeps it: its first kCellLength characters, trailing
// blanks (of a quoted text) left out.
constexpr std::size_t kCellLength = 32;
inline std::string_view CellText(std::string_view value) {
  std::string_view text = value.substr(0, kCellLength);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A cell that does not convert: where it stands, its text and what is wrong with it.
struct BadCell {
  const char* what = nullptr;
  int32_t column = 0;
  int64_t line = 0;
  std::string text;
};

// A read of cell j of row n that gave no value: the file ended, or the value is not one. The
// row check names a row that fell short before it.
[[noreturn]] void StopInRow(const BasinRun& run, const mola::FreeReader& table, mola::RowCheck& rows,
                            int64_t first_line, mola::ReadStatus s, int32_t n, int32_t j) {
  mola::Error e = s == mola::ReadStatus::End
                      ? mola::Error(mola::Fault::Read, std::string(kTable), 0,
                                    "the file ended after line " + std::to_string(table.line_number()) +
                                        " while reading row " + std::to_string(n) + " of " +
                                        std::to_string(run.nlines) + " (column " + std::to_string(j) + " " +
                                        mola::Quoted(run.COLNAME(j).trimmed()) + ")")
                      : mola::Error(table.error()).At(ColumnOfRow(run, j, n));
  rows.Explain(e, first_line, table.line_number());
  throw e;
}

// The data rows: each cell is read as a view of its line and converted where it stands into
// its target. A row is read whole before a cell that does not convert stops the run, so that
// a value missing further on is reported first; of the cells that do not convert, the first
// of the named columns is reported, else the first class fraction. The outlets (maindown
// -9999) are noted row by row.
void ReadRows(BasinRun& run, mola::FreeReader& table, const std::vector<CellTarget>& targets, mola::RowCheck& rows) {
  // Every value of a row is read anew: an empty value or a slash that ends a row early would
  // leave a column with the value of the row before.
  table.RefuseNullValues(true);
  BadCell bad[2];  // the first of the named columns, the first class fraction
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (n % mola::kRowsBetweenStopChecks == 0) mola::CheckStop(run.stop_check);
    const std::size_t row = static_cast<std::size_t>(n - 1);
    table.BeginRecord();
    // The row's first value is read before the loop, which reads each next value at its end:
    // the line of the first is where the row begins, for the row check.
    std::string_view value;
    mola::ReadStatus s = table.NextView(value);
    const int64_t first_line = table.line_number();
    for (int32_t j = 1;; s = table.NextView(value)) {
      if (s != mola::ReadStatus::Ok) StopInRow(run, table, rows, first_line, s, n, j);
      const CellTarget& t = targets[static_cast<std::size_t>(j)];
      const char* what = nullptr;
      if (t.reals) {
        if (!mola::ParseFloat(CellText(value), t.reals[row * t.stride])) what = "is not a number";
      } else if (t.ints) {
        if (!mola::ParseInt32(CellText(value), t.ints[row * t.stride])) what = "is not an integer";
      }
      if (what && !bad[t.land_class].what) bad[t.land_class] = {what, j, table.line_number(), std::string(CellText(value))};
      if (++j > run.ncol) break;
    }
    for (const BadCell& b : bad) {
      if (!b.what) continue;
      mola::Error e = CellError(run, b.line, n, b.column, b.text, b.what);
      rows.Explain(e, first_line, table.line_number());
      throw e;
    }
    rows.Row(first_line, table);

    if (run.MAINDOWN(n) == kOutletMark) {
      if (run.noutlets == BasinRun::kMaxOutlets)
        throw mola::Error(mola::Fault::Limit, std::string(kTable), table.line_number(),
                          "subbasin " + std::to_string(run.SUBID(n)) + " (row " + std::to_string(n) +
                              ") is outlet number " + std::to_string(run.noutlets + 1) +
                              " (maindown -9999); the outlet list holds " + std::to_string(BasinRun::kMaxOutlets));
      ++run.noutlets;
      run.OUTLET_N(run.noutlets) = n;
      mola::Say("Outlet location ID =", run.SUBID(n), " line # =", n);
    }
  }
}

}  // namespace

void OpenDebugLog(BasinRun& run) {
  if (run.debug.TryCreate("debug\\make_MOLA_bsn.txt", mola::FileRole::Trace))
    mola::Stop({"Unable to open debug\\make_MOLA_bsn.txt"}, "make_MOLA_bsn aborted @ 49");
}

void ReadSubbasinTable(BasinRun& run) {
  mola::FreeReader table;
  if (const std::optional<mola::Error> e = mola::OpenInputCreatingIfAbsent(table, kTable)) {
    mola::SayKept(mola::FreeLine(e->message()));  // which folder or access is missing
    throw mola::StopRequest({"problems opening basin\\GeoData.txt"}, "aborted @ 57").About(std::string(kTable));
  }
  mola::Say("Opened basin\\GeoDate.txt ");

  std::string_view line;
  if (!table.ReadLine(line))
    throw mola::StopRequest({"problems reading basin\\GeoData.txt  line 1",
                             "ios = " + std::to_string(mola::IoStatusNumber(mola::ReadStatus::End))},
                            "aborted @ 68")
        .About(std::string(kTable));

  // Data lines: the first value of each following non-blank line, counting the read that
  // fails at the end.
  int32_t count = 0;
  for (;;) {
    ++count;
    table.BeginRecord();
    if (table.Skip() != mola::ReadStatus::Ok) break;
  }
  mola::Say("# data lines found = ", count);
  run.nlines = count - 1;

  // The header is read whole, however long: every name in it is a column.
  table.Rewind();
  table.ReadLine(line);
  const std::string header(line);
  mola::Say("Reading   basin\\GeoDate.txt ");

  run.ncol = mola::CountWordsOfWholeLine(header);
  mola::Say("Found ", run.ncol, " columns of data");
  // The names are taken apart like the values of a data line (a comma also separates).
  run.COLNAME.assign(run.ncol);
  mola::CutNames cut{std::string(kTable)};
  {
    mola::FreeReader names;
    names.AttachText(header, std::string(kTable));
    names.BeginRecord();
    for (int32_t j = 1; j <= run.ncol; ++j) {
      std::string_view name;
      if (names.NextView(name) != mola::ReadStatus::Ok)
        throw mola::Error(mola::Fault::Read, std::string(kTable), 1,
                          "the header holds " + std::to_string(run.ncol) + " words but only " + std::to_string(j - 1) +
                              " column names");
      run.COLNAME(j) = name;
      cut.Check(name, run.COLNAME(j).size(), [j] { return "line 1, column " + std::to_string(j); });
    }
  }
  std::string names_line;
  for (int32_t j = 1; j <= run.ncol; ++j) mola::AppendFreeItem(names_line, run.COLNAME(j).view());
  mola::SayText(names_line.empty() ? " " : names_line);
  cut.Warn();

  if (run.columns == ColumnReading::ByName) mola::Say("Columns found by name, in any letter case (--columns by-name)");
  const ColumnMap columns = MapColumns(run);
  mola::Say("# slc classes =", run.nslc);
  mola::Say("**********************");
  CheckColumns(run, columns);

  // Every per-row table, with its defaults (-999 for the optional columns, INBASIN false).
  AllocateRows(run, run.nlines);
  run.OUTLET_N.assign(BasinRun::kMaxOutlets, 0);
  run.noutlets = 0;

  mola::RowCheck rows(std::string(kTable), run.ncol, "the header's " + std::to_string(run.ncol) + " columns",
                      [&](int64_t i) {
                        return i < run.ncol ? "column " + std::to_string(i + 1) + " " +
                                                  mola::Quoted(run.COLNAME(static_cast<int32_t>(i + 1)).trimmed())
                                            : "value " + std::to_string(i + 1);
                      });
  ReadRows(run, table, CellTargets(run, columns), rows);
  rows.Warn();
  // The table is not read again; its reader closes here.
}

}  // namespace bsn
