/*
 * Matches lowered keywords against tables of field finders and converts the first word of a line's
 * rest into the matched field. The EnSim part offers a keyword to one table whose entries either
 * store one value or pass the line to the ":filetype" or ":attributename" routine. Words are taken
 * off a line with FirstWord, and ReplaceLine writes back what is left. A value that does not
 * convert is thrown as an Error that names no file, so the header loop can place it.
 */
#include "EF_HeaderValues.h"

#include <algorithm>

#include "base/error.h"

namespace mola {

namespace ef_detail {

namespace {

// An EnSimParam keyword: a one-word value, or one of the two that read several words.
enum class EnSimKind { Value, FileType, AttributeName };
struct EnSimKey {
  std::string_view key;
  EnSimKind kind;
  FieldRef (*field)(EnSimParam&);
};

// Searched in order and the first equal keyword wins; a null field marks the two kinds that
// ParseEnSimPart sends to their own routines instead of StoreFirstWord.
constexpr EnSimKey kEnSimKeys[] = {
    {":filetype", EnSimKind::FileType, nullptr},
    {":application", EnSimKind::Value, FieldOf<&EnSimParam::application>},
    {":writtenby", EnSimKind::Value, FieldOf<&EnSimParam::writtenBy>},
    {":creationdate", EnSimKind::Value, FieldOf<&EnSimParam::creationDate>},
    {":datatype", EnSimKind::Value, FieldOf<&EnSimParam::dataType>},
    {":version", EnSimKind::Value, FieldOf<&EnSimParam::version>},
    {":name", EnSimKind::Value, FieldOf<&EnSimParam::name>},
    {":attributename", EnSimKind::AttributeName, nullptr},
};

constexpr ValueKey<CoordSysParam> kCoordSysKeys[] = {
    {":projection", FieldOf<&CoordSysParam::projection>},
    {":ellipsoid", FieldOf<&CoordSysParam::ellipsoid>},
    {":zone", FieldOf<&CoordSysParam::zone>},
};

// ":filetype": the type word, then the data-format word; further words are ignored.
int32_t ParseFileType(EnSimParam& header, std::span<char> line, std::string_view fileType,
                      std::string_view expected, EnSimSink& sink) {
  Word type;
  std::string rest;
  if (!FirstWord(View(line), type, &rest)) return -1;
  // The type word is stored before it is checked, so a wrong type is still kept in the record; the
  // comparison is case-sensitive because only the keyword was lowered.
  header.fileType = type.trimmed();
  if (type.trimmed() != fileType) {
    sink.Line("ERROR in file: ");
    sink.Line(std::string(expected) + " Found: " + std::string(type.trimmed()));
    return -1;
  }
  // The line now begins with the format word, so a caller reading line.rest afterwards no longer
  // sees the type. Example: "r2c ASCII x" leaves "ASCII x", and fileFormat becomes 0.
  ReplaceLine(line, rest);
  Word format;
  if (!FirstWord(rest, format)) return -1;
  // Only the format word is lowered, so "ASCII", "Ascii" and "ascii" are all accepted.
  ToLowerCase(format.span());
  if (format == "ascii") {
    header.fileFormat = 0;
  } else if (format == "binary") {
    header.fileFormat = 1;
  } else {
    sink.Line(" Stopped: invalid file format");
    return -1;
  }
  return 1;
}

// ":attributename": a number and a name, appended to the attribute list.
int32_t ParseAttributeName(EnSimParam& header, std::span<char> line, EnSimSink& sink) {
  Word number;
  std::string rest;
  if (!FirstWord(View(line), number, &rest)) return -1;
  if (!IsNumber(number.view())) {
    sink.Line("Read '" + std::string(number.trimmed()) + "' but expected a number");
    return -1;
  }
  // The limit is checked before the count is raised, so a full list returns -1 and leaves attCount
  // at kMaxAttributes.
  if (header.attCount >= kMaxAttributes) {
    sink.Line("Attribute " + std::string(number.trimmed()) + " not added: the list holds " + std::to_string(kMaxAttributes) +
        " attributes");
    return -1;
  }
  ++header.attCount;
  // The list is indexed from 1: after the increment the first attribute goes to attList(1).
  Attribute& entry = header.attList(header.attCount);
  ReadValueOrStop(number.trimmed(), Ref(entry.number), ":attributename");
  ReplaceLine(line, rest);
  Word name;
  if (!FirstWord(rest, name)) return -1;
  entry.name = name.trimmed();
  return 1;
}

}  // namespace

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

std::string_view SignificantPart(std::string_view keyword, int32_t keyLen) {
  // Negative keyLen gives an empty view, and a keyLen longer than the keyword is cut to its size.
  // Example: keyword ":zone   " with keyLen 20 gives the whole text, and KeywordIs then trims it
  // to ":zone".
  return keyword.substr(0, keyLen <= 0 ? 0 : std::min(static_cast<std::size_t>(keyLen), keyword.size()));
}

bool KeywordIs(std::string_view keyword, int32_t keyLen, std::string_view text) {
  return TrimRight(SignificantPart(keyword, keyLen)) == text;
}

bool FileNameEndsIn(std::string_view fileName, std::string_view suffix) {
  FixedText<256> name(fileName);
  ToLowerCase(name.span());
  return name.trimmed().ends_with(suffix);
}

bool FirstWord(std::string_view line, Word& word, std::string* rest) {
  // The rest of a line is never longer than the line itself.
  std::string rest_field(std::min(line.size(), kRestLength), ' ');
  if (SplitLine(line, word.span(), std::span<char>(rest_field)) == 0) return false;
  if (rest) *rest = std::move(rest_field);
  return true;
}

void ReplaceLine(std::span<char> line, std::string_view rest) { StoreField(line, TrimRight(rest)); }

ValueReader::ValueReader(std::string_view text, std::string what) : what_(std::move(what)) {
  reader_.AttachText(text, "");
  reader_.BeginRecord();
}

void ValueReader::Read(FieldRef field) {
  const ReadStatus s = reader_.Next(field);
  if (s == ReadStatus::Ok) return;
  // The reader names no file: the header loop places the error where it read the line.
  Error e(Fault::Read, s == ReadStatus::End ? "the line holds fewer values than words" : reader_.error().expected);
  e.At(what_);
  if (s != ReadStatus::End && reader_.error().text) e.Found(*reader_.error().text);
  throw e;
}

void ReadValueOrStop(std::string_view text, FieldRef field, std::string_view what) {
  ValueReader(text, std::string(what)).Read(field);
}

int32_t StoreFirstWord(std::string_view line, FieldRef field, std::string_view what) {
  Word word;
  if (!FirstWord(line, word)) return -1;
  ReadValueOrStop(word.trimmed(), field, what);
  return 1;
}

int32_t ParseEnSimPart(EnSimParam& header, std::string_view keyword, int32_t keyLen,
                       std::span<char> line, std::string_view fileType, std::string_view expected,
                       EnSimSink& sink) {
  // Answers the first table entry whose keyword matches; when nothing matches it returns 0 so the
  // caller can try another table.
  for (const auto& k : kEnSimKeys) {
    if (!KeywordIs(keyword, keyLen, k.key)) continue;
    switch (k.kind) {
      case EnSimKind::FileType: return ParseFileType(header, line, fileType, expected, sink);
      case EnSimKind::AttributeName: return ParseAttributeName(header, line, sink);
      case EnSimKind::Value: return StoreFirstWord(View(line), k.field(header), k.key);
    }
  }
  return 0;
}

int32_t ParseCoordSysPart(CoordSysParam& coordSys, std::string_view keyword, int32_t keyLen,
                          std::span<char> line) {
  return ParseValueKeys<CoordSysParam>(kCoordSysKeys, coordSys, keyword, keyLen, View(line));
}

}  // namespace ef_detail

}  // namespace mola
