// MOLA_QX_T and MOLA_QX_Q, as built: the temperature and discharge tables to tb0 station files.
// Every year file is read back through the library (ParseTemp2Param, ParseFlowParam,
// ParseFlowColumnMetaData and the column operation they share) and through the tb0 module's
// row reader, and every keyword and every row is compared with the table and the subbasin list
// it was written from: on the example working folder, on tables with unlikely values, and on
// the public demo basin when it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "EF_HeaderLines.h"
#include "EF_Records.h"
#include "EF_TB0.h"
#include "formats/tb0_file.h"
#include "gis/positions.h"
#include "system/paths.h"
#include "test_support.h"
#include "text/freeform.h"
#include "text/numbers.h"

namespace {

namespace fs = std::filesystem;
namespace gis = mola::gis;

enum class Kind { Temperature, Discharge };

struct KindCase {
  Kind kind;
  const char* exe;
  const char* table;   // under data/
  const char* folder;  // the year files'
  const char* file_end;
  const char* written_by;
  const char* name;
  const char* units;
  const char* ending;
};

const KindCase kTemperature{Kind::Temperature, MOLA_QX_T_EXE, "data/Tobs.txt", "tempr", "0101_tem.tb0",
                            "MOLA_QX_T", "Tobs", "dC", "MolaQX_tem normal ending"};
const KindCase kDischarge{Kind::Discharge, MOLA_QX_Q_EXE, "data/Qobs.txt", "strfw", "0101_str.tb0",
                          "MOLA_QX_Q", "Qobs", "m3/s", "MolaQX_str normal ending"};

float Number(const std::string& text) {
  float v = 0.0f;
  EXPECT_TRUE(mola::ParseFloat(text, v)) << text;
  return v;
}

// A subbasin of basin\localGeoData.txt: what the station files take from it.
struct Subbasin {
  float x = 0, y = 0, elevation = 0;
};

std::map<std::string, Subbasin> SubbasinList(const ts::TempFolder& dir) {
  std::map<std::string, Subbasin> list;
  for (const auto& w : ts::WordsOfLines(dir.Read("basin/localGeoData.txt")))
    list[w[0]] = Subbasin{Number(w[3]), Number(w[4]), Number(w[8])};
  return list;
}

// What a run is expected to write: for each year, the rows of the table's columns that are
// subbasins of the list, in table order.
struct Expected {
  std::vector<std::string> stations;                          // column names, in column order
  std::map<int, std::vector<std::vector<float>>> rows;        // year -> rows of station values
};

Expected FromTable(const ts::TempFolder& dir, const KindCase& k, const std::map<std::string, Subbasin>& list) {
  const auto table = ts::WordsOfLines(dir.Read(k.table));
  Expected e;
  std::vector<std::size_t> columns;
  for (std::size_t c = 1; c < table[0].size(); ++c)
    if (list.count(table[0][c])) {
      columns.push_back(c);
      e.stations.push_back(table[0][c]);
    }
  for (std::size_t r = 1; r < table.size(); ++r) {
    std::vector<float> row;
    for (std::size_t c : columns) {
      const float v = Number(table[r][c]);
      row.push_back(k.kind == Kind::Discharge && v == -9999.0f ? -1.0f : v);
    }
    e.rows[std::stoi(table[r][0].substr(0, 4))].push_back(row);
  }
  return e;
}

std::string Lowered(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

template <class Param, class Columns>
void ReadHeader(const fs::path& file, Param& header, Columns& columns,
                mola::TB0Operation<Param> parse_header, mola::TB0Operation<Columns> parse_columns) {
  mola::FreeReader in;
  in.OpenPath(file, mola::OpenMode::MustExist);
  mola::KeptLines said;
  const mola::HeaderEnd end = mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) {
    const std::string key(h.key());
    // The lines the reader passes over by design; every other keyword is stored.
    for (const mola::Tb0Keyword& k : mola::tb0::kAll)
      if (k.reading == mola::Tb0Reading::PassedOver && key == Lowered(k.text)) return;
    int32_t r = parse_header(header, h, said);
    if (r == 0) r = parse_columns(columns, h, said);
    EXPECT_EQ(r, 1) << file << ": " << key;
    EXPECT_TRUE(said.lines.empty()) << file << ": " << key << ": " << said.lines.front();
  });
  EXPECT_EQ(end, mola::HeaderEnd::EndHeader) << file;
}

// Reads every year file of a run back and compares it with what the table and list say.
void ExpectReadBack(const ts::TempFolder& dir, const KindCase& k, int first_year, int last_year,
                    std::size_t stations, int32_t routing_delta_t = 1) {
  const auto list = SubbasinList(dir);
  const Expected want = FromTable(dir, k, list);
  ASSERT_EQ(want.stations.size(), stations);
  for (int year = first_year; year <= last_year; ++year) {
    const fs::path file = dir.path() / k.folder / (std::to_string(year) + k.file_end);
    SCOPED_TRACE(file.string());
    ASSERT_TRUE(fs::exists(file));
    mola::FlowParam header;
    mola::FlowColumnMetaData columns;
    mola::InitFlowParam(header);
    mola::InitFlowColumnMetaData(columns);
    if (k.kind == Kind::Temperature) {
      mola::Temp2Param temp;
      mola::InitTemp2Param(temp);
      ReadHeader<mola::Temp2Param, mola::TB0ColumnMetaData>(file, temp, columns, mola::ParseTemp2Param,
                                                            mola::ParseTB0ColumnMetaData);
      static_cast<mola::TB0Param&>(header) = temp;
    } else {
      ReadHeader<mola::FlowParam, mola::FlowColumnMetaData>(file, header, columns, mola::ParseFlowParam,
                                                            mola::ParseFlowColumnMetaData);
      EXPECT_EQ(header.routingDeltaT, routing_delta_t);
      EXPECT_EQ(header.fillFlag.trimmed(), "n");
    }
    EXPECT_EQ(header.fileType.trimmed(), "tb0");
    EXPECT_EQ(header.writtenBy.trimmed(), k.written_by);
    EXPECT_EQ(header.name.trimmed(), k.name);
    EXPECT_EQ(header.deltaT, 24);
    EXPECT_EQ(header.unitConversion, 1.0f);
    EXPECT_EQ(header.coordSys.projection.trimmed(), "LATLONG");
    EXPECT_EQ(header.coordSys.ellipsoid.trimmed(), "WGS84");
    EXPECT_EQ(header.creationDate.trimmed().size(), 10u) << "yyyy-mm-dd, then the time";

    ASSERT_EQ(columns.colCount, static_cast<int32_t>(stations));
    for (int32_t c = 1; c <= columns.colCount; ++c) {
      const std::string name(columns.colName(c).trimmed());
      EXPECT_EQ(name, want.stations[static_cast<std::size_t>(c - 1)]);
      const Subbasin& s = list.at(name);
      EXPECT_EQ(columns.colUnits(c).trimmed(), k.units);
      EXPECT_NEAR(columns.colLocX(c), s.x, 5e-6);
      EXPECT_NEAR(columns.colLocY(c), s.y, 5e-6);
      if (k.kind == Kind::Temperature) {
        EXPECT_NEAR(columns.elevation(c), s.elevation, 5e-4);
      } else {
        EXPECT_EQ(columns.elevation(c), -999.0f) << "no :Elevation line";
        for (const auto* coeff : {&columns.colCoeff1, &columns.colCoeff2, &columns.colCoeff3, &columns.colCoeff4})
          EXPECT_EQ((*coeff)(c), 0.0f);
      }
    }

    mola::FreeReader in;
    in.OpenPath(file, mola::OpenMode::MustExist);
    const mola::Tb0Contents got = mola::ReadTb0(in);
    const auto& rows = want.rows.count(year) ? want.rows.at(year) : std::vector<std::vector<float>>{};
    ASSERT_EQ(got.rows, static_cast<int64_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < stations; ++c)
        ASSERT_NEAR(got.values[r * stations + c], rows[r][c], 5e-6 * std::max(1.0f, std::abs(rows[r][c])))
            << "row " << r + 1 << ", station " << want.stations[c];
  }
  EXPECT_FALSE(fs::exists(dir.path() / k.folder / (std::to_string(first_year - 1) + k.file_end)));
  EXPECT_FALSE(fs::exists(dir.path() / k.folder / (std::to_string(last_year + 1) + k.file_end)));
}

// The example working folder after make_MOLA_bsn.
void PrepareExample(const ts::TempFolder& dir) {
  fs::copy(fs::path(EXAMPLES_DIR) / "small-basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const ts::RunResult bsn = ts::RunProgram(MAKE_MOLA_BSN_EXE, dir.path(), dir.Read("answers.txt"));
  ASSERT_EQ(bsn.exit_code, 0) << bsn.out;
}

TEST(StationFiles, TheExampleTablesReadBackAsWritten) {
  ts::TempFolder dir;
  PrepareExample(dir);
  // Seven of the ten temperature columns are in-basin subbasins; the discharge gauges are 105
  // and 107, with 2 and 7 days marked -9999.
  const ts::RunResult t = ts::RunProgram(MOLA_QX_T_EXE, dir.path());
  ASSERT_EQ(t.exit_code, 0) << t.out;
  EXPECT_TRUE(t.out.ends_with(std::string(" ") + kTemperature.ending + "\n")) << t.out;
  // The table starts on 1 October, as the rain table does: the one warning.
  const auto warnings = ts::LinesStartingWith(ts::SplitLines(t.out), "Warning: ");
  ASSERT_EQ(warnings.size(), 1u) << t.out;
  EXPECT_TRUE(warnings[0].starts_with("Warning: data\\Tobs.txt line 2: the first day row is dated \"1995-10-01\""));
  ExpectReadBack(dir, kTemperature, 1995, 1997, 7);
  EXPECT_EQ(ts::WordsOfLines(dir.Read("tem_station_location.xyz")).size(), 7u);

  const ts::RunResult q = ts::RunProgram(MOLA_QX_Q_EXE, dir.path(), "", {"--routing-delta-t", "6"});
  ASSERT_EQ(q.exit_code, 0) << q.out;
  EXPECT_NE(q.out.find(" Station 105 (column 1): 2 days without an observation (-9999), written as -1.0\n"),
            std::string::npos)
      << q.out;
  EXPECT_NE(q.out.find(" Station 107 (column 2): 7 days without an observation (-9999), written as -1.0\n"),
            std::string::npos)
      << q.out;
  ExpectReadBack(dir, kDischarge, 1995, 1997, 2, 6);
  // The rain side is untouched by the other two runs' files.
  EXPECT_FALSE(dir.Exists("pcp_station_location.xyz"));
}

// A value the table should not hold: each is warned once, naming file, line and column, and
// written as it is; --strict stops on it.
TEST(StationFiles, UnlikelyValuesWarnAndStrictStops) {
  struct Case {
    const KindCase* kind;
    const char* cell;  // day row 2, column 2 (subbasin 102)
    const char* warning;
  };
  const Case cases[] = {
      {&kTemperature, "-9999", "Warning: data\\Tobs.txt line 3, column 2 \"102\": -9999, the table's mark for a "
                               "missing day, is written to the year files as a value and would be read as -9999 "
                               "degrees C (1 cell of station columns in all)"},
      {&kTemperature, "75.5", "Warning: data\\Tobs.txt line 3, column 2 \"102\": the value 75.5 is outside -90 to 60 "
                              "degrees C, unlikely for the table"},
      {&kTemperature, "-91", "Warning: data\\Tobs.txt line 3, column 2 \"102\": the value -91 is outside -90 to 60 "
                             "degrees C, unlikely for the table"},
      {&kTemperature, "nan", "Warning: data\\Tobs.txt line 3, column 2 \"102\": the value nan is not a finite number"},
      {&kDischarge, "-2.5", "Warning: data\\Qobs.txt line 3, column 2 \"102\": the value -2.5 is a negative "
                            "discharge other than -9999, unlikely for the table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind->exe) + " " + c.cell);
    ts::TempFolder dir;
    PrepareExample(dir);
    dir.Write(c.kind->table, std::string("DATE\t101\t102\n2001-01-01\t1.5\t2\n2001-01-02\t3\t") + c.cell +
                                 "\n2001-01-03\t4\t5\n");
    const ts::RunResult r = ts::RunProgram(c.kind->exe, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto warnings = ts::LinesStartingWith(ts::SplitLines(r.out), "Warning: ");
    ASSERT_EQ(warnings.size(), 1u) << r.out;
    EXPECT_TRUE(warnings[0].starts_with(c.warning)) << warnings[0];
    const std::string file = std::string(c.kind->folder) + "/2001" + c.kind->file_end;
    const std::string written = dir.Read(file);
    // The header (34 lines for temperature, 39 for discharge) and the three day rows.
    EXPECT_EQ(ts::SplitLines(written).size(), (c.kind->kind == Kind::Temperature ? 34u : 39u) + 3u) << written;

    fs::remove(dir.path() / file);
    const ts::RunResult strict = ts::RunProgram(c.kind->exe, dir.path(), "", {"--strict"});
    EXPECT_EQ(strict.exit_code, 1) << strict.out;
    EXPECT_NE(strict.out.find(c.warning + std::string("Warning: ").size()), std::string::npos) << strict.out;
    EXPECT_FALSE(dir.Exists(file));
  }
}

// The public demo basin: its table has no coordinates, the GIS layer gives them
// (make_MOLA_bsn --positions); Tobs.txt and Qobs.txt run from 1961 to 2021.
TEST(StationFiles, TheDemoBasinsTablesConvertAndReadBack) {
  const fs::path demo(DEMO_BASIN_DIR);
  std::error_code ec;
  if (!fs::exists(demo / "Tobs.txt", ec)) GTEST_SKIP() << "no demo basin at " << demo;
  if (!gis::GisLayersBuiltIn()) GTEST_SKIP() << "built without GDAL";
  ts::TempFolder dir;
  dir.CopyFixture("demo_basin_setup");
  for (const char* folder : {"data", "debug", "raing", "tempr", "strfw"}) dir.MakeDir(folder);
  for (const char* table : {"GeoData.txt", "Tobs.txt", "Qobs.txt"})
    fs::copy_file(demo / table, dir.path() / "data" / table);
  const ts::RunResult bsn = ts::RunProgram(
      MAKE_MOLA_BSN_EXE, dir.path(), "",
      {"--columns", "by-name", "--outlet", "3587", "--wetland", "1", "--positions",
       mola::PathText(demo / "Nytorp_centroids.gpkg"), "--subid-field", "SUBID2016", "--elevation-field", "MEDHOJD"});
  ASSERT_EQ(bsn.exit_code, 0) << bsn.out;

  const ts::RunResult t = ts::RunProgram(MOLA_QX_T_EXE, dir.path(), "", {"--no-trace"});
  ASSERT_EQ(t.exit_code, 0) << t.out;
  ExpectReadBack(dir, kTemperature, 1961, 2021, 25);
  const ts::RunResult q = ts::RunProgram(MOLA_QX_Q_EXE, dir.path(), "", {"--no-trace"});
  ASSERT_EQ(q.exit_code, 0) << q.out;
  EXPECT_NE(q.out.find(" Station 3587 (column 1): 8196 days without an observation (-9999), written as -1.0\n"),
            std::string::npos)
      << q.out;
  ExpectReadBack(dir, kDischarge, 1961, 2021, 1);
}

}  // namespace
