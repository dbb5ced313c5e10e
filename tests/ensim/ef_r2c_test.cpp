// r2c header reader: keyword lines offered as a host offers them, time stamps, frames and the
// attribute data blocks.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "EF_Module.h"
#include "ensim_host.h"
#include "run.h"
#include "test_support.h"

namespace {

// The programs' sink: what a parse operation says goes to the console.
mola::ConsoleSink sink;

// One function-pointer type fits every parse operation, so Offer can drive any of them with the
// header type each expects.
template <class R>
using ParseFn = int32_t (*)(R&, const mola::HeaderLine&, mola::EnSimSink&);

// Splits a raw header line, lowers its keyword (unless told not to) and offers it; the rest
// of the line as the operation left it is returned through `rest`.
template <class R>
int32_t Offer(ParseFn<R> parse, std::type_identity_t<R>& header, std::string_view raw,
              std::string* rest = nullptr, bool lower = true) {
  // lower decides whether the keyword is lowered. The unlowered form lets tests show that the
  // parse operations match only lowercase keywords.
  ts::KeywordLine k = ts::SplitKeywordLine(raw, lower);
  // The parse runs against the split line, so any words it takes off show up in k.rest afterwards.
  int32_t r = parse(header, k.line(), sink);
  // The rest is trimmed on the right so it compares with plain strings. Callers pass nullptr when
  // they do not need it.
  if (rest) *rest = std::string(mola::TrimRight(k.rest));
  return r;
}

// Stop text for a value that does not convert, where no code of its own is given.
constexpr const char* kConversionStop = "read error";

// ---------------------------------------------------------------- keywords and values

TEST(R2CKeywords, UpperCaseKeywordIsFoundOnlyOnceLowered) {
  // Leading blanks are skipped and the capitals lowered, so "  :XCOUNT   120" stores 120 with
  // answer 1.
  mola::ShedParam shed;
  EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, shed, "  :XCOUNT   120"), 1);
  EXPECT_EQ(shed.xCount, 120);

  // xCount is cleared so the final check shows that none of the unlowered offers stored anything.
  shed.xCount = 0;
  const std::string raw = ":XCOUNT 120";
  // Unlowered, :XCOUNT is unknown to every parse operation below, and each answers 0.
  EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, shed, raw, nullptr, false), 0);
  mola::RainParam rain;
  EXPECT_EQ(Offer<mola::RainParam>(mola::ParseRainParam, rain, raw, nullptr, false), 0);
  mola::SWEParam swe;
  EXPECT_EQ(Offer<mola::SWEParam>(mola::ParseSWEParam, swe, raw, nullptr, false), 0);
  mola::TempParam temp;
  EXPECT_EQ(Offer<mola::TempParam>(mola::ParseTempParam, temp, raw, nullptr, false), 0);
  mola::GSMParam gsm;
  EXPECT_EQ(Offer<mola::GSMParam>(mola::ParseGSMParam, gsm, raw, nullptr, false), 0);
  mola::R2CParam r2c;
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, r2c, raw, nullptr, false), 0);
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseEnSimParam, r2c, raw, nullptr, false), 0);
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseCoordSysParam, r2c, raw, nullptr, false), 0);
  mola::FrameRecord frame;
  EXPECT_EQ(Offer<mola::FrameRecord>(mola::ParseFrameLine, frame, raw, nullptr, false), 0);
  EXPECT_EQ(shed.xCount, 0);
}

// The span holds only the value; the number says how many keyword characters count.
TEST(R2CKeywords, OnlyTheSignificantCharactersOfTheKeywordCount) {
  mola::R2CParam h;
  std::string line = "12";
  // 7 characters of ":xcount_and_more" give ":xcount", which matches and stores 12.
  EXPECT_EQ(mola::ParseR2CParam(h, {":xcount_and_more", 7, std::span<char>(line)}, sink), 1);
  EXPECT_EQ(h.xCount, 12);
  EXPECT_EQ(mola::ParseR2CParam(h, {":xcount", 6, std::span<char>(line)}, sink), 0);  // ":xcoun" is no keyword
}

// A shed header reaches every r2c keyword but ":frame" and the rain and snow ones, each into
// its own field.
TEST(R2CKeywords, ShedParamReachesEveryFieldOfItsParts) {
  // Each case pairs a line, written with the capitals a file would have, with a check of the
  // member it must fill. This lets fields of different types share one table.
  struct Case {
    const char* line;
    std::function<bool(const mola::ShedParam&)> stored;
  } cases[] = {
      {":SourceFileName basin\\milk.map", [](auto& h) { return h.sourceFileName == "basin\\milk.map"; }},
      {":NominalGridSize_AL 1000.5", [](auto& h) { return h.nominalGridSize_AL == 1000.5f; }},
      {":ContourInterval 2.5", [](auto& h) { return h.contourInterval == 2.5f; }},
      {":ClassCount 11", [](auto& h) { return h.classCount == 11; }},
      {":ElevConversion 0.3048", [](auto& h) { return h.elevConversion == 0.3048f; }},
      {":NumRiverClasses 3", [](auto& h) { return h.numRiverClasses == 3; }},
      {":TotalNumOfGrids 40", [](auto& h) { return h.totalNumOfGrids == 40; }},
      {":NumGridsInBasin 39", [](auto& h) { return h.numGridsInBasin == 39; }},
      {":DebugGridNo 7", [](auto& h) { return h.debugGridNo == 7; }},
      {":xCount 120", [](auto& h) { return h.xCount == 120; }},
      {":yCount 80", [](auto& h) { return h.yCount == 80; }},
      {":xDelta 0.25", [](auto& h) { return h.xDelta == 0.25f; }},
      {":yDelta 0.125", [](auto& h) { return h.yDelta == 0.125f; }},
      {":xOrigin -80.5", [](auto& h) { return h.xOrigin == -80.5f; }},
      {":yOrigin 43.25", [](auto& h) { return h.yOrigin == 43.25f; }},
      {":Angle 12", [](auto& h) { return h.angle == 12.0f; }},
      {":UnitConversion 1E-3", [](auto& h) { return h.unitConversion == 1e-3f; }},
      {":SurveyDate 2004-05-06", [](auto& h) { return h.surveyDate == "2004-05-06"; }},
      {":SurveyTime 10:00", [](auto& h) { return h.surveyTime == "10:00"; }},
      {":Application Editor", [](auto& h) { return h.application == "Editor"; }},
      {":WrittenBy bsn", [](auto& h) { return h.writtenBy == "bsn"; }},
      {":CreationDate 2022-07-22 15:17", [](auto& h) { return h.creationDate == "2022-07-22"; }},
      {":DataType 2D", [](auto& h) { return h.dataType == "2D"; }},
      {":Version 2.1.23", [](auto& h) { return h.version == "2.1.23"; }},
      {":Name Watershed", [](auto& h) { return h.name == "Watershed"; }},
      {":Projection LATLONG", [](auto& h) { return h.coordSys.projection == "LATLONG"; }},
      {":Ellipsoid WGS84", [](auto& h) { return h.coordSys.ellipsoid == "WGS84"; }},
      {":Zone 17", [](auto& h) { return h.coordSys.zone == 17; }},
  };
  // A fresh header per line means a check cannot pass on a value left by an earlier line. For
  // example, ":CreationDate 2022-07-22 15:17" must keep only the date word.
  for (const auto& c : cases) {
    mola::ShedParam h;
    EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, h, c.line), 1) << c.line;
    EXPECT_TRUE(c.stored(h)) << c.line;
  }
}

// Fields get values first so that -1 can be shown to leave them as they were. application is not
// set and keeps the "Unknown" a new header holds.
TEST(R2CKeywords, MissingValueAnswersMinusOneAndKeepsTheField) {
  mola::ShedParam h;
  h.xCount = 5;
  h.coordSys.projection = "UTM";
  h.surveyDate = "d";
  h.sourceFileName = "s";
  for (const char* line : {":xcount", ":xcount    ", ":projection\t", ":surveydate", ":sourcefilename",
                           ":zone", ":application"}) {
    // The rest is fetched but not compared; only the answers and the fields matter here.
    std::string rest = "?";
    EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, h, line, &rest), -1) << line;
  }
  EXPECT_EQ(h.xCount, 5);
  EXPECT_EQ(h.coordSys.projection, "UTM");
  EXPECT_EQ(h.surveyDate, "d");
  EXPECT_EQ(h.sourceFileName, "s");
  EXPECT_EQ(h.application, "Unknown");
}

// A number value is read without being taken off the line, so the rest still starts with "120",
// and the second number 130 is ignored.
TEST(R2CKeywords, ValueIsTheFirstWordAndTheLineIsLeftAsItWas) {
  mola::R2CParam h;
  std::string rest;
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":xcount 120 130", &rest), 1);
  EXPECT_EQ(h.xCount, 120);
  EXPECT_EQ(rest, "120 130");
}

// A text value stops at the first blank, comma or slash unless single quotes keep the slash. It is
// then cut to its field's width: 12 characters for projection, 16 for version.
TEST(R2CKeywords, TextValuesEndAtBlankCommaOrSlashAndAreCutToTheirWidth) {
  struct Case {
    const char* line;
    std::function<bool(const mola::ShedParam&)> stored;
  } cases[] = {
      // SplitLine removes the double quotes; the text value still ends at the blank.
      {":name \"Grand River\"", [](auto& h) { return h.name == "Grand"; }},
      {":sourcefilename basin/milk.map", [](auto& h) { return h.sourceFileName == "basin"; }},
      {":sourcefilename basin\\milk.map", [](auto& h) { return h.sourceFileName == "basin\\milk.map"; }},
      {":sourcefilename 'basin/milk.map'", [](auto& h) { return h.sourceFileName == "basin/milk.map"; }},
      {":application a,b", [](auto& h) { return h.application == "a"; }},
      {":projection TransverseMercator", [](auto& h) { return h.coordSys.projection.view() == "TransverseMe"; }},
      {":version 1234567890123456789", [](auto& h) { return h.version.view() == "1234567890123456"; }},
  };
  for (const auto& c : cases) {
    mola::ShedParam h;
    EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, h, c.line), 1) << c.line;
    EXPECT_TRUE(c.stored(h)) << c.line;
  }
}

// Each form spells 10.5: plain, an exponent in either case, explicit plus signs, and a negative
// exponent on an integer mantissa.
TEST(R2CKeywords, RealValuesTakeTheUsualDecimalForms) {
  for (const char* v : {"10.5", "1.05E1", "1.05e+1", "+10.5", "105E-1"}) {
    mola::R2CParam h;
    EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, std::string(":xdelta ") + v), 1) << v;
    EXPECT_EQ(h.xDelta, 10.5f) << v;
  }
  // A value with no decimal point is also read as a real.
  mola::R2CParam h;
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":xdelta 10"), 1);
  EXPECT_EQ(h.xDelta, 10.0f);
}

// Inside ReadHeaderLines, a conversion failure names the reader's file and line, while the stop
// text itself stays "read error".
TEST(R2CKeywords, ValueThatDoesNotConvertStopsTheRunNamingTheHostsFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {":xcount 1.5", ":xcount: \"1.5\" is not an integer"},
      {":xcount abc", ":xcount: \"abc\" is not an integer"},
      {":xdelta 1.2.3", ":xdelta: \"1.2.3\" is not a number"},
      {":zone x17", ":zone: \"x17\" is not an integer"},
      {":classcount 12a", ":classcount: \"12a\" is not an integer"},
  };
  for (const Case& c : cases) {
    mola::ShedParam h;
    // The header loop reads basin\new_GeoData.txt and offers its line 7.
    mola::FreeReader in;
    in.AttachText(std::string(6, '\n') + c.line + "\n:EndHeader\n", "basin\\new_GeoData.txt");
    mola::StopRequest stop = ts::ExpectStop(
        [&] { mola::ReadHeaderLines(in, [&](const mola::HeaderLine& k) { mola::ParseShedParam(h, k, sink); }); });
    EXPECT_EQ(stop.text, kConversionStop) << c.line;
    EXPECT_EQ(stop.lines, std::vector<std::string>{std::string("read error in basin\\new_GeoData.txt line 7, ") +
                                                   c.message});
  }
  // Offered outside the loop, the keyword alone tells where.
  mola::ShedParam h;
  mola::StopRequest stop = ts::ExpectStop([&] { Offer<mola::ShedParam>(mola::ParseShedParam, h, ":xcount abc"); });
  EXPECT_EQ(stop.lines, std::vector<std::string>{"read error, :xcount: \"abc\" is not an integer"});
}

// RainParam's own name member hides the one it inherits from EnSimParam. ParseRainParam fills the
// first, and the same header offered as an R2CParam fills the second.
TEST(R2CKeywords, RainNameAndEnSimNameAreDifferentFields) {
  mola::RainParam rain;
  EXPECT_EQ(Offer<mola::RainParam>(mola::ParseRainParam, rain, ":Name precip"), 1);
  EXPECT_EQ(rain.name, "precip");
  EXPECT_EQ(rain.EnSimParam::name, "Unknown");

  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, rain, ":Name gauges"), 1);
  EXPECT_EQ(rain.EnSimParam::name, "gauges");
  EXPECT_EQ(rain.name, "precip");

  // AttributeUnits is a rain keyword and InitHeatDeficit a snow one, so the shed parse answers 0
  // for both.
  EXPECT_EQ(Offer<mola::RainParam>(mola::ParseRainParam, rain, ":AttributeUnits mm"), 1);
  EXPECT_EQ(rain.attributeUnits, "mm");
  mola::ShedParam shed;
  EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, shed, ":AttributeUnits mm"), 0);

  mola::SWEParam swe;
  EXPECT_EQ(Offer<mola::SWEParam>(mola::ParseSWEParam, swe, ":InitHeatDeficit 2.5"), 1);
  EXPECT_EQ(swe.initHeatDeficit, 2.5f);
  EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, shed, ":InitHeatDeficit 2.5"), 0);
}

// Keywords the shed parse does not know, :EndHeader and :Frame among them, answer 0.
TEST(R2CKeywords, UnknownKeywordsAnswerZero) {
  mola::ShedParam h;
  for (const char* line : {":ImperviousArea 0.1", ":EndHeader", ":Frame 1 1 \"2004/01/01 00:00\"",
                           ":AttributeType float", ":ColumnName a b"}) {
    std::string rest;
    EXPECT_EQ(Offer<mola::ShedParam>(mola::ParseShedParam, h, line, &rest), 0) << line;
    // The rest must match what the split left, so a line the parse declines goes back to the host
    // untouched.
    EXPECT_EQ(rest, mola::TrimRight(ts::SplitKeywordLine(line).rest)) << line;
  }
}

// ---------------------------------------------------------------- :filetype

TEST(R2CFileType, TypeAndFormatWords) {
  struct Case {
    const char* line;
    int32_t result;
    const char* fileType;
    // fileFormat -1 in a case means the field must keep the 7 it is set to before each offer.
    int32_t fileFormat;  // -1: unchanged (it starts at 7)
    const char* restAfter;
    std::vector<std::string> console;
  } cases[] = {
      {":FileType r2c ASCII EnSim 1.0", 1, "r2c", 0, "ASCII EnSim 1.0", {}},
      {":FileType r2c BINARY", 1, "r2c", 1, "BINARY", {}},
      {":FileType r2c binary", 1, "r2c", 1, "binary", {}},
      {":FileType R2C ASCII", -1, "R2C", -1, "R2C ASCII", {" ERROR in file: ", " Expected: r2c Found: R2C"}},
      {":FileType tb0 ASCII", -1, "tb0", -1, "tb0 ASCII", {" ERROR in file: ", " Expected: r2c Found: tb0"}},
      {":FileType r2c", -1, "r2c", -1, "", {}},
      {":FileType r2c text", -1, "r2c", -1, "text", {"  Stopped: invalid file format"}},
      {":FileType r2cgrid ASCII", -1, "r2cgrid", -1, "r2cgrid ASCII",
       {" ERROR in file: ", " Expected: r2c Found: r2cgrid"}},
      {":FileType", -1, "Unknown", -1, "", {}},
  };
  // Each line runs through ParseEnSimParam with the console captured. A lowercase r2c type
  // followed by ASCII or BINARY, in any case, answers 1 and takes the type word off the rest.
  // Another type, capitals included, is stored but answers -1 with two console lines and leaves
  // the rest whole. An unknown format word keeps the type, prints one line and answers -1. With no
  // words at all the type stays "Unknown".
  for (const auto& c : cases) {
    mola::R2CParam h;
    // 7 is neither 0 nor 1, so any write to fileFormat shows.
    h.fileFormat = 7;
    ts::ConsoleCapture console;
    std::string rest;
    EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseEnSimParam, h, c.line, &rest), c.result) << c.line;
    EXPECT_EQ(h.fileType, c.fileType) << c.line;
    EXPECT_EQ(h.fileFormat, c.fileFormat == -1 ? 7 : c.fileFormat) << c.line;
    EXPECT_EQ(rest, c.restAfter) << c.line;
    EXPECT_EQ(console.lines(), c.console) << c.line;
  }
}

TEST(R2CFileType, TypeIsCutToEightCharacters) {
  mola::R2CParam h;
  ts::ConsoleCapture console;
  // ParseR2CParam also reaches :filetype. The type word is cut to 8 characters, "r2c_form", and
  // answers -1 because it is not r2c.
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":filetype r2c_format_x ascii"), -1);
  EXPECT_EQ(h.fileType.view(), "r2c_form");
}

// ---------------------------------------------------------------- :attributename

TEST(R2CAttributeName, EntriesAreAppendedInDefinitionOrder) {
  mola::R2CParam h;
  std::string rest;
  // The number is taken off the line, so rest starts at the name. Only the first word of the name
  // is stored, so "Snow cover" becomes "Snow".
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName 1 Rainfall", &rest), 1);
  EXPECT_EQ(rest, "Rainfall");
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName 7 Snow cover", &rest), 1);
  EXPECT_EQ(rest, "Snow cover");
  // attList is numbered from 1 in the order the lines came, and each entry keeps the number as
  // written, not its position.
  ASSERT_EQ(h.attCount, 2);
  EXPECT_EQ(h.attList(1).number, 1);
  EXPECT_EQ(h.attList(1).name, "Rainfall");
  EXPECT_EQ(h.attList(2).number, 7);
  EXPECT_EQ(h.attList(2).name, "Snow");
}

// A first word that is no number answers -1 and adds no entry. It leaves the word on the line and
// prints one console line naming it.
TEST(R2CAttributeName, AWordThatIsNoNumberAddsNothing) {
  mola::R2CParam h;
  ts::ConsoleCapture console;
  std::string rest;
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName Rainfall", &rest), -1);
  EXPECT_EQ(h.attCount, 0);
  EXPECT_EQ(rest, "Rainfall");
  EXPECT_EQ(console.lines(), std::vector<std::string>{" Read 'Rainfall' but expected a number"});
}

// A number alone still adds an entry with the default name "Unknown" but answers -1. A bare
// keyword answers -1 and adds nothing. Neither prints.
TEST(R2CAttributeName, NumberWithoutNameStaysCountedWithItsDefaultName) {
  mola::R2CParam h;
  ts::ConsoleCapture console;
  std::string rest = "?";
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName 3", &rest), -1);
  EXPECT_EQ(rest, "");  // the number was taken off the line
  ASSERT_EQ(h.attCount, 1);
  EXPECT_EQ(h.attList(1).number, 3);
  EXPECT_EQ(h.attList(1).name, "Unknown");
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName"), -1);
  EXPECT_EQ(h.attCount, 1);
  EXPECT_TRUE(console.lines().empty());
}

// 1.5 passes the check for a number but then fails to convert as an integer, which stops the run
// instead of answering -1.
TEST(R2CAttributeName, NumberThatPassesTheTestButIsNoIntegerStops) {
  mola::R2CParam h;
  mola::StopRequest stop =
      ts::ExpectStop([&] { Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName 1.5 Rain"); });
  EXPECT_EQ(stop.text, kConversionStop);
}

// Fills the list to kMaxAttributes. The next line answers -1, prints one console line and leaves
// the last entry as it was.
TEST(R2CAttributeName, TheListHoldsAThousandEntries) {
  mola::R2CParam h;
  for (int32_t a = 1; a <= mola::kMaxAttributes; ++a)
    ASSERT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName " + std::to_string(a) + " layer"), 1);
  ts::ConsoleCapture console;
  EXPECT_EQ(Offer<mola::R2CParam>(mola::ParseR2CParam, h, ":AttributeName 1001 extra"), -1);
  EXPECT_EQ(h.attCount, mola::kMaxAttributes);
  EXPECT_EQ(h.attList(mola::kMaxAttributes).number, mola::kMaxAttributes);
  EXPECT_EQ(console.lines().size(), 1u);
}

// ---------------------------------------------------------------- time stamps and frames

struct StampCase {
  const char* text;
  int32_t result;
  mola::TimeStamp after;  // from {1999, 9, 9, 9, 9, 9, 9}
};

// A date or time part is stored only once the separator after it is read, so "2004/01" keeps month
// 9 and "2004/01/01 05" keeps hour 9. The answer is 1 once an hour followed by its colon is read;
// "07:" answers 1 with the minute unchanged. Blanks after a separator are allowed.
TEST(ParseTimeStamp, ReadsWhatTheTextHoldsAndKeepsTheRest) {
  const StampCase cases[] = {
      {"2004/01/01 01:30:45.250", 1, {2004, 1, 1, 1, 30, 45, 250}},
      {"2004/01/01 03:00:00.000", 1, {2004, 1, 1, 3, 0, 0, 0}},
      {"  2004/1/2\t01:30  ", 1, {2004, 1, 2, 1, 30, 9, 9}},
      {"2004/ 01/02 01:30", 1, {2004, 1, 2, 1, 30, 9, 9}},
      {"2004/01/01 01:30:45", 1, {2004, 1, 1, 1, 30, 45, 9}},
      {"2004/01/01 01:30: 45", 1, {2004, 1, 1, 1, 30, 45, 9}},
      {"13:15", 1, {1999, 9, 9, 13, 15, 9, 9}},
      {"07:", 1, {1999, 9, 9, 7, 9, 9, 9}},
      {"2004/01/01", 0, {2004, 1, 9, 9, 9, 9, 9}},
      {"2004/01/01      ", 0, {2004, 1, 9, 9, 9, 9, 9}},
      {"2004/01", 0, {2004, 9, 9, 9, 9, 9, 9}},
      {"2004/01/01 05", 0, {2004, 1, 1, 9, 9, 9, 9}},
      {"", 0, {1999, 9, 9, 9, 9, 9, 9}},
      {"noon", 0, {1999, 9, 9, 9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    // Every field but the year starts at 9, so a part the parse did not store shows as 9.
    mola::TimeStamp t{1999, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(mola::ParseTimeStamp(t, c.text, sink), c.result) << c.text;
    const mola::TimeStamp& e = c.after;
    EXPECT_EQ(std::vector<int32_t>({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              std::vector<int32_t>({e.year, e.month, e.day, e.hour, e.minute, e.second, e.millisecond}))
        << c.text;
  }
}

// A date part or hour that is no whole number stops the run with two lines. The second gives year,
// month and day as stored at that moment, so a year read before the failure already shows. Each of
// these parts has its own stop text.
TEST(ParseTimeStamp, DateOrHourThatIsNoWholeNumberStopsWithItsCode) {
  struct Case {
    const char* text;
    const char* lastValid;
    const char* stopText;
  } cases[] = {
      {"x/01/01 01:00", "Last valid: 1999 8 7", "Program aborted in EF_module @ 1412"},
      {"/01/01 01:00", "Last valid: 1999 8 7", "Program aborted in EF_module @ 1412"},
      {"2004.5/01/01 01:00", "Last valid: 1999 8 7", "Program aborted in EF_module @ 1412"},
      {"2004/jan/01 01:00", "Last valid: 2004 8 7", "Program aborted in EF_module @ 1434"},
      {"2004/01/1st 01:00", "Last valid: 2004 1 7", "Program aborted in EF_module @ 1451"},
      {"2004/01/01 one:00", "Last valid: 2004 1 1", "Program aborted in EF_module @ 1472"},
      {"ab:15", "Last valid: 1999 8 7", "Program aborted in EF_module @ 1472"},
      {":15", "Last valid: 1999 8 7", "Program aborted in EF_module @ 1472"},
  };
  for (const auto& c : cases) {
    mola::TimeStamp t{1999, 8, 7, 6, 5, 4, 3};
    mola::StopRequest stop = ts::ExpectStop([&] { mola::ParseTimeStamp(t, c.text, sink); });
    EXPECT_EQ(stop.lines, (std::vector<std::string>{"Invalid time stamp in an r2c file", c.lastValid})) << c.text;
    EXPECT_EQ(stop.text, c.stopText) << c.text;
  }
}

// Failures in minutes, seconds or the fraction, including an empty fraction after the dot, give
// the plain "read error" text rather than a stop text of their own.
TEST(ParseTimeStamp, MinutesSecondsAndFractionThatDoNotConvertStopWithoutACode) {
  for (const char* text : {"01:xx", "01:30:4x", "01:30:45.2x", "01:30:45."}) {
    mola::TimeStamp t;
    mola::StopRequest stop = ts::ExpectStop([&] { mola::ParseTimeStamp(t, text, sink); });
    EXPECT_EQ(stop.text, kConversionStop) << text;
  }
}

// A KeptLines with a log gets the two stamp lines and the stop text, each written with a leading
// blank.
TEST(ParseTimeStamp, StampLinesGoToTheSinksErrorLogFirst) {
  std::ostringstream log;
  mola::KeptLines kept(&log);
  mola::TimeStamp t{2003, 12, 31, 23, 0, 0, 0};
  mola::StopRequest stop = ts::ExpectStop([&] { mola::ParseTimeStamp(t, "2004/13x/01 00:00", kept); });
  EXPECT_EQ(ts::SplitLines(log.str()),
            (std::vector<std::string>{" Invalid time stamp in an r2c file", " Last valid: 2004 12 31",
                                      " Program aborted in EF_module @ 1434"}));
  // RunMain writes the same lines, the stop text last, to the console; without a log set,
  // that is the only place they go.
  ts::ConsoleCapture console;
  mola::RunMain(
      [] {
        mola::TimeStamp s{2003, 12, 31, 23, 0, 0, 0};
        mola::ParseTimeStamp(s, "2004/13x/01 00:00", sink);
      },
      ts::kKindTexts);
  EXPECT_EQ(console.lines(), (std::vector<std::string>{" Invalid time stamp in an r2c file",
                                                        " Last valid: 2004 12 31",
                                                        "Program aborted in EF_module @ 1434"}));
}

// Frame and step numbers come first, then the quoted stamp, which is parsed into timeStamp. The
// rest afterwards still holds the quoted stamp, so the two numbers were taken off the line and the
// stamp was not.
TEST(ParseFrameLine, FrameStepAndQuotedStamp) {
  mola::FrameRecord f;
  std::string rest;
  EXPECT_EQ(Offer<mola::FrameRecord>(mola::ParseFrameLine, f, ":Frame 3 3 \"2004/01/01 03:00:00.000\"", &rest), 1);
  EXPECT_EQ(f.frameNumber, 3);
  EXPECT_EQ(f.stepNumber, 3);
  const mola::TimeStamp& t = f.timeStamp;
  EXPECT_EQ(std::vector<int32_t>({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
            std::vector<int32_t>({2004, 1, 1, 3, 0, 0, 0}));
  EXPECT_EQ(rest, "\"2004/01/01 03:00:00.000\"");  // after the step number
}

// Each number read is stored before the missing word makes the answer -1. A stamp with a date but
// no time also answers -1 and stays on the line.
TEST(ParseFrameLine, MissingWordsAnswerMinusOneAfterStoringWhatWasRead) {
  struct Case {
    const char* line;
    int32_t frame, step;
    const char* rest;
  } cases[] = {
      {":Frame", 0, 0, ""},
      {":Frame 4", 4, 0, ""},
      {":Frame 4 5", 4, 5, ""},
      {":Frame 4 5 \"2004/01/02\"", 4, 5, "\"2004/01/02\""},  // a date without a time
  };
  for (const auto& c : cases) {
    mola::FrameRecord f;
    std::string rest;
    EXPECT_EQ(Offer<mola::FrameRecord>(mola::ParseFrameLine, f, c.line, &rest), -1) << c.line;
    EXPECT_EQ(f.frameNumber, c.frame) << c.line;
    EXPECT_EQ(f.stepNumber, c.step) << c.line;
    EXPECT_EQ(rest, c.rest) << c.line;
  }
}

// The stamp is parsed into the record in place, so a failed third frame reports the second frame's
// date, 2004 1 2, as last valid.
TEST(ParseFrameLine, ReusedRecordReportsThePreviousFrameAsLastValid) {
  mola::FrameRecord f;
  ASSERT_EQ(Offer<mola::FrameRecord>(mola::ParseFrameLine, f, ":Frame 1 1 \"2004/01/01 00:00\""), 1);
  ASSERT_EQ(Offer<mola::FrameRecord>(mola::ParseFrameLine, f, ":Frame 2 2 \"2004/01/02 00:00\""), 1);
  mola::StopRequest stop =
      ts::ExpectStop([&] { Offer<mola::FrameRecord>(mola::ParseFrameLine, f, ":Frame 3 3 \"2004/01/xx 00:00\""); });
  EXPECT_EQ(stop.lines.at(1), "Last valid: 2004 1 2");
  EXPECT_EQ(stop.text, "Program aborted in EF_module @ 1451");
}

// ---------------------------------------------------------------- attribute data blocks

struct LoadCase {
  const char* name;
  const char* data;
  std::vector<float> first, second;
  const char* nextLine;  // the line the stream is left on
};

// LoadAttributeData fills attCount blocks of 3 by 2 values, one row of 3 at a time. A row may span
// lines, words after the third on a line are dropped, and an unreadable word ends its row with
// zeros. Values missing at the end of input are 0.
TEST(LoadAttributeData, TwoBlocksOfThreeByTwo) {
  const LoadCase cases[] = {
      {"plain", "1 2 3\n4 5 6\n7 8 9\n10 11 12\nnext\n", {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, "next"},
      {"comment line before each block", "# rain\n1 2 3\n4 5 6\n# snow\n7 8 9\n10 11 12\nnext\n",
       {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, "next"},
      {"row on two lines", "1 2\n3\n4 5 6\n7 8 9\n10\n11 12\nnext\n", {1, 2, 3, 4, 5, 6},
       {7, 8, 9, 10, 11, 12}, "next"},
      {"fourth value of a row is lost", "1 2 3 99\n4 5 6\n7 8 9\n10 11 12\nnext\n", {1, 2, 3, 4, 5, 6},
       {7, 8, 9, 10, 11, 12}, "next"},
      {"blank lines and commas", "1, 2, 3\n\n4,5,6\n7 8 9\n\n10 11 12\nnext\n", {1, 2, 3, 4, 5, 6},
       {7, 8, 9, 10, 11, 12}, "next"},
      {"unreadable value ends its row", "1 x 3\n4 5 6\n7 8 9\n10 11 12\nnext\n", {1, 0, 0, 4, 5, 6},
       {7, 8, 9, 10, 11, 12}, "next"},
      {"input ends during the second block", "1 2 3\n4 5 6\n7 8", {1, 2, 3, 4, 5, 6}, {7, 8, 0, 0, 0, 0}, ""},
      {"a later comment line is data when the first is not", "1 2 3\n4 5 6\n# snow\n7 8 9\n10 11 12\n",
       {1, 2, 3, 4, 5, 6}, {0, 0, 0, 7, 8, 9}, "10 11 12"},
  };
  // With a comment line before the first block, one before the second is skipped too. Without one
  // before the first, a later "# snow" takes a row's place as zeros and shifts the second block,
  // leaving the stream on "10 11 12".
  for (const auto& c : cases) {
    mola::R2CParam h;
    h.attCount = 2;
    std::istringstream in(c.data);
    mola::LoadAttributeData(h, 3, 2, in);
    EXPECT_EQ(h.attList(1).val.vec(), c.first) << c.name;
    EXPECT_EQ(h.attList(2).val.vec(), c.second) << c.name;
    std::string next;
    // The next line shows where the load left the stream.
    std::getline(in, next);
    EXPECT_EQ(next, c.nextLine) << c.name;
  }
}

TEST(LoadAttributeData, FromTheHostsOwnReaderAfterTheHeader) {
  // A host reads the header with its file reader and hands the same reader on for the data.
  ts::TempFolder dir;
  // The file is written with CRLF line ends, which the reader must handle for the :EndHeader
  // comparison below to match.
  dir.Write("basin/rain.r2c", ":AttributeName 1 rain\r\n:EndHeader\r\n# block 1\r\n1 2 3\r\n4 5 6\r\nafter\r\n");
  mola::FreeReader reader;
  reader.Open("basin\\rain.r2c", mola::OpenMode::MustExist);
  std::string_view line;
  // Reads up to and including :EndHeader, leaving the reader on the first data line as a host
  // would.
  do {
    ASSERT_TRUE(reader.ReadLine(line));
  } while (line != ":EndHeader");
  mola::R2CParam h;
  h.attCount = 1;
  mola::LoadAttributeData(h, 3, 2, reader);
  EXPECT_EQ(h.attList(1).val.vec(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "after");
  EXPECT_EQ(reader.line_number(), 6);
}

// Each array is sized to xCount times yCount before reading. With no data, the two old values are
// replaced by 12 zeros, and a zero width gives an empty array.
TEST(LoadAttributeData, SizesEveryArrayEvenWithoutData) {
  mola::R2CParam h;
  h.attCount = 1;
  h.attList(1).val.assign(2, 5.0f);
  std::istringstream empty("");
  mola::LoadAttributeData(h, 4, 3, empty);
  EXPECT_EQ(h.attList(1).val.vec(), std::vector<float>(12, 0.0f));

  std::istringstream none("1 2\n");
  mola::LoadAttributeData(h, 0, 3, none);
  EXPECT_EQ(h.attList(1).val.size(), 0);
}

// ---------------------------------------------------------------- file names

TEST(IsFileTypeR2C, LooksAtTheLastThreeLettersOnly) {
  struct Case {
    const char* name;
    bool expected;
  } cases[] = {
      {"basin\\BSNM_SHD.R2C", true}, {"rain.r2c   ", true}, {"griddedr2c", true}, {"r2c", true},
      {"basin.r2c.bak", false},       {"r2", false},         {"", false},           {"rain.tb0", false},
  };
  // Only the last three characters left after trailing blanks are compared, without regard to
  // case, so "griddedr2c" counts and "basin.r2c.bak" does not.
  for (const auto& c : cases) EXPECT_EQ(mola::IsFileTypeR2C(c.name), c.expected) << c.name;
}

// ---------------------------------------------------------------- a whole header

TEST(R2CHost, ShedHeaderReadLineByLine) {
  // A complete shed header as a file would hold it, with comment lines, a blank line and one
  // keyword the shed parse does not know.
  const char* header =
      "########################################\n"
      ":FileType r2c  ASCII  EnSim 1.0\n"
      "#\n"
      "# DataType               2D Rect Cell\n"
      "#\n"
      ":Application             EnSimHydrologic\n"
      ":Version                 2.1.23\n"
      ":WrittenBy          make_MOLA_bsn\n"
      ":CreationDate       2022-07-22  15:17\n"
      "#---------------------------------------\n"
      ":SourceFileName     basin\\milk.map\n"
      ":NominalGridSize_AL    1000.000\n"
      ":ContourInterval          1.000\n"
      ":ImperviousArea           0.100\n"
      ":ClassCount                  11\n"
      ":NumRiverClasses              1\n"
      ":ElevConversion           1.000\n"
      ":TotalNumOfGrids             40\n"
      ":numGridsInBasin             39\n"
      ":DebugGridNo                  1\n"
      "\n"
      ":Projection         LATLONG\n"
      ":Ellipsoid          WGS84\n"
      ":xOrigin           -80.000000\n"
      ":yOrigin            43.000000\n"
      ":AttributeName 1 Rank\n"
      ":AttributeName 2 Next\n"
      ":xCount                     8\n"
      ":yCount                     5\n"
      ":xDelta              0.125000\n"
      ":yDelta              0.125000\n"
      ":EndHeader\n";
  mola::ShedParam h;
  mola::InitShedParam(h);
  std::vector<std::string> notMine;
  mola::FreeReader in;
  in.AttachText(header, "basin\\new_GeoData.txt");
  // ReadHeaderLines offers each keyword line up to :EndHeader. No line may answer -1, and those
  // answering 0 are collected to show that only :imperviousarea falls outside the shed header.
  EXPECT_EQ(mola::ReadHeaderLines(in,
                                  [&](const mola::HeaderLine& k) {
                                    const int32_t r = mola::ParseShedParam(h, k, sink);
                                    EXPECT_NE(r, -1) << k.key();
                                    if (r == 0) notMine.emplace_back(k.key());
                                  }),
            mola::HeaderEnd::EndHeader);
  EXPECT_EQ(notMine, std::vector<std::string>{":imperviousarea"});
  EXPECT_EQ(h.fileType, "r2c");
  EXPECT_EQ(h.fileFormat, 0);
  // Only the first word of the creation date is kept, not the time after it.
  EXPECT_EQ(h.creationDate, "2022-07-22");
  EXPECT_EQ(h.sourceFileName, "basin\\milk.map");
  EXPECT_EQ(h.nominalGridSize_AL, 1000.0f);
  EXPECT_EQ(h.classCount, 11);
  EXPECT_EQ(h.totalNumOfGrids, 40);
  EXPECT_EQ(h.numGridsInBasin, 39);
  EXPECT_TRUE(mola::IsLatLong(h.coordSys.projection));
  EXPECT_EQ(h.xOrigin, -80.0f);
  EXPECT_EQ(h.yDelta, 0.125f);
  EXPECT_EQ(h.xCount, 8);
  // The two :AttributeName lines, placed among the coordinate keywords, still fill entries 1 and 2
  // in file order.
  ASSERT_EQ(h.attCount, 2);
  EXPECT_EQ(h.attList(2).name, "Next");
}

}  // namespace
