// The tb0 station files the daily-table converters write (rain gauges, temperature stations,
// streamflow stations), one year a file: the keywords they spell, the header block, the column
// metadata lines, the data rows, and a reader of such a file's keyword lines and rows.
//
// A header is 40-character lines (a keyword in 20 characters, its value in 20), the start
// date, then the column metadata: one line per column keyword, a 20-character keyword cell and
// one 12-character cell per station. A data row is 20 blanks and one F12.5 cell per station.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/edit.h"
#include "text/freeform.h"

namespace mola {

// How the library's tb0 operations (EF_TB0.h) take a keyword the writer spells.
enum class Tb0Reading {
  Header,      // a header operation stores it (ParseFlowParam and the operations it hands on to)
  Column,      // a column operation stores it (ParseFlowColumnMetaData and those it hands on to)
  PassedOver,  // no operation stores it: the reader passes the line over
  EndsHeader,  // the header loop ends on it
};

struct Tb0Keyword {
  std::string_view text;  // as written
  Tb0Reading reading;
};

// Every keyword the writer spells, as it spells it.
namespace tb0 {
inline constexpr Tb0Keyword kFileType{":FileType", Tb0Reading::Header};
inline constexpr Tb0Keyword kApplication{":Application", Tb0Reading::Header};
inline constexpr Tb0Keyword kVersion{":Version", Tb0Reading::Header};
inline constexpr Tb0Keyword kWrittenBy{":WrittenBy", Tb0Reading::Header};
inline constexpr Tb0Keyword kCreationDate{":CreationDate", Tb0Reading::Header};
inline constexpr Tb0Keyword kSourceFile{":SourceFile", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kName{":Name", Tb0Reading::Header};
inline constexpr Tb0Keyword kProjection{":Projection", Tb0Reading::Header};
inline constexpr Tb0Keyword kEllipsoid{":Ellipsoid", Tb0Reading::Header};
inline constexpr Tb0Keyword kStartDate{":StartDate", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kStartTime{":StartTime", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kAttributeUnits{":AttributeUnits", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kUnitConversion{":UnitConversion", Tb0Reading::Header};
inline constexpr Tb0Keyword kDeltaT{":DeltaT", Tb0Reading::Header};
inline constexpr Tb0Keyword kRoutingDeltaT{":RoutingDeltaT", Tb0Reading::Header};
inline constexpr Tb0Keyword kFillFlag{":FillFlag", Tb0Reading::Header};
inline constexpr Tb0Keyword kColumnMetaData{":ColumnMetaData", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kColumnUnits{":ColumnUnits", Tb0Reading::Column};
inline constexpr Tb0Keyword kColumnType{":ColumnType", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kColumnName{":ColumnName", Tb0Reading::Column};
inline constexpr Tb0Keyword kColumnLocationX{":ColumnLocationX", Tb0Reading::Column};
inline constexpr Tb0Keyword kColumnLocationY{":ColumnLocationY", Tb0Reading::Column};
inline constexpr Tb0Keyword kElevation{":Elevation", Tb0Reading::Column};
inline constexpr Tb0Keyword kCoeff1{":Coeff1", Tb0Reading::Column};
inline constexpr Tb0Keyword kCoeff2{":Coeff2", Tb0Reading::Column};
inline constexpr Tb0Keyword kCoeff3{":Coeff3", Tb0Reading::Column};
inline constexpr Tb0Keyword kCoeff4{":Coeff4", Tb0Reading::Column};
inline constexpr Tb0Keyword kEndColumnMetaData{":EndColumnMetaData", Tb0Reading::PassedOver};
inline constexpr Tb0Keyword kEndHeader{":endHeader", Tb0Reading::EndsHeader};

inline constexpr Tb0Keyword kAll[] = {
    kFileType,    kApplication,   kVersion,        kWrittenBy,      kCreationDate,       kSourceFile,
    kName,        kProjection,    kEllipsoid,      kStartDate,      kStartTime,          kAttributeUnits,
    kUnitConversion, kDeltaT,     kRoutingDeltaT,  kFillFlag,       kColumnMetaData,     kColumnUnits,
    kColumnType,  kColumnName,    kColumnLocationX, kColumnLocationY, kElevation,        kCoeff1,
    kCoeff2,      kCoeff3,        kCoeff4,         kEndColumnMetaData, kEndHeader,
};
}  // namespace tb0

// The cells of the column lines and data rows.
inline constexpr int kTb0Cell = 12;
inline constexpr int kTb0Decimals = 5;
inline constexpr int kTb0ElevationDecimals = 3;

// What a file's header says besides its start date. The texts are written as they are.
struct Tb0Header {
  std::string_view written_by;     // the program
  std::string_view creation_date;  // "yyyy-mm-dd  hh:mm"
  std::string_view source_file;
  std::string_view name;
  // A streamflow file: the routing step in hours (:RoutingDeltaT) and :FillFlag n; 0 for the
  // other kinds, which have neither line.
  int32_t routing_delta_t = 0;
};

// The header block up to the column metadata, each line ended by '\n', for the file of `year`
// (its :StartDate is 1 January of it).
void AppendTb0Header(std::string& out, const Tb0Header& header, int32_t year);

// The stations of a file, one entry per column in column order.
struct Tb0Columns {
  std::string_view units;                 // each station's :ColumnUnits word
  std::vector<std::string_view> names;    // 12-character name fields
  std::vector<float> x, y;                // :ColumnLocationX, :ColumnLocationY
  std::vector<float> elevation;           // :Elevation, when not empty
  bool no_rating_curve = false;           // :Coeff1 to :Coeff4 as 0 (streamflow)
};

// The column metadata block, from :ColumnMetaData to :endHeader, each line ended by '\n'.
std::string Tb0ColumnMetaData(const Tb0Columns& columns);

// A data row: 20 blanks, then for each entry c of `columns` the value values[c] in an F12.5
// cell; the second form writes the value `missing` as `written_as`. The line end is not added.
inline void AppendTb0Row(std::string& out, const float* values, std::span<const int32_t> columns) {
  out.append(20, ' ');
  for (int32_t c : columns) EditF(out, values[c], kTb0Cell, kTb0Decimals);
}
void AppendTb0Row(std::string& out, const float* values, std::span<const int32_t> columns, float missing,
                  float written_as);

// The data rows of a tb0 file, from where `in` stands (after its :EndHeader line) to the end:
// each row one line of `columns` values read free-form (blank lines and comments are no rows),
// appended to `values`. Returns the number of rows. A value that is not a number, or a row
// with fewer values than `columns`, stops with an Error naming the file and line.
int64_t ReadTb0Rows(FreeReader& in, int32_t columns, std::vector<float>& values);

// A tb0 file as read back: its keyword lines in file order (the keyword as written, the rest
// of the line without its leading and trailing blanks), and its data rows.
struct Tb0Contents {
  std::vector<std::pair<std::string, std::string>> keywords;
  int32_t columns = 0;        // the words of the :ColumnName line
  int64_t rows = 0;           // data rows
  std::vector<float> values;  // row after row, `columns` each
};

// Reads the file `in` is open on from its start: the header up to :EndHeader (any case), then
// the rows (ReadTb0Rows). A file without :EndHeader stops with an Error.
Tb0Contents ReadTb0(FreeReader& in);

}  // namespace mola
