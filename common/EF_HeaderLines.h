// The header loop of the EnSim readers: keyword lines of a header, read from a
// FreeReader up to ":EndHeader", each prepared as the parse operations want it (tabs to
// blanks, split into keyword and rest, each as wide as the line, keyword lowered) and handed
// to the host, with the reader's file and line in effect for the parse operations' errors: a
// value that does not convert is reported in that file and at that line.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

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
// that ended the header has been read (the reader's line_number() is its number). While it
// reads, a value that does not convert is reported in the reader's file and at its line, and
// the lines of an invalid time stamp go first to `error_log` when one is given (a stream the
// host keeps open).
HeaderEnd ReadHeaderLines(FreeReader& in, const std::function<void(const HeaderLine&)>& on_keyword,
                          std::ostream* error_log = nullptr);

}  // namespace mola
