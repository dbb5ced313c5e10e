// The in-basin subset: basin\inBasin.xyz and basin\localGeoData.txt, the change of chosen
// receiving subbasins, and the read-back that leaves rows 1..naa as the in-basin rows.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "bsn_stages.h"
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

// Line `line` of basin\localGeoData.txt, for in-basin row n: each field edited once, and
// checked to begin with a blank so that the line reads back value by value.
void FormatSubsetLine(std::string& out, BasinRun& run, int32_t n, int32_t line) {
  out.clear();
  for (const SubbasinColumn& c : kSubbasinColumns) {
    const std::size_t at = out.size();
    const mola::FieldRef cell = Cell(run, c.table, n);
    const mola::SubbasinListColumn& field = mola::SubbasinListColumnOf(c.field);
    EditCell(out, cell, field.w, field.d);
    if (out[at] != ' ') StopTooWide(run, line, n, c.name, std::string_view(out).substr(at), ValueText(cell));
  }
  const float* slc = run.SLC.row(n);
  for (int32_t k = 0; k < run.nslc; ++k) {
    const std::size_t at = out.size();
    mola::EditF(out, slc[k], mola::kSubbasinClassWidth, mola::kSubbasinClassDecimals);
    if (out[at] != ' ')
      StopTooWide(run, line, n, "SLC(" + std::to_string(k + 1) + ")", std::string_view(out).substr(at),
                  mola::FreeLine(slc[k]).substr(1));
  }
}

// Reads a subset line back into row `row`, field by field as it was edited: the values as the
// file gives them to a reader, rounded to their fields.
void ReadSubsetLine(std::string_view text, BasinRun& run, int32_t row, int32_t line) {
  std::size_t at = 0;
  auto next = [&](int w) {
    std::string_view field = text.substr(at, static_cast<std::size_t>(w));
    at += static_cast<std::size_t>(w);
    field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
    return field;
  };
  auto read = [&](int w, mola::FieldRef cell) {
    const std::string_view field = next(w);
    if (const char* what = mola::ParseField(field, cell))
      throw mola::Error(mola::Fault::Read, std::string(kLocalGeoData), line, what).Found(field);
  };
  for (const SubbasinColumn& c : kSubbasinColumns) read(mola::SubbasinListColumnOf(c.field).w, Cell(run, c.table, row));
  float* slc = run.SLC.row(row);
  for (int32_t k = 0; k < run.nslc; ++k) read(mola::kSubbasinClassWidth, mola::Ref(slc[k]));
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
