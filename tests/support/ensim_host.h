// One keyword line prepared as the library's header loop prepares it, for tests that offer a
// single line to a parse operation. Also prints fixed texts in test failures.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "EF_HeaderLines.h"
#include "base/EF_ParseUtilities.h"

template <std::size_t N>
void PrintTo(const mola::FixedText<N>& text, std::ostream* os) {
  *os << '"' << text.view() << '"';
}

namespace ts {

struct KeywordLine {
  std::string keyword;  // padded to the line's width
  int32_t keyLen = 0;   // significant characters of the keyword
  std::string rest;     // the rest of the line, padded to the line's width
  // The line as a parse operation takes it; it lives as long as this KeywordLine.
  mola::HeaderLine line() { return {keyword, keyLen, std::span<char>(rest)}; }
};

// Splits a header line as the header loop does; `lower` false offers the keyword as written.
inline KeywordLine SplitKeywordLine(std::string_view raw, bool lower = true) {
  mola::HeaderLineText text;
  const mola::HeaderLine h = text.Split(raw, lower);
  return {std::string(h.keyword), h.keyLen, std::string(h.rest.data(), h.rest.size())};
}

}  // namespace ts
