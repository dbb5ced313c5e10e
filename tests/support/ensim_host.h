// What a host of the EnSim header readers does with one keyword line: split it into keyword
// and rest, lower the keyword, and hand both to a parse operation. Also prints fixed texts
// in test failures.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "EF_ParseUtilities.h"

template <std::size_t N>
void PrintTo(const FixedText<N>& text, std::ostream* os) {
  *os << '"' << text.view() << '"';
}

namespace ts {

struct KeywordLine {
  std::string keyword;  // padded to the line's width
  int32_t keyLen = 0;   // significant characters of the keyword
  std::string rest;     // the rest of the line, padded to the line's width
};

// Splits a header line as a host does; `lower` false offers the keyword as written.
inline KeywordLine SplitKeywordLine(std::string_view raw, bool lower = true) {
  KeywordLine k;
  k.keyword.assign(raw.size(), ' ');
  k.rest.assign(raw.size(), ' ');
  SplitLine(raw, k.keyword, k.rest);
  if (lower) ToLowerCase(k.keyword);
  k.keyLen = static_cast<int32_t>(TrimRight(k.keyword).size());
  return k;
}

}  // namespace ts
