/*
 * Turns raw header lines into keyword and rest buffers and runs the header loop, which hands each
 * keyword line to a callback and gives errors the callback throws the reader's file and line.
 */
#include "EF_HeaderLines.h"

#include "base/EF_ParseUtilities.h"
#include "base/error.h"
#include "text/console.h"

namespace mola {

HeaderLine HeaderLineText::Split(std::string_view line, bool lower) {
  // Both buffers are as wide as the line and blank-filled, so neither field can be too short, and
  // keyLen stops at the keyword's last non-blank character.
  keyword_.assign(line.size(), ' ');
  rest_.assign(line.size(), ' ');
  SplitLine(line, std::span<char>(keyword_), std::span<char>(rest_));
  if (lower) ToLowerCase(std::span<char>(keyword_));
  return HeaderLine{keyword_, static_cast<int32_t>(TrimRight(keyword_).size()), std::span<char>(rest_)};
}

void ConsoleSink::Line(std::string_view text) { Say(text); }

HeaderEnd ReadHeaderLines(FreeReader& in, const std::function<void(const HeaderLine&)>& on_keyword) {
  std::string line;
  HeaderLineText text;
  std::string_view raw;
  while (in.ReadLine(raw)) {
    line.assign(raw);
    Detab(std::span<char>(line));
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    if (line[first] != ':') return HeaderEnd::NotKeyword;
    const HeaderLine h = text.Split(line);
    if (h.key() == ":endheader") return HeaderEnd::EndHeader;
    try {
      on_keyword(h);
    } catch (Error& e) {
      // Only an error that names no file gets the reader's place; an error already placed passes
      // on unchanged.
      if (e.file.empty()) e.InFile(in.name(), in.line_number());
      throw;
    } catch (StopRequest& s) {
      if (s.file.empty()) s.About(in.name());
      throw;
    }
  }
  return HeaderEnd::EndOfInput;
}

}  // namespace mola
