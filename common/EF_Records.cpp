#include "EF_Records.h"

void InitEnSimParam(EnSimParam& header) {
  header.attCount = 0;
  header.fileType = "Unknown";
  header.application = "Unknown";
  header.writtenBy = "Unknown";
  header.creationDate = "Unknown";
  header.dataType = "Unknown";
  header.version = "Unknown";
  header.name = "Unknown";
}

void InitCoordSysParam(CoordSysParam& coordSys) {
  coordSys.projection = "Cartesian";
  coordSys.ellipsoid = "Unknown";
  coordSys.zone = 0;
}

void InitAttribute(Attribute& attribute) {
  attribute.name = "Unknown";
  attribute.units = "Unknown";
  attribute.number = 0;
}

void InitR2CParam(R2CParam& header) {
  InitEnSimParam(header);
  InitCoordSysParam(header.coordSys);
  header.xCount = 0;
  header.yCount = 0;
  header.xDelta = 0.0f;
  header.yDelta = 0.0f;
  header.xOrigin = 0.0f;
  header.yOrigin = 0.0f;
  header.angle = 0.0f;
  header.unitConversion = 1.0f;
  header.surveyDate = "Unknown";
  header.surveyTime = "Unknown";
}

void InitShedParam(ShedParam& header) {
  InitR2CParam(header);
  header.nominalGridSize_AL = 0.0f;
  header.contourInterval = 0.0f;
  header.elevConversion = 1.0f;
  header.classCount = 0;
  header.numRiverClasses = 0;
  header.totalNumOfGrids = 0;
  header.numGridsInBasin = 0;
  header.debugGridNo = 0;
}

void InitRainParam(RainParam& header) { InitR2CParam(header); }
void InitTempParam(TempParam& header) { InitR2CParam(header); }
void InitGSMParam(GSMParam& header) { InitR2CParam(header); }

void InitSWEParam(SWEParam& header) {
  InitR2CParam(header);
  header.initHeatDeficit = 0.0f;
}

void InitTimeStamp(TimeStamp& stamp) {
  stamp.year = 0;
  stamp.month = 0;
  stamp.day = 0;
  stamp.hour = 0;
  stamp.minute = 0;
  stamp.second = 0;
  stamp.millisecond = 0;
}

void InitFrameRecord(FrameRecord& frame) { InitTimeStamp(frame.timeStamp); }

void InitEventParam(EventParam& header) {
  header.year = 0;
  header.month = 0;
  header.day = 0;
  header.hour = 0;
  header.deltat_report = 1;
  header.spinupevents = 0;
}

void InitTB0Param(TB0Param& header) {
  InitEnSimParam(header);
  InitCoordSysParam(header.coordSys);
  header.unitConversion = 0.0f;
  header.deltaT = 0;
}

void InitFlowParam(FlowParam& header) {
  InitTB0Param(header);
  header.routingDeltaT = 0;
  header.fillFlag = "n";
}

void InitTemp2Param(Temp2Param& header) { InitTB0Param(header); }
void InitCourseParam(CourseParam& header) { InitTB0Param(header); }
void InitRagParam(RagParam& header) { InitTB0Param(header); }
void InitResvParam(ResvParam& header) { InitTB0Param(header); }
void InitLvlParam(LvlParam& header) { InitTB0Param(header); }
void InitDivParam(DivParam& header) { InitTB0Param(header); }
void InitResvInParam(ResvInParam& header) { InitTB0Param(header); }

void InitTB0ColumnMetaData(TB0ColumnMetaData& header) { header.colCount = 0; }
void InitFlowColumnMetaData(FlowColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitRagColumnMetaData(RagColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitResvColumnMetaData(ResvColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitLvlColumnMetaData(LvlColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitDivColumnMetaData(DivColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitResvInColumnMetaData(ResvInColumnMetaData& header) { InitTB0ColumnMetaData(header); }
void InitCourseColumnMetaData(CourseColumnMetaData& header) { InitTB0ColumnMetaData(header); }

bool IsLatLong(std::string_view projection) {
  FixedText<12> text(projection);  // the field's width; the argument stays as it is
  ToLowerCase(text.span());
  return text.trimmed() == "latlong";
}

int32_t TimeSpanHours(const TimeStamp&, const TimeStamp&) { return 0; }
