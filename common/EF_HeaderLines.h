// The header loop of the EnSim readers: keyword lines of a header, read from a
// FreeReader up to ":EndHeader", each prepared as the parse operations want it (tabs to
// blanks, split into keyword and rest, each as wide as the line, keyword lowered) and handed
// to the host; an error thrown while a line is handed on is placed in the reader's file and at
// that line. Also the sink the parse operations' messages go to.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/freeform.h"

namespace mola {

// One keyword line: the lowered keyword (as wide as the line), its significant length (the
// keyword without trailing blanks), and the rest of the line after the keyword, which the
// parse operations take words from.
struct HeaderLine {
  std::string_view keyword;
  int32_t keyLen = 0;
  std::span<char> rest;
  std::string_view key() const { return keyword.substr(0, static_cast<std::size_t>(keyLen)); }
};

// Where the parse operations' messages go; the host chooses it and hands it to every parse
// operation (the library keeps none of its own). Line takes one message line without the
// console's leading blank (" ERROR in file: " comes as "ERROR in file: "). ErrorLog is the
// stream the lines of an invalid time stamp go to first, before the stop carries them to the
// host, or nullptr (a log the host keeps open, such as a model's error file).
class EnSimSink {
 public:
  virtual void Line(std::string_view text) = 0;
  virtual std::ostream* ErrorLog() { return nullptr; }

 protected:
  ~EnSimSink() = default;
};

// The programs' sink: each line on the run's console, as a free-form line.
class ConsoleSink final : public EnSimSink {
 public:
  void Line(std::string_view text) override;
};

// A sink that keeps the lines for its host (the Python readers put them in the error they raise).
class KeptLines final : public EnSimSink {
 public:
  explicit KeptLines(std::ostream* error_log = nullptr) : error_log_(error_log) {}
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::ostream* ErrorLog() override { return error_log_; }
  std::vector<std::string> lines;

 private:
  std::ostream* error_log_;
};

// The room of one keyword line. Split splits `line` (tabs already blanks) into keyword and
// rest and lowers the keyword unless `lower` is false; the result lives until the next Split.
class HeaderLineText {
 public:
  HeaderLine Split(std::string_view line, bool lower = true);

 private:
  std::string keyword_, rest_;
};

// How the header ended.
enum class HeaderEnd {
  EndHeader,   // the ":EndHeader" line (any case) was read
  NotKeyword,  // a line that is neither blank, a comment ("#") nor a keyword line was read
  EndOfInput,  // the input ended first
};

// Reads lines from where the reader stands, hands each keyword line other than ":EndHeader"
// to `on_keyword`, skips blank lines and comments, and stops as HeaderEnd tells; the line
// that ended the header has been read (the reader's line_number() is its number). An Error
// that `on_keyword` throws without naming a file (a value that does not convert) is placed in
// the reader's file and at the line handed on; a stop names that file (StopRequest::About).
HeaderEnd ReadHeaderLines(FreeReader& in, const std::function<void(const HeaderLine&)>& on_keyword);

}  // namespace mola
