// The files the two converters write, read back through the EnSim header library as a host
// reads them: make_MOLA_bsn's basin\new_GeoData.txt through ParseShedParam, and MOLA_QX_P's
// raing\YYYY0101_rag.tb0 through ParseRagParam, ParseRagColumnMetaData and
// CountDataLinesAfterHeader. The basin is tests/fixtures/bsn_golden; its
// basin\localGeoData.txt feeds the precipitation converter.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "EF_Module.h"
#include "bsn_stages.h"
#include "ensim_host.h"
#include "pcp_stages.h"
#include "test_support.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace {

// The programs' sink: what a parse operation says goes to the console.
mola::ConsoleSink sink;

// A keyword of a header and what the parse operations answered for it.
struct Answer {
  std::string keyword;
  int32_t result;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.keyword << " -> " << a.result; }

struct HeaderRead {
  std::vector<Answer> answers;  // one per keyword line, in file order
  bool endHeader = false;       // the ":endHeader" line was reached
};

// Reads the header of a file through the library's header loop, offering each keyword line
// and keeping its answer. Values that do not convert are reported in the file and at the line
// being read.
HeaderRead ReadHeader(std::string_view file, const std::function<int32_t(const mola::HeaderLine&)>& offer) {
  HeaderRead read;
  mola::FreeReader in;
  in.Open(file, mola::OpenMode::MustExist);
  read.endHeader = mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) {
                     read.answers.push_back({std::string(h.key()), offer(h)});
                   }) == mola::HeaderEnd::EndHeader;
  return read;
}

// make_MOLA_bsn run in-process on the small basin.
class ConvertedBasin : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.CopyFixture("bsn_golden");
    ts::ConsoleCapture console("y\n1\n");
    bsn::Convert(basin);
  }

  ts::TempFolder dir;
  bsn::BasinRun basin;
};

TEST_F(ConvertedBasin, WatershedHeaderReadsBackThroughParseShedParam) {
  mola::ShedParam shed;
  mola::InitShedParam(shed);
  const HeaderRead read = ReadHeader("basin\\new_GeoData.txt", [&](const mola::HeaderLine& h) {
    return mola::ParseShedParam(shed, h, sink);
  });

  // Every keyword the converter writes is the library's, except the creation stamp, the
  // input file name and the impervious area, which no r2c operation knows.
  EXPECT_TRUE(read.endHeader);
  EXPECT_EQ(read.answers, (std::vector<Answer>{{":created", 0},
                                               {":inputfilename", 0},
                                               {":projection", 1},
                                               {":ellipsoid", 1},
                                               {":xorigin", 1},
                                               {":yorigin", 1},
                                               {":xcount", 1},
                                               {":ycount", 1},
                                               {":xdelta", 1},
                                               {":ydelta", 1},
                                               {":nominalgridsize_al", 1},
                                               {":contourinterval", 1},
                                               {":imperviousarea", 0},
                                               {":classcount", 1},
                                               {":numriverclasses", 1},
                                               {":elevconversion", 1},
                                               {":totalnumofgrids", 1},
                                               {":numgridsinbasin", 1},
                                               {":debuggridno", 1}}));

  // The map grid: the basin's origin and cell sizes are exact in five decimals, so they come
  // back as the very values of the run.
  EXPECT_EQ(shed.coordSys.projection, basin.PROJECTION.trimmed());
  EXPECT_EQ(shed.coordSys.ellipsoid, basin.ELLIPSOID.trimmed());
  EXPECT_EQ(shed.coordSys.projection, "LatLong");
  EXPECT_EQ(shed.xOrigin, basin.XORIGIN);
  EXPECT_EQ(shed.yOrigin, basin.YORIGIN);
  EXPECT_EQ(shed.xDelta, basin.XDELTA);
  EXPECT_EQ(shed.yDelta, basin.YDELTA);
  EXPECT_EQ(shed.xCount, basin.XCOUNT);
  EXPECT_EQ(shed.yCount, basin.YCOUNT);
  EXPECT_EQ(shed.xCount, 20);
  EXPECT_EQ(shed.yCount, 12);
  // Written with three decimals: half a unit of the last one, plus a float step near 9000.
  EXPECT_NEAR(shed.nominalGridSize_AL, basin.AL, 0.0015f);

  // The class count and grid counts of the run; the fixed values, not the map header's.
  EXPECT_EQ(shed.classCount, basin.classcount);
  EXPECT_EQ(shed.totalNumOfGrids, basin.ngrids);
  EXPECT_EQ(shed.numGridsInBasin, basin.naa);
  EXPECT_EQ(shed.debugGridNo, basin.NPRINT);
  EXPECT_EQ(shed.classCount, 7);
  EXPECT_EQ(shed.totalNumOfGrids, 8);
  EXPECT_EQ(shed.numGridsInBasin, 7);
  EXPECT_EQ(shed.debugGridNo, 3);
  EXPECT_EQ(shed.contourInterval, 1.0f);
  EXPECT_EQ(shed.numRiverClasses, 1);
  EXPECT_EQ(shed.elevConversion, 1.0f);

  // The lines no operation took leave the fields they resemble alone.
  EXPECT_EQ(shed.creationDate, "Unknown");
  EXPECT_EQ(shed.sourceFileName, "");
  EXPECT_EQ(shed.fileType, "Unknown");
  EXPECT_EQ(shed.attCount, 0);
}

// MOLA_QX_P on the basin's subset and a Pobs table from 1995-10-01 to 1996-12-31 whose
// columns are 105, 201 (not in the basin), 101 and 107: three gauges, 92 rows of 1995 and
// 366 of 1996. The value of row j in column c is j + c / 4.
class ConvertedRain : public ConvertedBasin {
 protected:
  void SetUp() override {
    ConvertedBasin::SetUp();
    dir.MakeDir("raing");
    std::string pobs = "DATE\t105\t201\t101\t107\n";
    const int32_t first = mola::JDate(1995, 10, 1), last = mola::JDate(1996, 12, 31);
    for (int32_t jd = first; jd <= last; ++jd) {
      const int32_t j = jd - first + 1;
      pobs += ts::DateText(jd);
      for (int c = 1; c <= 4; ++c) pobs += "\t" + std::to_string(j + 0.25 * c);
      pobs += "\n";
    }
    dir.Write("data/Pobs.txt", pobs);
    ts::ConsoleCapture console;
    pcp::Convert(rain);
  }

  pcp::PcpRun rain;
};

TEST_F(ConvertedBasin, AValueThatDoesNotReadNamesTheFileAndLineOfTheHost) {
  std::string table = dir.Read("basin/new_GeoData.txt");
  const std::size_t at = table.find(":xCount                       20");
  ASSERT_NE(at, std::string::npos);
  table.replace(at, 32, ":xCount                      2O");
  dir.Write("basin/new_GeoData.txt", table);
  mola::ShedParam shed;
  const mola::StopRequest stop = ts::ExpectStop([&] {
    ReadHeader("basin\\new_GeoData.txt",
               [&](const mola::HeaderLine& h) { return mola::ParseShedParam(shed, h, sink); });
  });
  EXPECT_EQ(stop.lines, std::vector<std::string>{"read error in basin\\new_GeoData.txt line 12, :xcount: \"2O\" is "
                                                 "not an integer"});
}

TEST_F(ConvertedRain, YearFilesReadBackThroughTheRagOperations) {
  ASSERT_EQ(rain.ngauges, 3);
  const struct {
    int32_t year;
    const char* file;
    const char* startDate;
    int32_t rows;
  } years[] = {
      {1995, "raing\\19950101_rag.tb0", "1995-01-01", 92},
      {1996, "raing\\19960101_rag.tb0", "1996-01-01", 366},
  };
  for (const auto& y : years) {
    SCOPED_TRACE(y.file);
    mola::RagParam rag;
    mola::InitRagParam(rag);
    mola::RagColumnMetaData columns;
    mola::InitRagColumnMetaData(columns);
    std::string startDate;
    const HeaderRead read = ReadHeader(y.file, [&](const mola::HeaderLine& h) {
      int32_t r = mola::ParseRagParam(rag, h, sink);
      if (r == 0) r = mola::ParseRagColumnMetaData(columns, h, sink);
      // The start date is no library keyword: the host takes it itself.
      if (r == 0 && h.key() == ":startdate") {
        std::string word(h.rest.size(), ' '), rest(h.rest.size(), ' ');
        mola::SplitLine(std::string_view(h.rest.data(), h.rest.size()), word, rest);
        startDate = mola::TrimRight(word);
      }
      return r;
    });

    EXPECT_TRUE(read.endHeader);
    EXPECT_EQ(read.answers, (std::vector<Answer>{{":filetype", 1},
                                                 {":application", 1},
                                                 {":version", 1},
                                                 {":writtenby", 1},
                                                 {":creationdate", 1},
                                                 {":sourcefile", 0},
                                                 {":name", 1},
                                                 {":projection", 1},
                                                 {":ellipsoid", 1},
                                                 {":startdate", 0},
                                                 {":starttime", 0},
                                                 {":attributeunits", 0},
                                                 {":unitconversion", 1},
                                                 {":deltat", 1},
                                                 {":columnmetadata", 0},
                                                 {":columnunits", 1},
                                                 {":columntype", 0},
                                                 {":columnname", 1},
                                                 {":columnlocationx", 1},
                                                 {":columnlocationy", 1},
                                                 {":endcolumnmetadata", 0}}));
    EXPECT_EQ(startDate, y.startDate);
    EXPECT_EQ(rag.fileType, "tb0");
    EXPECT_EQ(rag.fileFormat, 0);
    EXPECT_EQ(rag.name, "pcp");
    EXPECT_EQ(rag.writtenBy, "MOLA_QX_P");
    EXPECT_EQ(rag.deltaT, 24);
    EXPECT_EQ(rag.unitConversion, 1.0f);
    EXPECT_EQ(rag.coordSys.projection, "LATLONG");
    EXPECT_EQ(rag.coordSys.ellipsoid, "WGS84");

    // One column per gauge, in gauge order, at the location of its subbasin.
    ASSERT_EQ(columns.colCount, rain.ngauges);
    ASSERT_EQ(columns.colName.size(), rain.ngauges);
    ASSERT_EQ(columns.colLocX.size(), rain.ngauges);
    ASSERT_EQ(columns.colLocY.size(), rain.ngauges);
    for (int32_t l = 1; l <= rain.ngauges; ++l) {
      const int32_t col = rain.gMatch(l);
      EXPECT_EQ(columns.colName(l), rain.gauge_name(col)) << "gauge " << l;
      EXPECT_EQ(columns.colLocX(l), rain.longP(col)) << "gauge " << l;
      EXPECT_EQ(columns.colLocY(l), rain.latiP(col)) << "gauge " << l;
    }
    EXPECT_EQ(ts::Texts(columns.colName), (std::vector<std::string>{"105", "101", "107"}));
    EXPECT_EQ(columns.colLocX.vec(), (std::vector<float>{-99.55f, -99.95f, -99.45f}));
    EXPECT_EQ(columns.colLocY.vec(), (std::vector<float>{49.45f, 49.95f, 49.25f}));
    EXPECT_EQ(ts::Texts(columns.colUnits), (std::vector<std::string>{"m3/s", "m3/s", "m3/s"}));
    EXPECT_EQ(columns.elevation.vec(), (std::vector<float>{-999.0f, -999.0f, -999.0f}));
    EXPECT_EQ(columns.colType.size(), 0);

    // The data lines are the rows of that year, nothing more.
    mola::FreeReader in;
    in.Open(y.file, mola::OpenMode::MustExist);
    EXPECT_EQ(mola::CountDataLinesAfterHeader(in), y.rows);

    // After the header, each line carries the gauges' values of one row of the year, in order.
    in.Rewind();
    mola::GoToStartOfData(in);
    int32_t rowsOfYear = 0;
    for (int32_t j = 1; j <= rain.nlines; ++j) {
      if (rain.row_year(j) != y.year) continue;
      ++rowsOfYear;
      std::vector<float> values(rain.ngauges);
      in.BeginRecord();
      for (float& v : values) ASSERT_EQ(in.Next(v), mola::ReadStatus::Ok) << in.error();
      for (int32_t l = 1; l <= rain.ngauges; ++l)
        EXPECT_EQ(values[l - 1], rain.pcp(j, rain.gKept(l))) << "row " << j << " gauge " << l;
    }
    EXPECT_EQ(rowsOfYear, y.rows);
    std::string_view after;
    EXPECT_FALSE(in.ReadLine(after)) << after;
  }
}

}  // namespace
