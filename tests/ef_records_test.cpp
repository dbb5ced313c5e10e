// Header records: the Init operations give back the defaults a record is declared with (each
// names the fields it sets: one it misses or adds shows here), what they leave alone, and the
// two small utilities.
#include <gtest/gtest.h>

#include "EF_Module.h"
#include "ensim_host.h"

namespace {

// Every field of the EnSim and coordinate parts set to something that is not a default.
void Dirty(EnSimParam& h) {
  // Each value stands where a default would be, so a field that an Init operation misses still
  // holds 3, 1 or "x" and the comparison with a fresh record reports it. fileFormat is set too, so
  // InitEnSimParam can be shown to leave it alone.
  h.attCount = 3;
  h.fileFormat = 1;
  h.fileType = "x";
  h.application = "x";
  h.writtenBy = "x";
  h.creationDate = "x";
  h.dataType = "x";
  h.version = "x";
  h.name = "x";
}
// zone 9 can be told apart from the 0 that InitCoordSysParam gives back.
void Dirty(CoordSysParam& c) {
  c.projection = "x";
  c.ellipsoid = "x";
  c.zone = 9;
}

// The fields an Init operation sets, compared with a record fresh from its declaration.
void ExpectEnSimDefaults(const EnSimParam& h) {
  // The defaults come from a record built by its declaration, not from values written here, so a
  // changed default needs no change in these tests. fileFormat is not compared because it has
  // none.
  const EnSimParam fresh;
  EXPECT_EQ(h.attCount, fresh.attCount);
  EXPECT_EQ(h.fileType, fresh.fileType);
  EXPECT_EQ(h.application, fresh.application);
  EXPECT_EQ(h.writtenBy, fresh.writtenBy);
  EXPECT_EQ(h.creationDate, fresh.creationDate);
  EXPECT_EQ(h.dataType, fresh.dataType);
  EXPECT_EQ(h.version, fresh.version);
  EXPECT_EQ(h.name, fresh.name);
}
void ExpectCoordDefaults(const CoordSysParam& c) {
  const CoordSysParam fresh;
  EXPECT_EQ(c.projection, fresh.projection);
  EXPECT_EQ(c.ellipsoid, fresh.ellipsoid);
  EXPECT_EQ(c.zone, fresh.zone);
}

// Entries 1 to 3 of attList are filled so the test can show that InitEnSimParam resets attCount
// but leaves every entry, and the list's length, as they were.
TEST(InitRecords, EnSimParamResetsTheCountButNotTheAttributeEntries) {
  EnSimParam h;
  Dirty(h);
  for (int32_t a = 1; a <= 3; ++a) {
    h.attList(a).name = "layer" + std::to_string(a);
    h.attList(a).units = "mm";
    h.attList(a).number = 10 * a;
    h.attList(a).val.assign(2, 1.5f);
  }
  InitEnSimParam(h);
  ExpectEnSimDefaults(h);
  EXPECT_EQ(h.fileFormat, 1);  // no default
  for (int32_t a = 1; a <= 3; ++a) {
    EXPECT_EQ(h.attList(a).name, "layer" + std::to_string(a));
    EXPECT_EQ(h.attList(a).units, "mm");
    EXPECT_EQ(h.attList(a).number, 10 * a);
    EXPECT_EQ(h.attList(a).val.size(), 2);
  }
  // The list keeps its full length of kMaxAttributes after Init; nothing shrinks it to the reset
  // count.
  EXPECT_EQ(h.attList.size(), kMaxAttributes);
}

// InitAttribute resets name, units and number, but val keeps its 3 elements.
TEST(InitRecords, AttributeKeepsItsValues) {
  Attribute a;
  a.name = "x";
  a.units = "x";
  a.number = 4;
  a.val.assign(3, 2.0f);
  InitAttribute(a);
  EXPECT_EQ(a.name, "Unknown");
  EXPECT_EQ(a.units, "Unknown");
  EXPECT_EQ(a.number, 0);
  EXPECT_EQ(a.val.size(), 3);
}

// A ShedParam goes through both Dirty overloads: as an EnSimParam for its header part, and through
// its coordSys member.
TEST(InitRecords, ShedParamSetsEveryPartButTheSourceFile) {
  ShedParam h;
  Dirty(h);
  Dirty(h.coordSys);
  h.xCount = h.yCount = 5;
  h.xDelta = h.yDelta = h.xOrigin = h.yOrigin = h.angle = h.unitConversion = 7.0f;
  h.surveyDate = h.surveyTime = "x";
  h.nominalGridSize_AL = h.contourInterval = h.elevConversion = 7.0f;
  h.classCount = h.numRiverClasses = h.totalNumOfGrids = h.numGridsInBasin = h.debugGridNo = 5;
  // sourceFileName is the one field dirtied that has no default, so it must survive InitShedParam
  // unchanged.
  h.sourceFileName = "basin\\milk.map";

  InitShedParam(h);
  ExpectEnSimDefaults(h);
  ExpectCoordDefaults(h.coordSys);
  const ShedParam fresh;
  EXPECT_EQ(h.xCount, fresh.xCount);
  EXPECT_EQ(h.yCount, fresh.yCount);
  EXPECT_EQ(h.xDelta, fresh.xDelta);
  EXPECT_EQ(h.yDelta, fresh.yDelta);
  EXPECT_EQ(h.xOrigin, fresh.xOrigin);
  EXPECT_EQ(h.yOrigin, fresh.yOrigin);
  EXPECT_EQ(h.angle, fresh.angle);
  EXPECT_EQ(h.unitConversion, fresh.unitConversion);
  EXPECT_EQ(h.surveyDate, fresh.surveyDate);
  EXPECT_EQ(h.surveyTime, fresh.surveyTime);
  EXPECT_EQ(h.nominalGridSize_AL, fresh.nominalGridSize_AL);
  EXPECT_EQ(h.contourInterval, fresh.contourInterval);
  EXPECT_EQ(h.elevConversion, fresh.elevConversion);
  EXPECT_EQ(h.classCount, fresh.classCount);
  EXPECT_EQ(h.numRiverClasses, fresh.numRiverClasses);
  EXPECT_EQ(h.totalNumOfGrids, fresh.totalNumOfGrids);
  EXPECT_EQ(h.numGridsInBasin, fresh.numGridsInBasin);
  EXPECT_EQ(h.debugGridNo, fresh.debugGridNo);
  EXPECT_EQ(h.sourceFileName, "basin\\milk.map");  // no default: left as it was
}

// RainParam has a name of its own that hides the base's name. Only the qualified EnSimParam::name
// is reset to "Unknown"; the record's own name and attributeUnits keep their values.
TEST(InitRecords, RainAndSnowRecordsKeepTheirOwnFieldsApartFromTheBase) {
  RainParam rain;
  rain.name = "precip";
  rain.attributeUnits = "mm";
  rain.EnSimParam::name = "x";
  InitRainParam(rain);
  EXPECT_EQ(rain.EnSimParam::name, "Unknown");
  EXPECT_EQ(rain.name, "precip");
  EXPECT_EQ(rain.attributeUnits, "mm");

  SWEParam swe;
  swe.initHeatDeficit = 3.0f;
  swe.unitConversion = 3.0f;
  InitSWEParam(swe);
  EXPECT_EQ(swe.initHeatDeficit, 0.0f);
  EXPECT_EQ(swe.unitConversion, 1.0f);
}

// Both records start with a unitConversion of 5: R2C goes back to 1, the tb0 rain record to 0.
TEST(InitRecords, TB0UnitConversionIsZeroWhereR2CIsOne) {
  R2CParam r2c;
  r2c.unitConversion = 5.0f;
  InitR2CParam(r2c);
  EXPECT_EQ(r2c.unitConversion, 1.0f);

  RagParam rag;
  Dirty(rag);
  Dirty(rag.coordSys);
  rag.unitConversion = 5.0f;
  rag.deltaT = 24;
  rag.name = "pcp";
  InitRagParam(rag);
  ExpectEnSimDefaults(rag);
  ExpectCoordDefaults(rag.coordSys);
  EXPECT_EQ(rag.unitConversion, 0.0f);
  EXPECT_EQ(rag.deltaT, 0);
  // Whatever Init sets in the rain table, its name keeps "pcp".
  EXPECT_EQ(rag.name, "pcp");  // the table's name has no default
}

// fillFlag holds fixed-width text, so "yy" is overwritten by "n" padded with one blank, which
// view() shows as "n ".
TEST(InitRecords, FlowFillFlagIsNFollowedByOneBlank) {
  FlowParam flow;
  flow.fillFlag = "yy";
  flow.routingDeltaT = 6;
  flow.deltaT = 6;
  InitFlowParam(flow);
  EXPECT_EQ(flow.fillFlag.view(), "n ");
  EXPECT_EQ(flow.routingDeltaT, 0);
  EXPECT_EQ(flow.deltaT, 0);
}

// frameNumber and stepNumber are set to show that only the time stamp is cleared.
TEST(InitRecords, FrameRecordClearsTheStampOnly) {
  FrameRecord frame;
  frame.timeStamp = {2004, 1, 2, 3, 4, 5, 6};
  frame.frameNumber = 7;
  frame.stepNumber = 8;
  InitFrameRecord(frame);
  const TimeStamp& t = frame.timeStamp;
  const TimeStamp fresh;
  // The seven fields are compared as one vector, so a failure prints the whole stamp at once.
  EXPECT_EQ(std::vector<int32_t>({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
            std::vector<int32_t>({fresh.year, fresh.month, fresh.day, fresh.hour, fresh.minute, fresh.second,
                                  fresh.millisecond}));
  EXPECT_EQ(frame.frameNumber, 7);
  EXPECT_EQ(frame.stepNumber, 8);
}

// Fields with no default (noeventstofollow, precipscalefactor, snwflg and the file names) are
// dirtied beside the six that InitEventParam resets.
TEST(InitRecords, EventParamSetsItsSixDefaultsOnly) {
  EventParam e;
  e.year = e.month = e.day = e.hour = e.deltat_report = e.spinupevents = 9;
  e.noeventstofollow = 4;
  e.precipscalefactor = 2.0f;
  e.snwflg = "y";
  e.fileNames(5) = "raing\\2004_rag.tb0";
  InitEventParam(e);
  const EventParam fresh;
  EXPECT_EQ(e.year, fresh.year);
  EXPECT_EQ(e.month, fresh.month);
  EXPECT_EQ(e.day, fresh.day);
  EXPECT_EQ(e.hour, fresh.hour);
  EXPECT_EQ(e.spinupevents, fresh.spinupevents);
  EXPECT_EQ(e.deltat_report, fresh.deltat_report);
  // Besides matching a fresh record, the report step is pinned at 1.
  EXPECT_EQ(e.deltat_report, 1);
  EXPECT_EQ(e.noeventstofollow, 4);
  EXPECT_EQ(e.precipscalefactor, 2.0f);
  EXPECT_EQ(e.snwflg, "y");
  EXPECT_EQ(e.fileNames(5), "raing\\2004_rag.tb0");
  // The file name list keeps its length kEventFileNames, and entry 5 keeps its name.
  EXPECT_EQ(e.fileNames.size(), kEventFileNames);
}

// InitResvColumnMetaData resets colCount to 0 but leaves colName and colCoeff1 at 2 entries each.
TEST(InitRecords, ColumnMetaDataResetsTheCountButKeepsTheArrays) {
  ResvColumnMetaData c;
  c.colCount = 2;
  c.colName.assign(2, FixedText<64>("a"));
  c.colCoeff1.assign(2, 0.1);
  InitResvColumnMetaData(c);
  EXPECT_EQ(c.colCount, 0);
  EXPECT_EQ(c.colName.size(), 2);
  EXPECT_EQ(c.colCoeff1.size(), 2);
}

// Letter case is ignored and trailing blanks are allowed. A leading blank, an inner blank, an
// extra character, an empty text or all blanks gives false.
TEST(IsLatLong, FoldsCaseButNotBlanksOrExtraCharacters) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"LATLONG", true},  {"LatLong", true},     {"latlong", true},  {"latlong     ", true},
      {" latlong", false}, {"latlong1", false},  {"lat long", false}, {"", false},
      {"            ", false}, {"UTM", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLatLong(c.text), c.expected) << '"' << c.text << '"';
}

// The projection field is 12 characters wide: "LatLong" followed by 5 blanks. The check folds case
// without writing into the field, so the field still reads "LatLong     " afterwards.
TEST(IsLatLong, LeavesItsArgumentUnchanged) {
  CoordSysParam c;
  c.projection = "LatLong";
  EXPECT_TRUE(IsLatLong(c.projection));
  EXPECT_EQ(c.projection.view(), "LatLong     ");
}

// A ShedParam is handed to InitEnSimParam as its base part, so attCount goes from 2 to 0. Its
// coordSys is reset on its own, taking zone from 17 to 0.
TEST(ExtendedRecords, AreHandedToTheOperationsOfTheirParts) {
  ShedParam shed;
  shed.attCount = 2;
  shed.coordSys.zone = 17;
  InitEnSimParam(shed);              // the EnSimParam part of a shed header
  InitCoordSysParam(shed.coordSys);  // its coordinate system
  EXPECT_EQ(shed.attCount, 0);
  EXPECT_EQ(shed.coordSys.zone, 0);

  FlowColumnMetaData flow;
  flow.colCount = 3;
  // A FlowColumnMetaData is reset by the tb0 column operation, which takes colCount from 3 to 0.
  InitTB0ColumnMetaData(flow);
  EXPECT_EQ(flow.colCount, 0);
}

}  // namespace
