#include "EF_HeaderLines.h"

#include <string>

#include "EF_ParseUtilities.h"
#include "EF_Source.h"

HeaderEnd ReadHeaderLines(plat::FreeReader& in, const std::function<void(const HeaderLine&)>& on_keyword) {
  const EnSimSource source(in);
  std::string line, keyword, rest;
  std::string_view raw;
  while (in.ReadLine(raw)) {
    line.assign(raw);
    Detab(std::span<char>(line));
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    if (line[first] != ':') return HeaderEnd::NotKeyword;
    keyword.assign(line.size(), ' ');
    rest.assign(line.size(), ' ');
    SplitLine(line, std::span<char>(keyword), std::span<char>(rest));
    ToLowerCase(std::span<char>(keyword));
    HeaderLine h{std::span<char>(keyword), static_cast<int32_t>(TrimRight(keyword).size()), std::span<char>(rest)};
    if (h.key() == ":endheader") return HeaderEnd::EndHeader;
    on_keyword(h);
  }
  return HeaderEnd::EndOfInput;
}
