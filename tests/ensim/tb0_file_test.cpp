// The tb0 station file module: every keyword it spells is read as it says by the library's tb0
// operations (a misspelt keyword would be passed over by the grid model's reader), and its
// rows reader gives back what its writer wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "EF_HeaderLines.h"
#include "EF_Records.h"
#include "EF_TB0.h"
#include "ensim_host.h"
#include "formats/tb0_file.h"
#include "text/freeform.h"

namespace {

// A keyword line with one value per column, as the writer spells the keyword.
int32_t Offer(const mola::Tb0Keyword& k, bool column_operation) {
  ts::KeywordLine line = ts::SplitKeywordLine(std::string(k.text) + "  1  2");
  mola::KeptLines said;
  if (column_operation) {
    mola::FlowColumnMetaData columns;
    mola::InitFlowColumnMetaData(columns);
    return mola::ParseFlowColumnMetaData(columns, line.line(), said);
  }
  mola::FlowParam header;
  mola::InitFlowParam(header);
  if (k.text == mola::tb0::kFileType.text) {
    ts::KeywordLine type = ts::SplitKeywordLine(std::string(k.text) + " tb0  ASCII  EnSim 1.0");
    return mola::ParseFlowParam(header, type.line(), said);
  }
  return mola::ParseFlowParam(header, line.line(), said);
}

TEST(Tb0File, EveryKeywordTheWriterSpellsIsReadAsItSays) {
  for (const mola::Tb0Keyword& k : mola::tb0::kAll) {
    SCOPED_TRACE(std::string(k.text));
    switch (k.reading) {
      case mola::Tb0Reading::Header:
        EXPECT_EQ(Offer(k, false), 1);
        EXPECT_EQ(Offer(k, true), 0);
        break;
      case mola::Tb0Reading::Column:
        EXPECT_EQ(Offer(k, true), 1);
        EXPECT_EQ(Offer(k, false), 0);
        break;
      case mola::Tb0Reading::PassedOver:
        EXPECT_EQ(Offer(k, false), 0);
        EXPECT_EQ(Offer(k, true), 0);
        break;
      case mola::Tb0Reading::EndsHeader: {
        mola::FreeReader in;
        in.AttachText(std::string(k.text) + "\n1.0\n", "tb0");
        EXPECT_EQ(mola::ReadHeaderLines(in, [](const mola::HeaderLine&) { FAIL() << "read as a keyword"; }),
                  mola::HeaderEnd::EndHeader);
        break;
      }
    }
  }
}

// The keywords of the lines the writer writes (a streamflow file with elevations, the most it
// writes) are those of kAll, each once: the table the test above checks is the writer's whole
// vocabulary.
TEST(Tb0File, TheWriterSpellsOnlyTheKeywordsOfItsTable) {
  mola::Tb0Header header{"MOLA_QX_Q", "2001-02-03  04:05", "data\\Qobs.txt", "Qobs", 6};
  std::string text;
  mola::AppendTb0Header(text, header, 1996);
  mola::Tb0Columns columns;
  columns.units = "m3/s";
  columns.names = {"101         ", "102         "};
  columns.x = {1.0f, 2.0f};
  columns.y = {3.0f, 4.0f};
  columns.elevation = {5.0f, 6.0f};
  columns.no_rating_curve = true;
  text += mola::Tb0ColumnMetaData(columns);
  std::vector<std::string> written;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    at = end + 1;
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty() || line[0] != ':') continue;
    written.push_back(line.substr(0, line.find(' ')));
  }
  std::vector<std::string> table;
  for (const mola::Tb0Keyword& k : mola::tb0::kAll) table.emplace_back(k.text);
  std::sort(written.begin(), written.end());
  std::sort(table.begin(), table.end());
  EXPECT_EQ(written, table) << text;
}

TEST(Tb0File, RowsReadBackAsWritten) {
  const std::vector<float> values = {2.5f, -9999.0f, 0.0f, 999999.5f, -1.25f, -9999.5f};
  const std::vector<int32_t> columns = {0, 1, 2};
  std::string text = ":FileType tb0\n    :ColumnName 101 102 103\n :endHeader\n";
  mola::AppendTb0Row(text, values.data(), columns);
  text += '\n';
  mola::AppendTb0Row(text, values.data() + 3, columns, -1.25f, -1.0f);
  text += "\n# a comment\n\n";
  mola::FreeReader in;
  in.AttachText(text, "t.tb0");
  const mola::Tb0Contents got = mola::ReadTb0(in);
  ASSERT_EQ(got.keywords.size(), 2u);
  EXPECT_EQ(got.keywords[0].first, ":FileType");
  EXPECT_EQ(got.keywords[0].second, "tb0");
  EXPECT_EQ(got.keywords[1].second, "101 102 103");
  EXPECT_EQ(got.columns, 3);
  ASSERT_EQ(got.rows, 2);
  EXPECT_EQ(got.values[0], 2.5f);
  EXPECT_EQ(got.values[1], -9999.0f);
  EXPECT_EQ(got.values[2], 0.0f);
  EXPECT_EQ(got.values[3], 999999.5f) << "the widest value of a cell";
  EXPECT_EQ(got.values[4], -1.0f) << "the value given as missing is written as its replacement";
  EXPECT_EQ(got.values[5], -9999.5f);
}

TEST(Tb0File, ReadingStopsOnRowsItCannotTake) {
  const char* cases[] = {
      ":FileType tb0\n 1.0 2.0\n",                   // no :EndHeader
      ":ColumnName a b\n:EndHeader\n 1.0 2.0\n 3.0\n",  // a short row
      ":ColumnName a b\n:EndHeader\n 1.0 x\n",          // not a number
  };
  for (const char* text : cases) {
    mola::FreeReader in;
    in.AttachText(text, "t.tb0");
    EXPECT_THROW(mola::ReadTb0(in), mola::Error) << text;
  }
}

}  // namespace
