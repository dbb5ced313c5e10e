/*
 * Writes, reads and picks apart lines of fixed-width subbasin columns followed by land class
 * fractions. The column table drives both FormatSubbasinLine and ReadSubbasinLine, so a line is
 * read back through the same widths it was written with. SubbasinFieldText cuts out one field by
 * its first column. ReadSubbasinItems instead walks the line as separate items and skips those
 * before each item it wants.
 */
#include "formats/subbasin_list.h"

#include <algorithm>

#include "base/error.h"
#include "text/edit.h"

namespace mola {

namespace {

// The items of a line read value by value, by their place in it.
constexpr std::size_t kNameItem = SubbasinItemOf(SubbasinField::Subid);
constexpr std::size_t kLongItem = SubbasinItemOf(SubbasinField::Long);
constexpr std::size_t kLatItem = SubbasinItemOf(SubbasinField::Lat);
constexpr std::size_t kElvItem = SubbasinItemOf(SubbasinField::Elv);
// ReadSubbasinItems can only move forward through a line's items, so the items it wants must come
// in increasing order.
static_assert(kNameItem < kLongItem && kLongItem < kLatItem && kLatItem < kElvItem,
              "the line is read in one pass, name to elevation");

// A cell holds either an int32_t pointer, edited in w characters with d unused, or a float
// pointer, edited as Fw.d.
void EditCell(std::string& out, const FieldRef& cell, int w, int d) {
  if (auto* i = std::get_if<int32_t*>(&cell))
    EditI(out, **i, w);
  else
    EditF(out, *std::get<float*>(cell), w, d);
}

}  // namespace

std::optional<SubbasinTooWide> FormatSubbasinLine(std::string& out, const SubbasinCells& cells,
                                                  std::span<const float> classes) {
  out.clear();
  std::optional<SubbasinTooWide> too_wide;
  auto check = [&](std::size_t at, std::size_t field) {
    // A field's first character must stay blank to part it from the field before. Only the first
    // field that fills it is reported, and the rest of the line is still built.
    if (!too_wide && out[at] != ' ') too_wide = SubbasinTooWide{field, out.substr(at)};
  };
  for (const SubbasinListColumn& c : kSubbasinListColumns) {
    const std::size_t at = out.size();
    EditCell(out, cells[SubbasinItemOf(c.field)], c.w, c.d);
    check(at, SubbasinItemOf(c.field));
  }
  for (std::size_t k = 0; k < classes.size(); ++k) {
    const std::size_t at = out.size();
    EditF(out, classes[k], kSubbasinClassWidth, kSubbasinClassDecimals);
    check(at, kSubbasinListColumns.size() + k);
  }
  return too_wide;
}

void ReadSubbasinLine(std::string_view text, const SubbasinCells& cells, std::span<float> classes,
                      std::string_view file, int64_t line) {
  std::size_t at = 0;
  auto read = [&](int w, FieldRef cell) {
    // A line that ends early gives a short or empty field, but `at` still moves by the full width,
    // so each later field keeps its columns.
    std::string_view field = at < text.size() ? text.substr(at, static_cast<std::size_t>(w)) : std::string_view();
    at += static_cast<std::size_t>(w);
    // Only leading blanks are removed here; trailing ones go to ParseField with the field.
    field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
    if (const char* what = ParseField(field, cell))
      throw Error(Fault::Read, std::string(file), line, what).Found(field);
  };
  for (const SubbasinListColumn& c : kSubbasinListColumns) read(c.w, cells[SubbasinItemOf(c.field)]);
  for (float& fraction : classes) read(kSubbasinClassWidth, Ref(fraction));
}

std::string_view SubbasinFieldText(std::string_view line, SubbasinField field) {
  const SubbasinListColumn& c = SubbasinListColumnOf(field);
  const auto width = static_cast<std::size_t>(c.w);
  // A line that ends inside the field gives an empty view rather than part of the field, even when
  // only its trailing blanks are missing.
  if (line.size() < c.at + width) return {};
  std::string_view text = line.substr(c.at, width);
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

bool ReadSubbasinItems(FreeReader& in, std::span<char> name, float& longitude, float& latitude,
                       float* elevation) {
  // Passes over the items before `item`, then reads it into `value`.
  std::size_t next = 0;
  // `next` counts the items already used. Example: reading the name (item 0) and then the
  // longitude (item 3) skips items 1 and 2.
  auto read = [&](std::size_t item, auto&& value) {
    for (; next < item; ++next)
      if (in.Skip() != ReadStatus::Ok) return false;
    ++next;
    return in.Next(value) == ReadStatus::Ok;
  };
  in.BeginRecord();
  // The first failed read ends the chain and leaves the later outputs unchanged; the elevation is
  // read only when a pointer is given.
  return read(kNameItem, name) && read(kLongItem, longitude) && read(kLatItem, latitude) &&
         (!elevation || read(kElvItem, *elevation));
}

}  // namespace mola
