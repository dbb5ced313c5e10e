/*
 * Parses one keyword line of an event-file header into the matching field of EventParam. The table
 * kEventKeys pairs each keyword with a function that returns a reference to its field, plus a kind
 * that says how the first word after the keyword is stored. ParseEventParam scans the table in
 * order, and the first key that KeywordIs accepts decides how that word is stored. It returns 1
 * once the word is handled and -1 when the word is missing or a file name yields no root. A
 * keyword that matches no entry stops the program with a message.
 */
#include "EF_Event.h"

#include <string>
#include <vector>

#include "EF_HeaderValues.h"
#include "base/error.h"

namespace mola {

using namespace ef_detail;

namespace {

enum class EventKind {
  Value,      // the word converted into the field (a flag takes its first character)
  KenueFlag,  // a flag, then copied into ensimflg
  FileRoot,   // only the last name of the path
  Ignored,    // a word is required, but not stored
};

// A field is reached through a function pointer taking the header, so a constexpr table can name a
// field of whichever EventParam is being filled. Ignored entries hold nullptr, and the Ignored
// case never calls it.
struct EventKey {
  std::string_view key;
  FieldRef (*field)(EventParam&);
  EventKind kind = EventKind::Value;
};

// Each index N gets its own instance, which gives every file-name entry a plain function pointer
// to fileNames(N).
template <int32_t N>
FieldRef FileEntry(EventParam& header) {
  return Ref(header.fileNames(N));
}

// A flag is the first character of its word, or of the text inside enclosing apostrophes.
// Any character is taken (a comma or slash too); the host gives the characters their meaning.
void StoreFlag(std::span<char> flag, std::string_view word) {
  // Only the opening apostrophe is required. For example, 'abc' becomes abc and stores a, while 'x
  // with no closing apostrophe becomes x.
  if (word.starts_with('\'')) {
    word.remove_prefix(1);
    if (word.ends_with('\'')) word.remove_suffix(1);
  }
  StoreField(flag, word.substr(0, 1));
}

// Stores the word into the field: the one-character fields are the flags, every other
// field takes the word converted free-form.
void StoreValue(FieldRef field, std::string_view word, std::string_view key) {
  // Only a one-character char span counts as a flag. Every other field kind, including longer
  // text, goes to ReadValueOrStop with the key passed along.
  if (auto* text = std::get_if<std::span<char>>(&field); text && text->size() == 1)
    StoreFlag(*text, word);
  else
    ReadValueOrStop(word, field, key);
}

// Order matters because the scan takes the first match. Some entries share a field: clutterfile
// and griddedmodelfile both write fileNames(12), and waterqualitydatafile and climateNormalsDiff
// both write fileNames(40).
constexpr EventKey kEventKeys[] = {
    // Numbers
    {":intsoilmoisture", FieldOf<&EventParam::intsoilmoisture>},
    {":rainconvfactor", FieldOf<&EventParam::rainconvfactor>},
    {":eventprecipscalefactor", FieldOf<&EventParam::eventprecipscalefactor>},
    {":precipscalefactor", FieldOf<&EventParam::precipscalefactor>},
    {":eventsnowscalefactor", FieldOf<&EventParam::eventsnowscalefactor>},
    {":snowscalefactor", FieldOf<&EventParam::snowscalefactor>},
    {":eventtempscalefactor", FieldOf<&EventParam::eventtempscalefactor>},
    {":tempscalefactor", FieldOf<&EventParam::tempscalefactor>},
    {":disaggregate", FieldOf<&EventParam::disaggregate>},
    {":hoursraindata", FieldOf<&EventParam::hoursraindata>},
    {":hoursflowdata", FieldOf<&EventParam::hoursflowdata>},
    {":year", FieldOf<&EventParam::year>},
    {":month", FieldOf<&EventParam::month>},
    {":day", FieldOf<&EventParam::day>},
    {":hour", FieldOf<&EventParam::hour>},
    {":deltat_report", FieldOf<&EventParam::deltat_report>},
    {":spinupevents", FieldOf<&EventParam::spinupevents>},
    // Flags: the first character of the value
    {":snwflg", FieldOf<&EventParam::snwflg>},
    {":sedflg", FieldOf<&EventParam::sedflg>},
    {":vapflg", FieldOf<&EventParam::vapflg>},
    {":smrflg", FieldOf<&EventParam::smrflg>},
    {":resinflg", FieldOf<&EventParam::resinflg>},
    {":tbcflg", FieldOf<&EventParam::tbcflg>},
    {":resumflg", FieldOf<&EventParam::resumflg>},
    {":contflg", FieldOf<&EventParam::contflg>},
    {":routeflg", FieldOf<&EventParam::routeflg>},
    {":crseflg", FieldOf<&EventParam::crseflg>},
    {":ensimflg", FieldOf<&EventParam::ensimflg>},
    {":kenueflg", FieldOf<&EventParam::kenueflg>, EventKind::KenueFlag},
    {":picflg", FieldOf<&EventParam::picflg>},
    {":wetflg", FieldOf<&EventParam::wetflg>},
    {":modelflg", FieldOf<&EventParam::modelflg>},
    {":shdflg", FieldOf<&EventParam::shdflg>},
    {":trcflg", FieldOf<&EventParam::trcflg>},
    {":frcflg", FieldOf<&EventParam::frcflg>},
    {":initflg", FieldOf<&EventParam::initflg>},
    {":grdflg", FieldOf<&EventParam::grdflg>},
    {":ntrlflg", FieldOf<&EventParam::ntrlflg>},
    {":nudgeflg", FieldOf<&EventParam::nudgeflg>},
    {":flowresetflg", FieldOf<&EventParam::flowresetflg>},
    {":resetflg", FieldOf<&EventParam::resetflg>},
    {":hdrflg", FieldOf<&EventParam::hdrflg>},
    {":divertflg", FieldOf<&EventParam::divertflg>},
    {":pafflg", FieldOf<&EventParam::pafflg>},
    {":fliflg", FieldOf<&EventParam::fliflg>},
    {":lakeflg", FieldOf<&EventParam::lakeflg>},
    {":iceflg", FieldOf<&EventParam::iceflg>},
    {":icerivflg", FieldOf<&EventParam::icerivflg>},
    {":icelakeflg", FieldOf<&EventParam::icelakeflg>},
    {":tb0flg", FieldOf<&EventParam::tb0flg>},
    {":xmlflg", FieldOf<&EventParam::xmlflg>},
    {":nbsflg", FieldOf<&EventParam::nbsflg>},
    {":fewsflg", FieldOf<&EventParam::fewsflg>},
    {":netcdfoutflg", FieldOf<&EventParam::netcdfoutflg>},
    {":writestr", FieldOf<&EventParam::writestr>},
    // File names: entries of fileNames
    {":basinfilename", FileEntry<1>, EventKind::FileRoot},
    {":parfilename", FileEntry<2>, EventKind::FileRoot},
    {":pointdatalocations", FileEntry<3>},
    {":pointprecip", FileEntry<5>},
    {":streamflowdatafile", FileEntry<6>},
    {":reservoirreleasefile", FileEntry<7>},
    {":reservoirinflowfile", FileEntry<8>},
    {":radarfile", FileEntry<9>},
    {":griddedrainfile", FileEntry<10>},
    {":rawradarfile", FileEntry<11>},
    {":clutterfile", FileEntry<12>},
    {":griddedmodelfile", FileEntry<12>},
    {":snowcoverdepletioncurve", FileEntry<13>},
    {":pointtemps", FileEntry<14>},
    {":griddedtemperaturefile", FileEntry<15>},
    {":griddednetradiation", FileEntry<19>},
    {":pointnetradiation", FileEntry<20>},
    {":griddedhumidity", FileEntry<21>},
    {":griddedwind", nullptr, EventKind::Ignored},
    {":griddedlongwave", FileEntry<23>},
    {":griddedshortwave", FileEntry<24>},
    {":griddedatmpressure", FileEntry<25>},
    {":pointhumidity", FileEntry<26>},
    {":pointwind", nullptr, EventKind::Ignored},
    {":pointlongwave", FileEntry<28>},
    {":pointshortwave", FileEntry<29>},
    {":pointatmpressure", FileEntry<30>},
    {":griddedrunoff", FileEntry<31>},
    {":griddedrecharge", FileEntry<32>},
    {":griddedleakage", FileEntry<33>},
    {":griddedsnowfile", FileEntry<34>},
    {":snowcoursefile", FileEntry<35>},
    {":griddedinitsnowweq", FileEntry<36>},
    {":griddedinitsoilmoisture", FileEntry<37>},
    {":griddedinitlzs", FileEntry<38>},
    {":pointsoilmoisture", FileEntry<39>},
    {":waterqualitydatafile", FileEntry<40>},
    {":climateNormalsDiff", FileEntry<40>},  // matched only in this exact case
    {":channelparfile", FileEntry<41>},
    {":pointsnow", FileEntry<44>},
    {":pointdrain", FileEntry<45>},
    {":pointdsnow", FileEntry<46>},
    {":griddedsnow", FileEntry<47>},
    {":griddeddrain", FileEntry<48>},
    {":griddeddsnow", FileEntry<49>},
    {":initlakelevel", FileEntry<50>},
    {":griddedevaporation", FileEntry<51>},
    {":diversionflowfile", FileEntry<52>},
    {":observedlakelevel", FileEntry<53>},
    {":observedswe", FileEntry<54>},
    {":noeventstofollow", FieldOf<&EventParam::noeventstofollow>},
    {":flowinit", FileEntry<55>},
    {":pointwindspd", FileEntry<56>},
    {":pointwinddir", FileEntry<57>},
    {":griddedwindspd", FileEntry<58>},
    {":griddedwinddir", FileEntry<59>},
    {":climatenormalsdiff", FileEntry<60>},
    {":griddeddailydifference", FileEntry<62>},
    {":pointhourlyprecip", FileEntry<63>},
    {":pointdailyprecip", FileEntry<64>},
    {":griddedhourlyprecip", FileEntry<65>},
    {":griddeddailyprecip", FileEntry<68>},
};
// Adding or removing an entry breaks the build until this count changes as well.
static_assert(std::size(kEventKeys) == 117);

// Stop does not return, so any line naming an unknown keyword ends the program. The message shows
// only the part of the keyword that SignificantPart keeps for keyLen.
[[noreturn]] void StopUnknownKeyword(std::string_view keyword, int32_t keyLen) {
  Stop({"",
        std::string(SignificantPart(keyword, keyLen)),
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
        ""},
       "Program aborted in EF_module @ 2763");
}

}  // namespace

int32_t ParseEventParam(EventParam& header, const HeaderLine& h, EnSimSink&) {
  const std::string_view keyword = h.keyword;
  const int32_t keyLen = h.keyLen;
  const std::string_view line = View(h.rest);
  for (const auto& k : kEventKeys) {
    // Later entries are never tried once one matches.
    if (!KeywordIs(keyword, keyLen, k.key)) continue;
    Word word;
    // A keyword with nothing after it is reported as -1 before any field is touched, and Ignored
    // keywords need the word too.
    if (!FirstWord(line, word)) return -1;
    switch (k.kind) {
      case EventKind::Value:
        StoreValue(k.field(header), word.trimmed(), k.key);
        break;
      case EventKind::KenueFlag:
        StoreValue(k.field(header), word.trimmed(), k.key);
        // The stored kenueflg is copied over ensimflg, so the later of the two lines in the file
        // sets ensimflg.
        header.ensimflg = header.kenueflg;
        break;
      case EventKind::FileRoot:
        // The word is passed untrimmed, and a root of length 0 is reported as -1.
        if (ExtractFileNameRoot(word.view(), std::get<std::span<char>>(k.field(header))) == 0) return -1;
        break;
      case EventKind::Ignored:
        break;
    }
    return 1;
  }
  // This is reached only after every entry failed to match. Stop never returns, so the function
  // needs no return value here.
  StopUnknownKeyword(keyword, keyLen);
}

}  // namespace mola
