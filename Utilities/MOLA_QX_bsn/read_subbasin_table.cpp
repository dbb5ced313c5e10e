// Start of the run: the debug log, and data\GeoData.txt read into the subbasin table. The
// outlets (receiving subid -9999) are noted while the rows are read.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/console.h"
#include "platform/error.h"
#include "platform/freeform.h"
#include "bsn_stages.h"

namespace bsn {

namespace {

constexpr std::string_view kTable = "data\\GeoData.txt";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "column 3 "area" (row 4)": where a value of a data row stands.
std::string ColumnOfRow(const BasinRun& run, int32_t j, int32_t n) {
  return "column " + std::to_string(j) + " " + plat::Quoted(run.COLNAME(j).trimmed()) + " (row " + std::to_string(n) + ")";
}

// Every subbasin column without a default must stand before the first class column; a
// missing one stops the run before any row is read, with a line for each.
void CheckNamedColumns(const BasinRun& run) {
  std::vector<std::string> lines;
  for (const SubbasinColumn& c : kSubbasinColumns) {
    if (c.has_default) continue;
    bool found = false;
    for (int32_t j = 1; j < run.islc1 && !found; ++j) found = run.COLNAME(j) == c.column;
    if (found) continue;
    std::string msg = "no column " + plat::Quoted(c.column) + " before the first class column " +
                      plat::Quoted(run.COLNAME(run.islc1).trimmed()) + " (column " + std::to_string(run.islc1) + ")";
    for (int32_t j = 1; j <= run.ncol; ++j) {
      std::string_view name = run.COLNAME(j).trimmed();
      if (name == c.column) {
        msg += "; column " + std::to_string(j) + " " + plat::Quoted(name) + " stands after it and is read as a class fraction";
        break;
      }
      if (SameIgnoringCase(name, c.column)) {
        msg += "; column " + std::to_string(j) + " is named " + plat::Quoted(name) +
               ", in another letter case (column names are case-sensitive)";
        break;
      }
    }
    lines.push_back(std::move(msg));
  }
  if (lines.empty()) return;
  plat::Error missing(plat::Fault::Input, std::string(kTable), 1, lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) missing.Note(std::string(kTable) + " line 1: " + lines[i]);
  throw missing;
}

[[noreturn]] void StopOnCell(const BasinRun& run, int64_t line, int32_t n, int32_t j, std::string_view text,
                             const char* what) {
  plat::Error e(plat::Fault::Read, std::string(kTable), line, text.empty() ? std::string("an empty value ") + what : what);
  e.At(ColumnOfRow(run, j, n));
  if (!text.empty()) e.Found(text);
  throw e;
}

// Where the cells of one column go: nowhere (the value is read and passed over), into an
// integer table or into a real table. The cell of row n is first[(n - 1) * stride].
struct CellTarget {
  int32_t* ints = nullptr;
  float* reals = nullptr;
  std::size_t stride = 1;
};

// The target of every column 1..ncol: the subbasin table that `named` gives a column before
// the class columns, and SLC(n, class) for each class column.
std::vector<CellTarget> CellTargets(BasinRun& run, const std::vector<const SubbasinColumn*>& named) {
  std::vector<CellTarget> targets(static_cast<std::size_t>(run.ncol) + 1);
  for (int32_t j = 1; j < run.islc1; ++j) {
    if (!named[j]) continue;
    CellTarget& t = targets[j];
    std::visit(
        [&](auto member) {
          auto& first = (run.*member)(1);
          if constexpr (std::is_same_v<std::remove_reference_t<decltype(first)>, int32_t>)
            t.ints = &first;
          else
            t.reals = &first;
        },
        named[j]->table);
  }
  for (int32_t j = run.islc1; j <= run.ncol; ++j) {
    targets[j].reals = &run.SLC(1, j - run.islc1 + 1);
    targets[j].stride = static_cast<std::size_t>(run.SLC.cols());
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

// The data rows: each cell is read as a view of its line and converted where it stands into
// its target. A row is read whole before a cell that does not convert stops the run, so that
// a value missing further on is reported first; of the cells that do not convert, the first
// is reported. The outlets (maindown -9999) are noted row by row.
void ReadRows(BasinRun& run, plat::FreeReader& table, const std::vector<CellTarget>& targets) {
  // Every value of a row is read anew: an empty value or a slash that ends a row early would
  // leave a column with the value of the row before.
  table.RefuseNullValues(true);
  std::string bad_text;
  for (int32_t n = 1; n <= run.nlines; ++n) {
    const std::size_t row = static_cast<std::size_t>(n - 1);
    int32_t bad_column = 0;
    int64_t bad_line = 0;
    const char* bad_what = nullptr;
    table.BeginRecord();
    for (int32_t j = 1; j <= run.ncol; ++j) {
      std::string_view value;
      const plat::ReadStatus s = table.NextView(value);
      if (s == plat::ReadStatus::End)
        throw plat::Error(plat::Fault::Read, std::string(kTable), 0,
                          "the file ended after line " + std::to_string(table.line_number()) + " while reading row " +
                              std::to_string(n) + " of " + std::to_string(run.nlines) + " (column " +
                              std::to_string(j) + " " + plat::Quoted(run.COLNAME(j).trimmed()) + ")");
      if (s != plat::ReadStatus::Ok) throw plat::Error(table.error()).At(ColumnOfRow(run, j, n));
      const CellTarget& t = targets[j];
      const char* what = nullptr;
      if (t.reals) {
        if (!plat::ParseFloat(CellText(value), t.reals[row * t.stride])) what = "is not a number";
      } else if (t.ints) {
        if (!plat::ParseInt32(CellText(value), t.ints[row * t.stride])) what = "is not an integer";
      }
      if (what && !bad_what) {
        bad_what = what;
        bad_column = j;
        bad_line = table.line_number();
        bad_text = CellText(value);
      }
    }
    if (bad_what) StopOnCell(run, bad_line, n, bad_column, bad_text, bad_what);

    if (run.MAINDOWN(n) == kOutletMark) {
      if (run.noutlets == BasinRun::kMaxOutlets)
        throw plat::Error(plat::Fault::Limit, std::string(kTable), table.line_number(),
                          "subbasin " + std::to_string(run.SUBID(n)) + " (row " + std::to_string(n) +
                              ") is outlet number " + std::to_string(run.noutlets + 1) +
                              " (maindown -9999); the outlet list holds " + std::to_string(BasinRun::kMaxOutlets));
      ++run.noutlets;
      run.OUTLET_N(run.noutlets) = n;
      plat::Say("Outlet location ID =", run.SUBID(n), " line # =", n);
    }
  }
}

}  // namespace

void OpenDebugLog(BasinRun& run) {
  if (run.debug.TryCreate("debug\\make_MOLA_bsn.txt", plat::FileRole::Trace))
    plat::Stop({"Unable to open debug\\make_MOLA_bsn.txt"}, "make_MOLA_bsn aborted @ 49");
}

void ReadSubbasinTable(BasinRun& run) {
  plat::FreeReader table;
  if (table.TryOpen(kTable, plat::OpenMode::CreateIfAbsent))
    plat::Stop({"problems opening basin\\GeoData.txt"}, "aborted @ 57");
  plat::Say("Opened basin\\GeoDate.txt ");

  std::string_view line;
  if (!table.ReadLine(line))
    plat::Stop({"problems reading basin\\GeoData.txt  line 1",
                "ios = " + std::to_string(plat::IoStatusNumber(plat::ReadStatus::End))},
               "aborted @ 68");

  // Data lines: the first value of each following non-blank line, counting the read that
  // fails at the end.
  int32_t count = 0;
  for (;;) {
    ++count;
    table.BeginRecord();
    if (table.Skip() != plat::ReadStatus::Ok) break;
  }
  plat::Say("# data lines found = ", count);
  run.nlines = count - 1;

  // The header is read whole, however long: every name in it is a column.
  table.Rewind();
  table.ReadLine(line);
  const std::string header(line);
  plat::Say("Reading   basin\\GeoDate.txt ");

  run.ncol = CountWordsOfWholeLine(header);
  plat::Say("Found ", run.ncol, " columns of data");
  // The names are taken apart like the values of a data line (a comma also separates).
  run.COLNAME.assign(run.ncol);
  {
    plat::FreeReader names;
    names.AttachText(header, std::string(kTable));
    names.BeginRecord();
    for (int32_t j = 1; j <= run.ncol; ++j)
      if (names.Next(run.COLNAME(j).span()) != plat::ReadStatus::Ok)
        throw plat::Error(plat::Fault::Read, std::string(kTable), 1,
                          "the header holds " + std::to_string(run.ncol) + " words but only " +
                              std::to_string(j - 1) + " column names");
  }
  std::string names_line;
  for (int32_t j = 1; j <= run.ncol; ++j) plat::AppendFreeItem(names_line, run.COLNAME(j).view());
  plat::SayText(names_line.empty() ? " " : names_line);

  run.islc1 = 0;
  for (int32_t j = 1; j <= run.ncol && run.islc1 == 0; ++j)
    if (run.COLNAME(j).view().starts_with("SLC_1")) run.islc1 = j;
  if (run.islc1 == 0)
    throw plat::Error(plat::Fault::Input, std::string(kTable), 1,
                      "none of the " + std::to_string(run.ncol) +
                          " column names begins with \"SLC_1\", so the table has no land-class columns");
  run.nslc = run.ncol - run.islc1 + 1;
  plat::Say("# slc classes =", run.nslc);
  plat::Say("**********************");
  CheckNamedColumns(run);

  // Every per-row table, with its defaults (-999 for the optional columns, INBASIN false).
  AllocateRows(run, run.nlines);
  run.OUTLET_N.assign(BasinRun::kMaxOutlets, 0);
  run.noutlets = 0;

  // The table each column before the class columns fills; a later column of the same name
  // wins because it is stored later.
  std::vector<const SubbasinColumn*> target(static_cast<std::size_t>(run.ncol) + 1, nullptr);
  for (int32_t j = 1; j < run.islc1; ++j)
    for (const SubbasinColumn& c : kSubbasinColumns)
      if (run.COLNAME(j) == c.column) target[j] = &c;

  ReadRows(run, table, CellTargets(run, target));
  // The table is not read again; its reader closes here.
}

}  // namespace bsn
