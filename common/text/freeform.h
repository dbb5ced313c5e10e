// Free-form (list-directed) reading and writing, one reader for every file and the console.
//
// Reading: each record read starts at the beginning of a new line, takes as many values as it
// asks for, continuing onto following lines when a line holds too few, and ignores what is
// left on the last line it touched. Blank lines are skipped. Values are separated by blanks,
// tabs, a line end, or one comma with optional blanks around it; two commas in a row give a
// null value, which leaves the variable unchanged; a slash ends the record (the remaining
// variables keep their values). Texts end at a blank, comma or slash unless enclosed in quotes
// or apostrophes (a doubled quote stands for one). Integers are an optional sign and digits;
// reals also take a decimal point, an exponent (E or D) and Inf/NaN. A CR before the line end
// and a UTF-8 byte-order mark at the start of the input belong to no value. A carriage return
// inside a line is an error: the file has old-style CR line ends and would read as one line.
//
// Writing: one blank at the start of the line, each item preceded by one blank; reals as the
// shortest text that reads back the same float; texts as given, trailing blanks included.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Relative to this folder: installed, the headers lie in include/mola/ and a host's include
// path holds include/ only.
#include "../base/EF_ParseUtilities.h"
#include "../base/error.h"
#include "numbers.h"

namespace mola {

enum class ReadStatus { Ok = 0, End = -1, Error = 1 };

// The status as an I/O status number: 0, negative at end of input, positive for an error.
int IoStatusNumber(ReadStatus s);

enum class OpenMode {
  MustExist,       // the file must exist
  CreateIfAbsent,  // an absent file is created empty, then read (it has no lines)
};

class FreeReader {
 public:
  FreeReader();
  ~FreeReader();
  FreeReader(const FreeReader&) = delete;
  FreeReader& operator=(const FreeReader&) = delete;

  // Opens a file named as the programs name it. Throws an Error of kind Open on failure
  // (missing folder, missing file under MustExist, no access).
  void Open(std::string_view name, OpenMode mode);
  // As Open, but a failure is returned rather than thrown.
  std::optional<Error> TryOpen(std::string_view name, OpenMode mode);
  // The same for a path as the system gives it (a command-line argument), named by it.
  void OpenPath(const std::filesystem::path& path, OpenMode mode);
  std::optional<Error> TryOpenPath(const std::filesystem::path& path, OpenMode mode);
  // Reads from a stream that it does not own (the console, tests), one line at a time.
  void Attach(std::istream& in, std::string name);
  // Reads from a copy of `text` (for example one line of a file, taken apart again); its first
  // line is numbered `first_line` in error reports.
  void AttachText(std::string_view text, std::string name, int64_t first_line = 1);
  void Close();
  bool is_open() const;
  // Back to the first line of a file or of an attached text. A stream that the reader does not
  // own (the console) reads on where it was; only the record state starts afresh.
  void Rewind();

  const std::string& name() const { return name_; }
  // The size and modification time (in the system's units) of the open file, to tell whether
  // it changed between two passes; false for a stream, or when the system cannot tell.
  bool Stamp(uint64_t& size, int64_t& modified) const;
  // Values of tables: an empty value (two commas in a row) or a slash that ends the record
  // before all values are read is an error rather than a null value that leaves the
  // variable unchanged.
  void RefuseNullValues(bool refuse) { refuse_nulls_ = refuse; }
  // Number of the last line read (1-based; 0 before the first).
  int64_t line_number() const { return line_no_; }
  // The line the last value was read from (valid until the next read), and what is left of it
  // after that value and its separator: a table's reader checks its rows by them. Empty when
  // no line is in hand.
  std::string_view line_in_hand() const { return have_line_ ? line_ : std::string_view(); }
  std::string_view rest_of_line() const { return have_line_ ? line_.substr(pos_) : std::string_view(); }

  // The next physical line whole (line end, CR and byte-order mark removed); false at the end
  // of input. The view is valid until the next read. A following record read starts after it.
  bool ReadLine(std::string_view& line);
  // The next physical line without taking it: the next read starts with it.
  bool PeekLine(std::string_view& line);
  // Takes every line that is left, as ReadLine would one by one, and returns their number:
  // a carriage return inside a line stops it with ReadLine's error. A file's blocks are
  // counted whole, at the speed of a line count. Having counted a file to its end, the reader
  // does not look for carriage returns inside its lines again after Rewind.
  int64_t CountLines();

  // Free-form record reading, value by value.
  void BeginRecord();  // the next value starts at the beginning of a new line
  ReadStatus Next(int32_t& value);
  ReadStatus Next(float& value);
  ReadStatus Next(double& value);
  ReadStatus Next(std::string& value);     // a text value
  ReadStatus Next(std::span<char> field);  // a text value cut or padded into a fixed field
  // A text value as a view, not copied: of the line, or, for a quoted text with doubled
  // quotes, of the reader's own copy. Valid until the next read. A null value that is not
  // refused leaves `value` as it was. For tables whose cells are converted where they stand.
  ReadStatus NextView(std::string_view& value);
  ReadStatus Next(FieldRef field);  // a value of the field's type
  ReadStatus Skip();                // one value of any kind, discarded
  // Passes over `count` values of the current record, each checked as Next(float&) checks
  // it, but neither converted nor kept: the status and error() are those that reading them
  // one by one into a float would give. A plain decimal (sign, digits, point) is recognised
  // as it is scanned; any other text is converted as Next does and the value dropped. For
  // the columns of a wide table that the program does not use.
  ReadStatus SkipNumbers(int64_t count);

  // Reads one record of values; stops the run with a read error on failure.
  template <class... T>
  void Read(T&&... values) {
    BeginRecord();
    (Get(values), ...);
  }
  // Reads one record of values and reports the outcome (error() tells what failed).
  template <class... T>
  ReadStatus TryRead(T&&... values) {
    BeginRecord();
    ReadStatus s = ReadStatus::Ok;
    ((s == ReadStatus::Ok ? (s = Next(values), 0) : 0), ...);
    return s;
  }
  // One value of the current record; stops with a read error on failure.
  template <class T>
  void Get(T&& value) {
    if (Next(value) != ReadStatus::Ok) StopOnError();
  }

  // What the last failed read found: read error in data\GeoData.txt line 5: "1.5" is not an
  // integer; or ...: the input ended after line 9 before all values were read.
  const Error& error() const { return error_; }
  // Throws error().
  [[noreturn]] void StopOnError() const;

 private:
  std::optional<Error> OpenAt(const std::filesystem::path& path, const std::string& shown, OpenMode mode);
  bool FetchLine();  // next physical line into line_; false at end of input
  void FillBlock();  // more of the file into buf_; file_eof_ at its end
  bool NextToken(std::string_view& token, bool& quoted, bool& null_value);
  bool NextPlainToken(std::string_view& token);  // NextToken's common case, or false
  ReadStatus Fail(std::string_view token, const char* what);
  ReadStatus FailNull();
  ReadStatus FailEnd();

  std::string name_;
  std::FILE* file_ = nullptr;
  std::istream* stream_ = nullptr;
  std::unique_ptr<std::istringstream> text_;  // the text of AttachText
  std::vector<char> buf_;
  std::size_t buf_pos_ = 0, buf_end_ = 0;
  bool file_eof_ = false;
  std::string stream_line_;
  std::string_view line_;
  std::size_t pos_ = 0;  // position in line_
  int64_t line_no_ = 0;
  int64_t first_line_ = 1;     // the number of the first line (AttachText may set it)
  bool new_record_ = true;     // the next value must come from a new line
  bool record_ended_ = false;  // a slash ended the current record
  bool have_line_ = false;
  bool peeked_ = false;  // line_ was fetched by PeekLine and is still to be read
  bool refuse_nulls_ = false;
  bool cr_checked_ = false;  // CountLines found no carriage return inside a line of the file
  std::string slash_text_;  // the text around the slash that ended the record
  std::string unquoted_;    // a quoted text with doubled quotes undone
  Error error_{Fault::Read, ""};
};

// Free-form writing.
void AppendFreeItem(std::string& out, std::string_view text);
inline void AppendFreeItem(std::string& out, const char* text) { AppendFreeItem(out, std::string_view(text)); }
inline void AppendFreeItem(std::string& out, const std::string& text) { AppendFreeItem(out, std::string_view(text)); }
void AppendFreeItem(std::string& out, float value);
void AppendFreeItem(std::string& out, double value);
void AppendFreeItem(std::string& out, bool value);  // T or F
void AppendFreeItem(std::string& out, int64_t value);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char> &&
         !std::same_as<T, int64_t>) void AppendFreeItem(std::string& out, T value) {
  AppendFreeItem(out, static_cast<int64_t>(value));
}

// " item item item": a whole free-form line without its line end.
template <class... T>
std::string FreeLine(const T&... items) {
  std::string s;
  (AppendFreeItem(s, items), ...);
  if (s.empty()) s = " ";
  return s;
}

}  // namespace mola
