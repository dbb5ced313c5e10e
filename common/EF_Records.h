// Records that describe EnSim r2c and tb0 headers and the model's event files, with the
// operations that set their defaults.
//
// A record that extends another derives from it (and holds a CoordSysParam as `coordSys`
// where it has one), so an extended record can be handed to every operation written for
// one of its parts. A record's defaults are the values it is declared with below; fields
// without a default start as 0 or blanks. The Init operations set the defaulted fields to
// those values again and leave every other field (arrays and attList entries included) as it is.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/EF_ParseUtilities.h"
#include "base/onebased.h"

namespace mola {

// Number of entries of EnSimParam::attList.
inline constexpr int32_t kMaxAttributes = 1000;
// Number of entries of EventParam::fileNames.
inline constexpr int32_t kEventFileNames = 68;

// One attribute (layer) of an r2c file.
struct Attribute {
  FixedText<64> name{"Unknown"};
  FixedText<16> units{"Unknown"};
  int32_t number = 0;
  Array1<float> val;  // one value per cell, sized by LoadAttributeData
};

// The part common to every EnSim header.
struct EnSimParam {
  Array1<Attribute> attList{kMaxAttributes};
  int32_t attCount = 0;    // entries of attList in use
  int32_t fileFormat = 0;  // 0 ASCII, 1 binary (no default)
  FixedText<8> fileType{"Unknown"};
  FixedText<32> application{"Unknown"};
  FixedText<32> writtenBy{"Unknown"};
  FixedText<32> creationDate{"Unknown"};
  FixedText<32> dataType{"Unknown"};
  FixedText<16> version{"Unknown"};
  FixedText<64> name{"Unknown"};
};

struct CoordSysParam {
  FixedText<12> projection{"Cartesian"};
  FixedText<12> ellipsoid{"Unknown"};
  int32_t zone = 0;
};

struct R2CParam : EnSimParam {
  CoordSysParam coordSys;
  int32_t xCount = 0;
  int32_t yCount = 0;
  float xDelta = 0.0f;
  float yDelta = 0.0f;
  float xOrigin = 0.0f;
  float yOrigin = 0.0f;
  float angle = 0.0f;
  float unitConversion = 1.0f;
  FixedText<32> surveyDate{"Unknown"};
  FixedText<32> surveyTime{"Unknown"};
};

// Watershed description.
struct ShedParam : R2CParam {
  float nominalGridSize_AL = 0.0f;
  float contourInterval = 0.0f;
  float elevConversion = 1.0f;
  int32_t classCount = 0;
  int32_t numRiverClasses = 0;
  int32_t totalNumOfGrids = 0;
  int32_t numGridsInBasin = 0;
  int32_t debugGridNo = 0;
  FixedText<128> sourceFileName;  // no default
};

struct RainParam : R2CParam {
  FixedText<64> name;            // the rain record's own name; EnSimParam::name is another field
  FixedText<32> attributeUnits;  // no default
};

struct TempParam : R2CParam {};
struct GSMParam : R2CParam {};

struct SWEParam : R2CParam {
  float initHeatDeficit = 0.0f;
};

struct TimeStamp {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
};

struct FrameRecord {
  TimeStamp timeStamp;
  int32_t frameNumber = 0;  // no default
  int32_t stepNumber = 0;   // no default
};

// The settings of one event of an event file (keywords: EF_Event.h).
struct EventParam {
  float intsoilmoisture = 0.0f;
  float rainconvfactor = 0.0f;
  float eventprecipscalefactor = 0.0f;
  float precipscalefactor = 0.0f;
  float eventsnowscalefactor = 0.0f;
  float eventtempscalefactor = 0.0f;
  float snowscalefactor = 0.0f;
  float hoursraindata = 0.0f;
  float hoursflowdata = 0.0f;
  float tempscalefactor = 0.0f;
  float disaggregate = 0.0f;
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t deltat_report = 1;
  int32_t noeventstofollow = 0;
  int32_t spinupevents = 0;
  FixedText<1> snwflg, sedflg, vapflg, smrflg, resinflg, tbcflg, resumflg, contflg, routeflg,
      crseflg, ensimflg, kenueflg, picflg, wetflg, modelflg, shdflg, trcflg, hdrflg, frcflg,
      initflg, grdflg, ntrlflg, nudgeflg, resetflg, flowresetflg, lakeflg, iceflg, icerivflg,
      icelakeflg, divertflg, pafflg, fliflg, tb0flg, xmlflg, nbsflg, fewsflg, netcdfoutflg,
      writestr;
  Array1<FixedText<60>> fileNames{kEventFileNames};
};

struct TB0Param : EnSimParam {
  CoordSysParam coordSys;
  float unitConversion = 0.0f;  // 0.0, unlike R2CParam
  int32_t deltaT = 0;
  FixedText<30> name;  // the table's own name; EnSimParam::name is another field (no default)
};

struct FlowParam : TB0Param {
  int32_t routingDeltaT = 0;
  FixedText<2> fillFlag{"n"};
};

struct Temp2Param : TB0Param {};
struct CourseParam : TB0Param {};
struct RagParam : TB0Param {};
struct ResvParam : TB0Param {};
struct LvlParam : TB0Param {};
struct DivParam : TB0Param {};
struct ResvInParam : TB0Param {};

// Column descriptions of a tb0 file: one entry per column.
struct TB0ColumnMetaData {
  int32_t colCount = 0;  // columns named by the latest column line read
  Array1<FixedText<64>> colName;
  Array1<FixedText<16>> colUnits;
  Array1<FixedText<8>> colType;
  Array1<float> colLocX;
  Array1<float> colLocY;
  Array1<float> colLocX1;
  Array1<float> colLocY1;
  Array1<float> elevation;
};

struct FlowColumnMetaData : TB0ColumnMetaData {
  Array1<float> colCoeff1, colCoeff2, colCoeff3, colCoeff4;
  Array1<float> colValue1;
};

struct DivColumnMetaData : TB0ColumnMetaData {
  Array1<float> colValue1;
};

struct ResvInColumnMetaData : TB0ColumnMetaData {
  Array1<float> colValue1;
};

struct ResvColumnMetaData : TB0ColumnMetaData {
  Array1<double> colCoeff1, colCoeff2, colCoeff3, colCoeff4, colCoeff5;
  Array1<float> colCoeff6, colCoeff7;
};

struct RagColumnMetaData : TB0ColumnMetaData {};
struct CourseColumnMetaData : TB0ColumnMetaData {};
struct LvlColumnMetaData : TB0ColumnMetaData {};

// Defaults. Each sets exactly the defaulted fields of its record, its base first.
void InitEnSimParam(EnSimParam& header);
void InitCoordSysParam(CoordSysParam& coordSys);
void InitAttribute(Attribute& attribute);
void InitR2CParam(R2CParam& header);
void InitShedParam(ShedParam& header);
void InitRainParam(RainParam& header);
void InitTempParam(TempParam& header);
void InitGSMParam(GSMParam& header);
void InitSWEParam(SWEParam& header);
void InitTimeStamp(TimeStamp& stamp);
void InitFrameRecord(FrameRecord& frame);
void InitEventParam(EventParam& header);
void InitTB0Param(TB0Param& header);
void InitFlowParam(FlowParam& header);
void InitTemp2Param(Temp2Param& header);
void InitCourseParam(CourseParam& header);
void InitRagParam(RagParam& header);
void InitResvParam(ResvParam& header);
void InitLvlParam(LvlParam& header);
void InitDivParam(DivParam& header);
void InitResvInParam(ResvInParam& header);
void InitTB0ColumnMetaData(TB0ColumnMetaData& header);
void InitFlowColumnMetaData(FlowColumnMetaData& header);
void InitRagColumnMetaData(RagColumnMetaData& header);
void InitResvColumnMetaData(ResvColumnMetaData& header);
void InitLvlColumnMetaData(LvlColumnMetaData& header);
void InitDivColumnMetaData(DivColumnMetaData& header);
void InitResvInColumnMetaData(ResvInColumnMetaData& header);
void InitCourseColumnMetaData(CourseColumnMetaData& header);

// True when the projection (a 12-character text), lowered and without trailing blanks, is
// exactly "latlong".
bool IsLatLong(std::string_view projection);
// Reserved: always 0.
int32_t TimeSpanHours(const TimeStamp& from, const TimeStamp& to);

}  // namespace mola
