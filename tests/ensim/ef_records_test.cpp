// Header records: the Init operations give back the defaults a record is declared with (each
// names the fields it sets: one it misses or adds shows here), what they leave alone, and the
// two small utilities.
#include <gtest/gtest.h>

#include "EF_Module.h"
#include "ensim_host.h"

namespace {

// Every field of the EnSim and coordinate parts set to something that is not a default.
void Dirty(mola::EnSimParam& h) {
  h.attCount = 3;
  // fileFormat is dirtied too, but the default checks leave it out: the Init operations give it no
  // value, and the EnSimParam test checks that it is still 1 afterwards.
  h.fileFormat = 1;
  h.fileType = "x";
  h.application = "x";
  h.writtenBy = "x";
  h.creationDate = "x";
  h.dataType = "x";
  h.version = "x";
  h.name = "x";
}
void Dirty(mola::CoordSysParam& c) {
  c.projection = "x";
  c.ellipsoid = "x";
  // zone is set to 9 so that the check against a fresh record can tell a reset from a value left
  // alone.
  c.zone = 9;
}

// The fields an Init operation sets, compared with a record fresh from its declaration.
void ExpectEnSimDefaults(const mola::EnSimParam& h) {
  // The reference is a record built by its declaration alone, so each check holds only when the
  // Init operation gives the field the same value as the declared default.
  const mola::EnSimParam fresh;
  EXPECT_EQ(h.attCount, fresh.attCount);
  EXPECT_EQ(h.fileType, fresh.fileType);
  EXPECT_EQ(h.application, fresh.application);
  EXPECT_EQ(h.writtenBy, fresh.writtenBy);
  EXPECT_EQ(h.creationDate, fresh.creationDate);
  EXPECT_EQ(h.dataType, fresh.dataType);
  EXPECT_EQ(h.version, fresh.version);
  EXPECT_EQ(h.name, fresh.name);
}
void ExpectCoordDefaults(const mola::CoordSysParam& c) {
  const mola::CoordSysParam fresh;
  EXPECT_EQ(c.projection, fresh.projection);
  EXPECT_EQ(c.ellipsoid, fresh.ellipsoid);
  EXPECT_EQ(c.zone, fresh.zone);
}

TEST(InitRecords, EnSimParamResetsTheCountButNotTheAttributeEntries) {
  mola::EnSimParam h;
  Dirty(h);
  // Entries 1 to 3 of the attribute list are filled to match the attCount of 3 set by Dirty, so
  // the test shows whether InitEnSimParam clears the entries along with the count.
  for (int32_t a = 1; a <= 3; ++a) {
    h.attList(a).name = "layer" + std::to_string(a);
    h.attList(a).units = "mm";
    h.attList(a).number = 10 * a;
    h.attList(a).val.assign(2, 1.5f);
  }
  // Only attCount goes back to its default here. The three entries, each with its two-value array,
  // are checked below to be just as they were written.
  mola::InitEnSimParam(h);
  ExpectEnSimDefaults(h);
  EXPECT_EQ(h.fileFormat, 1);  // no default
  for (int32_t a = 1; a <= 3; ++a) {
    EXPECT_EQ(h.attList(a).name, "layer" + std::to_string(a));
    EXPECT_EQ(h.attList(a).units, "mm");
    EXPECT_EQ(h.attList(a).number, 10 * a);
    EXPECT_EQ(h.attList(a).val.size(), 2);
  }
  // The list keeps its full size of kMaxAttributes, because resetting the count neither shrinks
  // nor clears it.
  EXPECT_EQ(h.attList.size(), mola::kMaxAttributes);
}

TEST(InitRecords, AttributeKeepsItsValues) {
  mola::Attribute a;
  a.name = "x";
  a.units = "x";
  a.number = 4;
  a.val.assign(3, 2.0f);
  // InitAttribute resets the name, the units and the number, but val keeps its three values.
  mola::InitAttribute(a);
  EXPECT_EQ(a.name, "Unknown");
  EXPECT_EQ(a.units, "Unknown");
  EXPECT_EQ(a.number, 0);
  EXPECT_EQ(a.val.size(), 3);
}

TEST(InitRecords, ShedParamSetsEveryPartButTheSourceFile) {
  mola::ShedParam h;
  Dirty(h);
  Dirty(h.coordSys);
  h.xCount = h.yCount = 5;
  h.xDelta = h.yDelta = h.xOrigin = h.yOrigin = h.angle = h.unitConversion = 7.0f;
  h.surveyDate = h.surveyTime = "x";
  h.nominalGridSize_AL = h.contourInterval = h.elevConversion = 7.0f;
  h.classCount = h.numRiverClasses = h.totalNumOfGrids = h.numGridsInBasin = h.debugGridNo = 5;
  // The source file name has no declared default to compare with, so it gets a value that must
  // survive InitShedParam unchanged.
  h.sourceFileName = "basin\\milk.map";

  mola::InitShedParam(h);
  // A ShedParam is passed where an EnSimParam is expected, and its coordSys where a CoordSysParam
  // is, so these calls check the parts InitShedParam shares with the other headers.
  ExpectEnSimDefaults(h);
  ExpectCoordDefaults(h.coordSys);
  const mola::ShedParam fresh;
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

TEST(InitRecords, RainAndSnowRecordsKeepTheirOwnFieldsApartFromTheBase) {
  mola::RainParam rain;
  rain.name = "precip";
  rain.attributeUnits = "mm";
  // RainParam has a name of its own that hides the EnSimParam one. The qualified name reaches the
  // base field, and only that field is reset.
  rain.EnSimParam::name = "x";
  mola::InitRainParam(rain);
  EXPECT_EQ(rain.EnSimParam::name, "Unknown");
  EXPECT_EQ(rain.name, "precip");
  EXPECT_EQ(rain.attributeUnits, "mm");

  mola::SWEParam swe;
  // Both fields get values away from their defaults: InitSWEParam sets the heat deficit to 0 and
  // the unit conversion to 1.
  swe.initHeatDeficit = 3.0f;
  swe.unitConversion = 3.0f;
  mola::InitSWEParam(swe);
  EXPECT_EQ(swe.initHeatDeficit, 0.0f);
  EXPECT_EQ(swe.unitConversion, 1.0f);
}

TEST(InitRecords, TB0UnitConversionIsZeroWhereR2CIsOne) {
  mola::R2CParam r2c;
  r2c.unitConversion = 5.0f;
  // The r2c header defaults its unit conversion to 1, while the tb0 rain-gauge header below
  // defaults the same field to 0.
  mola::InitR2CParam(r2c);
  EXPECT_EQ(r2c.unitConversion, 1.0f);

  mola::RagParam rag;
  Dirty(rag);
  Dirty(rag.coordSys);
  rag.unitConversion = 5.0f;
  rag.deltaT = 24;
  rag.name = "pcp";
  // InitRagParam resets the EnSimParam part, the coordinate system, unitConversion and deltaT, but
  // keeps the table's own name.
  mola::InitRagParam(rag);
  ExpectEnSimDefaults(rag);
  ExpectCoordDefaults(rag.coordSys);
  EXPECT_EQ(rag.unitConversion, 0.0f);
  EXPECT_EQ(rag.deltaT, 0);
  EXPECT_EQ(rag.name, "pcp");  // the table's name has no default
}

TEST(InitRecords, FlowFillFlagIsNFollowedByOneBlank) {
  mola::FlowParam flow;
  flow.fillFlag = "yy";
  flow.routingDeltaT = 6;
  flow.deltaT = 6;
  mola::InitFlowParam(flow);
  // view() gives the field at its full two-character width, so the blank that pads the single n is
  // visible; in the tb0 tests a plain comparison with "n" also holds.
  EXPECT_EQ(flow.fillFlag.view(), "n ");
  EXPECT_EQ(flow.routingDeltaT, 0);
  EXPECT_EQ(flow.deltaT, 0);
}

TEST(InitRecords, FrameRecordClearsTheStampOnly) {
  mola::FrameRecord frame;
  frame.timeStamp = {2004, 1, 2, 3, 4, 5, 6};
  frame.frameNumber = 7;
  frame.stepNumber = 8;
  mola::InitFrameRecord(frame);
  const mola::TimeStamp& t = frame.timeStamp;
  const mola::TimeStamp fresh;
  // The seven fields are gathered into vectors so that a single check reports all of them on
  // failure.
  EXPECT_EQ(std::vector<int32_t>({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
            std::vector<int32_t>({fresh.year, fresh.month, fresh.day, fresh.hour, fresh.minute, fresh.second,
                                  fresh.millisecond}));
  EXPECT_EQ(frame.frameNumber, 7);
  EXPECT_EQ(frame.stepNumber, 8);
}

TEST(InitRecords, EventParamSetsItsSixDefaultsOnly) {
  mola::EventParam e;
  // Six of these fields are reset. noeventstofollow, precipscalefactor, snwflg and one file name
  // are also set, so the test can check that they survive.
  e.year = e.month = e.day = e.hour = e.deltat_report = e.spinupevents = 9;
  e.noeventstofollow = 4;
  e.precipscalefactor = 2.0f;
  e.snwflg = "y";
  e.fileNames(5) = "raing\\2004_rag.tb0";
  mola::InitEventParam(e);
  const mola::EventParam fresh;
  EXPECT_EQ(e.year, fresh.year);
  EXPECT_EQ(e.month, fresh.month);
  EXPECT_EQ(e.day, fresh.day);
  EXPECT_EQ(e.hour, fresh.hour);
  EXPECT_EQ(e.spinupevents, fresh.spinupevents);
  EXPECT_EQ(e.deltat_report, fresh.deltat_report);
  // Besides matching the declaration, the report interval's default is pinned to 1 on its own.
  EXPECT_EQ(e.deltat_report, 1);
  EXPECT_EQ(e.noeventstofollow, 4);
  EXPECT_EQ(e.precipscalefactor, 2.0f);
  EXPECT_EQ(e.snwflg, "y");
  EXPECT_EQ(e.fileNames(5), "raing\\2004_rag.tb0");
  // fileNames keeps its fixed size of kEventFileNames, and entry 5 keeps its path.
  EXPECT_EQ(e.fileNames.size(), mola::kEventFileNames);
}

TEST(InitRecords, ColumnMetaDataResetsTheCountButKeepsTheArrays) {
  mola::ResvColumnMetaData c;
  c.colCount = 2;
  c.colName.assign(2, mola::FixedText<64>("a"));
  c.colCoeff1.assign(2, 0.1);
  // InitResvColumnMetaData zeroes colCount only. colName and colCoeff1 keep their two entries, so
  // a count of 0 sits beside arrays that are not empty.
  mola::InitResvColumnMetaData(c);
  EXPECT_EQ(c.colCount, 0);
  EXPECT_EQ(c.colName.size(), 2);
  EXPECT_EQ(c.colCoeff1.size(), 2);
}

TEST(IsLatLong, FoldsCaseButNotBlanksOrExtraCharacters) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"LATLONG", true},  {"LatLong", true},     {"latlong", true},  {"latlong     ", true},
      {" latlong", false}, {"latlong1", false},  {"lat long", false}, {"", false},
      {"            ", false}, {"UTM", false},
  };
  // Each text is streamed in quotes so that a failure shows its leading and trailing blanks. Case
  // is folded and trailing blanks are ignored, but a leading blank, an inner blank, an extra
  // character or blank-only text gives false.
  for (const auto& c : cases) EXPECT_EQ(mola::IsLatLong(c.text), c.expected) << '"' << c.text << '"';
}

TEST(IsLatLong, LeavesItsArgumentUnchanged) {
  mola::CoordSysParam c;
  c.projection = "LatLong";
  EXPECT_TRUE(mola::IsLatLong(c.projection));
  // Assigning "LatLong" to the projection pads it with blanks to twelve characters. IsLatLong
  // folds case without writing the folded text back into the field.
  EXPECT_EQ(c.projection.view(), "LatLong     ");
}

TEST(ExtendedRecords, AreHandedToTheOperationsOfTheirParts) {
  mola::ShedParam shed;
  shed.attCount = 2;
  shed.coordSys.zone = 17;
  // InitEnSimParam takes the shed header as its base part, so attCount goes from 2 to 0.
  mola::InitEnSimParam(shed);              // the EnSimParam part of a shed header
  mola::InitCoordSysParam(shed.coordSys);  // its coordinate system
  EXPECT_EQ(shed.attCount, 0);
  EXPECT_EQ(shed.coordSys.zone, 0);

  mola::FlowColumnMetaData flow;
  flow.colCount = 3;
  // The flow column record is reset by the common tb0 column operation, which zeroes its count of
  // 3.
  mola::InitTB0ColumnMetaData(flow);
  EXPECT_EQ(flow.colCount, 0);
}

}  // namespace
