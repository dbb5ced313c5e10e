// make_MOLA_bsn --init: a working folder made ready for its first run from data\GeoData.txt
// alone. The folders the runs write in, a basin\class_combine.csv that lists the table's land
// classes (each its own new class, the roles marked), and a basin\milk.map whose map grid
// covers the subbasins' positions with a cell to spare on every side. A file that exists is
// never replaced.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "gis/positions.h"
#include "bsn_stages.h"
#include "system/files.h"
#include "system/paths.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTable = "data\\GeoData.txt";
constexpr std::string_view kClassFile = "basin\\class_combine.csv";
constexpr std::string_view kMapFile = "basin\\milk.map";

// Whether a program file name stands for an existing entry (any kind).
bool Exists(std::string_view name) {
  const mola::ResolvedPath where = mola::ResolvePath(name);
  std::error_code ec;
  return where.ok() && fs::exists(fs::symlink_status(where.path, ec));
}

// Makes the folder `name` of the working folder unless it is there; true when it was made.
bool MakeFolder(std::string_view name) {
  const mola::ResolvedPath where = mola::ResolvePath(name);
  if (!where.ok()) throw mola::Error(mola::Fault::Create, std::string(name), 0, where.error);
  std::error_code ec;
  if (fs::is_directory(where.path, ec)) return false;
  if (fs::exists(fs::symlink_status(where.path, ec)))
    throw mola::Error(mola::Fault::Create, std::string(name), 0, "it is not a folder: the runs need a folder of that name");
  if (!fs::create_directory(where.path, ec) || ec)
    throw mola::Error(mola::Fault::Create, std::string(name), 0, "the folder cannot be made: " + ec.message());
  mola::NoteNewEntry(where.path);
  return true;
}

// A value with `decimals` decimals, as a header line gives it.
std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The decimals a cell size needs to be written exactly enough (at most 9).
int DecimalsOf(double size) {
  for (int d = 0; d < 9; ++d) {
    const double scaled = size * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
  }
  return 9;
}

// A LatLong map grid with a cell to spare around the positions: the header values as they are
// written, and as the run reads them back (floats).
struct MapGrid {
  double size = 0;
  int decimals = 0;
  int64_t x0 = 0, y0 = 0;  // the origin in cells
  int64_t xcount = 0, ycount = 0;
  std::string XOrigin() const { return Fixed(static_cast<double>(x0) * size, decimals); }
  std::string YOrigin() const { return Fixed(static_cast<double>(y0) * size, decimals); }
  std::string Delta() const { return Fixed(size, decimals); }
};

float ReadBack(const std::string& text) {
  float v = 0;
  mola::ParseFloat(text, v);
  return v;
}

MapGrid GridAround(const std::vector<SubbasinPosition>& positions, double size) {
  double minx = std::numeric_limits<double>::infinity(), miny = minx, maxx = -minx, maxy = -minx;
  for (const SubbasinPosition& p : positions) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  MapGrid g;
  g.size = size;
  g.decimals = DecimalsOf(size);
  g.x0 = static_cast<int64_t>(std::floor(minx / size)) - 1;
  g.y0 = static_cast<int64_t>(std::floor(miny / size)) - 1;
  // The cells up to the last position's, and one more.
  g.xcount = static_cast<int64_t>(std::floor(maxx / size)) - g.x0 + 2;
  g.ycount = static_cast<int64_t>(std::floor(maxy / size)) - g.y0 + 2;
  return g;
}

// The cells that hold more than one position, and the positions in them, as the run places
// them: column trunc((LONG - XORIGIN) / XDELTA) + 1 in floats, from the header as read back.
struct Sharing {
  int64_t cells = 0, positions = 0;
};
Sharing SharedCells(const std::vector<SubbasinPosition>& positions, const MapGrid& g) {
  const float x0 = ReadBack(g.XOrigin()), y0 = ReadBack(g.YOrigin()), d = ReadBack(g.Delta());
  std::unordered_map<uint64_t, int64_t> cells;
  cells.reserve(positions.size());
  Sharing s;
  for (const SubbasinPosition& p : positions) {
    const auto col = static_cast<int64_t>(std::trunc((static_cast<float>(p.x) - x0) / d));
    const auto row = static_cast<int64_t>(std::trunc((static_cast<float>(p.y) - y0) / d));
    const uint64_t cell = static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32 | static_cast<uint32_t>(row);
    const int64_t held = ++cells[cell];
    if (held == 2) {
      ++s.cells;
      s.positions += 2;
    } else if (held > 2) {
      ++s.positions;
    }
  }
  return s;
}

// The default cell size: the largest round size (1, 2 or 5 times a power of ten) that gives
// every subbasin a cell of its own, from a tenth of the extent down to a two-hundredth (a map
// of at most some 200 cells a side); when none does, the smallest of them.
double DefaultCellSize(const std::vector<SubbasinPosition>& positions) {
  double minx = std::numeric_limits<double>::infinity(), miny = minx, maxx = -minx, maxy = -minx;
  for (const SubbasinPosition& p : positions) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  const double extent = std::max(maxx - minx, maxy - miny);
  if (!(extent > 0)) return 0.1;  // one place: any size gives it a cell of its own
  std::vector<double> sizes;  // largest first
  const int top = static_cast<int>(std::ceil(std::log10(extent)));
  for (int e = top; e >= top - 4; --e)
    for (const double m : {5.0, 2.0, 1.0}) {
      const double size = m * std::pow(10.0, e);
      if (size <= extent / 10 && size >= extent / 200) sizes.push_back(size);
    }
  for (const double size : sizes)
    if (SharedCells(positions, GridAround(positions, size)).cells == 0) return size;
  return sizes.back();
}

// Side in metres of a square with the area of a cell at the grid's middle latitude (as the
// run computes :NominalGridSize_AL, which replaces the header's value).
double NominalGridSize(const MapGrid& g) {
  const double phi = (static_cast<double>(g.y0) + static_cast<double>(g.ycount / 2)) * g.size / 180.0 * std::numbers::pi;
  const double ns = 111.136 - 0.5623 * std::cos(2 * phi) + 0.0011 * std::cos(4 * phi);
  const double ew = 111.4172 * std::cos(phi) - 0.094 * std::cos(3 * phi) + 0.0002 * std::cos(5 * phi);
  return std::sqrt(g.size * ns * g.size * ew) * 1000;
}

void WriteMap(const BasinRun& run, const std::vector<SubbasinPosition>& positions, const MapGrid& g) {
  double minx = positions.front().x, maxx = minx, miny = positions.front().y, maxy = miny;
  for (const SubbasinPosition& p : positions) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  auto key = [](std::string_view keyword, const std::string& value) {
    std::string line(keyword);
    line.resize(std::max<std::size_t>(line.size() + 1, 20), ' ');
    return line + value;
  };
  mola::OutFile map;
  map.Create(kMapFile, mola::FileRole::Result);
  map.Line("########################################");
  map.Line(":FileType r2c  ASCII  EnSim 1.0");
  map.Line("#");
  map.Line("# The map grid of the basin, written by make_MOLA_bsn --init around the " + std::to_string(positions.size()) +
           " subbasins of");
  map.Line("# data\\GeoData.txt, longitude " + mola::FreeLine(static_cast<float>(minx)).substr(1) + " to " +
           mola::FreeLine(static_cast<float>(maxx)).substr(1) + ", latitude " +
           mola::FreeLine(static_cast<float>(miny)).substr(1) + " to " +
           mola::FreeLine(static_cast<float>(maxy)).substr(1) + ",");
  map.Line("# with a cell to spare on every side. Only this header is read; the outlet grid");
  map.Line("# takes the map's last cell (:xCount, :yCount).");
  map.Line("#");
  map.Line(key(":Projection", "LatLong"));
  map.Line(key(":Ellipsoid", "WGS84"));
  map.Line("#");
  map.Line(key(":xOrigin", g.XOrigin()));
  map.Line(key(":yOrigin", g.YOrigin()));
  map.Line("#");
  map.Line(key(":xCount", std::to_string(g.xcount)));
  map.Line(key(":yCount", std::to_string(g.ycount)));
  map.Line(key(":xDelta", g.Delta()));
  map.Line(key(":yDelta", g.Delta()));
  map.Line("#");
  map.Line(key(":NominalGridSize_AL", Fixed(NominalGridSize(g), 1)));
  map.Line(key(":ContourInterval", "1.0"));
  map.Line(key(":ImperviousArea", "0.0"));
  map.Line(key(":ClassCount", std::to_string(run.nslc + 1)));
  map.Line(key(":NumRiverClasses", "1"));
  map.Line(key(":ElevConversion", "1.0"));
  map.Line(key(":DebugGridNo", "1"));
  map.Line("#");
  map.Line(":endHeader");
  map.Close();
}

// The roles the written file marks: those given as options, the others in their places.
ClassRoles RolesToMark(const BasinRun& run) {
  ClassRoles r = run.roles_given;
  if (r.pervious == 0) r.pervious = 1;
  if (r.impervious == 0) r.impervious = run.nslc;
  if (r.wetland == 0) r.wetland = run.nslc - 2;
  for (const int32_t c : {r.pervious, r.impervious, r.wetland})
    if (c < 1 || c > run.nslc)
      throw mola::Error(mola::Fault::Input, std::string(kTable), 1,
                        "a role names class " + std::to_string(c) + ", but the table has " + std::to_string(run.nslc) +
                            " land classes");
  if (r.pervious == r.impervious || r.pervious == r.wetland || r.impervious == r.wetland)
    throw mola::Error(mola::Fault::Input, std::string(kTable), 1,
                      "the pervious, impervious and wetland classes must be three classes; the table has " +
                          std::to_string(run.nslc) + " land classes (at least 3 are needed)");
  return r;
}

void WriteClasses(const BasinRun& run, const ClassRoles& roles) {
  mola::OutFile classes;
  classes.Create(kClassFile, mola::FileRole::Result);
  classes.Line("class_combine_version,2");
  classes.Line("old_name,description,old_class,new_class,new_name," + std::string(kRoleTitle));
  for (int32_t k = 1; k <= run.nslc; ++k) {
    const std::string name = "SLC_" + std::to_string(k);
    const std::string_view role = k == roles.pervious     ? kPerviousRole
                                  : k == roles.impervious ? kImperviousRole
                                  : k == roles.wetland    ? kWetlandRole
                                                          : std::string_view();
    classes.Line(name + ",land_class_" + std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(k) + "," +
                 name + "," + std::string(role));
  }
  classes.Close();
}

}  // namespace

std::vector<SubbasinPosition> PositionsInDegrees(const BasinRun& run) {
  std::vector<SubbasinPosition> positions;
  positions.reserve(static_cast<std::size_t>(run.nlines));
  if (run.positions.empty()) {
    for (int32_t n = 1; n <= run.nlines; ++n)
      positions.push_back({run.SUBID(n), static_cast<double>(run.LONG(n)), static_cast<double>(run.LAT(n))});
    return positions;
  }
  // The layer's positions, transformed into degrees on WGS84: the system of the map grid
  // written here. Rows take the first feature of their subid; rows without one have no place.
  const mola::gis::Positions layer = mola::gis::ReadPositions(mola::gis::ParseLayerSource(run.positions),
                                                              run.position_fields, mola::gis::MapSystem::Degrees());
  if (layer.plain_table)
    mola::Say("Positions from", layer.file, "(subid column", layer.subid_field + ", x and y taken as degrees)");
  else
    mola::Say("Positions from layer", layer.layer, "of", layer.file,
              "(subid field", layer.subid_field + ",", "transformed from", layer.from_system, "to", layer.to_system + ")");
  std::vector<int32_t> subids;
  subids.reserve(static_cast<std::size_t>(run.nlines));
  for (int32_t n = 1; n <= run.nlines; ++n) subids.push_back(run.SUBID(n));
  const std::vector<int64_t> at = mola::gis::PositionsOf(layer, subids);
  int64_t without = 0;
  for (std::size_t i = 0; i < subids.size(); ++i) {
    if (at[i] < 0) {
      ++without;
      continue;
    }
    const mola::gis::Position& p = layer.positions[static_cast<std::size_t>(at[i])];
    positions.push_back({subids[i], p.x, p.y});
  }
  if (without > 0)
    mola::Say(without, without == 1 ? "row of data\\GeoData.txt has" : "rows of data\\GeoData.txt have",
              "no feature in", layer.file, "by its", layer.subid_field, "and no place on the map grid");
  return positions;
}

void PrepareFolders(BasinRun&) {
  if (!Exists(kTable))
    throw mola::Error(mola::Fault::Open, std::string(kTable), 0,
                      "the file does not exist: --init makes a working folder ready for the subbasin table, which "
                      "must be there first (data\\GeoData.txt, see \"Preparing a working folder\" in README.md)");
  std::string made;
  for (const char* folder : {"basin", "debug", "raing"})
    if (MakeFolder(folder)) made += (made.empty() ? "" : ", ") + std::string(folder);
  if (!made.empty()) mola::SayKept(mola::FreeLine("Made the folders: " + made));
}

void WriteSetUpFiles(BasinRun& run, const std::vector<SubbasinPosition>& table_positions) {
  std::vector<SubbasinPosition> positions;
  for (const SubbasinPosition& p : table_positions)
    if (std::isfinite(p.x) && std::isfinite(p.y)) positions.push_back(p);

  if (Exists(kClassFile)) {
    mola::SayKept(mola::FreeLine(std::string(kClassFile) + " exists: left as it is"));
  } else {
    const ClassRoles roles = RolesToMark(run);
    WriteClasses(run, roles);
    mola::SayKept(mola::FreeLine("Wrote " + std::string(kClassFile) + ": the " + std::to_string(run.nslc) +
                                 " land classes of " + std::string(kTable) + ", each its own new class; roles: " +
                                 std::string(kPerviousRole) + " " + std::to_string(roles.pervious) + ", " +
                                 std::string(kImperviousRole) + " " + std::to_string(roles.impervious) + ", " +
                                 std::string(kWetlandRole) + " " + std::to_string(roles.wetland)));
  }

  if (Exists(kMapFile)) {
    mola::SayKept(mola::FreeLine(std::string(kMapFile) + " exists: left as it is"));
  } else {
    if (positions.empty())
      throw mola::Error(mola::Fault::Input, run.positions.empty() ? std::string(kTable) : run.positions, 0,
                        "no subbasin has a finite longitude and latitude: the map grid of " + std::string(kMapFile) +
                            " cannot be laid around them");
    double size = run.init_cell_size;
    if (size <= 0) size = DefaultCellSize(positions);
    const MapGrid grid = GridAround(positions, size);
    if (grid.xcount > std::numeric_limits<int32_t>::max() || grid.ycount > std::numeric_limits<int32_t>::max())
      throw mola::Error(mola::Fault::Input, "--cell-size " + grid.Delta() + " gives a map grid of " +
                                                std::to_string(grid.xcount) + " x " + std::to_string(grid.ycount) +
                                                " cells, more than a count can hold");
    WriteMap(run, positions, grid);
    const Sharing shared = SharedCells(positions, grid);
    mola::SayKept(mola::FreeLine(
        "Wrote " + std::string(kMapFile) + ": a LatLong map grid of " + std::to_string(grid.xcount) + " x " +
        std::to_string(grid.ycount) + " cells of " + grid.Delta() + " degrees from (" + grid.XOrigin() + ", " +
        grid.YOrigin() + "), around the " + std::to_string(positions.size()) + " subbasins with a cell to spare" +
        (shared.cells == 0 ? std::string(", each in a cell of its own")
                           : "; " + std::to_string(shared.cells) + (shared.cells == 1 ? " cell holds " : " cells hold ") +
                                 std::to_string(shared.positions) +
                                 " of them (a smaller --cell-size gives them cells of their own)")));
  }
  mola::SayKept(mola::FreeLine("The working folder is ready: check the two files (README.md, \"Preparing a working "
                               "folder\"), then run make_MOLA_bsn"));
}

}  // namespace bsn
