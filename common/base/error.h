// How a failure travels to the end of a run. Every layer throws one of two values:
//  - Error, a located error: what went wrong (its kind), where (file, line, field), the text
//    found there and what was expected instead. The program's run loop (run.h) prints its
//    message and ends with the stop text its table gives for the kind.
//  - StopRequest, an early end whose message lines and stop text are fixed words of the
//    program ("aborted @ 57"), printed as they stand.
// Both derive from std::exception, so a host that is not one of our programs can catch them.
// It lies on the lowest floor of the library (base/): it includes nothing of the project.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mola {

// What kind of failure; each program maps every kind to its stop text (StopTexts).
enum class Fault : uint8_t {
  Read,      // a value or line of an input cannot be read as what is expected
  Open,      // an input cannot be opened
  Create,    // an output cannot be created
  Write,     // an output cannot be written, closed or put in place
  Input,     // an input reads, but its content cannot be used (a count, a missing column...)
  Limit,     // a table of fixed size would overflow
  Reply,     // a question got no usable reply
  Memory,    // the tables do not fit in memory
  Usage,     // the command line is wrong
  Strict,    // a warning in a strict run (--strict), where every warning is a stop
  Busy,      // another run holds the working folder
  Internal,  // any other failure the system reports
};
inline constexpr std::size_t kFaultCount = static_cast<std::size_t>(Fault::Internal) + 1;

// A located error. The message line is
//   [kind words] [file] [line N][, field]: ["text" ]expected
// for example: read error in data\GeoData.txt line 5, column 3 "area" (row 4): "1.5x" is not
// a number. Control characters of the text are shown escaped.
class Error : public std::exception {
 public:
  Error(Fault kind, std::string expected) : kind(kind), expected(std::move(expected)) { Compose(); }
  Error(Fault kind, std::string file, int64_t line, std::string expected)
      : kind(kind), file(std::move(file)), line(line), expected(std::move(expected)) {
    Compose();
  }

  // Builders, each returning the error for chaining: Error(...).At(field).Found(text).
  Error& At(std::string field_name);
  Error& Found(std::string_view found_text);
  Error& Note(std::string line_text);  // a further message line
  Error& InFile(std::string file_name, int64_t line_number);

  Fault kind;
  std::string file;                 // as the program names it ("data\GeoData.txt"), or ""
  int64_t line = 0;                 // 1-based; 0: no line
  std::string field;                // column or field, or ""
  std::optional<std::string> text;  // the text found, when there is one (it may be empty)
  std::string expected;             // what was expected, or what is wrong
  std::vector<std::string> notes;
  int code = 0;  // the system's error number when the system refused (0: none)

  const std::string& message() const { return message_; }
  // The message line, then the notes.
  std::vector<std::string> lines() const;
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  void Compose();
  std::string message_;
};

// An early end with fixed words: message lines, then the stop text as the last console line.
class StopRequest : public std::exception {
 public:
  StopRequest() = default;
  StopRequest(std::vector<std::string> lines, std::string text, int exit_status = 1)
      : lines(std::move(lines)), text(std::move(text)), exit_status(exit_status) {}

  std::vector<std::string> lines;  // message lines, written before the stop text
  std::string text;                // stop text, e.g. "aborted @ 57"
  int exit_status = 1;
  std::string file;                // the file the stop concerns, as the program names it, or ""

  // Names the file the stop concerns (for a host: the words alone do not name it).
  StopRequest& About(std::string file_name) {
    file = std::move(file_name);
    return *this;
  }

  // All lines and the stop text joined by newlines (for test messages and logs).
  std::string all() const;
  const char* what() const noexcept override { return text.c_str(); }
};

[[noreturn]] void Stop(std::string text);
[[noreturn]] void Stop(std::vector<std::string> lines, std::string text);

// The last console line of a run that ends with an Error: the program's words, then what
// kind of failure it was ("Program aborted in bsn: read error"); and the exit status, 2 for a
// wrong command line and 1 for everything else.
struct StopTexts {
  std::string_view program;  // "Program aborted in bsn"; empty: the kind alone

  std::string operator[](Fault f) const;
  static int status(Fault f) { return f == Fault::Usage ? 2 : 1; }
};

// The text with control characters escaped (\0, \t, \r, \n, \x1b...), for messages that
// show what a file holds. Bytes from 0x80 up are left as they are (UTF-8 letters).
std::string Printable(std::string_view text);
// The text in double quotes, escaped as Printable escapes it: how messages show what a file holds.
std::string Quoted(std::string_view text);

}  // namespace mola
