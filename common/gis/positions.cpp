// The positions API: FILE[:LAYER], the plain positions table (read with the free-form reader on
// every platform) and the hand-over to the GDAL reader (gdal_layer.cpp) for anything else.
#include "gis/positions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "gis/layer_reader.h"
#include "system/native_file.h"
#include "text/freeform.h"
#include "text/numbers.h"

namespace mola::gis {

namespace detail {

// Resolves FILE[:LAYER] arguments and reads subbasin positions either from a plain text table, on
// every build, or through the GDAL reader. ReadPositions reads the file's first text line: if it
// names x, y and the subid column, the table is read here, and otherwise the file goes to the
// detail layer reader. A build without GDAL refuses such a file with NotBuiltInMessage.
// FieldsHoldingSubids uses the same first line but looks only for x and y. ReadOutlines always
// needs GDAL. The small detail helpers here for matching names, checking subids and writing
// numbers are shared with the GDAL reader.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The negated range test also rejects NaN, because every comparison with NaN is false. Examples:
// 12.0 gives 12; 12.5 and 3e9 give false.
bool WholeSubid(double v, int32_t& subid) {
  if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::trunc(v)) return false;
  subid = static_cast<int32_t>(v);
  return true;
}

// Tries 1 to 17 significant digits and keeps the first text that reads back exactly: 0.1 gives
// "0.1" and 2.5 gives "2.5". NaN never compares equal, so it keeps the 17-digit text of the last
// try.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  double back = 0;
  for (int digits = 1; digits <= 17; ++digits) {  // the shortest text that reads back the same
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::sscanf(text, "%lf", &back) == 1 && back == v) break;
  }
  return text;
}

}  // namespace detail

namespace {

using detail::SameName;

// The first line of the file, when the file is text: up to its first line end, without a
// byte-order mark or a CR before the LF. Empty for a binary file or one that cannot be read
// (the reader that follows reports those).
std::string FirstTextLine(const std::filesystem::path& file) {
  Refusal refused;
  std::FILE* f = OpenPlainInput(file, refused);
  if (!f) return {};
  // Only the first 64 KiB are read; a first line longer than that is cut at that point.
  std::string head(65536, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  const std::size_t end = head.find('\n');
  head.resize(std::min(end, head.size()));
  // A NUL byte marks binary data, so no names are taken from it.
  if (head.find('\0') != std::string::npos) return {};
  if (head.ends_with('\r')) head.pop_back();
  // A CR left inside the line means CR-only line ends or binary bytes, and neither is read as a
  // header.
  if (head.find('\r') != std::string::npos) return {};
  if (head.starts_with("\xEF\xBB\xBF")) head.erase(0, 3);
  return head;
}

// The names of a plain table's first line: separated by blanks, tabs or commas.
std::vector<std::string> Names(std::string_view line) {
  // Runs of separators give no empty names. Example: "subid, x ,y" gives subid, x and y.
  std::vector<std::string> names;
  std::string name;
  for (const char c : line) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

// Returns the index of the first match in any letter case, or -1.
int32_t Find(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return static_cast<int32_t>(i);
  return -1;
}

std::string_view SubidName(const PositionFields& fields) {
  return fields.subid.empty() ? std::string_view("subid") : std::string_view(fields.subid);
}

// A plain table: its first line names the subid, x and y columns.
bool IsPlainTable(const std::vector<std::string>& names, std::string_view subid) {
  return Find(names, "x") >= 0 && Find(names, "y") >= 0 && Find(names, subid) >= 0;
}

// A text value as a whole-number subid: an integer, or a real without a fraction.
bool SubidOfText(std::string_view text, int32_t& subid) {
  if (ParseInt32(text, subid)) return true;
  double v = 0;
  return ParseFloat64(text, v) && detail::WholeSubid(v, subid);
}

// Called only after IsPlainTable, so subid, x and y are all found and the index casts below are
// valid.
Positions ReadPlainTable(const LayerSource& source, const PositionFields& fields, const std::vector<std::string>& names) {
  Positions out;
  out.file = source.shown;
  out.plain_table = true;
  out.item = "line";
  if (!source.layer.empty())
    throw Error(Fault::Input, source.shown, 1,
                "is a plain positions table (its first line names the columns), which has no layer \"" +
                    source.layer + "\": name the file alone");
  const int32_t subid = Find(names, SubidName(fields));
  const int32_t x = Find(names, "x"), y = Find(names, "y");
  int32_t elevation = -1;
  if (!fields.elevation.empty()) {
    elevation = Find(names, fields.elevation);
    if (elevation < 0)
      throw Error(Fault::Input, source.shown, 1,
                  "the first line names no column " + Quoted(fields.elevation) + " (--elevation-field)");
  }
  out.subid_field = names[static_cast<std::size_t>(subid)];
  if (elevation >= 0) out.elevation_field = names[static_cast<std::size_t>(elevation)];

  FreeReader in;
  // The file is opened again with the free-form reader, and its first line is skipped as the
  // header.
  in.OpenPath(source.file, OpenMode::MustExist);
  std::string_view line;
  in.ReadLine(line);
  in.RefuseNullValues(true);
  // Each row is read as ncol values. Columns other than subid, x, y and elevation are read and
  // then ignored.
  const auto ncol = static_cast<int32_t>(names.size());
  for (;;) {
    in.BeginRecord();
    std::string_view value;
    double xv = 0, yv = 0, ev = 0;
    int32_t id = 0;
    for (int32_t j = 0; j < ncol; ++j) {
      const ReadStatus s = in.NextView(value);
      if (s == ReadStatus::End) {
        // Reaching the end before a row's first value is the normal end of the file.
        if (j == 0) return out;
        throw Error(Fault::Read, source.shown, in.line_number(),
                    "the file ends inside a row: it holds " + std::to_string(j) + " of the " + std::to_string(ncol) +
                        " values its first line names");
      }
      if (s != ReadStatus::Ok) in.StopOnError();
      const auto column = [&] { return "column " + std::to_string(j + 1) + " " + Quoted(names[static_cast<std::size_t>(j)]); };
      if (j == subid) {
        if (!SubidOfText(value, id))
          throw Error(Fault::Read, source.shown, in.line_number(), "is not a subid (a whole number)")
              .At(column())
              .Found(value);
      } else if (j == x || j == y || j == elevation) {
        double v = 0;
        if (!ParseFloat64(value, v))
          throw Error(Fault::Read, source.shown, in.line_number(), "is not a number").At(column()).Found(value);
        (j == x ? xv : j == y ? yv : ev) = v;
      }
    }
    // The Position's feature holds the row's line number, which Positions::Where reports as a
    // line. Without an elevation column, ev stays 0.
    out.positions.push_back({id, xv, yv, ev, in.line_number()});
  }
}

}  // namespace

std::string Positions::Where(const Position& p) const {
  if (plain_table) return "line " + std::to_string(p.feature) + " of " + file;
  return "feature " + std::to_string(p.feature) + " of layer " + Quoted(layer) + " in " + file;
}

// If the whole argument names an existing path, it is taken as the file, even when it contains a
// colon. Example: "basins.gpkg:subbasins", with only basins.gpkg existing, gives the file
// basins.gpkg, the layer subbasins and the shown name "basins.gpkg".
LayerSource ParseLayerSource(std::string_view argument) {
  LayerSource source{PathOf(argument), "", std::string(argument)};
  std::error_code ec;
  if (std::filesystem::exists(source.file, ec)) return source;
  // The split is at the last colon. A trailing colon, or a file part that does not exist, leaves
  // the whole argument as the file, which is reported as missing later.
  const std::size_t colon = argument.rfind(':');
  // A colon at the second character is a drive's ("C:layer.gpkg" names no layer).
  if (colon == std::string_view::npos || colon < 2 || colon + 1 == argument.size()) return source;
  const std::string_view file = argument.substr(0, colon);
  if (!std::filesystem::exists(PathOf(file), ec)) return source;
  return {PathOf(file), std::string(argument.substr(colon + 1)), std::string(file)};
}

std::string NotBuiltInMessage(std::string_view file) {
  return "GIS layers are not built into this program (it was built without GDAL), so " + Quoted(file) +
         " cannot be read as one. Build the programs where GDAL is installed (Debian: libgdal-dev, bash "
         "scripts/install-deps.sh gis), or give a plain positions table instead: a first line naming the columns "
         "subid, x and y (and an elevation column, if wanted), then one line per subbasin, coordinates in the map "
         "grid's system";
}

Positions ReadPositions(const LayerSource& source, const PositionFields& fields, const MapSystem& grid) {
  std::error_code ec;
  if (!std::filesystem::exists(source.file, ec))
    throw Error(Fault::Open, source.shown, 0, "the file does not exist (a layer is named FILE or FILE:LAYER)");
  const std::vector<std::string> names = Names(FirstTextLine(source.file));
  if (IsPlainTable(names, SubidName(fields))) return ReadPlainTable(source, fields, names);
  if (!GisLayersBuiltIn()) {
    // Without GDAL, a header that names x and y but no subid column gets a message about the subid
    // column instead of one about GDAL.
    if (Find(names, "x") >= 0 && Find(names, "y") >= 0)
      throw Error(Fault::Input, source.shown, 1,
                  "the first line names x and y but no column " + Quoted(SubidName(fields)) +
                      " (--subid-field names the subid column)");
    throw Error(Fault::Input, source.shown, 0, NotBuiltInMessage(source.shown));
  }
  return detail::ReadLayerPositions(source, fields, grid);
}

// Gives, for each subid in order, the index of its first position, or -1 when no position has it;
// later positions with the same subid are ignored.
std::vector<int64_t> PositionsOf(const Positions& positions, const std::vector<int32_t>& subids) {
  std::unordered_map<int32_t, int64_t> first;
  first.reserve(positions.positions.size());
  for (std::size_t i = 0; i < positions.positions.size(); ++i)
    first.try_emplace(positions.positions[i].subid, static_cast<int64_t>(i));
  std::vector<int64_t> found;
  found.reserve(subids.size());
  for (const int32_t s : subids) {
    const auto it = first.find(s);
    found.push_back(it == first.end() ? -1 : it->second);
  }
  return found;
}

std::vector<std::string> FieldsHoldingSubids(const LayerSource& source, const std::vector<int32_t>& subids,
                                             std::string_view except) {
  const std::vector<std::string> names = Names(FirstTextLine(source.file));
  // A header without both x and y is taken to be a GIS layer, and a build without GDAL then finds
  // no fields.
  if (Find(names, "x") < 0 || Find(names, "y") < 0) {
    if (!GisLayersBuiltIn()) return {};
    return detail::LayerFieldsHoldingSubids(source, subids, except);
  }
  // A plain table: every column but x, y and `except` whose values hold every subid.
  std::vector<std::unordered_set<int32_t>> held(names.size());
  std::vector<bool> whole(names.size(), true);
  FreeReader in;
  if (in.TryOpenPath(source.file, OpenMode::MustExist)) return {};
  std::string_view line;
  in.ReadLine(line);
  // Reading stops at the first value that is not Ok, and that includes the end of the file.
  for (bool more = true; more;) {
    in.BeginRecord();
    for (std::size_t j = 0; j < names.size(); ++j) {
      std::string_view value;
      if (in.NextView(value) != ReadStatus::Ok) {
        more = false;
        break;
      }
      int32_t id = 0;
      // Once a value in a column is not a whole subid, the column is out for good.
      if (whole[j] && SubidOfText(value, id))
        held[j].insert(id);
      else
        whole[j] = false;
    }
  }
  std::vector<std::string> found;
  for (std::size_t j = 0; j < names.size(); ++j) {
    if (!whole[j] || SameName(names[j], except) || SameName(names[j], "x") || SameName(names[j], "y")) continue;
    // With no subids asked for, every whole column that is not excluded qualifies.
    if (std::all_of(subids.begin(), subids.end(), [&](int32_t s) { return held[j].contains(s); }))
      found.push_back(names[j]);
  }
  return found;
}

// Has no plain-table path, because outlines need polygons, so a build without GDAL refuses every
// file that exists.
Outlines ReadOutlines(const LayerSource& source, std::string_view subid_field, const MapSystem& grid) {
  std::error_code ec;
  if (!std::filesystem::exists(source.file, ec))
    throw Error(Fault::Open, source.shown, 0, "the file does not exist (a layer is named FILE or FILE:LAYER)");
  if (!GisLayersBuiltIn()) throw Error(Fault::Input, source.shown, 0, NotBuiltInMessage(source.shown));
  return detail::ReadLayerOutlines(source, subid_field, grid);
}

}  // namespace mola::gis
