// Event file reader: every keyword reaches its own field, the shared entries, file-name
// roots, and the stop on an unknown keyword.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EF_Module.h"
#include "ensim_host.h"
#include "run.h"
#include "test_support.h"

namespace {

// The programs' sink: what a parse operation says goes to the console.
mola::ConsoleSink sink;

// Splits the raw line the way a host does, with the keyword lowered, and hands the prepared line
// to ParseEventParam. The parse's answer comes back unchanged: the tests read 1 as a stored value
// and -1 as a missing one.
int32_t Offer(mola::EventParam& e, std::string_view raw) {
  ts::KeywordLine k = ts::SplitKeywordLine(raw);
  return mola::ParseEventParam(e, k.line(), sink);
}

// The keyword as given, `keyLen` of its characters significant (all of them by default).
int32_t OfferAsWritten(mola::EventParam& e, std::string_view keyword, int32_t keyLen, std::string_view line) {
  // The rest is copied into a writable string because the line passes it as a std::span<char>,
  // which the parse may change. The keyword goes in exactly as given, capitals included, so this
  // overload reaches the parse without the lowering Offer applies.
  std::string rest(line);
  return mola::ParseEventParam(e, {keyword, keyLen, std::span<char>(rest)}, sink);
}
// Every character of the keyword counts, e.g. ":climateNormalsDiff" is offered with a length of
// 19.
int32_t OfferAsWritten(mola::EventParam& e, std::string_view keyword, std::string_view line) {
  return OfferAsWritten(e, keyword, static_cast<int32_t>(keyword.size()), line);
}

// Copies each entry of the file-name table into a std::string, in entry order, so a whole table
// can be compared at once and a failure prints every entry.
std::vector<std::string> FileNames(const mola::EventParam& e) {
  std::vector<std::string> v;
  for (const auto& f : e.fileNames.vec()) v.push_back(f.str());
  return v;
}

// Each row pairs a keyword with a pointer to its float member, so one loop can offer every keyword
// and then check every field.
TEST(EventNumbers, EachKeywordFillsItsField) {
  struct Real {
    const char* key;
    float mola::EventParam::*field;
  } reals[] = {
      {":intsoilmoisture", &mola::EventParam::intsoilmoisture},
      {":rainconvfactor", &mola::EventParam::rainconvfactor},
      {":eventprecipscalefactor", &mola::EventParam::eventprecipscalefactor},
      {":precipscalefactor", &mola::EventParam::precipscalefactor},
      {":eventsnowscalefactor", &mola::EventParam::eventsnowscalefactor},
      {":snowscalefactor", &mola::EventParam::snowscalefactor},
      {":eventtempscalefactor", &mola::EventParam::eventtempscalefactor},
      {":tempscalefactor", &mola::EventParam::tempscalefactor},
      {":disaggregate", &mola::EventParam::disaggregate},
      {":hoursraindata", &mola::EventParam::hoursraindata},
      {":hoursflowdata", &mola::EventParam::hoursflowdata},
  };
  // A fresh record per keyword isolates its write. The first value, 1.25, must land in its own
  // field, the second word 2.5 must be ignored, and all other fields must stay 0. This also shows
  // that a longer keyword such as ":eventprecipscalefactor" does not also fill
  // ":precipscalefactor".
  for (const auto& r : reals) {
    mola::EventParam e;
    EXPECT_EQ(Offer(e, std::string(r.key) + " 1.25 2.5"), 1) << r.key;
    EXPECT_EQ(e.*r.field, 1.25f) << r.key;
    for (const auto& other : reals)
      if (other.field != r.field) {
        EXPECT_EQ(e.*other.field, 0.0f) << r.key << " changed " << other.key;
      }
  }
  // The same check for the integer keywords, each through a pointer to its int32_t member.
  struct Int {
    const char* key;
    int32_t mola::EventParam::*field;
  } ints[] = {
      {":year", &mola::EventParam::year},
      {":month", &mola::EventParam::month},
      {":day", &mola::EventParam::day},
      {":hour", &mola::EventParam::hour},
      {":deltat_report", &mola::EventParam::deltat_report},
      {":spinupevents", &mola::EventParam::spinupevents},
      {":noeventstofollow", &mola::EventParam::noeventstofollow},
  };
  for (const auto& i : ints) {
    mola::EventParam e;
    // Zeroed by hand so the check that untouched fields read 0 holds for this member whatever
    // value a new record gives it.
    e.deltat_report = 0;
    // The trailing word "more" shows that only the first word after the keyword is read.
    EXPECT_EQ(Offer(e, std::string(i.key) + " 2004 more"), 1) << i.key;
    EXPECT_EQ(e.*i.field, 2004) << i.key;
    for (const auto& other : ints)
      if (other.field != i.field) {
        EXPECT_EQ(e.*other.field, 0) << i.key << " changed " << other.key;
      }
  }
}

// Each value fails to convert in a different way: a fraction for an integer, a word, and a real
// with trailing letters. ExpectStop catches the stop request the parse raises, whose text is "read
// error" for all three.
TEST(EventNumbers, ValueThatIsNoWholeNumberStopsTheRun) {
  for (const char* line : {":year 2004.5", ":year two", ":precipscalefactor 1.5x"}) {
    mola::EventParam e;
    mola::StopRequest stop = ts::ExpectStop([&] { Offer(e, line); });
    EXPECT_EQ(stop.text, "read error") << line;
  }
}

// Only the first character of the value is stored and its case is kept, so "Yes" becomes "Y".
// Every other flag, and the kenueflg that is not in the table, must stay empty.
TEST(EventFlags, FirstCharacterOfTheValueCaseKept) {
  struct Flag {
    const char* key;
    mola::FixedText<1> mola::EventParam::*field;
  } flags[] = {
      {":snwflg", &mola::EventParam::snwflg},         {":sedflg", &mola::EventParam::sedflg},
      {":vapflg", &mola::EventParam::vapflg},         {":smrflg", &mola::EventParam::smrflg},
      {":resinflg", &mola::EventParam::resinflg},     {":tbcflg", &mola::EventParam::tbcflg},
      {":resumflg", &mola::EventParam::resumflg},     {":contflg", &mola::EventParam::contflg},
      {":routeflg", &mola::EventParam::routeflg},     {":crseflg", &mola::EventParam::crseflg},
      {":ensimflg", &mola::EventParam::ensimflg},     {":picflg", &mola::EventParam::picflg},
      {":wetflg", &mola::EventParam::wetflg},         {":modelflg", &mola::EventParam::modelflg},
      {":shdflg", &mola::EventParam::shdflg},         {":trcflg", &mola::EventParam::trcflg},
      {":frcflg", &mola::EventParam::frcflg},         {":initflg", &mola::EventParam::initflg},
      {":grdflg", &mola::EventParam::grdflg},         {":ntrlflg", &mola::EventParam::ntrlflg},
      {":nudgeflg", &mola::EventParam::nudgeflg},     {":flowresetflg", &mola::EventParam::flowresetflg},
      {":resetflg", &mola::EventParam::resetflg},     {":hdrflg", &mola::EventParam::hdrflg},
      {":divertflg", &mola::EventParam::divertflg},   {":pafflg", &mola::EventParam::pafflg},
      {":fliflg", &mola::EventParam::fliflg},         {":lakeflg", &mola::EventParam::lakeflg},
      {":iceflg", &mola::EventParam::iceflg},         {":icerivflg", &mola::EventParam::icerivflg},
      {":icelakeflg", &mola::EventParam::icelakeflg}, {":tb0flg", &mola::EventParam::tb0flg},
      {":xmlflg", &mola::EventParam::xmlflg},         {":nbsflg", &mola::EventParam::nbsflg},
      {":fewsflg", &mola::EventParam::fewsflg},       {":netcdfoutflg", &mola::EventParam::netcdfoutflg},
      {":writestr", &mola::EventParam::writestr},
  };
  for (const auto& f : flags) {
    mola::EventParam e;
    EXPECT_EQ(Offer(e, std::string(f.key) + " Yes"), 1) << f.key;
    EXPECT_EQ(e.*f.field, "Y") << f.key;
    for (const auto& other : flags)
      if (other.field != f.field) {
        EXPECT_EQ(e.*other.field, "") << f.key << " changed " << other.key;
      }
    // kenueflg is checked apart from the table because setting ensimflg must not copy back into
    // it, while the reverse copy is expected further down.
    EXPECT_EQ(e.kenueflg, "") << f.key;
  }
  // Any first character is taken, including those that end or skip a free-form value.
  const struct {
    const char* value;
    const char* stored;
  } values[] = {
      {"y", "y"}, {"'no'", "n"}, {"1", "1"}, {",y", ","}, {"/", "/"}, {"y/n", "y"}, {"*", "*"}, {"''", ""},
  };
  for (const auto& v : values) {
    mola::EventParam e;
    // Both fields start as "Q" so the empty case "''" shows the field is overwritten with nothing
    // rather than left alone.
    e.snwflg = "Q";
    e.kenueflg = "Q";
    EXPECT_EQ(Offer(e, std::string(":snwflg ") + v.value), 1) << v.value;
    EXPECT_EQ(e.snwflg, v.stored) << v.value;
    EXPECT_EQ(Offer(e, std::string(":kenueflg ") + v.value), 1) << v.value;
    EXPECT_EQ(e.kenueflg, v.stored) << v.value;
    // ensimflg gets the same character because a :kenueflg line also sets it.
    EXPECT_EQ(e.ensimflg, v.stored) << v.value;
  }
}

// The link runs one way: :kenueflg writes both flags, :ensimflg writes only its own, so kenueflg
// keeps "n" after the second line.
TEST(EventFlags, KenueFlagAlsoSetsTheEnsimFlag) {
  mola::EventParam e;
  EXPECT_EQ(Offer(e, ":kenueflg n"), 1);
  EXPECT_EQ(e.kenueflg, "n");
  EXPECT_EQ(e.ensimflg, "n");
  EXPECT_EQ(Offer(e, ":ensimflg y"), 1);
  EXPECT_EQ(e.ensimflg, "y");
  EXPECT_EQ(e.kenueflg, "n");
}

// Entries are numbered from 1, and two keywords, :clutterfile and :griddedmodelfile, share entry
// 12.
TEST(EventFileNames, EachKeywordFillsItsEntry) {
  struct File {
    const char* key;
    int32_t entry;
  } files[] = {
      {":basinfilename", 1},         {":parfilename", 2},          {":pointdatalocations", 3},
      {":pointprecip", 5},           {":streamflowdatafile", 6},   {":reservoirreleasefile", 7},
      {":reservoirinflowfile", 8},   {":radarfile", 9},            {":griddedrainfile", 10},
      {":rawradarfile", 11},         {":clutterfile", 12},         {":griddedmodelfile", 12},
      {":snowcoverdepletioncurve", 13}, {":pointtemps", 14},       {":griddedtemperaturefile", 15},
      {":griddednetradiation", 19},  {":pointnetradiation", 20},   {":griddedhumidity", 21},
      {":griddedlongwave", 23},      {":griddedshortwave", 24},    {":griddedatmpressure", 25},
      {":pointhumidity", 26},        {":pointlongwave", 28},       {":pointshortwave", 29},
      {":pointatmpressure", 30},     {":griddedrunoff", 31},       {":griddedrecharge", 32},
      {":griddedleakage", 33},       {":griddedsnowfile", 34},     {":snowcoursefile", 35},
      {":griddedinitsnowweq", 36},   {":griddedinitsoilmoisture", 37}, {":griddedinitlzs", 38},
      {":pointsoilmoisture", 39},    {":waterqualitydatafile", 40}, {":channelparfile", 41},
      {":pointsnow", 44},            {":pointdrain", 45},          {":pointdsnow", 46},
      {":griddedsnow", 47},          {":griddeddrain", 48},        {":griddeddsnow", 49},
      {":initlakelevel", 50},        {":griddedevaporation", 51},  {":diversionflowfile", 52},
      {":observedlakelevel", 53},    {":observedswe", 54},         {":flowinit", 55},
      {":pointwindspd", 56},         {":pointwinddir", 57},        {":griddedwindspd", 58},
      {":griddedwinddir", 59},       {":climatenormalsdiff", 60},  {":griddeddailydifference", 62},
      {":pointhourlyprecip", 63},    {":pointdailyprecip", 64},    {":griddedhourlyprecip", 65},
      {":griddeddailyprecip", 68},
  };
  // Every keyword is also offered to this one record, so afterwards the entries none of them fill
  // can be checked.
  mola::EventParam all;
  for (const auto& f : files) {
    mola::EventParam e;
    // The name is built from the entry number, e.g. entry 5 gives data\f5.txt. A backslash is used
    // because a slash would end the value, and the trailing "more" must be ignored.
    const std::string name = "data\\f" + std::to_string(f.entry) + ".txt";
    EXPECT_EQ(Offer(e, std::string(f.key) + " " + name + " more"), 1) << f.key;
    // All kEventFileNames entries start empty, and only entry f.entry, at index f.entry - 1, may
    // change.
    std::vector<std::string> expected(mola::kEventFileNames);
    expected[f.entry - 1] = name;
    EXPECT_EQ(FileNames(e), expected) << f.key;
    Offer(all, std::string(f.key) + " " + name);
  }
  // Entries that no keyword fills.
  for (int32_t entry : {4, 16, 17, 18, 22, 27, 42, 43, 61, 66, 67}) EXPECT_EQ(all.fileNames(entry), "") << entry;
}

// A backslash stays part of the name but a slash ends it, so raing/2004_rag.tb0 stores only
// "raing". A 70-character name keeps its first 60.
TEST(EventFileNames, ValueEndsAtASlashAndIsCutToSixtyCharacters) {
  mola::EventParam e;
  EXPECT_EQ(Offer(e, ":pointprecip raing\\2004_rag.tb0"), 1);
  EXPECT_EQ(e.fileNames(5), "raing\\2004_rag.tb0");
  EXPECT_EQ(Offer(e, ":pointprecip raing/2004_rag.tb0"), 1);
  EXPECT_EQ(e.fileNames(5), "raing");
  const std::string longName(70, 'n');
  EXPECT_EQ(Offer(e, ":pointtemps " + longName), 1);
  EXPECT_EQ(e.fileNames(14).view(), longName.substr(0, 60));
}

TEST(EventFileNames, BasinAndParameterFilesKeepOnlyTheLastName) {
  mola::EventParam e;
  EXPECT_EQ(Offer(e, ":basinfilename basin/bsnm_shd.r2c"), 1);
  EXPECT_EQ(e.fileNames(1), "bsnm_shd.r2c");
  EXPECT_EQ(Offer(e, ":parfilename a/b/bsnm_ch_par.ini"), 1);
  EXPECT_EQ(e.fileNames(2), "bsnm_ch_par.ini");
  EXPECT_EQ(Offer(e, ":parfilename basin\\bsnm.par"), 1);
  EXPECT_EQ(e.fileNames(2), "basin\\bsnm.par");
  // A word that is only separators has no root.
  EXPECT_EQ(Offer(e, ":basinfilename //"), -1);
  // The refused line leaves the earlier basin name in place.
  EXPECT_EQ(e.fileNames(1), "bsnm_shd.r2c");
}

// Two keywords on one entry overwrite each other, so whichever line came last decides entry 12.
TEST(EventFileNames, PairsThatShareAnEntryKeepTheLaterLine) {
  mola::EventParam e;
  Offer(e, ":clutterfile radar\\clutter.r2c");
  Offer(e, ":griddedmodelfile radar\\model.r2c");
  EXPECT_EQ(e.fileNames(12), "radar\\model.r2c");
  Offer(e, ":clutterfile radar\\clutter.r2c");
  EXPECT_EQ(e.fileNames(12), "radar\\clutter.r2c");

  Offer(e, ":waterqualitydatafile wq.tb0");
  // With its capitals kept, the keyword still answers 1, but the name lands in entry 40, replacing
  // the water quality name, and entry 60 stays empty.
  EXPECT_EQ(OfferAsWritten(e, ":climateNormalsDiff", "normals.r2c"), 1);
  EXPECT_EQ(e.fileNames(40), "normals.r2c");
  EXPECT_EQ(e.fileNames(60), "");
  // Lowered by the host, the same line reaches the other entry.
  EXPECT_EQ(Offer(e, ":climateNormalsDiff diff.r2c"), 1);
  EXPECT_EQ(e.fileNames(60), "diff.r2c");
  // Entry 40 keeps the name the unlowered line put there.
  EXPECT_EQ(e.fileNames(40), "normals.r2c");
}

// Both wind keywords answer 1 when given a value, yet leave the whole file-name table as it was.
// With no value, or only blanks after the keyword, they answer -1.
TEST(EventOthers, WindFilesAreAcceptedButNotStored) {
  mola::EventParam e;
  const std::vector<std::string> before = FileNames(e);
  EXPECT_EQ(Offer(e, ":griddedwind wind.r2c"), 1);
  EXPECT_EQ(Offer(e, ":pointwind wind.tb0"), 1);
  EXPECT_EQ(FileNames(e), before);
  EXPECT_EQ(Offer(e, ":griddedwind"), -1);
  EXPECT_EQ(Offer(e, ":pointwind   "), -1);
}

// A keyword with nothing after it answers -1. The checks that follow show no field was touched,
// including ensimflg, which a :kenueflg line with a value would set.
TEST(EventOthers, MissingValueAnswersMinusOneAndStoresNothing) {
  mola::EventParam e;
  for (const char* line : {":year", ":precipscalefactor", ":snwflg", ":kenueflg", ":pointprecip", ":basinfilename",
                           ":noeventstofollow"})
    EXPECT_EQ(Offer(e, line), -1) << line;
  EXPECT_EQ(e.year, 0);
  EXPECT_EQ(e.snwflg, "");
  EXPECT_EQ(e.ensimflg, "");
  EXPECT_EQ(e.fileNames(5), "");
}

// An unknown keyword, here one letter off :snwflg, raises a stop whose lines are a thirteen-line
// notice with the keyword on its second line. year keeps 2004 and snwflg stays empty, so nothing
// is stored before the stop.
TEST(EventUnknownKeyword, StopsAfterTheThirteenLines) {
  mola::EventParam e;
  e.year = 2004;
  mola::StopRequest stop = ts::ExpectStop([&] { Offer(e, ":snwflag y"); });
  const std::vector<std::string> expected = {
      "",
      ":snwflag",
      "This key word is not recognized",
      "Please update this program",
      "to the latest version",
      "",
      "If this exec is an older version & you would",
      "like to use it on a newer event file that has",
      "keywords that have been added since this exec",
      "was built, please edit the event files to",
      "delete these unrecognized lines",
      "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!",
      "",
  };
  EXPECT_EQ(stop.lines, expected);
  EXPECT_EQ(stop.text, "Program aborted in EF_module @ 2763");
  EXPECT_EQ(e.year, 2004);
  EXPECT_EQ(e.snwflg, "");
}

// Only the first keyLen characters are taken as the keyword, and they are what the notice prints:
// 7 of ":yearly_total      " gives ":yearly".
TEST(EventUnknownKeyword, NamesOnlyTheSignificantCharacters) {
  mola::EventParam e;
  mola::StopRequest stop = ts::ExpectStop([&] { OfferAsWritten(e, ":yearly_total      ", 7, "5"); });
  // The assertion ends the test before lines[1] is read from a list shorter than two.
  ASSERT_GE(stop.lines.size(), 2u);
  EXPECT_EQ(stop.lines[1], ":yearly");
  // ":year" cut to four characters is no keyword either.
  stop = ts::ExpectStop([&] { OfferAsWritten(e, ":year", 4, "5"); });
  // The notice names the cut keyword, not the one as written.
  EXPECT_EQ(stop.lines.at(1), ":yea");
}

// RunMain runs the body, catches its stop request and writes to the console. The thirteen notice
// lines come first, each with a leading blank, then the stop text without one, 14 lines in all.
TEST(EventUnknownKeyword, ConsoleShowsTheBlockAndThenTheStopText) {
  ts::ConsoleCapture console;
  mola::RunMain(
      [] {
        mola::EventParam e;
        OfferAsWritten(e, ":newkeyword", 11, "1");
      },
      ts::kKindTexts);
  const std::vector<std::string> lines = console.lines();
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[1], " :newkeyword");
  EXPECT_EQ(lines[2], " This key word is not recognized");
  EXPECT_EQ(lines[13], "Program aborted in EF_module @ 2763");
}

}  // namespace
