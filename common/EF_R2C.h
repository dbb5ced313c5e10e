// Reader of EnSim r2c (grid) headers.
//
// The host reads the header line by line (ReadHeaderLines splits each keyword line into its
// lowered keyword and the rest) and offers the HeaderLine to one parse operation, with the
// sink its messages go to. Every parse operation answers
//    1  the keyword is its own and the value was stored,
//   -1  the keyword is its own but the value is missing or not acceptable,
//    0  the keyword is not its own (the host decides what to do with it).
// Only characters 1 to keyLen of the keyword count. A value is the first word of `line`;
// further words are ignored, except for ":filetype", ":attributename" and ":frame", which
// consume the words they read from the line's rest. A value that does not convert ends the run.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "EF_HeaderLines.h"
#include "EF_Records.h"
#include "text/freeform.h"

namespace mola {

// The shed keywords, then ParseR2CParam.
int32_t ParseShedParam(ShedParam& header, const HeaderLine& line, EnSimSink& sink);
// ":name" (the rain record's own name) and ":attributeunits", then ParseR2CParam.
int32_t ParseRainParam(RainParam& header, const HeaderLine& line, EnSimSink& sink);
int32_t ParseTempParam(TempParam& header, const HeaderLine& line, EnSimSink& sink);
int32_t ParseGSMParam(GSMParam& header, const HeaderLine& line, EnSimSink& sink);
// ":initheatdeficit", then ParseR2CParam.
int32_t ParseSWEParam(SWEParam& header, const HeaderLine& line, EnSimSink& sink);
// The grid keywords, then ParseEnSimParam and, when that answers 0, ParseCoordSysParam.
int32_t ParseR2CParam(R2CParam& header, const HeaderLine& line, EnSimSink& sink);
// The EnSimParam part: ":filetype" (must be r2c), ":application", ":writtenby",
// ":creationdate", ":datatype", ":version", ":name", ":attributename" (appends).
int32_t ParseEnSimParam(R2CParam& header, const HeaderLine& line, EnSimSink& sink);
// ":projection", ":ellipsoid", ":zone" into header.coordSys.
int32_t ParseCoordSysParam(R2CParam& header, const HeaderLine& line, EnSimSink& sink);
// ":frame": frame number, step number and the quoted time stamp.
int32_t ParseFrameLine(FrameRecord& header, const HeaderLine& line, EnSimSink& sink);

// Reads "year/month/day hour:minute:second.fraction" (date, seconds and fraction optional)
// into the stamp, over what it held. 1 when a time of day was read, 0 when the text holds no
// complete stamp. A year, month, day or hour that is not a whole number ends the run
// ("Program aborted in EF_module @ 1412" and the others), after writing the message lines
// to the sink's error log, when it has one.
int32_t ParseTimeStamp(TimeStamp& stamp, std::string_view text, EnSimSink& sink);

// Reads the data blocks of every attribute of the header from `unit`, positioned at the
// first data line: each attribute's val is sized to xCount * yCount and filled row by row,
// value k of row j into val((j - 1) * xCount + k). When the first data line begins with "#",
// one line is skipped before each block. A row whose values cannot all be read keeps the
// rest of its entries at 0 and reading goes on with the next line. The stream is left after
// the last line read.
void LoadAttributeData(EnSimParam& header, int32_t xCount, int32_t yCount, std::istream& unit);
void LoadAttributeData(EnSimParam& header, int32_t xCount, int32_t yCount, FreeReader& reader);

// True when the name (cut to 256 characters), lowered and without trailing blanks, ends in "r2c".
bool IsFileTypeR2C(std::string_view fileName);

}  // namespace mola
