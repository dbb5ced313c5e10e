/*
 * Resets EnSim header records to the values their declarations give. Each Init function copies
 * only the listed fields from a value-initialized record. Derived records first call the Init of
 * the record they extend, then reset their own fields, so an r2c record resets its EnSim part, its
 * coordinate system and its grid fields in that order. Column-metadata records only reset
 * colCount.
 */
#include "EF_Records.h"

namespace mola {

namespace {

// Gives the fields `Fields` of a record the values that a freshly declared record of type R
// holds: each default is written once, in the record's declaration (EF_Records.h).
template <class R, auto... Fields>
void SetDeclaredDefaults(R& record) {
  // One value-initialized record per instantiation is built on first use and then reused; the fold
  // below copies only the named members, so fields left out of the list keep their values.
  static const R fresh{};
  ((record.*Fields = fresh.*Fields), ...);
}

}  // namespace

void InitEnSimParam(EnSimParam& header) {
  // attList is not in the list, so stored attributes stay; only attCount returns to its declared
  // value.
  SetDeclaredDefaults<EnSimParam, &EnSimParam::attCount, &EnSimParam::fileType, &EnSimParam::application,
                      &EnSimParam::writtenBy, &EnSimParam::creationDate, &EnSimParam::dataType,
                      &EnSimParam::version, &EnSimParam::name>(header);
}

void InitCoordSysParam(CoordSysParam& coordSys) {
  SetDeclaredDefaults<CoordSysParam, &CoordSysParam::projection, &CoordSysParam::ellipsoid, &CoordSysParam::zone>(
      coordSys);
}

void InitAttribute(Attribute& attribute) {
  SetDeclaredDefaults<Attribute, &Attribute::name, &Attribute::units, &Attribute::number>(attribute);
}

void InitR2CParam(R2CParam& header) {
  // A base Init is called first, so the fields the derived record lists are written last.
  InitEnSimParam(header);
  InitCoordSysParam(header.coordSys);
  SetDeclaredDefaults<R2CParam, &R2CParam::xCount, &R2CParam::yCount, &R2CParam::xDelta, &R2CParam::yDelta,
                      &R2CParam::xOrigin, &R2CParam::yOrigin, &R2CParam::angle, &R2CParam::unitConversion,
                      &R2CParam::surveyDate, &R2CParam::surveyTime>(header);
}

void InitShedParam(ShedParam& header) {
  InitR2CParam(header);
  SetDeclaredDefaults<ShedParam, &ShedParam::nominalGridSize_AL, &ShedParam::contourInterval,
                      &ShedParam::elevConversion, &ShedParam::classCount, &ShedParam::numRiverClasses,
                      &ShedParam::totalNumOfGrids, &ShedParam::numGridsInBasin, &ShedParam::debugGridNo>(header);
}

void InitRainParam(RainParam& header) { InitR2CParam(header); }
void InitTempParam(TempParam& header) { InitR2CParam(header); }
void InitGSMParam(GSMParam& header) { InitR2CParam(header); }

void InitSWEParam(SWEParam& header) {
  InitR2CParam(header);
  SetDeclaredDefaults<SWEParam, &SWEParam::initHeatDeficit>(header);
}

void InitTimeStamp(TimeStamp& stamp) {
  SetDeclaredDefaults<TimeStamp, &TimeStamp::year, &TimeStamp::month, &TimeStamp::day, &TimeStamp::hour,
                      &TimeStamp::minute, &TimeStamp::second, &TimeStamp::millisecond>(stamp);
}

// Only the time stamp is reset; frameNumber and stepNumber keep what they held.
void InitFrameRecord(FrameRecord& frame) { InitTimeStamp(frame.timeStamp); }

void InitEventParam(EventParam& header) {
  // Only these six fields of the event record are reset.
  SetDeclaredDefaults<EventParam, &EventParam::year, &EventParam::month, &EventParam::day, &EventParam::hour,
                      &EventParam::deltat_report, &EventParam::spinupevents>(header);
}

void InitTB0Param(TB0Param& header) {
  InitEnSimParam(header);
  InitCoordSysParam(header.coordSys);
  SetDeclaredDefaults<TB0Param, &TB0Param::unitConversion, &TB0Param::deltaT>(header);
}

void InitFlowParam(FlowParam& header) {
  InitTB0Param(header);
  SetDeclaredDefaults<FlowParam, &FlowParam::routingDeltaT, &FlowParam::fillFlag>(header);
}

void InitTemp2Param(Temp2Param& header) { InitTB0Param(header); }
void InitCourseParam(CourseParam& header) { InitTB0Param(header); }
void InitRagParam(RagParam& header) { InitTB0Param(header); }
void InitResvParam(ResvParam& header) { InitTB0Param(header); }
void InitLvlParam(LvlParam& header) { InitTB0Param(header); }
void InitDivParam(DivParam& header) { InitTB0Param(header); }
void InitResvInParam(ResvInParam& header) { InitTB0Param(header); }

void InitTB0ColumnMetaData(TB0ColumnMetaData& header) {
  // Every column-metadata Init below resets colCount alone.
  SetDeclaredDefaults<TB0ColumnMetaData, &TB0ColumnMetaData::colCount>(header);
}

void InitFlowColumnMetaData(FlowColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitRagColumnMetaData(RagColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitResvColumnMetaData(ResvColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitLvlColumnMetaData(LvlColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitDivColumnMetaData(DivColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitResvInColumnMetaData(ResvInColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitCourseColumnMetaData(CourseColumnMetaData& header) { InitTB0ColumnMetaData(header); }

bool IsLatLong(std::string_view projection) {
  // The projection is cut to 12 characters before being lowered. Example: "LATLONG     " becomes
  // "latlong" after trimming and matches.
  FixedText<12> text(projection);  // the field's width; the argument stays as it is
  ToLowerCase(text.span());
  return text.trimmed() == "latlong";
}

int32_t TimeSpanHours(const TimeStamp&, const TimeStamp&) { return 0; }

}  // namespace mola
