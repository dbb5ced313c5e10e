// The in-basin subset: basin\inBasin.xyz and basin\localGeoData.txt, the change of chosen
// receiving subbasins, and the read-back that leaves rows 1..naa as the in-basin rows.
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/edit.h"
#include "platform/freeform.h"
#include "platform/paths.h"
#include "platform/error.h"
#include "platform/files.h"
#include "bsn_stages.h"

namespace bsn {

namespace {

constexpr std::string_view kLocalGeoData = "basin\\localGeoData.txt";
constexpr std::string_view kChangeFile = "change_receiving_sws.txt";
constexpr int32_t kOutletChanged = -999;

// The columns of basin\localGeoData.txt before the class fractions, in line order: an
// integer column (Iw) or a real column (Fw.d).
struct SubsetColumn {
  std::string_view name;
  Array1<int32_t> BasinRun::*ints;
  Array1<float> BasinRun::*reals;
  int w, d;
};
const SubsetColumn kSubsetColumns[] = {
    {"SUBID", &BasinRun::SUBID, nullptr, 10, 0},       {"MAINDOWN", &BasinRun::MAINDOWN, nullptr, 10, 0},
    {"AREA", nullptr, &BasinRun::AREA, 12, 0},         {"LONG", nullptr, &BasinRun::LONG, 12, 5},
    {"LAT", nullptr, &BasinRun::LAT, 12, 5},           {"LAKEDATAID", &BasinRun::LAKEDATAID, nullptr, 10, 0},
    {"ILREGION", &BasinRun::ILREGION, nullptr, 10, 0}, {"OLREGION", &BasinRun::OLREGION, nullptr, 10, 0},
    {"ELV", nullptr, &BasinRun::ELV, 12, 3},           {"SLOPE", nullptr, &BasinRun::SLOPE, 12, 3},
    {"LAKE_DEPTH", nullptr, &BasinRun::LAKE_DEPTH, 12, 3}, {"RIVLEN", nullptr, &BasinRun::RIVLEN, 12, 3},
};
// Each class fraction SLC(n, 1..nslc) as F12.8.
constexpr int kClassWidth = 12;
constexpr int kClassDecimals = 8;

void EditColumn(std::string& out, const BasinRun& run, const SubsetColumn& c, int32_t n) {
  if (c.ints)
    plat::EditI(out, (run.*c.ints)(n), c.w);
  else
    plat::EditF(out, (run.*c.reals)(n), c.w, c.d);
}

// A fixed field can be read back as a separate value only if its first character is a
// blank: a value that fills the field joins the one before it, and a value too wide is
// written as asterisks. Values well inside the field are passed without editing them.
bool IntegerLeavesBlank(int32_t value, int w) {
  int64_t limit = 1;
  for (int i = 1; i < w; ++i) limit *= 10;  // w - 1 digits, or a sign and w - 2 digits
  return value < limit && -static_cast<int64_t>(value) < limit / 10;
}

bool RealLeavesBlank(float value, int w, int d) {
  // Below 0.9 * 10^(w-3-d) the rounded value has room for a sign and a blank.
  const float safe = 0.9f * std::pow(10.0f, static_cast<float>(w - 3 - d));
  return std::fabs(value) < safe || std::isnan(value);
}

[[noreturn]] void StopTooWide(const BasinRun& run, int32_t line, int32_t n, std::string_view field,
                              std::string_view edited, std::string value) {
  throw plat::Error(plat::Fault::Input, std::string(kLocalGeoData), line,
                    std::string(field) + " = " + value + " of subbasin " + std::to_string(run.SUBID(n)) + " (row " +
                        std::to_string(n) + " of data\\GeoData.txt) is written as \"" + std::string(edited) +
                        "\", which fills its field and could not be read back");
}

// Checks every value of the in-basin rows against its field, in line order, before anything
// is written.
void CheckFieldWidths(const BasinRun& run) {
  std::string scratch;
  int32_t line = 0;
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (!run.INBASIN(n)) continue;
    ++line;
    for (const SubsetColumn& c : kSubsetColumns) {
      if (c.ints ? IntegerLeavesBlank((run.*c.ints)(n), c.w) : RealLeavesBlank((run.*c.reals)(n), c.w, c.d)) continue;
      scratch.clear();
      EditColumn(scratch, run, c, n);
      if (scratch[0] == ' ') continue;
      StopTooWide(run, line, n, c.name, scratch,
                  c.ints ? std::to_string((run.*c.ints)(n)) : plat::FreeLine((run.*c.reals)(n)).substr(1));
    }
    for (int32_t k = 1; k <= run.nslc; ++k) {
      const float v = run.SLC(n, k);
      if (RealLeavesBlank(v, kClassWidth, kClassDecimals)) continue;
      scratch.clear();
      plat::EditF(scratch, v, kClassWidth, kClassDecimals);
      if (scratch[0] == ' ') continue;
      StopTooWide(run, line, n, "SLC(" + std::to_string(k) + ")", scratch, plat::FreeLine(v).substr(1));
    }
  }
}

void WriteLocationFile(const BasinRun& run) {
  plat::OutFile xyz;
  xyz.Create("basin\\inBasin.xyz", plat::FileRole::Result);
  plat::Say("For in-basin locationssee basin\\inBasin.xyz");
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (!run.INBASIN(n)) continue;
    std::string& b = xyz.buffer();
    plat::AppendFreeItem(b, run.LONG(n));
    plat::AppendFreeItem(b, run.LAT(n));
    plat::AppendFreeItem(b, run.SUBID(n));
    plat::AppendFreeItem(b, run.MAINDOWN(n));
    plat::AppendFreeItem(b, n);
    xyz.EndLine();
  }
  xyz.Close();
}

void WriteSubsetTable(const BasinRun& run) {
  plat::OutFile geo;
  geo.Create(kLocalGeoData, plat::FileRole::Result);
  plat::Say("For in-basin locationssee basin\\inBasin.xyz");
  for (int32_t n = 1; n <= run.nlines; ++n) {
    if (!run.INBASIN(n)) continue;
    std::string& b = geo.buffer();
    for (const SubsetColumn& c : kSubsetColumns) EditColumn(b, run, c, n);
    const float* slc = run.SLC.row(n);
    for (int32_t k = 0; k < run.nslc; ++k) plat::EditF(b, slc[k], kClassWidth, kClassDecimals);
    geo.EndLine();
  }
  geo.Close();
}

// The change list: the subids listed in change_receiving_sws.txt receive 0; without the file
// every outlet receives -999.
void ReadChangeList(BasinRun& run) {
  const plat::ResolvedPath path = plat::ResolvePath(kChangeFile);
  std::error_code ec;
  if (path.ok() && std::filesystem::is_regular_file(path.path, ec)) {
    plat::FreeReader changes;
    changes.Open(kChangeFile, plat::OpenMode::MustExist);
    std::string title;
    changes.Read(title);
    int32_t count = 0;
    changes.Read(count);
    if (count > BasinRun::kMaxChanges)
      throw plat::Error(plat::Fault::Limit, std::string(kChangeFile), changes.line_number(),
                        std::to_string(count) + " entries; the change list holds " +
                            std::to_string(BasinRun::kMaxChanges));
    if (count < 0)
      throw plat::Error(plat::Fault::Input, std::string(kChangeFile), changes.line_number(),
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
    throw plat::Error(plat::Fault::Limit, "data\\GeoData.txt", 0,
                      "the " + std::to_string(run.noutlets) + " outlets (without " + std::string(kChangeFile) +
                          " each outlet is a change entry) exceed the " + std::to_string(BasinRun::kMaxChanges) +
                          " entries of the change list; outlet " + std::to_string(BasinRun::kMaxChanges + 1) +
                          " is subbasin " + std::to_string(run.SUBID(first_over)) + " (row " +
                          std::to_string(first_over) + ")");
  }
  run.nchanges = run.noutlets;
  for (int32_t i = 1; i <= run.noutlets; ++i) {
    run.SWS(i) = run.SUBID(run.OUTLET_N(i));
    run.SWS_NEXT(i) = kOutletChanged;
    plat::Say(i, run.SWS(i), run.SWS_NEXT(i));
  }
}

}  // namespace

void WriteInBasinSubset(BasinRun& run) {
  CheckFieldWidths(run);
  WriteLocationFile(run);
  WriteSubsetTable(run);
  plat::Say("Reading   basin\\localGeoDate.txt ");

  ReadChangeList(run);

  plat::FreeReader geo;
  geo.Open(kLocalGeoData, plat::OpenMode::MustExist);
  geo.RefuseNullValues(true);
  for (int32_t n = 1; n <= run.naa; ++n) {
    geo.BeginRecord();
    geo.Get(run.SUBID(n));
    geo.Get(run.MAINDOWN(n));
    geo.Get(run.AREA(n));
    geo.Get(run.LONG(n));
    geo.Get(run.LAT(n));
    geo.Get(run.LAKEDATAID(n));
    geo.Get(run.ILREGION(n));
    geo.Get(run.OLREGION(n));
    geo.Get(run.ELV(n));
    geo.Get(run.SLOPE(n));
    geo.Get(run.LAKE_DEPTH(n));
    geo.Get(run.RIVLEN(n));
    float* slc = run.SLC.row(n);
    for (int32_t k = 0; k < run.nslc; ++k) geo.Get(slc[k]);
    for (int32_t i = 1; i <= run.nchanges; ++i)
      if (run.SUBID(n) == run.SWS(i)) run.MAINDOWN(n) = run.SWS_NEXT(i);
  }
}

}  // namespace bsn
