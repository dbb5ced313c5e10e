// The picture's layout: the map grid scaled so that its longer side is some 900 units, whatever
// the count of cells (a cell of a large map is a fraction of a unit), with room for the title
// above, the axes below and to the left, and the legend to the right.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "draw_stages.h"

namespace shed {

namespace {
constexpr double kMapSide = 900;
constexpr double kLargestCell = 40;
constexpr double kLeft = 80, kTop = 50, kRight = 150, kBottom = 60;
constexpr double kDoubtfulLegend = 60;
// The title: a line's height, and the width of a character of its font (15 units, sans-serif)
// as an average on the generous side, so that a line measured by it fits.
constexpr double kTitleLine = 19, kTitleCharacter = 8;

// The words of `text` in lines of at most `width` units.
std::vector<std::string> Wrapped(std::string_view text, double width) {
  const auto room = static_cast<std::size_t>(std::max(10.0, width / kTitleCharacter));
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string AttributeName(const ShedRun& run) {
  switch (run.color) {
    case Attribute::Elevation: return "elevation (elv, m)";
    case Attribute::Area: return "grid area (gridarea, m\u00b2)";
    case Attribute::Slope: return "slope (int_slope)";
    case Attribute::Class: return "fraction of class " + std::to_string(run.color_class);
  }
  return {};
}

void LayOutGrid(ShedRun& run) {
  // The cells that hold more than one grid (the table places grids by row and column).
  std::unordered_map<uint64_t, std::size_t> index;  // cell -> its entry in shared, + 1
  std::unordered_map<uint64_t, int32_t> first;      // cell -> its first grid
  run.shared.clear();
  for (int32_t n = 1; n <= run.ngrids; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const uint64_t cell = static_cast<uint64_t>(static_cast<uint32_t>(run.row[i])) << 32 | static_cast<uint32_t>(run.col[i]);
    const auto [it, added] = first.try_emplace(cell, n);
    if (added) continue;
    std::size_t& entry = index[cell];
    if (entry == 0) {
      run.shared.push_back({it->second});
      entry = run.shared.size();
    }
    run.shared[entry - 1].push_back(n);
  }

  const double cells = std::max(run.header.xCount, run.header.yCount);
  run.cell = std::min(kLargestCell, kMapSide / cells);
  run.left = kLeft;
  // The legend of grids outside the map, draining into themselves or sharing a cell needs a
  // wider margin.
  const bool doubtful_legend = run.ndoubtful > 0 || !run.shared.empty();
  run.width = kLeft + run.cell * run.header.xCount + kRight + (doubtful_legend ? kDoubtfulLegend : 0);
  // The title wraps to the picture's width; each line more moves the map down.
  run.title = Wrapped(run.table_name + ": " + std::to_string(run.ngrids) + " grids (" + std::to_string(run.naa) +
                          " in the basin and the outlet grid), coloured by " + AttributeName(run),
                      run.width - kLeft - 10);
  run.top = kTop + kTitleLine * static_cast<double>(run.title.size() - 1);
  run.height = run.top + run.cell * run.header.yCount + kBottom;
}

}  // namespace shed
