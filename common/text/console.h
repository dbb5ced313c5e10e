// The console: free-form message lines on standard output, replies read free-form from
// standard input. Tests redirect both streams.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "text/freeform.h"

namespace mola {

std::ostream& ConsoleOut();
FreeReader& ConsoleIn();
// Points the console at other streams (nullptr restores standard input or output).
void RedirectConsole(std::istream* in, std::ostream* out);

// Writes a free-form line: " item item ...".
template <class... T>
void Say(const T&... items) {
  ConsoleOut() << FreeLine(items...) << '\n';
}
// Writes a text exactly as given, as one line.
void SayText(std::string_view text);
// Writes a text exactly as given, as one line that a quiet console shows too: a question and
// its answer, a warning, a stop, the closing lines of a run.
void SayKept(std::string_view text);

// The console output of a quiet run (--quiet): it passes on to `to` only the lines written
// with SayKept (and so the questions, warnings and stops) and drops every other line. A run
// is quiet when its caller points the console at one (RedirectConsole) for the run's length.
class QuietOutput : public std::streambuf {
 public:
  explicit QuietOutput(std::ostream& to) : to_(to) {}
  void Keep(std::string_view line) { to_ << line << '\n'; }

 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int sync() override { return to_.flush() ? 0 : -1; }

 private:
  std::ostream& to_;
};
// Writes "Warning: " and the text as one line: something the run goes on with but the user
// should know. A warning never changes what the run writes to its files. In a strict run the
// warning is a stop instead: an Error of kind Strict whose message is that line, thrown where
// the warning is found.
void Warn(std::string_view text);

// The fields of one fixed-column output written as asterisks (a value too wide for its field),
// gathered by column while the output is built: Warn then gives one warning per column, naming
// the file, the column, the first row and the count. Nothing of the output changes. Built
// before the output takes its place, so that a strict run stops with the old file kept.
class AsteriskFields {
 public:
  explicit AsteriskFields(std::string file) : file_(std::move(file)) {}
  // Whether the field appended to `line` from `start` on is asterisks (a number that fits
  // never begins with one).
  static bool Overflowed(std::string_view line, std::size_t start) {
    return start < line.size() && line[start] == '*';
  }
  // Counts a field written as asterisks in `column` (its name in the file) of `row` ("grid 3").
  void Note(std::string_view column, std::string row);
  void Warn() const;

 private:
  struct Column {
    std::string name, first_row;
    int64_t count = 0;
  };
  std::string file_;
  std::vector<Column> columns_;
};

// Names longer than the fixed field they are kept in, which cuts them (a column or class name),
// gathered while a file's names are read: Warn then gives one warning naming the first, its
// length and what it became, with the count.
class CutNames {
 public:
  explicit CutNames(std::string file) : file_(std::move(file)) {}
  // A name read; `place` names where it stands ("line 1, column 13"), asked only for the first.
  template <class Place>
  void Check(std::string_view name, std::size_t field, const Place& place) {
    if (TrimRight(name).size() <= field) return;
    if (count_++ == 0) Keep(name, field, place());
  }
  void Warn() const;

 private:
  void Keep(std::string_view name, std::size_t field, std::string place);
  std::string file_, place_, shown_, kept_;
  std::size_t length_ = 0, field_ = 0;
  int64_t count_ = 0;
};

// Whether warnings are stops (a strict run, --strict). Off until set; each program's Convert
// sets its run's setting for the length of the run (StrictWarnings).
void SetStrictWarnings(bool strict);
bool StrictWarningsSet();
// Sets the strict setting while it lives and restores the one before.
class StrictWarnings {
 public:
  explicit StrictWarnings(bool strict) : before_(StrictWarningsSet()) { SetStrictWarnings(strict); }
  ~StrictWarnings() { SetStrictWarnings(before_); }
  StrictWarnings(const StrictWarnings&) = delete;
  StrictWarnings& operator=(const StrictWarnings&) = delete;

 private:
  bool before_;
};

// Throws the Error of a question that got no usable reply from `from` (standard input, or
// an answer given beforehand): its text ended, or the reply did not read as the value asked for.
[[noreturn]] void StopNoReply(std::string_view question, ReadStatus status, const FreeReader& from);

// Writes the prompt as a free-form line, flushes, and reads the values free-form from the next
// typed line(s). An empty line is not a reply. When standard input ends, or the reply does not
// read as asked, the run stops with a message naming the question.
template <class... T>
void Ask(std::string_view prompt, T&... values) {
  SayKept(FreeLine(prompt));
  ConsoleOut().flush();
  ReadStatus s = ConsoleIn().TryRead(values...);
  if (s != ReadStatus::Ok) StopNoReply(prompt, s, ConsoleIn());
}

// Before a trace file is written: when it will hold more than `line_limit` lines, or more bytes
// than its disk has free (where the system tells), one warning names it, its estimated size
// and the option that leaves it out.
void WarnOfLargeTrace(std::string_view name, uint64_t lines, uint64_t bytes, uint64_t line_limit,
                      std::string_view option);

// Opens an input that is created empty when absent (OpenMode::CreateIfAbsent), as the programs
// always have opened their tables; an absent file is named first, in one line kept by a quiet
// console: the file, its folder and that it was created empty. A failure is returned.
std::optional<Error> OpenInputCreatingIfAbsent(FreeReader& in, std::string_view name);

// Writes the text and waits for Enter (or the end of standard input).
void Pause(std::string_view text);

// The answers to a run's questions: typed on the console, or given beforehand (options of the
// command line). A given answer is shown after its question as if it had been typed, so that
// the log of a scripted run reads like an interactive one; the question's asker cannot tell.
class Answers {
 public:
  // Gives `reply` to the question asked with `prompt` (its words as asked).
  void Give(std::string prompt, std::string reply) { given_.emplace_back(std::move(prompt), std::move(reply)); }

  template <class... T>
  void Ask(std::string_view prompt, T&... values) {
    const std::string* reply = Given(prompt);
    if (!reply) {
      mola::Ask(prompt, values...);  // the console's, not this member
      return;
    }
    SayKept(FreeLine(prompt));
    SayKept(*reply);
    FreeReader given;
    given.AttachText(*reply, "the command line");
    const ReadStatus s = given.TryRead(values...);
    if (s != ReadStatus::Ok) StopNoReply(prompt, s, given);
  }

  // The answer given beforehand to the question asked with `prompt`, or nullptr.
  const std::string* Given(std::string_view prompt) const {
    for (const auto& [question, reply] : given_)
      if (question == prompt) return &reply;
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, std::string>> given_;
};

}  // namespace mola
