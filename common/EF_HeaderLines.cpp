#include "EF_HeaderLines.h"

#include "EF_Source.h"
#include "base/EF_ParseUtilities.h"

namespace mola {

HeaderLine HeaderLineText::Split(std::string_view line, bool lower) {
  keyword_.assign(line.size(), ' ');
  rest_.assign(line.size(), ' ');
  SplitLine(line, std::span<char>(keyword_), std::span<char>(rest_));
  if (lower) ToLowerCase(std::span<char>(keyword_));
  return HeaderLine{keyword_, static_cast<int32_t>(TrimRight(keyword_).size()), std::span<char>(rest_)};
}

HeaderEnd ReadHeaderLines(FreeReader& in, const std::function<void(const HeaderLine&)>& on_keyword,
                          std::ostream* error_log) {
  const EnSimSource source(in, error_log);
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
    on_keyword(h);
  }
  return HeaderEnd::EndOfInput;
}

}  // namespace mola
