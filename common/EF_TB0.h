// Reader of EnSim tb0 (time-series table) headers.
//
// Header operations fill a TB0Param (or a record that extends it), column operations a
// TB0ColumnMetaData (or an extension) from lines that list one value per column. The host
// offers each keyword line (HeaderLine) to the header operation of its file kind and, when
// that answers 0, to the column operation of its kind. Arguments and results as in EF_R2C.h:
// 1 stored, -1 own keyword but value missing or not acceptable, 0 not its keyword.
//
// A column line sets colCount to its number of words and replaces the keyword's array by
// one entry per word; ":columnunits" also resets elevation to -999.0 for every column.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string_view>

#include "EF_HeaderLines.h"
#include "EF_Records.h"
#include "text/freeform.h"

namespace mola {

// ":deltat", ":unitconversion", ":name" (the table's own name), then ParseEnSimParamTB0 and,
// when that answers 0, ParseCoordSysParamTB0.
int32_t ParseTB0Param(TB0Param& header, const HeaderLine& line, EnSimSink& sink);
// The EnSimParam part, as ParseEnSimParam of the r2c reader but ":filetype" must be tb0.
int32_t ParseEnSimParamTB0(TB0Param& header, const HeaderLine& line, EnSimSink& sink);
// ":projection", ":ellipsoid", ":zone" into header.coordSys.
int32_t ParseCoordSysParamTB0(TB0Param& header, const HeaderLine& line, EnSimSink& sink);
// ":columnlocationx", ":columnlocationy", ":columnlocationx1", ":columnlocationy1",
// ":columnname", ":columclasscount" (fills colType), ":columnunits", ":elevation".
int32_t ParseTB0ColumnMetaData(TB0ColumnMetaData& header, const HeaderLine& line, EnSimSink& sink);

// A header or column operation for records of type R.
template <class R>
using TB0Operation = int32_t (*)(R& header, const HeaderLine& line, EnSimSink& sink);

// The operation of a record that adds no keyword to its base: the base's operation `Base`,
// under the record's own type.
template <class R, auto Base>
int32_t ParseAsBase(R& header, const HeaderLine& line, EnSimSink& sink) {
  return Base(header, line, sink);
}

// ":routingdeltat", ":fillflag", then ParseTB0Param.
int32_t ParseFlowParam(FlowParam& header, const HeaderLine& line, EnSimSink& sink);
// The other header records add no keyword: ParseTB0Param.
inline constexpr TB0Operation<Temp2Param> ParseTemp2Param = ParseAsBase<Temp2Param, ParseTB0Param>;
inline constexpr TB0Operation<RagParam> ParseRagParam = ParseAsBase<RagParam, ParseTB0Param>;
inline constexpr TB0Operation<ResvParam> ParseResvParam = ParseAsBase<ResvParam, ParseTB0Param>;
inline constexpr TB0Operation<ResvInParam> ParseResvInParam = ParseAsBase<ResvInParam, ParseTB0Param>;
inline constexpr TB0Operation<DivParam> ParseDivParam = ParseAsBase<DivParam, ParseTB0Param>;
inline constexpr TB0Operation<CourseParam> ParseCourseParam = ParseAsBase<CourseParam, ParseTB0Param>;
inline constexpr TB0Operation<LvlParam> ParseLvlParam = ParseAsBase<LvlParam, ParseTB0Param>;

// ":coeff1" to ":coeff4", ":value1", then ParseTB0ColumnMetaData.
int32_t ParseFlowColumnMetaData(FlowColumnMetaData& header, const HeaderLine& line, EnSimSink& sink);
// ":value1", then ParseTB0ColumnMetaData.
int32_t ParseDivColumnMetaData(DivColumnMetaData& header, const HeaderLine& line, EnSimSink& sink);
int32_t ParseResvInColumnMetaData(ResvInColumnMetaData& header, const HeaderLine& line, EnSimSink& sink);
// ":coeff1" to ":coeff7", then ParseTB0ColumnMetaData.
int32_t ParseResvColumnMetaData(ResvColumnMetaData& header, const HeaderLine& line, EnSimSink& sink);
// The other column records add no keyword: ParseTB0ColumnMetaData.
inline constexpr TB0Operation<RagColumnMetaData> ParseRagColumnMetaData =
    ParseAsBase<RagColumnMetaData, ParseTB0ColumnMetaData>;
inline constexpr TB0Operation<CourseColumnMetaData> ParseCourseColumnMetaData =
    ParseAsBase<CourseColumnMetaData, ParseTB0ColumnMetaData>;
inline constexpr TB0Operation<LvlColumnMetaData> ParseLvlColumnMetaData =
    ParseAsBase<LvlColumnMetaData, ParseTB0ColumnMetaData>;

// Reads lines until the one whose keyword is ":EndHeader" (any case) has been read. In a
// file without one, stops after the first line that is neither blank, nor a comment, nor a
// keyword line (that line is then read), or at the end of the input. Reads forward only.
void GoToStartOfData(FreeReader& unit);
void GoToStartOfData(std::istream& unit);
// Skips the header from where the input stands (the start of the file) and counts the data
// lines after it that are neither blank nor comments. Leaves the input at its end.
int32_t CountDataLinesAfterHeader(FreeReader& unit);
int32_t CountDataLinesAfterHeader(std::istream& unit);

// True when the name (cut to 256 characters), lowered and without trailing blanks, ends in "tb0".
bool IsFileTypeTB0(std::string_view fileName);
// True when the first character of the text, lowered, is "y" or "t".
bool GetBoolean(std::string_view text);

}  // namespace mola
