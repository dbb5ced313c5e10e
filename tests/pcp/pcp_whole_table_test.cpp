// MOLA_QX_P keeps only the Pobs columns that are gauges and passes over the others. The
// reference here converts the whole table the straightforward way (every cell read into a
// float, every column compared with every subbasin) and writes what the files must hold;
// the program's files must be the same, byte for byte, on generated tables whose names repeat
// in the header and in the subbasin list.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/EF_ParseUtilities.h"
#include "pcp_stages.h"
#include "test_support.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace {

struct Outputs {
  std::string station;
  std::string trace;
  std::map<std::string, std::string> years;  // raing/YYYY0101_rag.tb0
};

// The whole table in memory, matched pair by pair. The header holds blank- or tab-separated
// names; every line after it is one day row.
Outputs WholeTable(const std::string& pobs, const std::string& subbasins) {
  mola::FreeReader in;
  in.AttachText(pobs, "data\\Pobs.txt");
  std::string_view header;
  EXPECT_TRUE(in.ReadLine(header));
  const int32_t ng = mola::CountWordsOfWholeLine(header) - 1;
  int32_t nlines = 0;
  for (std::string_view line; in.ReadLine(line);) ++nlines;

  in.Rewind();
  in.BeginRecord();
  std::string keyword;
  EXPECT_EQ(in.Next(keyword), mola::ReadStatus::Ok);
  std::vector<mola::FixedText<12>> gName(static_cast<std::size_t>(ng));
  for (auto& name : gName) EXPECT_EQ(in.Next(name.span()), mola::ReadStatus::Ok);
  in.RefuseNullValues(true);
  std::vector<mola::FixedText<12>> date(static_cast<std::size_t>(nlines));
  std::vector<std::vector<float>> pcp(static_cast<std::size_t>(nlines), std::vector<float>(static_cast<std::size_t>(ng)));
  for (int32_t j = 0; j < nlines; ++j) {
    in.BeginRecord();
    EXPECT_EQ(in.Next(date[static_cast<std::size_t>(j)].span()), mola::ReadStatus::Ok);
    for (float& v : pcp[static_cast<std::size_t>(j)]) EXPECT_EQ(in.Next(v), mola::ReadStatus::Ok) << in.error();
  }

  mola::FreeReader sb;
  sb.AttachText(subbasins, "basin\\localGeodata.txt");
  std::vector<mola::FixedText<12>> sbName;
  std::vector<float> lon, lat;
  for (std::string_view line; sb.PeekLine(line);) {
    mola::FixedText<12> name;
    float x = 0, y = 0;
    EXPECT_EQ(sb.TryRead(name.span()), mola::ReadStatus::Ok);
    EXPECT_EQ(sb.Skip(), mola::ReadStatus::Ok);
    EXPECT_EQ(sb.Skip(), mola::ReadStatus::Ok);
    EXPECT_EQ(sb.Next(x), mola::ReadStatus::Ok);
    EXPECT_EQ(sb.Next(y), mola::ReadStatus::Ok);
    sbName.push_back(name);
    lon.push_back(x);
    lat.push_back(y);
  }

  Outputs out;
  std::vector<int32_t> gMatch;  // Pobs column (1-based) of each gauge
  std::vector<float> longP(static_cast<std::size_t>(ng)), latiP(static_cast<std::size_t>(ng));
  std::vector<mola::FixedText<12>> gauge_name(static_cast<std::size_t>(ng));
  for (int32_t i = 1; i <= ng; ++i) {
    const mola::FixedText<12>& name = gName[static_cast<std::size_t>(i - 1)];
    for (int32_t k = 1; k <= static_cast<int32_t>(sbName.size()); ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      out.trace += mola::FreeLine(k, sbName[kk].view(), i, "a", name.view()) + "\n";
      if (name.view() != sbName[kk].view()) continue;
      gMatch.push_back(i);
      out.station += mola::FreeLine(lon[kk], lat[kk], static_cast<int32_t>(gMatch.size()), sbName[kk].view(), i) + "\n";
      longP[static_cast<std::size_t>(i - 1)] = lon[kk];
      latiP[static_cast<std::size_t>(i - 1)] = lat[kk];
      gauge_name[static_cast<std::size_t>(i - 1)] = sbName[kk];
    }
  }

  auto year_of = [](const mola::FixedText<12>& d) { return std::stoi(std::string(d.view().substr(0, 4))); };
  const int32_t first = year_of(date.front()), last = year_of(date.back());
  for (int32_t year = first; year <= last; ++year) {
    std::string text = ts::kRagHeadBeforeStart;
    text += ":StartDate          " + std::to_string(year) + "-01-01\n";
    text += ts::kRagHeadAfterStart;
    text += " :ColumnMetaData    \n    :ColumnUnits       ";
    for (std::size_t l = 0; l < gMatch.size(); ++l) text += "    m3/s    ";
    text += "\n    :ColumnType        ";
    for (std::size_t l = 0; l < gMatch.size(); ++l) text += "    float   ";
    text += "\n    :ColumnName        ";
    for (int32_t i : gMatch) text += gauge_name[static_cast<std::size_t>(i - 1)].view();
    text += "\n    :ColumnLocationX";
    for (int32_t i : gMatch) mola::EditF(text, longP[static_cast<std::size_t>(i - 1)], 12, 5);
    text += "\n    :ColumnLocationY";
    for (int32_t i : gMatch) mola::EditF(text, latiP[static_cast<std::size_t>(i - 1)], 12, 5);
    text += "\n :EndColumnMetaData \n :endHeader         \n";
    for (int32_t j = 0; j < nlines; ++j) {
      if (year_of(date[static_cast<std::size_t>(j)]) != year) continue;
      text += std::string(20, ' ');
      for (int32_t i : gMatch)
        mola::EditF(text, pcp[static_cast<std::size_t>(j)][static_cast<std::size_t>(i - 1)], 12, 5);
      text += "\n";
    }
    out.years["raing/" + std::to_string(year) + "0101_rag.tb0"] = text;
  }
  return out;
}

// A table of `ng` columns over `rows` days from 1995-11-01, with names drawn from a small set
// (so that they repeat, and some differ only after the 12th character), values in every
// form the reader takes, blanks, tabs and commas between them, now and then values beyond
// the last column and CR LF line ends; and a subbasin list of `nsb` names from the same set.
struct Table {
  std::string pobs, subbasins;
};
Table Generate(uint32_t seed, int ng, int rows, int nsb) {
  static const std::vector<std::string> names = {"11", "12", "13", "0011", "z", "ABCDEFGHIJKLmn", "ABCDEFGHIJKLxy",
                                                  "14", "15", "16", "17", "18"};
  static const std::vector<std::string> plain = {"0", "0.000", "1.5", "12.345", "-9999", "+2.", "-.5", ".25",
                                                 "5.", "00012.5", "123.4567", "99.99", "1000000", "-100000"};
  static const std::vector<std::string> other = {"1e3", "1.5D2", "-1.E-2", "2.5E+01", "nan", "-Inf",
                                                 "1" + std::string(31, '0'), "0." + std::string(35, '0') + "1"};
  static const std::vector<std::string> separators = {"\t", "\t", "\t", " ", "   ", ",", " , ", "\t,"};
  std::mt19937 rng(seed);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  const std::string eol = seed % 2 == 0 ? "\n" : "\r\n";
  Table t;
  t.pobs = "DATE";
  for (int i = 0; i < ng; ++i) t.pobs += (i % 3 == 0 ? " " : "\t") + pick(names);
  t.pobs += eol;
  for (int32_t jd = mola::JDate(1995, 11, 1), j = 0; j < rows; ++j, ++jd) {
    t.pobs += ts::DateText(jd);
    const int cells = ng + (j % 7 == 0 ? 2 : 0);
    for (int i = 0; i < cells; ++i) {
      t.pobs += pick(separators);
      t.pobs += std::uniform_int_distribution<int>(0, 19)(rng) == 0 ? pick(other) : pick(plain);
    }
    t.pobs += eol;
  }
  for (int k = 0; k < nsb; ++k) {
    t.subbasins += pick(names) + " 0 0 " + std::to_string(-100 + k) + ".25 " + std::to_string(40 + k) + ".5\n";
  }
  return t;
}

TEST(PcpWholeTable, TheKeptColumnsGiveTheFilesOfTheWholeTable) {
  const struct {
    uint32_t seed;
    int ng, rows, nsb;
  } shapes[] = {
      {1, 60, 500, 12},  // names repeat on both sides
      {2, 80, 430, 5},
      {3, 7, 40, 30},    // more subbasins than columns
      {4, 200, 60, 3},
      {5, 30, 30, 1},
  };
  int32_t passed_over = 0, repeated = 0;  // columns that are no gauge; gauges of a column with two
  for (const auto& shape : shapes) {
    SCOPED_TRACE("seed " + std::to_string(shape.seed));
    const Table table = Generate(shape.seed, shape.ng, shape.rows, shape.nsb);
    const Outputs want = WholeTable(table.pobs, table.subbasins);
    ts::TempFolder dir;
    dir.MakeDir("raing");
    dir.Write("data/Pobs.txt", table.pobs);
    dir.Write("basin/localGeoData.txt", table.subbasins);
    ts::ConsoleCapture console;
    pcp::PcpRun run;
    pcp::Convert(run);
    passed_over += run.ng - run.nkept;
    repeated += run.ngauges - run.nkept;
    EXPECT_EQ(ts::WithLf(dir.Read("pcp_station_location.xyz")), want.station);
    EXPECT_EQ(ts::WithLf(dir.Read("fort.555")), want.trace);
    ASSERT_FALSE(want.years.empty());
    for (const auto& [file, text] : want.years) EXPECT_EQ(ts::WithLf(dir.Read(file)), text) << file;
  }
  EXPECT_GT(passed_over, 0);
  EXPECT_GT(repeated, 0);
}

}  // namespace
