// The in-basin subset: basin\inBasin.xyz and basin\localGeoData.txt, the change of chosen
// receiving subbasins, and the read-back that leaves rows 1..naa as the in-basin rows.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "bsn_stages.h"
#include "formats/subbasin_list.h"
#include "system/files.h"
#include "system/paths.h"
#include "text/console.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace bsn {

namespace {

constexpr std::string_view kLocalGeoData = "basin\\localGeoData.txt";
constexpr std::string_view kChangeFile = "change_receiving_sws.txt";
constexpr int32_t kOutletChanged = -999;

// The field of a subset line that fills its width: it joins the field before it, or is
// written as asterisks, and could not be read back.
[[noreturn]] void StopTooWide(const BasinRun& run, int32_t line, int32_t n, std::string_view field,
                              std::string_view edited, const std::string& value) {
  throw mola::Error(mola::Fault::Input, std::string(kLocalGeoData), line,
                    std::string(field) + " = " + value + " of subbasin " + std::to_string(run.SUBID(n)) + " (row " +
                        std::to_string(n) + " of data\\GeoData.txt) is written as \"" + std::string(edited) +
                        "\", which fills its field and could not be read back");
}

std::string ValueText(mola::FieldRef cell) {
  if (auto* i = std::get_if<int32_t*>(&cell)) return std::to_string(**i);
  return mola::FreeLine(*std::get<float*>(cell)).substr(1);
}

// The cells of in-basin row n that a subset line holds, by field.
mola::SubbasinCells CellsOf(BasinRun& run, int32_t n) {
  mola::SubbasinCells cells;
  for (const SubbasinColumn& c : kSubbasinColumns) cells[mola::SubbasinItemOf(c.field)] = Cell(run, c.table, n);
  return cells;
}

// Line `line` of basin\localGeoData.txt, for in-basin row n: each field edited once, and
// checked to begin with a blank so that the line reads back value by value.
void FormatSubsetLine(std::string& out, BasinRun& run, int32_t n, int32_t line) {
  const mola::SubbasinCells cells = CellsOf(run, n);
  const auto nslc = static_cast<std::size_t>(run.nslc);
  const std::optional<mola::SubbasinTooWide> too_wide =
      mola::FormatSubbasinLine(out, cells, std::span<const float>(run.SLC.row(n), nslc));
  if (!too_wide) return;
  const std::size_t field = too_wide->field;
  if (field < std::size(kSubbasinColumns))
    StopTooWide(run, line, n, kSubbasinColumns[field].name, too_wide->edited, ValueText(cells[field]));
  const std::size_t k = field - std::size(kSubbasinColumns);
  StopTooWide(run, line, n, "SLC(" + std::to_string(k + 1) + ")", too_wide->edited,
              mola::FreeLine(run.SLC.row(n)[k]).substr(1));
}

// Reads a subset line back into row `row`, field by field as it was edited: the values as the
// file gives them to a reader, rounded to their fields.
void ReadSubsetLine(std::string_view text, BasinRun& run, int32_t row, int32_t line) {
  const auto nslc = static_cast<std::size_t>(run.nslc);
  mola::ReadSubbasinLine(text, CellsOf(run, row), std::span<float>(run.SLC.row(row), nslc), kLocalGeoData, line);
}

// basin\inBasin.xyz and basin\localGeoData.txt, one line for each in-basin row in table order;
// each subset line is read back at once into rows 1..naa (row k, the k-th in-basin row, is
// never after the row it comes from, so no row is overwritten before it is written).
void WriteSubsetFiles(BasinRun& run) {
  mola::OutFile xyz;
  xyz.Create("basin\\inBasin.xyz", mola::FileRole::Result);
  mola::Say("For in-basin locationssee basin\\inBasin.xyz");
  mola::OutFile geo;
  geo.Create(kLocalGeoData, mola::FileRole::Result);
  mola::Say("For in-basin locationssee basin\\inBasin.xyz");

  std::string line;
  int32_t k = 0;
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (!run.INBASIN(n)) continue;
    ++k;
    std::string& b = xyz.buffer();
    mola::AppendFreeItem(b, run.LONG(n));
    mola::AppendFreeItem(b, run.LAT(n));
    mola::AppendFreeItem(b, run.SUBID(n));
    mola::AppendFreeItem(b, run.MAINDOWN(n));
    mola::AppendFreeItem(b, n);
    xyz.EndLine();
    FormatSubsetLine(line, run, n, k);
    geo.Line(line);
    ReadSubsetLine(line, run, k, k);
  }
  xyz.Close();
  geo.Close();
}

// The subids of the outlets, taken from their rows of the full table before the read-back
// puts the in-basin rows in rows 1..naa.
std::vector<int32_t> OutletSubids(const BasinRun& run) {
  std::vector<int32_t> subids;
  for (int32_t i = 1; i <= run.noutlets; ++i) subids.push_back(run.SUBID(run.OUTLET_N(i)));
  return subids;
}

// The change list: the subids listed in change_receiving_sws.txt receive 0; without the file
// every outlet (`outlet_subids`) receives -999. Anything of that name other than a plain file
// (a folder, a FIFO) stops the run when it is opened, rather than counting as no file.
void ReadChangeList(BasinRun& run, const std::vector<int32_t>& outlet_subids) {
  const mola::ResolvedPath path = mola::ResolvePath(kChangeFile);
  std::error_code ec;
  if (path.ok() && std::filesystem::exists(std::filesystem::status(path.path, ec))) {
    mola::FreeReader changes;
    changes.Open(kChangeFile, mola::OpenMode::MustExist);
    std::string title;
    changes.Read(title);
    int32_t count = 0;
    changes.Read(count);
    if (count > BasinRun::kMaxChanges)
      throw mola::Error(
          mola::Fault::Limit, std::string(kChangeFile), changes.line_number(),
          std::to_string(count) + " entries; the change list holds " + std::to_string(BasinRun::kMaxChanges));
    if (count < 0)
      throw mola::Error(mola::Fault::Input, std::string(kChangeFile), changes.line_number(),
                        "the entry count is " + std::to_string(count) + "; it cannot be negative");
    run.nchanges = count;
    for (int32_t i = 1; i <= run.nchanges; ++i) {
      changes.Read(run.SWS(i));
      run.SWS_NEXT(i) = 0;
    }
    return;
  }
  if (run.noutlets > BasinRun::kMaxChanges) {
    const int32_t first_over = run.OUTLET_N(BasinRun::kMaxChanges + 1);
    throw mola::Error(mola::Fault::Limit, "data\\GeoData.txt", 0,
                      "the " + std::to_string(run.noutlets) + " outlets (without " + std::string(kChangeFile) +
                          " each outlet is a change entry) exceed the " + std::to_string(BasinRun::kMaxChanges) +
                          " entries of the change list; outlet " + std::to_string(BasinRun::kMaxChanges + 1) +
                          " is subbasin " + std::to_string(outlet_subids[BasinRun::kMaxChanges]) + " (row " +
                          std::to_string(first_over) + ")");
  }
  run.nchanges = run.noutlets;
  for (int32_t i = 1; i <= run.noutlets; ++i) {
    run.SWS(i) = outlet_subids[static_cast<std::size_t>(i - 1)];
    run.SWS_NEXT(i) = kOutletChanged;
    mola::Say(i, run.SWS(i), run.SWS_NEXT(i));
  }
}

}  // namespace

void WriteInBasinSubset(BasinRun& run) {
  const std::vector<int32_t> outlet_subids = OutletSubids(run);
  WriteSubsetFiles(run);
  mola::Say("Reading   basin\\localGeoDate.txt ");

  // The receiving subbasins change as the subset is read back (the file keeps them as they
  // were); a later change entry overrides an earlier one.
  ReadChangeList(run, outlet_subids);
  for (int32_t n = 1; n <= run.naa; ++n)
    for (int32_t i = 1; i <= run.nchanges; ++i)
      if (run.SUBID(n) == run.SWS(i)) run.MAINDOWN(n) = run.SWS_NEXT(i);
}

}  // namespace bsn
