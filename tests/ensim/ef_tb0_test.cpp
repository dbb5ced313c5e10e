// tb0 header reader: header and column keywords, skipping the header, counting data lines.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "EF_Module.h"
#include "ensim_host.h"
#include "test_support.h"
#include "text/freeform.h"

namespace {

// The programs' sink: what a parse operation says goes to the console.
mola::ConsoleSink sink;

// Every parse operation has this shape. It is offered one header line and a sink for its messages,
// and it answers 1 when it stores the keyword, 0 when the keyword is not its own, and -1 when the
// value is missing or not accepted.
template <class R>
using ParseFn = int32_t (*)(R&, const mola::HeaderLine&, mola::EnSimSink&);

// header is a non-deduced parameter, so R comes only from the explicit argument or from the parse
// operation. This lets a derived record such as ResvParam be offered to an operation written for
// TB0Param.
template <class R>
int32_t Offer(ParseFn<R> parse, std::type_identity_t<R>& header, std::string_view raw, std::string* rest = nullptr) {
  // The raw text is split into a keyword and the rest of the line, then handed to the operation as
  // a header line along with the console sink.
  ts::KeywordLine k = ts::SplitKeywordLine(raw);
  int32_t r = parse(header, k.line(), sink);
  // When asked, the rest of the line is returned with its trailing blanks removed, so a test can
  // see what the operation left of it.
  if (rest) *rest = std::string(mola::TrimRight(k.rest));
  return r;
}

// A rain-gauge file as the precipitation converter writes it: three gauges, 365 days.
std::string RagFile() {
  // The header text around :StartDate comes from shared test constants. The column block lists
  // three gauges and includes :ColumnType, which no rag operation takes.
  std::string s =
      std::string(ts::kRagHeadBeforeStart) + ":StartDate          1995-01-01\n" + ts::kRagHeadAfterStart +
      " :ColumnMetaData    \n"
      "    :ColumnUnits           m3/s        m3/s        m3/s    \n"
      "    :ColumnType            float       float       float   \n"
      "    :ColumnName      1001        1002        1003        \n"
      "    :ColumnLocationX   -80.12500   -80.25000   -80.37500\n"
      "    :ColumnLocationY    43.50000    43.62500    43.75000\n"
      " :EndColumnMetaData \n"
      " :endHeader         \n";
  // One data line per day, with a value for each gauge: 365 lines in all, which the counts below
  // expect.
  for (int day = 1; day <= 365; ++day) s += "                        0.10000     0.20000     0.30000\n";
  // A blank line and a comment follow the data. Neither is counted as a data line, so the count
  // stays at 365.
  s += "\n# end of year\n";
  return s;
}

// ---------------------------------------------------------------- a whole header

TEST(TB0Host, RainGaugeHeaderOfferedToTheRagOperations) {
  mola::RagParam h;
  // Both records start from their Init defaults, so a field the file never sets, such as the
  // EnSimParam name, is checked against its default.
  mola::InitRagParam(h);
  mola::RagColumnMetaData c;
  mola::InitRagColumnMetaData(c);
  std::vector<std::string> notMine;
  mola::FreeReader in;
  in.AttachText(RagFile(), "raing\\19950101_rag.tb0");
  EXPECT_EQ(mola::ReadHeaderLines(in,
                                  [&](const mola::HeaderLine& k) {
                                    // The header operation is tried first, and the column
                                    // operation only when the header one answers 0. An answer of
                                    // -1 from either fails the test, and a line that neither
                                    // operation takes is recorded by its key.
                                    int32_t r = mola::ParseRagParam(h, k, sink);
                                    if (r == 0) r = mola::ParseRagColumnMetaData(c, k, sink);
                                    EXPECT_NE(r, -1) << k.key();
                                    if (r == 0) notMine.emplace_back(k.key());
                                  }),
            mola::HeaderEnd::EndHeader);
  // Keys come back in lower case. These are the lines that both rag operations pass over, among
  // them :AttributeUnits and :ColumnType.
  EXPECT_EQ(notMine, (std::vector<std::string>{":sourcefile", ":startdate", ":starttime", ":attributeunits",
                                               ":columnmetadata", ":columntype", ":endcolumnmetadata"}));
  EXPECT_EQ(h.fileType, "tb0");
  EXPECT_EQ(h.fileFormat, 0);
  // :Name goes into the RagParam's own name, so the EnSimParam name keeps its "Unknown" default.
  EXPECT_EQ(h.name, "pcp");
  EXPECT_EQ(h.EnSimParam::name, "Unknown");
  EXPECT_EQ(h.application, "EnSimHydrologic");
  EXPECT_EQ(h.writtenBy, "MOLA_QX_P");
  EXPECT_EQ(h.creationDate, "2022-07-22");
  EXPECT_EQ(h.deltaT, 24);
  EXPECT_EQ(h.unitConversion, 1.0f);
  EXPECT_EQ(h.coordSys.projection, "LATLONG");
  EXPECT_EQ(h.coordSys.ellipsoid, "WGS84");

  EXPECT_EQ(c.colCount, 3);
  EXPECT_EQ(ts::Texts(c.colUnits), (std::vector<std::string>{"m3/s", "m3/s", "m3/s"}));
  // The file has no :Elevation line; reading :ColumnUnits filled in one -999 for each column.
  EXPECT_EQ(c.elevation.vec(), (std::vector<float>{-999.0f, -999.0f, -999.0f}));
  // colType stays empty because :ColumnType is passed over.
  EXPECT_EQ(c.colType.size(), 0);
  EXPECT_EQ(ts::Texts(c.colName), (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_EQ(c.colLocX.vec(), (std::vector<float>{-80.125f, -80.25f, -80.375f}));
  EXPECT_EQ(c.colLocY.vec(), (std::vector<float>{43.5f, 43.625f, 43.75f}));

  // The same file from its start: the data lines after the header.
  std::istringstream again(RagFile());
  // Counting from the start of the stream skips the header and then counts the 365 day lines,
  // leaving out the blank and comment lines at the end.
  EXPECT_EQ(mola::CountDataLinesAfterHeader(again), 365);
}

// ---------------------------------------------------------------- header keywords

TEST(TB0Keywords, FlowParamReachesEveryHeaderField) {
  // Each case is one header line plus a check of the field it must fill. The results also show the
  // field widths: :FillFlag keeps two characters ("ye"), :Name keeps 30 of its 32, :CreationDate
  // keeps only its first word, and :AttributeName 2 Flow leaves attCount at 1 with entry 1 named
  // Flow.
  struct Case {
    const char* line;
    std::function<bool(const mola::FlowParam&)> stored;
  } cases[] = {
      {":RoutingDeltaT 6", [](auto& h) { return h.routingDeltaT == 6; }},
      {":FillFlag yes", [](auto& h) { return h.fillFlag.view() == "ye"; }},
      {":DeltaT 1", [](auto& h) { return h.deltaT == 1; }},
      {":UnitConversion 0.001", [](auto& h) { return h.unitConversion == 0.001f; }},
      {":Name streamflow_gauges_of_the_basin_2", [](auto& h) { return h.name.view() == "streamflow_gauges_of_the_basin"; }},
      {":Application EnSim", [](auto& h) { return h.application == "EnSim"; }},
      {":WrittenBy me", [](auto& h) { return h.writtenBy == "me"; }},
      {":CreationDate 2022-07-22 15:17", [](auto& h) { return h.creationDate == "2022-07-22"; }},
      {":DataType Time", [](auto& h) { return h.dataType == "Time"; }},
      {":Version 1.0", [](auto& h) { return h.version == "1.0"; }},
      {":AttributeName 2 Flow", [](auto& h) { return h.attCount == 1 && h.attList(1).name == "Flow"; }},
      {":Projection UTM", [](auto& h) { return h.coordSys.projection == "UTM"; }},
      {":Ellipsoid GRS80", [](auto& h) { return h.coordSys.ellipsoid == "GRS80"; }},
      {":Zone 17", [](auto& h) { return h.coordSys.zone == 17; }},
  };
  // Each case gets a fresh record, and every line must answer 1 and store its value.
  for (const auto& c : cases) {
    mola::FlowParam h;
    EXPECT_EQ(Offer<mola::FlowParam>(mola::ParseFlowParam, h, c.line), 1) << c.line;
    EXPECT_TRUE(c.stored(h)) << c.line;
  }
  mola::RagParam rag;
  // :RoutingDeltaT is taken by the flow header; the rag header answers 0 for it.
  EXPECT_EQ(Offer<mola::RagParam>(mola::ParseRagParam, rag, ":RoutingDeltaT 6"), 0);
}

TEST(TB0Keywords, EnSimNameIsReachedOnlyDirectly) {
  mola::ResvParam h;
  // The base operation, offered the TB0Param part, stores :Name in the EnSimParam name.
  EXPECT_EQ(Offer<mola::TB0Param>(mola::ParseEnSimParamTB0, h, ":Name reservoirs"), 1);
  EXPECT_EQ(h.EnSimParam::name, "reservoirs");
  // The reservoir operation stores :Name in the ResvParam's own name and leaves the base name as
  // the base operation left it.
  EXPECT_EQ(Offer<mola::ResvParam>(mola::ParseResvParam, h, ":Name releases"), 1);
  EXPECT_EQ(h.name, "releases");
  EXPECT_EQ(h.EnSimParam::name, "reservoirs");
}

TEST(TB0Keywords, MissingValueAnswersMinusOne) {
  mola::FlowParam h;
  // A keyword alone, or followed only by blanks, answers -1. This holds for the header, table and
  // attribute keywords alike.
  for (const char* line : {":deltat", ":fillflag", ":name  ", ":zone", ":filetype", ":attributename"})
    EXPECT_EQ(Offer<mola::FlowParam>(mola::ParseFlowParam, h, line), -1) << line;
  // The failed lines leave the declared defaults in place.
  EXPECT_EQ(h.deltaT, 0);
  EXPECT_EQ(h.fillFlag, "n");
  EXPECT_EQ(h.attCount, 0);
}

TEST(TB0Keywords, EveryHeaderOperationHandsOnToTheTableHeader) {
  const char* line = ":DeltaT 12";
  mola::Temp2Param temp2;
  mola::CourseParam course;
  mola::ResvParam resv;
  mola::ResvInParam resvIn;
  mola::DivParam div;
  mola::LvlParam lvl;
  mola::RagParam rag;
  // Each of the seven header operations answers 1 for :DeltaT and leaves its record with deltaT at
  // 12; the test name describes this as handing the line on to the table header.
  EXPECT_EQ(Offer<mola::Temp2Param>(mola::ParseTemp2Param, temp2, line), 1);
  EXPECT_EQ(Offer<mola::CourseParam>(mola::ParseCourseParam, course, line), 1);
  EXPECT_EQ(Offer<mola::ResvParam>(mola::ParseResvParam, resv, line), 1);
  EXPECT_EQ(Offer<mola::ResvInParam>(mola::ParseResvInParam, resvIn, line), 1);
  EXPECT_EQ(Offer<mola::DivParam>(mola::ParseDivParam, div, line), 1);
  EXPECT_EQ(Offer<mola::LvlParam>(mola::ParseLvlParam, lvl, line), 1);
  EXPECT_EQ(Offer<mola::RagParam>(mola::ParseRagParam, rag, line), 1);
  for (int32_t v : {temp2.deltaT, course.deltaT, resv.deltaT, resvIn.deltaT, div.deltaT, lvl.deltaT, rag.deltaT})
    EXPECT_EQ(v, 12);
}

TEST(TB0FileType, TypeMustBeLowerCaseTb0) {
  // Only the lower-case word tb0 is accepted as the type, and the next word sets fileFormat: ASCII
  // gives 0 and Binary gives 1. A type with no format word answers -1 and writes nothing, an
  // unknown format answers -1 with a stop line, and a wrong type writes the two error lines shown.
  struct Case {
    const char* line;
    int32_t result;
    int32_t fileFormat;  // -1: unchanged (it starts at 7)
    std::vector<std::string> console;
  } cases[] = {
      {":FileType tb0 ASCII EnSim 1.0", 1, 0, {}},
      {":FileType tb0 Binary", 1, 1, {}},
      {":FileType TB0 ASCII", -1, -1, {" ERROR in file: ", " Expected: TB0 Found: TB0"}},
      {":FileType r2c ASCII", -1, -1, {" ERROR in file: ", " Expected: TB0 Found: r2c"}},
      {":FileType tb0", -1, -1, {}},
      {":FileType tb0 csv", -1, -1, {"  Stopped: invalid file format"}},
  };
  for (const auto& c : cases) {
    mola::RagParam h;
    // fileFormat starts at 7 so that a value left alone can be told apart from a format set to 0
    // or 1.
    h.fileFormat = 7;
    // The capture is made anew on each pass of the loop, so it holds only the console lines
    // written for that case.
    ts::ConsoleCapture console;
    EXPECT_EQ(Offer<mola::RagParam>(mola::ParseRagParam, h, c.line), c.result) << c.line;
    EXPECT_EQ(h.fileFormat, c.fileFormat == -1 ? 7 : c.fileFormat) << c.line;
    EXPECT_EQ(console.lines(), c.console) << c.line;
  }
}

TEST(TB0Keywords, ValueThatDoesNotConvertStopsTheRun) {
  mola::FlowParam h;
  // :DeltaT takes a whole number. 1.5 does not convert, so the operation stops the run with the
  // read error text instead of answering, and ExpectStop catches the stop and returns it.
  mola::StopRequest stop = ts::ExpectStop([&] { Offer<mola::FlowParam>(mola::ParseFlowParam, h, ":DeltaT 1.5"); });
  EXPECT_EQ(stop.text, "read error");
}

// ---------------------------------------------------------------- column keywords

TEST(TB0Columns, UnitsResetTheElevations) {
  mola::TB0ColumnMetaData c;
  std::string rest;
  // :Elevation is accepted even before any column count is set, and a column line leaves the rest
  // of the line as it was.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":Elevation 100 200 300", &rest), 1);
  EXPECT_EQ(rest, "100 200 300");  // column lines leave the line as it was
  // :ColumnUnits sets the column count to its number of words and refills the elevations with -999
  // for each column, wiping out the earlier 100 200 300. Elevations therefore have to come after
  // the units to keep their values.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnUnits m3/s m3/s m3/s"), 1);
  EXPECT_EQ(c.colCount, 3);
  EXPECT_EQ(ts::Texts(c.colUnits), (std::vector<std::string>{"m3/s", "m3/s", "m3/s"}));
  EXPECT_EQ(c.elevation.vec(), (std::vector<float>{-999.0f, -999.0f, -999.0f}));
  // Offered again after the units, the elevations are kept.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":Elevation 100 200 300"), 1);
  EXPECT_EQ(c.elevation.vec(), (std::vector<float>{100, 200, 300}));
}

TEST(TB0Columns, ColumnTypeIsFilledOnlyByItsMisspeltKeyword) {
  mola::RagColumnMetaData c;
  mola::RagParam h;
  // Neither rag operation takes :ColumnType.
  EXPECT_EQ(Offer<mola::RagColumnMetaData>(mola::ParseRagColumnMetaData, c, ":ColumnType float float float"), 0);
  EXPECT_EQ(Offer<mola::RagParam>(mola::ParseRagParam, h, ":ColumnType float float float"), 0);
  EXPECT_EQ(c.colType.size(), 0);
  // The column type array is filled by :ColumClassCount instead, and each word is cut to eight
  // characters, so integer_values becomes integer_.
  EXPECT_EQ(Offer<mola::RagColumnMetaData>(mola::ParseRagColumnMetaData, c, ":ColumClassCount float integer_values"),
            1);
  EXPECT_EQ(ts::Texts(c.colType), (std::vector<std::string>{"float", "integer_"}));
}

TEST(TB0Columns, CountIsThatOfTheLatestLine) {
  mola::TB0ColumnMetaData c;
  // The count follows whichever column line came last: three locations and then four names give 4,
  // while each array keeps the length of its own line.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnLocationX 1 2 3"), 1);
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnName a b c d"), 1);
  EXPECT_EQ(c.colCount, 4);
  EXPECT_EQ(c.colLocX.size(), 3);
  EXPECT_EQ(c.colName.size(), 4);
  // A second line replaces the array whole, shorter or not.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnLocationX 9"), 1);
  // The second :ColumnLocationX line replaces the three values with one and brings the count down
  // to 1.
  EXPECT_EQ(c.colLocX.vec(), std::vector<float>{9});
  EXPECT_EQ(c.colCount, 1);
}

TEST(TB0Columns, EmptyColumnLineChangesNothing) {
  mola::TB0ColumnMetaData c;
  ASSERT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnLocationY 1 2"), 1);
  // A keyword followed only by blanks and a tab answers -1, and neither the count nor the two
  // stored values change.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnLocationY   \t "), -1);
  EXPECT_EQ(c.colCount, 2);
  EXPECT_EQ(c.colLocY.vec(), (std::vector<float>{1, 2}));
}

TEST(TB0Columns, NamesAreCutToTheirWidthAndTakenWholeInApostrophes) {
  const std::string longName(70, 'g');
  mola::TB0ColumnMetaData c;
  // The apostrophes keep St.Jacobs as one word and are dropped from the stored name. The
  // 70-character name is cut to the 64 characters a name holds.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnName 'St.Jacobs' " + longName), 1);
  ASSERT_EQ(c.colCount, 2);
  EXPECT_EQ(c.colName(1), "St.Jacobs");
  EXPECT_EQ(c.colName(2).view(), longName.substr(0, 64));
  // Units are cut shorter, at 16 characters, so cubic_metres_per_second becomes cubic_metres_per.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnUnits cubic_metres_per_second"), 1);
  EXPECT_EQ(c.colUnits(1).view(), "cubic_metres_per");
  // A text column takes the words as they are counted: commas and slashes belong to them.
  EXPECT_EQ(Offer<mola::TB0ColumnMetaData>(mola::ParseTB0ColumnMetaData, c, ":ColumnName a,b\tc/d"), 1);
  // Words are split at blanks and tabs only, so the tab divides this line into two names.
  EXPECT_EQ(ts::Texts(c.colName), (std::vector<std::string>{"a,b", "c/d"}));
}

TEST(TB0Columns, EachRecordKnowsItsOwnCoefficients) {
  mola::ResvColumnMetaData resv;
  // The reservoir's coefficient 1 is a double and accepts a D exponent, so 2.5D-3 is read as
  // 0.0025.
  EXPECT_EQ(Offer<mola::ResvColumnMetaData>(mola::ParseResvColumnMetaData, resv, ":Coeff1 0.1 2.5D-3"), 1);
  EXPECT_EQ(resv.colCoeff1.vec(), (std::vector<double>{0.1, 2.5e-3}));  // double precision
  EXPECT_EQ(Offer<mola::ResvColumnMetaData>(mola::ParseResvColumnMetaData, resv, ":Coeff5 1 2"), 1);
  EXPECT_EQ(resv.colCoeff5.vec(), (std::vector<double>{1, 2}));
  // The reservoir's coefficient 7 is stored as float, and :Value1 is not one of its column
  // keywords.
  EXPECT_EQ(Offer<mola::ResvColumnMetaData>(mola::ParseResvColumnMetaData, resv, ":Coeff7 0.1 0.2"), 1);
  EXPECT_EQ(resv.colCoeff7.vec(), (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(Offer<mola::ResvColumnMetaData>(mola::ParseResvColumnMetaData, resv, ":Value1 1 2"), 0);

  mola::FlowColumnMetaData flow;
  // The flow record has a float coefficient 4 and a value column, but no :Coeff5.
  EXPECT_EQ(Offer<mola::FlowColumnMetaData>(mola::ParseFlowColumnMetaData, flow, ":Coeff4 0.1"), 1);
  EXPECT_EQ(flow.colCoeff4.vec(), std::vector<float>{0.1f});
  EXPECT_EQ(Offer<mola::FlowColumnMetaData>(mola::ParseFlowColumnMetaData, flow, ":Value1 5 6"), 1);
  EXPECT_EQ(flow.colValue1.vec(), (std::vector<float>{5, 6}));
  EXPECT_EQ(Offer<mola::FlowColumnMetaData>(mola::ParseFlowColumnMetaData, flow, ":Coeff5 1"), 0);

  mola::DivColumnMetaData div;
  // The diversion and reservoir-inflow records take :Value1 as a float column.
  EXPECT_EQ(Offer<mola::DivColumnMetaData>(mola::ParseDivColumnMetaData, div, ":Value1 7"), 1);
  EXPECT_EQ(div.colValue1.vec(), std::vector<float>{7});
  mola::ResvInColumnMetaData resvIn;
  EXPECT_EQ(Offer<mola::ResvInColumnMetaData>(mola::ParseResvInColumnMetaData, resvIn, ":Value1 8"), 1);
  EXPECT_EQ(resvIn.colValue1.vec(), std::vector<float>{8});

  mola::RagColumnMetaData rag;
  mola::CourseColumnMetaData course;
  mola::LvlColumnMetaData lvl;
  // The rag, course and level records take none of the coefficient or value keywords offered to
  // them.
  EXPECT_EQ(Offer<mola::RagColumnMetaData>(mola::ParseRagColumnMetaData, rag, ":Coeff1 0.1"), 0);
  EXPECT_EQ(Offer<mola::CourseColumnMetaData>(mola::ParseCourseColumnMetaData, course, ":Value1 1"), 0);
  EXPECT_EQ(Offer<mola::LvlColumnMetaData>(mola::ParseLvlColumnMetaData, lvl, ":Coeff1 1"), 0);
  // The extensions hand on to the common column keywords.
  EXPECT_EQ(Offer<mola::ResvColumnMetaData>(mola::ParseResvColumnMetaData, resv, ":ColumnLocationX1 1 2 3"), 1);
  EXPECT_EQ(resv.colLocX1.vec(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Offer<mola::LvlColumnMetaData>(mola::ParseLvlColumnMetaData, lvl, ":ColumnLocationY1 4"), 1);
  EXPECT_EQ(lvl.colLocY1.vec(), std::vector<float>{4});
}

TEST(TB0Columns, ValueThatDoesNotConvertStopsTheRun) {
  // A word that does not convert, whether in a float location column or a double coefficient
  // column, stops the run with the read error text rather than answering -1.
  for (const char* line : {":ColumnLocationX 1 two 3", ":Coeff1 0.1 x"}) {
    mola::ResvColumnMetaData c;
    mola::StopRequest stop =
        ts::ExpectStop([&] { Offer<mola::ResvColumnMetaData>(mola::ParseResvColumnMetaData, c, line); });
    EXPECT_EQ(stop.text, "read error") << line;
  }
}

// ---------------------------------------------------------------- skipping the header

TEST(GoToStartOfData, StopsRightAfterTheHeader) {
  // Each case gives a file and the line that must be read next. Blank lines and comments before
  // the end keyword are skipped, words after :EndHeader are ignored, and a longer keyword does not
  // end the header. With no end keyword the first data line is used up, so the second one is read
  // next. With CRLF line ends the carriage return stays on the line that getline reads.
  struct Case {
    const char* name;
    const char* file;
    const char* next;  // the next line read after it
  } cases[] = {
      {"end keyword after a blank", ":FileType tb0\n# c\n\n :endHeader\n1 2 3\n4 5 6\n", "1 2 3"},
      {"tabs and words after the end keyword", "#\n\t:EndHeader\textra words\n1\n", "1"},
      {"data right after the end keyword looks like a keyword", ":EndHeader\n:Name x\n", ":Name x"},
      {"a longer keyword is not the end", ":EndHeaderX\n:EndHeader\n7\n", "7"},
      {"no end keyword: the first data line is read", ":DeltaT 24\n# c\n1 2 3\n4 5 6\n", "4 5 6"},
      {"no end keyword and no data", ":DeltaT 24\n# c\n", ""},
      {"CRLF line ends", ":DeltaT 24\r\n:EndHeader\r\n1 2\r\n", "1 2\r"},
  };
  // Each case gets a fresh stream. std::getline after GoToStartOfData gives the line the stream
  // was left at, or an empty string when nothing remains.
  for (const auto& c : cases) {
    std::istringstream in(c.file);
    mola::GoToStartOfData(in);
    std::string next;
    std::getline(in, next);
    EXPECT_EQ(next, c.next) << c.name;
  }
}

TEST(GoToStartOfData, WorksOnAnOpenFileReader) {
  ts::TempFolder folder;
  folder.Write("raing/19950101_rag.tb0", RagFile());
  mola::FreeReader unit;
  unit.Open("raing\\19950101_rag.tb0", mola::OpenMode::MustExist);
  mola::GoToStartOfData(unit);
  float first[3];
  // The first read after the header takes the first day's three values, 0.1 0.2 0.3.
  unit.Read(first[0], first[1], first[2]);
  EXPECT_EQ(first[2], 0.3f);
  // Rewinding returns to the start, where counting skips the header again and finds the 365 day
  // lines.
  unit.Rewind();
  EXPECT_EQ(mola::CountDataLinesAfterHeader(unit), 365);
  std::string_view line;
  // Counting leaves the reader at the end of the file, so no line remains to read.
  EXPECT_FALSE(unit.ReadLine(line));  // left at the end
}

TEST(CountDataLinesAfterHeader, CountsNeitherBlankNorCommentLines) {
  // Lines that are empty, blank-only, or begin with # after leading blanks are not counted. With
  // no end keyword, the first data line is taken as the end of the header and is not counted.
  struct Case {
    const char* name;
    const char* file;
    int32_t count;
  } cases[] = {
      {"data, blank and comment lines", ":EndHeader\n1\n\n  # c\n2\n\t3\n   \n", 3},
      {"no end keyword: the first data line is not counted", ":DeltaT 1\n1\n2\n3\n", 2},
      {"header only", "#\n:EndHeader\n", 0},
      {"empty input", "", 0},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.file);
    EXPECT_EQ(mola::CountDataLinesAfterHeader(in), c.count) << c.name;
    // Every case reads the stream to its end.
    EXPECT_TRUE(in.eof()) << c.name;
  }
}

// ---------------------------------------------------------------- small tests

TEST(IsFileTypeTB0, LooksAtTheLastThreeLettersOnly) {
  // Only the last three letters of the name matter, with case and trailing blanks ignored. No dot
  // is needed, and a name shorter than three letters gives false.
  struct Case {
    const char* name;
    bool expected;
  } cases[] = {
      {"raing\\19950101_RAG.TB0", true}, {"rag.tb0", true}, {"raingrag.tb0  ", true}, {"xtb0", true},
      {"flow.tb0.bak", false},            {"tb", false},      {"", false},              {"rain.r2c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mola::IsFileTypeTB0(c.name), c.expected) << c.name;
}

TEST(GetBoolean, FirstCharacterYOrT) {
  // Only the first character decides: y or t in either case gives true, while a leading blank,
  // empty text, 1, no and false all give false.
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"yes", true}, {"True", true},  {"T", true},  {"Y", true},     {"t", true},
      {"no", false}, {"false", false}, {"", false}, {"    ", false}, {" yes", false}, {"1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mola::GetBoolean(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
