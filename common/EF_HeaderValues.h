// Internal to the EnSim header library: keyword matching, taking the first word off a line,
// converting a value into a record field, and the keyword tables' building blocks.
// Hosts include EF_Module.h instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "EF_HeaderLines.h"
#include "EF_Records.h"
#include "base/EF_ParseUtilities.h"
#include "text/freeform.h"

namespace mola {

namespace ef_detail {

// A value word is cut to 128 characters, the rest of a line to 32768.
inline constexpr std::size_t kWordLength = 128;
inline constexpr std::size_t kRestLength = 32768;
using Word = FixedText<kWordLength>;

inline std::string_view View(std::span<char> text) { return std::string_view(text.data(), text.size()); }
std::string_view TrimLeft(std::string_view text);

// Characters 1 to keyLen of `keyword` (none for keyLen 0 or less, all of it when keyLen is longer).
std::string_view SignificantPart(std::string_view keyword, int32_t keyLen);
// True when characters 1 to keyLen of `keyword`, without trailing blanks, are exactly `text`.
bool KeywordIs(std::string_view keyword, int32_t keyLen, std::string_view text);
// True when the file name, cut to 256 characters, lowered and without trailing blanks, ends
// in `suffix` (a lower-case text).
bool FileNameEndsIn(std::string_view fileName, std::string_view suffix);

// Splits `line` into its first word (cut to 128 characters) and, when `rest` is given, the
// rest of the line after it. False when the line holds no word.
bool FirstWord(std::string_view line, Word& word, std::string* rest = nullptr);
// The line becomes `rest` (the caller's field keeps its width).
void ReplaceLine(std::span<char> line, std::string_view rest);

// One field that a keyword fills.
using mola::FieldRef;
using mola::Ref;

template <class>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
};
template <auto M>
using RecordOf = typename MemberOf<decltype(M)>::Class;

// FieldOf<&Record::field> is a function that finds that field in a record: the keyword
// tables hold these.
template <auto M>
FieldRef FieldOf(RecordOf<M>& record) { return Ref(record.*M); }

// Free-form values of one text, with the same rules as values in files. A value that does
// not convert ends the run with a read error naming `what` (the keyword) as the field; the
// header loop places it in its file and line.
class ValueReader {
 public:
  ValueReader(std::string_view text, std::string what);
  void Read(FieldRef field);

 private:
  FreeReader reader_;
  std::string what_;
};

// Reads the first value of `text` into the field, or ends the run; `what` names it.
void ReadValueOrStop(std::string_view text, FieldRef field, std::string_view what);

// A one-word value: -1 when the line holds no word, else the first word converted into the
// field (or the run ends) and 1. `line` is left unchanged.
int32_t StoreFirstWord(std::string_view line, FieldRef field, std::string_view what);

// A keyword whose value is the first word of the rest of the line.
template <class R>
struct ValueKey {
  std::string_view key;
  FieldRef (*field)(R&);
};

// Offers the keyword to a table of one-value keywords: 0 when none is equal, -1 when the line
// holds no word, else the value is stored and 1. `line` is left unchanged.
template <class R>
int32_t ParseValueKeys(std::span<const ValueKey<std::type_identity_t<R>>> table, R& header,
                       std::string_view keyword, int32_t keyLen, std::string_view line) {
  for (const auto& k : table) {
    if (KeywordIs(keyword, keyLen, k.key)) return StoreFirstWord(line, k.field(header), k.key);
  }
  return 0;
}

// The EnSimParam part of an r2c or tb0 header: `fileType` is the type its ":filetype" line
// must name ("r2c", "tb0"), `expected` the text that reports another one.
// Its messages go to `sink`.
int32_t ParseEnSimPart(EnSimParam& header, std::string_view keyword, int32_t keyLen,
                       std::span<char> line, std::string_view fileType, std::string_view expected,
                       EnSimSink& sink);
int32_t ParseCoordSysPart(CoordSysParam& coordSys, std::string_view keyword, int32_t keyLen,
                          std::span<char> line);

}  // namespace ef_detail

}  // namespace mola
