// The subbasin list module: a line reads back as it was written, a value too wide for its field
// is found before it is written, and the readers of single fields and of values agree with
// the writer on where each field stands.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/error.h"
#include "formats/subbasin_list.h"

namespace {

using mola::SubbasinField;

// One subbasin's values, in the order of the line.
struct Subbasin {
  int32_t subid = 1042, maindown = 1043;
  float area = 2.5e6f, lon = -99.12345f, lat = 49.5f;
  int32_t lake = 0, il = 1, ol = 2;
  float elv = 512.25f, slope = 1.5f, depth = 0.0f, rivlen = 1800.0f;
  std::vector<float> classes{0.25f, 0.75f};

  mola::SubbasinCells Cells() {
    return {mola::Ref(subid), mola::Ref(maindown), mola::Ref(area),  mola::Ref(lon),
            mola::Ref(lat),   mola::Ref(lake),     mola::Ref(il),    mola::Ref(ol),
            mola::Ref(elv),   mola::Ref(slope),    mola::Ref(depth), mola::Ref(rivlen)};
  }
};

TEST(SubbasinListFormat, ALineReadsBackAsWrittenByEveryReader) {
  Subbasin s;
  std::string line;
  ASSERT_FALSE(mola::FormatSubbasinLine(line, s.Cells(), s.classes));

  Subbasin back;
  back.subid = back.maindown = back.il = back.ol = -1;
  back.classes = {9, 9};
  mola::ReadSubbasinLine(line, back.Cells(), back.classes, "list", 1);
  EXPECT_EQ(back.subid, 1042);
  EXPECT_EQ(back.maindown, 1043);
  EXPECT_EQ(back.area, 2.5e6f);
  EXPECT_EQ(back.lon, -99.12345f);
  EXPECT_EQ(back.ol, 2);
  EXPECT_EQ(back.rivlen, 1800.0f);
  EXPECT_EQ(back.classes, s.classes);

  // The single fields draw_shed takes, and the values MOLA_QX_P takes.
  EXPECT_EQ(mola::SubbasinFieldText(line, SubbasinField::Subid), "1042");
  EXPECT_EQ(mola::SubbasinFieldText(line, SubbasinField::Area), "2500000.");
  EXPECT_EQ(mola::SubbasinFieldText(line.substr(0, 31), SubbasinField::Area), "");
  mola::FreeReader in;
  in.AttachText(line + "\n", "list");
  std::array<char, 12> name{};
  float lon = 0, lat = 0;
  ASSERT_TRUE(mola::ReadSubbasinItems(in, name, lon, lat));
  EXPECT_EQ(std::string(name.data(), 4), "1042");
  EXPECT_EQ(lon, -99.12345f);
  EXPECT_EQ(lat, 49.5f);
}

// A value that fills its field would join the field before it: the first such field is named,
// with its text, whether a column or a class fraction.
TEST(SubbasinListFormat, AValueTooWideForItsFieldIsFound) {
  struct Case {
    const char* name;
    void (*change)(Subbasin&);
    std::size_t field;
    const char* edited;
  } cases[] = {
      {"a subid of ten digits", [](Subbasin& s) { s.subid = 1234567890; }, 0, "1234567890"},
      {"a latitude of seven whole digits", [](Subbasin& s) { s.lat = 1234567.0f; }, 4, "************"},
      {"a class fraction of three whole digits", [](Subbasin& s) { s.classes[1] = 123.0f; },
       mola::kSubbasinListColumns.size() + 1, "123.00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Subbasin s;
    c.change(s);
    std::string line;
    const auto too_wide = mola::FormatSubbasinLine(line, s.Cells(), s.classes);
    ASSERT_TRUE(too_wide);
    EXPECT_EQ(too_wide->field, c.field);
    EXPECT_EQ(too_wide->edited.substr(0, std::string(c.edited).size()), c.edited);
  }
}

TEST(SubbasinListFormat, AFieldThatDoesNotConvertStopsNamingTheLine) {
  Subbasin s;
  std::string line;
  ASSERT_FALSE(mola::FormatSubbasinLine(line, s.Cells(), s.classes));
  line[15] = 'x';
  try {
    mola::ReadSubbasinLine(line, s.Cells(), s.classes, "basin\\localGeoData.txt", 7);
    FAIL() << "read";
  } catch (const mola::Error& e) {
    EXPECT_EQ(e.kind, mola::Fault::Read);
    EXPECT_EQ(e.file, "basin\\localGeoData.txt");
    EXPECT_EQ(e.line, 7);
  }
}

}  // namespace
