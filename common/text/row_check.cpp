#include "text/row_check.h"

#include <utility>

#include "text/console.h"

namespace mola {

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Rows(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

RowCheck::RowCheck(std::string file, int64_t values, std::string what, std::function<std::string(int64_t)> describe)
    : file_(std::move(file)), values_(values), what_(std::move(what)), describe_(std::move(describe)) {}

std::vector<RowCheck::Span> RowCheck::Values(std::string_view s) {
  std::vector<Span> spans;
  const std::size_t n = s.size();
  std::size_t p = 0;
  while (p < n && IsBlank(s[p])) ++p;
  while (p < n) {
    const char c = s[p];
    if (c == '/') break;  // a slash ends the values of a record
    const std::size_t begin = p;
    if (c == ',') {
      spans.push_back({begin, begin});  // a null value
    } else if (c == '\'' || c == '"') {
      for (++p; p < n; ++p) {
        if (s[p] != c) continue;
        if (p + 1 < n && s[p + 1] == c) {
          ++p;
          continue;
        }
        ++p;
        break;
      }
      spans.push_back({begin, p});
    } else {
      while (p < n && !IsBlank(s[p]) && s[p] != ',' && s[p] != '/') ++p;
      spans.push_back({begin, p});
    }
    while (p < n && IsBlank(s[p])) ++p;
    if (p < n && s[p] == ',') {
      ++p;
      while (p < n && IsBlank(s[p])) ++p;
    }
  }
  return spans;
}

void RowCheck::ShortRow(int64_t first_line) {
  if (first_short_ == 0) first_short_ = first_line;
}

void RowCheck::LongRow(int64_t line_no, std::string_view line) {
  if (long_.count++ > 0) return;
  const std::size_t held = Values(line).size();
  long_.first = file_ + " line " + std::to_string(line_no) + " holds " + std::to_string(held) + " values where a row has " +
                std::to_string(values_) + " (" + what_ + "): the values after " + describe_(values_ - 1) +
                " are not read";
}

void RowCheck::Commas(int64_t line_no, std::string_view line) {
  // First the quick look: a comma with a digit on each side, in a line with a blank or a tab
  // between its values. A line whose values are separated by commas alone (a table of comma-
  // separated values) has none, and a comma between digits there is a separator like the others.
  bool between_digits = false;
  for (std::size_t p = line.find(','); p != std::string_view::npos && !between_digits; p = line.find(',', p + 1))
    between_digits = p > 0 && p + 1 < line.size() && IsDigit(line[p - 1]) && IsDigit(line[p + 1]);
  if (!between_digits) return;
  std::string_view inner = line;
  while (!inner.empty() && IsBlank(inner.front())) inner.remove_prefix(1);
  while (!inner.empty() && IsBlank(inner.back())) inner.remove_suffix(1);
  if (inner.find_first_of(" \t") == std::string_view::npos) return;
  if (comma_.count > 0) {
    ++comma_.count;
    return;
  }
  // The first such row, in detail: the cells between blanks and tabs, value by value.
  const std::vector<Span> values = Values(line);
  bool one_cell = true;
  for (std::size_t i = 0; i + 1 < values.size() && one_cell; ++i)
    for (std::size_t p = values[i].end; p < values[i + 1].begin; ++p)
      if (IsBlank(line[p])) one_cell = false;
  if (one_cell) return;
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    const Span a = values[i], b = values[i + 1];
    // Two values that are one cell: nothing but the comma between them, a digit on each side.
    if (b.begin != a.end + 1 || line[a.end] != ',' || a.end == a.begin || b.end == b.begin) continue;
    if (!IsDigit(line[a.end - 1]) || !IsDigit(line[b.begin])) continue;
    ++comma_.count;
    std::size_t end = b.end;  // the whole cell, up to the next blank
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::size_t begin = a.begin;
    while (begin > 0 && !IsBlank(line[begin - 1])) --begin;
    const std::string_view cell = line.substr(begin, end - begin);
    const auto place = static_cast<int64_t>(i);
    comma_.first = file_ + " line " + std::to_string(line_no) + ", " + describe_(place) + ": the cell " + Quoted(cell) +
                   " holds a comma between digits, which separates two values: " +
                   Quoted(line.substr(a.begin, a.end - a.begin)) + " is read as " + describe_(place) + " and " +
                   Quoted(line.substr(b.begin, b.end - b.begin)) + " as " + describe_(place + 1) +
                   ", and the values after it move one place on (a decimal comma? the decimal mark is a point)";
    return;
  }
}

int64_t RowCheck::ValuesOnLine(int64_t line_no) const {
  FreeReader again;
  if (again.TryOpen(file_, OpenMode::MustExist)) return -1;
  std::string_view line;
  for (int64_t k = 1; k <= line_no; ++k)
    if (!again.ReadLine(line)) return -1;
  return static_cast<int64_t>(Values(line).size());
}

void RowCheck::Explain(Error& e, int64_t first_line, int64_t line_now) {
  if (explained_) return;
  const int64_t line_no = first_short_ != 0 ? first_short_ : line_now != first_line ? first_line : 0;
  if (line_no == 0) return;
  explained_ = true;
  const int64_t held = ValuesOnLine(line_no);
  e.Note(file_ + " line " + std::to_string(line_no) + " holds " +
         (held >= 0 ? std::to_string(held) + " values" : std::string("fewer values")) + " where a row has " +
         std::to_string(values_) + " (" + what_ +
         "), so the row took the values it lacks from the next line (an empty cell between two tabs or blanks is no "
         "value)");
}

void RowCheck::Warn() const {
  if (long_.count > 0)
    mola::Warn(long_.first + " (in all, " + Rows(long_.count, "row holds", "rows hold") +
               " more values than a row has); the values read stay as they are");
  if (comma_.count > 0)
    mola::Warn(comma_.first + " (in all, " + Rows(comma_.count, "row", "rows") +
               " with such a cell); the values read stay as they are");
}

}  // namespace mola
