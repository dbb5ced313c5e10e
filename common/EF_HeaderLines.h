// The loop every host of the EnSim header readers writes: keyword lines of a header, read
// from a plat::FreeReader up to ":EndHeader", each prepared as the parse operations want it
// (tabs to blanks, split into keyword and rest, each as wide as the line, keyword lowered)
// and handed to the host, with an EnSimSource over the reader in effect, so that a value
// that does not convert is reported in the reader's file and at its line.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/freeform.h"

// One keyword line: the lowered keyword (as wide as the line), its significant length (the
// keyword without trailing blanks), and the rest of the line after the keyword.
struct HeaderLine {
  std::span<char> keyword;
  int32_t keyLen = 0;
  std::span<char> rest;
  std::string_view key() const { return std::string_view(keyword.data(), static_cast<std::size_t>(keyLen)); }
};

// How the header ended.
enum class HeaderEnd {
  EndHeader,   // the ":EndHeader" line (any case) was read
  NotKeyword,  // a line that is neither blank, a comment ("#") nor a keyword line was read
  EndOfInput,  // the input ended first
};

// Reads lines from where the reader stands, hands each keyword line other than ":EndHeader"
// to `on_keyword`, skips blank lines and comments, and stops as HeaderEnd tells; the line
// that ended the header has been read (the reader's line_number() is its number).
HeaderEnd ReadHeaderLines(plat::FreeReader& in, const std::function<void(const HeaderLine&)>& on_keyword);
