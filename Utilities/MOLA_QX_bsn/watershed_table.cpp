// The watershed table basin\new_GeoData.txt: an r2c-style header with the map grid, the
// class and grid counts, then one fixed-column row per grid and the outlet row.
#include <ctime>
#include <string>
#include <string_view>

#include "map_grid_lines.h"
#include "platform/console.h"
#include "platform/edit.h"
#include "platform/files.h"
#include "platform/freeform.h"
#include "bsn_stages.h"

namespace bsn {

namespace {

constexpr std::string_view kTableFile = "basin\\new_GeoData.txt";

// Header lines 1 to 30: keywords, the grid geometry, counts, and the column heading.
void WriteHeader(plat::OutFile& out, const BasinRun& run) {
  std::string& b = out.buffer();
  out.Line("#");
  // The writer's name padded with blanks to 40 characters.
  constexpr std::string_view kWrittenBy = "Written by `make_MOLA_bsn.exe`";
  b.push_back('#');
  b.append(kWrittenBy);
  b.append(40 - kWrittenBy.size(), ' ');
  out.EndLine();

  const std::time_t now = std::time(nullptr);
  const std::tm t = *std::localtime(&now);
  b.append(":Created     :      ");
  plat::EditI(b, t.tm_year + 1900, 4);
  b.push_back('-');
  plat::EditI(b, t.tm_mon + 1, 2, 2);
  b.push_back('-');
  plat::EditI(b, t.tm_mday, 2, 2);
  b.append("  ");
  plat::EditI(b, t.tm_hour, 2, 2);
  b.push_back(':');
  plat::EditI(b, t.tm_min, 2, 2);
  b.push_back(':');
  plat::EditI(b, t.tm_sec, 2, 2);
  out.EndLine();

  b.append(":InputFileName      ");
  plat::EditA(b, "data\\GeoData.txt", 30);
  out.EndLine();
  out.Line("#");
  WriteTextFieldLine(out, ":Projection          ", run.PROJECTION);
  WriteTextFieldLine(out, ":Ellipsoid           ", run.ELLIPSOID);
  out.Line("#");
  WriteGridGeometryLines(out, run);
  out.Line("#");

  auto real_line = [&](std::string_view keyword, float value) {
    b.append(keyword);
    plat::EditF(b, value, 12, 3);
    out.EndLine();
  };
  auto int_line = [&](std::string_view keyword, int32_t value) {
    b.append(keyword);
    plat::EditI(b, value, 12);
    out.EndLine();
  };
  real_line(":NominalGridSize_AL ", run.AL);
  real_line(":ContourInterval    ", 1.0f);
  real_line(":ImperviousArea     ", 0.0f);
  int_line(":ClassCount         ", run.classcount);
  int_line(":NumRiverClasses    ", 1);
  real_line(":ElevConversion     ", 1.0f);
  out.Line("#          ");
  int_line(":TotalNumOfGrids    ", run.ngrids);
  int_line(":numGridsInBasin    ", run.naa);
  int_line(":DebugGridNo        ", run.NPRINT);
  out.Line("#                   ");
  out.Line(":endHeader          ");
  out.Line(plat::FreeLine("# The ranks of each grid: highest = 1"));

  b.append("   n, next, row, col,      da,  bankfull, cha_slope");
  b.append("     elv, ch_length,iak,int_slope, chnl,reach,  gridarea, ");
  for (int32_t c = 1; c <= run.classcount; ++c) {
    b.push_back(' ');
    b.append(run.CLASSNAME(c).view().substr(0, 7));
  }
  out.EndLine();
}

// The class fractions of grid row n, F8.3 each.
void AppendClasses(std::string& b, const BasinRun& run, int32_t n) {
  for (int32_t c = 1; c <= run.classcount; ++c) plat::EditF(b, run.CLASS_COMB(n, c), 8, 3);
}

void WriteGridRow(plat::OutFile& out, const BasinRun& run, int32_t n) {
  std::string& b = out.buffer();
  plat::EditI(b, n, 5);
  plat::EditI(b, run.NEXT(n), 5);
  plat::EditI(b, run.YYY(n), 5);
  plat::EditI(b, run.XXX(n), 5);
  plat::EditF(b, run.DRAREA(n), 10, 0);
  plat::EditF(b, run.BANKFULL(n), 10, 2);
  plat::EditF(b, run.CHA_SLOPE(n), 11, 7);
  plat::EditF(b, run.ELV(n), 10, 3);
  plat::EditF(b, run.RIVLEN(n), 7, 0);
  plat::EditI(b, run.IAK(n), 5);
  plat::EditF(b, run.SLOPE(n), 10, 5);
  plat::EditI(b, run.ICHNL(n), 5);
  plat::EditI(b, run.IREACH(n), 5);
  b.append("   ");
  plat::EditF(b, run.AREA(n), 12, 0);
  AppendClasses(b, run, n);
  out.EndLine();
}

// Row ngrids: the map grid's extent in the row and column fields, zeros in every numeric
// column up to the grid area, then the class fractions of row ngrids.
void WriteOutletRow(plat::OutFile& out, const BasinRun& run) {
  std::string& b = out.buffer();
  plat::EditI(b, run.ngrids, 5);
  plat::EditI(b, 0, 5);
  plat::EditI(b, run.YCOUNT, 5);
  plat::EditI(b, run.XCOUNT, 5);
  plat::EditF(b, 0.0f, 10, 0);
  plat::EditF(b, 0.0f, 10, 2);
  plat::EditF(b, 0.0f, 11, 7);
  plat::EditF(b, 0.0f, 10, 3);
  plat::EditF(b, 0.0f, 7, 0);
  plat::EditI(b, 0, 5);
  plat::EditF(b, 0.0f, 10, 5);
  plat::EditI(b, 0, 5);
  plat::EditI(b, 0, 5);
  b.append("   ");
  plat::EditF(b, 0.0f, 12, 0);
  AppendClasses(b, run, run.ngrids);
  out.EndLine();
}

}  // namespace

void WriteWatershedTable(BasinRun& run) {
  plat::OutFile out;
  out.Create(kTableFile, plat::FileRole::Result);
  plat::Say("Writing  basin\\new_GeoData.txt");
  plat::Say("Writing  basin\\junk_GeoData.txt");

  WriteHeader(out, run);
  for (int32_t n = 1; n <= run.naa; ++n) WriteGridRow(out, run, n);
  WriteOutletRow(out, run);

  out.Close();
  run.junk.Close();
}

}  // namespace bsn
