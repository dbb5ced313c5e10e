// The tables of one make_MOLA_bsn run. Each stage is a free function over this struct.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/subbasin_list.h"
#include "base/EF_ParseUtilities.h"
#include "base/onebased.h"
#include "gis/positions.h"
#include "run.h"
#include "system/files.h"
#include "system/folder_lock.h"
#include "tables.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

using mola::Array1;
using mola::Array2;

// Receiving subids with a meaning of their own.
inline constexpr int32_t kOutletMark = -9999;     // an outlet
inline constexpr int32_t kReplacedOutlet = 9999;  // a former outlet that the user replaced

// How the columns of data\GeoData.txt are found (--columns).
enum class ColumnReading {
  // The default: names compared exactly, in lower case; the named columns stand before the
  // class columns, which are the first column named SLC_1... and every column after it, class
  // k being the k-th of them whatever its name.
  Exact,
  // As the subbasin model finds them: names in any letter case, wherever they stand; the
  // classes are exactly the columns named SLC_n, class n from the name; other columns unread.
  ByName,
};

// Where a subbasin lies, in degrees (longitude, latitude): what a map grid is laid around.
struct SubbasinPosition {
  int32_t subid;
  double x, y;
};

// The roles of three new classes in the impervious and wetland steps, by new class number.
// Without a name they have the places they have always had: the pervious class that receives
// the impervious share is class 1, the impervious class the last, the wetland the third from
// the end.
struct ClassRoles {
  int32_t pervious = 0;
  int32_t impervious = 0;
  int32_t wetland = 0;
};
// The role column of basin\class_combine.csv: its title on line 2 (the sixth), and its words.
inline constexpr std::string_view kRoleTitle = "role";
inline constexpr std::string_view kPerviousRole = "pervious";
inline constexpr std::string_view kImperviousRole = "impervious";
inline constexpr std::string_view kWetlandRole = "wetland";

struct BasinRun {
  // The run's hold on its working folder: taken first by Convert, given up at its end, or,
  // when the run stops, as the run goes (declared first: every file of the run is closed
  // before it).
  mola::FolderLock folder;

  mola::TableMemory memory;  // every table is sized through it
  mola::Answers answers;     // the replies to the run's questions: typed, or given as options
  bool trace = true;         // write the search trace basin\junk_GeoData.txt (--no-trace: not)
  ColumnReading columns = ColumnReading::Exact;  // how data\GeoData.txt's columns are found
  bool strict = false;       // every warning is a stop (--strict)
  // Asked at each stage and every few thousand rows whether to end now (an interrupt); none: go on.
  mola::StopCheck* stop_check = nullptr;
  bool quiet = false;        // a quiet console (--quiet): the closing line says what was written
  double init_cell_size = 0;  // --init --cell-size: the map grid's cell in degrees (0: a default)
  // --positions FILE[:LAYER] (empty: none), --subid-field, --elevation-field: the positions
  // (and elevations) of the subbasins from a layer, in place of the table's columns.
  std::string positions;
  mola::gis::PositionFields position_fields;
  uint64_t trace_warning_lines = 100'000'000;  // a longer trace is announced with a warning

  // Debug log debug\make_MOLA_bsn.txt, open from the first stage to the end of the run.
  mola::OutFile debug;

  // Subbasin table: one row per data line of data\GeoData.txt, with room for one more row
  // (grid ngrids). From the read-back on, rows 1..naa are the in-basin subbasins.
  int32_t nlines = 0;  // data lines
  int32_t ncol = 0;    // header columns
  int32_t islc1 = 0;   // column of the first class column (by name: of class 1)
  int32_t nslc = 0;    // land classes in the file
  Array1<mola::FixedText<16>> COLNAME;
  Array1<int32_t> SUBID, MAINDOWN, LAKEDATAID, ILREGION, OLREGION;
  Array1<float> AREA, LONG, LAT, ELV, SLOPE, LAKE_DEPTH, RIVLEN;
  Array2<float> SLC;  // (row, class 1..nslc)
  Array1<bool> INBASIN;
  std::vector<int32_t> drains_outside;  // rows whose receiving subid no row holds (as read)

  // Positions from the layer (--positions): what was read, the position of each row (an index
  // into it, -1: none) and, where the table has the columns too, the table's own coordinates.
  mola::gis::Positions layer;
  std::vector<int64_t> position_of;
  std::vector<float> table_long, table_lat;

  // Outlets and the in-basin subset.
  static constexpr int32_t kMaxOutlets = 1000;
  static constexpr int32_t kMaxChanges = 99;
  Array1<int32_t> OUTLET_N{kMaxOutlets, 0};
  int32_t noutlets = 0;
  int32_t OUTLETID = 0;
  int32_t naa = 0;
  int32_t ngrids = 0;
  Array1<int32_t> SWS{kMaxChanges, 0}, SWS_NEXT{kMaxChanges, 0};
  int32_t nchanges = 0;

  // Land classes (combination, impervious and wetland steps).
  int32_t CLASS_COMBINE_VERSION = 0;
  int32_t classes_found = 0;
  int32_t classcount = 0;
  Array2<float> CLASS_READ;  // (grid, old class 1..nslc)
  Array2<float> CLASS_COMB;  // (grid, new class 1..classcount+1)
  Array1<mola::FixedText<16>> CLASSNAME;
  int32_t SPLIT_TYPE = 0;
  float split = 0.0f;
  // The new classes the impervious and wetland steps work on: named (roles_given, or the role
  // column of basin\class_combine.csv), or in the places they have always had.
  ClassRoles roles_given;  // --pervious-class, --impervious-class, --wetland-class (0: not given)
  ClassRoles roles;        // in effect, from CombineLandClasses on
  bool roles_named = false;  // some role was named rather than taken by its place

  bool qxo_spec_written = false;  // basin\qxo_spec.new (a run goes on without it)

  // Map header of basin\milk.map (read once: by the positions, else by the grid network).
  bool map_read = false;
  mola::FixedText<10> PROJECTION, ELLIPSOID, ZONE{"00"};
  float XORIGIN = 0, YORIGIN = 0, XDELTA = 0, YDELTA = 0;
  int32_t XCOUNT = 0, YCOUNT = 0;
  float AL = 0, CINTV = 0, AIMPR = 0, ELVCONV = 0;
  int32_t NRVR = 0, NPRINT = 0, II = 0;

  // Grid network: one entry per row of the subbasin table (room for ngrids).
  Array1<int32_t> NEXT, XXX, YYY, IAK, ICHNL, IREACH;
  Array1<float> DRAREA, BANKFULL, CHA_SLOPE, FRAC;
  // Trace of the downstream search, basin\junk_GeoData.txt: opened by the grid network,
  // closed after the watershed table.
  mola::OutFile junk;
};

// Sizes every per-row table for `rows` data lines plus the one spare row of the outlet grid:
// the subbasin arrays (with their defaults), SLC for `nslc` classes and the grid arrays.
void AllocateRows(BasinRun& run, int32_t rows);

// A per-row table of the subbasin table, integer or real.
using RowTable = std::variant<Array1<int32_t> BasinRun::*, Array1<float> BasinRun::*>;
// The cell of row n of that table.
mola::FieldRef Cell(BasinRun& run, RowTable table, int32_t n);
// Appends the cell as its fixed field: Iw for an integer, Fw.d for a real.
void EditCell(std::string& out, mola::FieldRef cell, int w, int d);

// The subbasin columns, in the order in which data\GeoData.txt compares its column names and
// basin\localGeoData.txt writes its fields (formats/subbasin_list.h: the class fractions follow them
// there).
struct SubbasinColumn {
  std::string_view column;  // the column name in data\GeoData.txt (lower case)
  std::string_view name;    // the table's name, for messages
  RowTable table;
  bool has_default;         // may be absent from data\GeoData.txt: its rows keep their default
  mola::SubbasinField field;  // its field in basin\localGeoData.txt
};
inline constexpr SubbasinColumn kSubbasinColumns[] = {
    {"subid", "SUBID", &BasinRun::SUBID, false, mola::SubbasinField::Subid},
    {"maindown", "MAINDOWN", &BasinRun::MAINDOWN, false, mola::SubbasinField::Maindown},
    {"area", "AREA", &BasinRun::AREA, false, mola::SubbasinField::Area},
    {"longitude", "LONG", &BasinRun::LONG, false, mola::SubbasinField::Long},
    {"latitude", "LAT", &BasinRun::LAT, false, mola::SubbasinField::Lat},
    {"lakedataid", "LAKEDATAID", &BasinRun::LAKEDATAID, true, mola::SubbasinField::LakeDataId},
    {"ilregion", "ILREGION", &BasinRun::ILREGION, true, mola::SubbasinField::IlRegion},
    {"olregion", "OLREGION", &BasinRun::OLREGION, true, mola::SubbasinField::OlRegion},
    {"elev_mean", "ELV", &BasinRun::ELV, false, mola::SubbasinField::Elv},
    {"slope_mean", "SLOPE", &BasinRun::SLOPE, false, mola::SubbasinField::Slope},
    {"lake_depth", "LAKE_DEPTH", &BasinRun::LAKE_DEPTH, true, mola::SubbasinField::LakeDepth},
    {"rivlen", "RIVLEN", &BasinRun::RIVLEN, false, mola::SubbasinField::RivLen},
};
static_assert(
    [] {
      if (std::size(kSubbasinColumns) != mola::kSubbasinListColumns.size()) return false;
      for (std::size_t i = 0; i < std::size(kSubbasinColumns); ++i)
        if (mola::SubbasinItemOf(kSubbasinColumns[i].field) != i) return false;
      return true;
    }(),
    "kSubbasinColumns gives every field of basin\\localGeoData.txt, in the order of the line");

// What the columns of data\GeoData.txt fill, found once from the header names COLNAME: the
// reading of the rows takes each row's values through it. Both lists are in column order; a
// table filled by two columns (exact reading only) keeps the later one's value.
struct ColumnMap {
  struct Named {
    int32_t column;
    const SubbasinColumn* fills;
  };
  struct Class {
    int32_t column;
    int32_t number;  // 1..nslc
  };
  std::vector<Named> named;
  std::vector<Class> classes;
};

// subbasin_columns.cpp, the reading of the header:
// The class number of a column named SLC_n in any letter case (SLC_12 and slc_012: 12), or 0
// for any other name (SLC_0 and SLC_ among them).
int32_t ClassOfName(std::string_view name);
// The column map of the header COLNAME(1..ncol) as run.columns says; writes islc1 and nslc. Stops on a header that cannot be read that way: without a class
// column (exact); with a named column or a class twice, or a gap in the class numbers (by name).
ColumnMap MapColumns(BasinRun& run);
// Stops on a missing named column (one line for each). Under the exact reading, first warns of
// columns that the reading by name would read otherwise: class columns not named SLC_n, and
// SLC_n columns that are not class n; and of a name that stands twice (the later column is
// read). Under the reading by name, first warns of columns not read that may be misnamed land
// classes.
void CheckColumns(const BasinRun& run, const ColumnMap& map);

}  // namespace bsn
