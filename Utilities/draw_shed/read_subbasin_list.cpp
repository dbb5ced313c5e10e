// The subbasin of each grid: make_MOLA_bsn writes the in-basin subbasins to localGeoData.txt
// beside the watershed table, one line per grid 1..naa in grid order (formats/subbasin_list.h). The
// list is taken when it matches the table line for line (the same count, the same area as each
// grid's gridarea, both written from one value); a list of another run is left aside.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "draw_stages.h"
#include "formats/subbasin_list.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "text/console.h"
#include "text/edit.h"
#include "text/freeform.h"
#include "text/numbers.h"

namespace shed {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kListName = "localGeoData.txt";

// An area as both files write it (F12.0).
std::string AreaText(float area) {
  std::string text;
  mola::EditF(text, area, 12, 0);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

bool Lower(char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }

// The list in the folder `folder`, its name in any letter case; empty when there is none.
fs::path ListIn(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = mola::PathText(it->path().filename());
    if (name.size() == kListName.size() && std::equal(name.begin(), name.end(), kListName.begin(), Lower) &&
        it->is_regular_file(ec))
      return it->path();
  }
  return {};
}

}  // namespace

void ReadSubbasinIds(ShedRun& run) {
  run.subid.assign(static_cast<std::size_t>(run.ngrids), 0);
  mola::FreeReader list;
  if (run.input.empty()) {
    const mola::ResolvedPath where = mola::ResolvePath("basin\\localGeoData.txt");
    std::error_code ec;
    if (!where.ok() || !fs::is_regular_file(where.path, ec)) return;
    if (list.TryOpen("basin\\localGeoData.txt", mola::OpenMode::MustExist)) return;
  } else {
    const fs::path path = ListIn(run.input.parent_path());
    if (path.empty() || list.TryOpenPath(path, mola::OpenMode::MustExist)) return;
  }

  // Line by line against the grids; the first line that differs tells the list is another's.
  std::string_view line;
  int32_t n = 0;
  std::string differs;
  while (differs.empty() && list.ReadLine(line)) {
    if (++n > run.naa) {
      differs = "it has more lines than the table has grids in the basin (" + std::to_string(run.naa) + ")";
      break;
    }
    int32_t subid = 0;
    float area = 0;
    const auto i = static_cast<std::size_t>(n - 1);
    const std::string_view subid_text = mola::SubbasinFieldText(line, mola::SubbasinField::Subid);
    const std::string_view area_text = mola::SubbasinFieldText(line, mola::SubbasinField::Area);
    if (mola::ParseField(subid_text, mola::Ref(subid)) || mola::ParseField(area_text, mola::Ref(area)))
      differs = "line " + std::to_string(n) + " is not a line of a subbasin list";
    else if (!(area == run.area[i]) && !(std::isnan(area) && std::isnan(run.area[i])))
      differs = "line " + std::to_string(n) + " gives subbasin " + std::to_string(subid) + " the area " +
                std::string(area_text) + ", but grid " + std::to_string(n) + " has the gridarea " +
                AreaText(run.area[i]);
    else
      run.subid[i] = subid;
  }
  if (differs.empty() && n < run.naa)
    differs = "it has " + std::to_string(n) + " lines, but the table has " + std::to_string(run.naa) +
              " grids in the basin";
  if (differs.empty()) {
    run.subbasin_list = list.name();
    return;
  }
  run.subid.assign(static_cast<std::size_t>(run.ngrids), 0);
  mola::Warn(list.name() + " does not match " + run.table_name + ": " + differs +
             "; the picture names the grids by their numbers only (run make_MOLA_bsn again for a list of this table)");
}

}  // namespace shed
