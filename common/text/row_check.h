// The rows of a table checked against its header as they are read: a row is read as the
// header's count of values, continuing onto the next line when a line holds too few and
// leaving what a line holds beyond them, so a missing value, an empty cell (two tabs are one
// separator), a value too many or a decimal comma ("3,37": two values) shifts the row's values
// without a read error. The checks only look; the values read stay as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "../base/error.h"
#include "freeform.h"

namespace mola {

class RowCheck {
 public:
  // `file` as the program names it, `values` the count of values a row has, `what` what they are
  // ("the header's 15 columns"), `describe(i)` names the value at place i (0-based) of a row
  // ("column 3 "area"").
  RowCheck(std::string file, int64_t values, std::string what, std::function<std::string(int64_t)> describe);

  // After a row is read whole, its first value on line `first_line`, the reader `in` standing
  // after its last: a row that went on into another line (it fell short), a line that holds
  // values after the row's last, a cell with a comma between digits.
  void Row(int64_t first_line, const FreeReader& in) {
    if (in.line_number() != first_line) {
      ShortRow(first_line);
      return;
    }
    const std::string_view rest = in.rest_of_line();
    if (!rest.empty() && rest.front() != '/') LongRow(first_line, in.line_in_hand());  // a slash ends a record
    const std::string_view line = in.line_in_hand();
    if (line.find(',') != std::string_view::npos) Commas(first_line, line);
  }
  // An error met in reading the row whose first value stood on `first_line`, the reader now at
  // `line_now`: the first row that fell short is named in a note of its own, as that is where
  // the values began to shift (the error itself comes a line or more later).
  void Explain(Error& e, int64_t first_line, int64_t line_now);
  // One "Warning: " line for each kind found (a strict run stops at the first).
  void Warn() const;

  // The values of a line as free-form reading takes them apart: where each begins and ends
  // (a null value between two commas is an empty one).
  struct Span {
    std::size_t begin, end;
  };
  static std::vector<Span> Values(std::string_view line);

 private:
  void ShortRow(int64_t first_line);
  void LongRow(int64_t line_no, std::string_view line);
  void Commas(int64_t line_no, std::string_view line);
  // The values of line `line_no` of the file, counted anew (the reader has passed it).
  int64_t ValuesOnLine(int64_t line_no) const;

  std::string file_;
  int64_t values_;
  std::string what_;
  std::function<std::string(int64_t)> describe_;

  struct Kind {
    int64_t count = 0;
    std::string first;  // the first case, described
  };
  Kind long_, comma_;
  int64_t first_short_ = 0;  // the first line of the first row that fell short
  bool explained_ = false;
};

}  // namespace mola
