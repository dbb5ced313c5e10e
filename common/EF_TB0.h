// Reader of EnSim tb0 (time-series table) headers.
//
// Header operations fill a TB0Param (or a record that extends it), column operations a
// TB0ColumnMetaData (or an extension) from lines that list one value per column. The host
// offers each lowered keyword line to the header operation of its file kind and, when that
// answers 0, to the column operation of its kind. Arguments and results as in EF_R2C.h:
// 1 stored, -1 own keyword but value missing or not acceptable, 0 not its keyword.
//
// A column line sets colCount to its number of words and replaces the keyword's array by
// one entry per word; ":columnunits" also resets elevation to -999.0 for every column.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string_view>

#include "EF_Records.h"
#include "platform/freeform.h"

// ":routingdeltat", ":fillflag", then ParseTB0Param.
int32_t ParseFlowParam(FlowParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseTemp2Param(Temp2Param& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseRagParam(RagParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseResvParam(ResvParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseResvInParam(ResvInParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseDivParam(DivParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseCourseParam(CourseParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
int32_t ParseLvlParam(LvlParam& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
// ":deltat", ":unitconversion", ":name" (the table's own name), then ParseEnSimParamTB0 and,
// when that answers 0, ParseCoordSysParamTB0.
int32_t ParseTB0Param(TB0Param& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
// The EnSimParam part, as ParseEnSimParam of the r2c reader but ":filetype" must be tb0.
int32_t ParseEnSimParamTB0(TB0Param& header, std::string_view keyword, int32_t keyLen, std::span<char> line);
// ":projection", ":ellipsoid", ":zone" into header.coordSys.
int32_t ParseCoordSysParamTB0(TB0Param& header, std::string_view keyword, int32_t keyLen, std::span<char> line);

// ":coeff1" to ":coeff4", ":value1", then ParseTB0ColumnMetaData.
int32_t ParseFlowColumnMetaData(FlowColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                                std::span<char> line);
// ":value1", then ParseTB0ColumnMetaData.
int32_t ParseDivColumnMetaData(DivColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                               std::span<char> line);
int32_t ParseResvInColumnMetaData(ResvInColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                                  std::span<char> line);
// ":coeff1" to ":coeff7", then ParseTB0ColumnMetaData.
int32_t ParseResvColumnMetaData(ResvColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                                std::span<char> line);
int32_t ParseRagColumnMetaData(RagColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                               std::span<char> line);
int32_t ParseCourseColumnMetaData(CourseColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                                  std::span<char> line);
int32_t ParseLvlColumnMetaData(LvlColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                               std::span<char> line);
// ":columnlocationx", ":columnlocationy", ":columnlocationx1", ":columnlocationy1",
// ":columnname", ":columclasscount" (fills colType), ":columnunits", ":elevation".
int32_t ParseTB0ColumnMetaData(TB0ColumnMetaData& header, std::string_view keyword, int32_t keyLen,
                               std::span<char> line);

// Reads lines until the one whose keyword is ":EndHeader" (any case) has been read. In a
// file without one, stops after the first line that is neither blank, nor a comment, nor a
// keyword line (that line is then read), or at the end of the input. Reads forward only.
void GoToStartOfData(plat::FreeReader& unit);
void GoToStartOfData(std::istream& unit);
// Skips the header from where the input stands (the start of the file) and counts the data
// lines after it that are neither blank nor comments. Leaves the input at its end.
int32_t CountDataLinesAfterHeader(plat::FreeReader& unit);
int32_t CountDataLinesAfterHeader(std::istream& unit);

// True when the name (cut to 256 characters), lowered and without trailing blanks, ends in "tb0".
bool IsFileTypeTB0(std::string_view fileName);
// True when the first character of the text, lowered, is "y" or "t".
bool GetBoolean(std::string_view text);
