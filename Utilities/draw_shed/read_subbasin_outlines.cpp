// The subbasins' outlines from a polygon layer (--subbasins), transformed into the map's
// coordinate system: the table's :Projection and :Ellipsoid, and for a UTM map its :Zone, or
// that of the basin\milk.map beside the table (make_MOLA_bsn does not write the zone into the
// watershed table).
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/error.h"
#include "draw_stages.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "text/console.h"
#include "text/freeform.h"

namespace shed {

namespace {

// The milk.map (any letter case) in `folder`, or "".
std::filesystem::path MapIn(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    std::string name = mola::PathText(entry.path().filename());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "milk.map") return entry.path();
  }
  return {};
}

// The :Zone of a map header, or "".
std::string ZoneOf(const std::filesystem::path& file, const std::string& map_name) {
    mola::FreeReader map;
    if (map.TryOpenPath(file, mola::OpenMode::MustExist)) return {};
    std::string_view line;
    std::string zone;
    while (map.ReadLine(line)) {
      if (line.starts_with(":EndHeader") || line.starts_with(":endHeader")) break;
      if (!line.starts_with(":Zone")) continue;
      mola::FreeReader words;
      words.AttachText(line, map_name, map.line_number());
      std::string keyword;
      words.TryRead(keyword, zone);
    }
    return zone;
}

}  // namespace

void ReadSubbasinOutlines(ShedRun& run) {
  if (run.subbasins.empty()) return;
  const mola::CoordSysParam& system = run.header.coordSys;
  mola::gis::MapSystem grid{std::string(system.projection.trimmed()), std::string(system.ellipsoid.trimmed()), "",
                            run.table_name};
  if (system.zone > 0) {
    grid.zone = std::to_string(system.zone);
  } else if (!run.is_lat_long) {
    const std::filesystem::path map =
        run.input.empty() ? mola::ResolvePath("basin\\milk.map").path : MapIn(run.input.parent_path());
    std::error_code ec;
    if (!map.empty() && std::filesystem::is_regular_file(map, ec)) {
      const std::string map_name = run.input.empty() ? "basin\\milk.map" : mola::PathText(map);
      grid.zone = ZoneOf(map, map_name);
      grid.source = run.table_name + " and " + map_name;
    }
  }
  run.outlines = mola::gis::ReadOutlines(mola::gis::ParseLayerSource(run.subbasins), run.subid_field, grid);
  mola::Say("Read", run.outlines.outlines.size(), "subbasin outlines of layer", run.outlines.layer, "in",
            run.outlines.file);
}

}  // namespace shed
