// What a host of the EnSim header readers does with a header line: tabs to blanks, leading
// blanks off, then a keyword line is split into keyword and rest (each as wide as the line)
// and the keyword lowered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "EF_ParseUtilities.h"

namespace fz {

struct HeaderLine {
  bool keyword_line = false;  // the line starts with ':'
  bool comment = false;       // blank, or starts with '#'
  std::string keyword;
  int32_t keyLen = 0;
  std::string rest;
};

inline HeaderLine SplitHeaderLine(std::string_view raw) {
  HeaderLine h;
  std::string line(raw);
  Detab(std::span<char>(line));
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  const std::string_view trimmed = TrimRight(line);
  h.comment = trimmed.empty() || trimmed.front() == '#';
  h.keyword_line = !trimmed.empty() && trimmed.front() == ':';
  if (!h.keyword_line) return h;
  h.keyword.assign(line.size(), ' ');
  h.rest.assign(line.size(), ' ');
  SplitLine(line, std::span<char>(h.keyword), std::span<char>(h.rest));
  ToLowerCase(std::span<char>(h.keyword));
  h.keyLen = static_cast<int32_t>(TrimRight(h.keyword).size());
  return h;
}

}  // namespace fz
