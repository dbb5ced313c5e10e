// The header of data\GeoData.txt: which column fills which table of the subbasin table, found
// exactly (the default) or by name as the subbasin model finds them (--columns by-name); the
// stops of a header that cannot be read so, and the warnings of columns that the exact reading
// may misread.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "basin_run.h"
#include "text/console.h"

namespace bsn {

namespace {

constexpr std::string_view kTable = "data\\GeoData.txt";
constexpr std::string_view kByName = "--columns by-name";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Name(const BasinRun& run, int32_t j) { return run.COLNAME(j).trimmed(); }

// "column 7 "SLC_1"".
std::string Column(const BasinRun& run, int32_t j) {
  return "column " + std::to_string(j) + " " + mola::Quoted(Name(run, j));
}

// Stops on the header, one line for each fault.
[[noreturn]] void Refuse(const std::vector<std::string>& lines) {
  mola::Error refused(mola::Fault::Input, std::string(kTable), 1, lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) refused.Note(std::string(kTable) + " line 1: " + lines[i]);
  throw refused;
}

// Exact names before the first column named SLC_1...; from it on every column is a class, by
// its position.
ColumnMap MapExactly(BasinRun& run) {
  run.islc1 = 0;
  for (int32_t j = 1; j <= run.ncol && run.islc1 == 0; ++j)
    if (run.COLNAME(j).view().starts_with("SLC_1")) run.islc1 = j;
  if (run.islc1 == 0) {
    std::string msg = "none of the " + std::to_string(run.ncol) +
                      " column names begins with \"SLC_1\", so the table has no land-class columns";
    for (int32_t j = 1; j <= run.ncol; ++j) {
      if (ClassOfName(Name(run, j)) != 1) continue;
      msg += "; " + std::string(kByName) + " reads " + Column(run, j) + " as land class 1";
      break;
    }
    throw mola::Error(mola::Fault::Input, std::string(kTable), 1, msg);
  }
  run.nslc = run.ncol - run.islc1 + 1;
  ColumnMap map;
  for (int32_t j = 1; j < run.islc1; ++j)
    for (const SubbasinColumn& c : kSubbasinColumns)
      if (run.COLNAME(j) == c.column) map.named.push_back({j, &c});
  for (int32_t j = run.islc1; j <= run.ncol; ++j) map.classes.push_back({j, j - run.islc1 + 1});
  return map;
}

// Every name in any letter case, wherever it stands, once; the classes are the SLC_n columns,
// numbered 1 to the largest without a gap.
ColumnMap MapByName(BasinRun& run) {
  ColumnMap map;
  std::vector<std::string> faults;
  for (const SubbasinColumn& c : kSubbasinColumns) {
    int32_t found = 0;
    for (int32_t j = 1; j <= run.ncol; ++j) {
      if (!SameIgnoringCase(Name(run, j), c.column)) continue;
      if (found == 0) {
        found = j;
        continue;
      }
      faults.push_back(Column(run, found) + " and " + Column(run, j) + " are both named " + mola::Quoted(c.column) +
                       " (letter case aside); each name may stand once");
      break;
    }
    if (found != 0) map.named.push_back({found, &c});
  }
  std::sort(map.named.begin(), map.named.end(),
            [](const ColumnMap::Named& a, const ColumnMap::Named& b) { return a.column < b.column; });

  for (int32_t j = 1; j <= run.ncol; ++j)
    if (const int32_t n = ClassOfName(Name(run, j))) map.classes.push_back({j, n});
  std::vector<ColumnMap::Class> by_number = map.classes;
  std::stable_sort(by_number.begin(), by_number.end(),
                   [](const ColumnMap::Class& a, const ColumnMap::Class& b) { return a.number < b.number; });
  if (by_number.empty())
    faults.push_back("no column is named SLC_n (in any letter case), so the table has no land-class columns");
  int32_t next = 1;  // the class number the next distinct number must have
  for (std::size_t i = 0; i < by_number.size(); ++i) {
    const ColumnMap::Class& c = by_number[i];
    if (i > 0 && by_number[i - 1].number == c.number) {
      if (i < 2 || by_number[i - 2].number != c.number)
        faults.push_back(Column(run, by_number[i - 1].column) + " and " + Column(run, c.column) +
                         " both name land class " + std::to_string(c.number) + "; each class may stand once");
      continue;
    }
    if (c.number != next) {
      const ColumnMap::Class& last = by_number.back();
      faults.push_back("no column \"SLC_" + std::to_string(next) + "\" (in any letter case), but " +
                       Column(run, last.column) + " is land class " + std::to_string(last.number) +
                       ": the land classes run from 1 to the largest without a gap");
      break;
    }
    ++next;
  }
  if (!faults.empty()) Refuse(faults);

  run.nslc = static_cast<int32_t>(map.classes.size());
  run.islc1 = by_number.front().column;
  return map;
}

// "column 13 "SLOPE_MEAN" as class 7, ... and 2 more": the first three of the class columns.
std::string AsClasses(const BasinRun& run, const std::vector<int32_t>& columns) {
  constexpr std::size_t kShown = 3;
  std::string s;
  for (std::size_t i = 0; i < columns.size() && i < kShown; ++i) {
    if (i > 0) s += ", ";
    s += Column(run, columns[i]) + " as class " + std::to_string(columns[i] - run.islc1 + 1);
  }
  if (columns.size() > kShown) s += " and " + std::to_string(columns.size() - kShown) + " more";
  return s;
}

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Under the exact reading: the class columns that the reading by name would read otherwise.
void WarnOfMisreadColumns(const BasinRun& run) {
  std::vector<int32_t> not_named, renumbered;
  for (int32_t j = run.islc1; j <= run.ncol; ++j) {
    const int32_t n = ClassOfName(Name(run, j));
    if (n == 0)
      not_named.push_back(j);
    else if (n != j - run.islc1 + 1)
      renumbered.push_back(j);
  }
  const std::string where = std::string(kTable) + " line 1: ";
  if (!not_named.empty())
    mola::Warn(where + Count(not_named.size(), "column", "columns") +
               " from the first class column on, not named SLC_n, read as land-class fractions (" +
               AsClasses(run, not_named) + "); " + std::string(kByName) +
               " reads only the SLC_n columns as classes, and named columns wherever they stand");
  if (!renumbered.empty())
    mola::Warn(where + Count(renumbered.size(), "class column", "class columns") +
               " named SLC_n for another class than the one read: class k is the k-th class column, whatever its "
               "name (" +
               AsClasses(run, renumbered) + "); " + std::string(kByName) + " reads SLC_n as class n");
}

// Under the exact reading: a name that stands twice before the class columns fills its table
// twice, and the later column's values are the ones kept.
void WarnOfRepeatedNames(const BasinRun& run, const ColumnMap& map) {
  std::size_t repeated = 0;
  std::string first;
  for (std::size_t i = 0; i < map.named.size(); ++i)
    for (std::size_t k = 0; k < i; ++k) {
      if (map.named[k].fills != map.named[i].fills) continue;
      if (repeated++ == 0)
        first = Column(run, map.named[k].column) + " and " + Column(run, map.named[i].column) + " are both named " +
                mola::Quoted(map.named[i].fills->column) + ": the values of the later column are read";
      break;
    }
  if (repeated > 0)
    mola::Warn(std::string(kTable) + " line 1: " + first + " (" + Count(repeated, "column", "columns") +
               " named as an earlier one in all); " + std::string(kByName) + " stops on a name given twice");
}

// Under the reading by name: a column that is neither named nor SLC_n is not read. One whose
// name begins with "SLC" ("SLC_7x", a name cut to its field), or the one right after a block of
// class columns side by side ("other" where SLC_7 belongs), may be a misnamed land class, and
// the run would go on with a class fewer. Said before any file is written.
void WarnOfUnreadClassColumns(const BasinRun& run, const ColumnMap& map) {
  std::vector<bool> read(static_cast<std::size_t>(run.ncol) + 1, false);
  for (const ColumnMap::Named& n : map.named) read[static_cast<std::size_t>(n.column)] = true;
  int32_t first_class = run.ncol + 1, last_class = 0;
  for (const ColumnMap::Class& c : map.classes) {
    read[static_cast<std::size_t>(c.column)] = true;
    first_class = std::min(first_class, c.column);
    last_class = std::max(last_class, c.column);
  }
  const bool side_by_side = last_class - first_class + 1 == static_cast<int32_t>(map.classes.size());
  std::vector<int32_t> unread;
  for (int32_t j = 1; j <= run.ncol; ++j) {
    if (read[static_cast<std::size_t>(j)]) continue;
    if ((side_by_side && j == last_class + 1) || SameIgnoringCase(Name(run, j).substr(0, 3), "SLC"))
      unread.push_back(j);
  }
  if (unread.empty()) return;
  constexpr std::size_t kShown = 3;
  std::string shown;
  for (std::size_t i = 0; i < unread.size() && i < kShown; ++i) shown += (i > 0 ? ", " : "") + Column(run, unread[i]);
  if (unread.size() > kShown) shown += " and " + std::to_string(unread.size() - kShown) + " more";
  mola::Warn(std::string(kTable) + " line 1: " + Count(unread.size(), "column", "columns") +
             " that may be a land class " + (unread.size() == 1 ? "is" : "are") + " not read (" + shown + "); " +
             std::string(kByName) + " reads as land classes only the columns named SLC_n, and the run goes on with " +
             Count(static_cast<std::size_t>(run.nslc), "class", "classes"));
}

// Under the exact reading: why a named column without a default was not found.
std::string MissingExactly(const BasinRun& run, const SubbasinColumn& c) {
  std::string msg = "no column " + mola::Quoted(c.column) + " before the first class column " +
                    mola::Quoted(Name(run, run.islc1)) + " (column " + std::to_string(run.islc1) + ")";
  for (int32_t j = 1; j <= run.ncol; ++j) {
    const std::string_view name = Name(run, j);
    if (name == c.column) {
      msg += "; column " + std::to_string(j) + " " + mola::Quoted(name) +
             " stands after it and is read as a class fraction (" + std::string(kByName) +
             " finds named columns wherever they stand)";
      break;
    }
    if (SameIgnoringCase(name, c.column)) {
      msg += "; column " + std::to_string(j) + " is named " + mola::Quoted(name) +
             ", in another letter case (column names are case-sensitive; " + std::string(kByName) +
             " finds them in any letter case)";
      break;
    }
  }
  return msg;
}

}  // namespace

int32_t ClassOfName(std::string_view name) {
  if (name.size() <= 4 || !SameIgnoringCase(name.substr(0, 4), "SLC_")) return 0;
  const std::string_view digits = name.substr(4);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<int32_t>::max();
  return n;
}

ColumnMap MapColumns(BasinRun& run) {
  return run.columns == ColumnReading::ByName ? MapByName(run) : MapExactly(run);
}

void CheckColumns(const BasinRun& run, const ColumnMap& map) {
  if (run.columns == ColumnReading::Exact) {
    WarnOfMisreadColumns(run);
    WarnOfRepeatedNames(run, map);
  } else {
    WarnOfUnreadClassColumns(run, map);
  }
  std::vector<std::string> missing;
  for (const SubbasinColumn& c : kSubbasinColumns) {
    if (c.has_default) continue;
    // --positions gives every row its position, and --elevation-field its elevation.
    if (!run.positions.empty() && (c.table == RowTable(&BasinRun::LONG) || c.table == RowTable(&BasinRun::LAT) ||
                                   (c.table == RowTable(&BasinRun::ELV) && !run.position_fields.elevation.empty())))
      continue;
    if (std::any_of(map.named.begin(), map.named.end(), [&](const ColumnMap::Named& n) { return n.fills == &c; }))
      continue;
    missing.push_back(run.columns == ColumnReading::ByName
                          ? "no column " + mola::Quoted(c.column) + " (in any letter case)"
                          : MissingExactly(run, c));
  }
  if (!missing.empty()) Refuse(missing);
}

}  // namespace bsn
