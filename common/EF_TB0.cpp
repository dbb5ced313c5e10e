/*
 * Turns tb0 header keyword lines into records. Value keywords go through ParseValueKeys tables,
 * and column keywords through ColumnKey tables whose fill functions rebuild one array per line.
 * Each extended record's parser tries its own table first and falls back to its base's parser only
 * when that answers 0; the first nonzero answer ends the chain. GoToStartOfData and
 * CountDataLinesAfterHeader reuse ReadHeaderLines with a handler that ignores every line, only to
 * skip the header.
 */
#include "EF_TB0.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "EF_HeaderLines.h"
#include "EF_HeaderValues.h"

namespace mola {

using namespace ef_detail;

namespace {

// Only the keywords FlowParam adds; every other keyword falls through to kTB0Keys.
constexpr ValueKey<FlowParam> kFlowKeys[] = {
    {":routingdeltat", FieldOf<&FlowParam::routingDeltaT>},
    {":fillflag", FieldOf<&FlowParam::fillFlag>},
};

// &TB0Param::name names TB0Param's own field, which hides EnSimParam::name, so ":name" never fills
// the EnSimParam one.
constexpr ValueKey<TB0Param> kTB0Keys[] = {
    {":deltat", FieldOf<&TB0Param::deltaT>},
    {":unitconversion", FieldOf<&TB0Param::unitConversion>},
    {":name", FieldOf<&TB0Param::name>},
};

// A column keyword: `fill` replaces its array by one entry per value of the text.
template <class R>
struct ColumnKey {
  std::string_view key;
  void (*fill)(R&, std::string_view text, int32_t n, std::string_view key);
  // When set, the line also resets elevation to n entries of -999.0 after the fill.
  bool resets_elevation = false;
};

// Selects the text branch of FillColumn: true only for FixedText elements.
template <class T>
struct IsText : std::false_type {};
template <std::size_t N>
struct IsText<FixedText<N>> : std::true_type {};

// The next word of a text whose words are separated by blanks or tabs; `pos` moves past it.
std::string_view NextWord(std::string_view text, std::size_t& pos) {
  // find_* give npos when nothing is left, and min clamps it to the size, so an exhausted text
  // yields an empty word with pos at the end; e.g. "a  b" from pos 1 gives "b" and pos 4.
  const std::size_t start = std::min(text.find_first_not_of(" \t", pos), text.size());
  pos = std::min(text.find_first_of(" \t", start), text.size());
  return text.substr(start, pos - start);
}

// Numbers are read free-form, one per column. Texts are the words of the line as they are
// counted, slashes and commas included ("m3/s"), without enclosing apostrophes.
template <auto M>
void FillColumn(RecordOf<M>& header, std::string_view text, int32_t n, std::string_view key) {
  // The array is replaced by n entries, so a line with fewer words than an earlier one leaves no
  // old entries behind.
  auto& column = header.*M;
  column.assign(n);
  if constexpr (IsText<std::remove_cvref_t<decltype(column(1))>>::value) {
    std::size_t pos = 0;
    for (int32_t i = 1; i <= n; ++i) {
      std::string_view word = NextWord(text, pos);
      // Only a word of at least two characters that starts and ends with an apostrophe loses them:
      // 'm3/s' becomes m3/s, and a lone ' stays.
      if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
      column(i) = word;
    }
  } else {
    // The reader carries the keyword so that a value that does not convert is reported under it; n
    // is the word count, so each column takes one free-form value.
    ValueReader reader(text, std::string(key));
    for (int32_t i = 1; i <= n; ++i) reader.Read(Ref(column(i)));
  }
}

constexpr ColumnKey<FlowColumnMetaData> kFlowColumns[] = {
    {":coeff1", FillColumn<&FlowColumnMetaData::colCoeff1>},
    {":coeff2", FillColumn<&FlowColumnMetaData::colCoeff2>},
    {":coeff3", FillColumn<&FlowColumnMetaData::colCoeff3>},
    {":coeff4", FillColumn<&FlowColumnMetaData::colCoeff4>},
    {":value1", FillColumn<&FlowColumnMetaData::colValue1>},
};

constexpr ColumnKey<DivColumnMetaData> kDivColumns[] = {
    {":value1", FillColumn<&DivColumnMetaData::colValue1>},
};

constexpr ColumnKey<ResvInColumnMetaData> kResvInColumns[] = {
    {":value1", FillColumn<&ResvInColumnMetaData::colValue1>},
};

// coeff1 to coeff5 are double arrays and coeff6 and coeff7 are float; FillColumn reads each by its
// element type.
constexpr ColumnKey<ResvColumnMetaData> kResvColumns[] = {
    {":coeff1", FillColumn<&ResvColumnMetaData::colCoeff1>},
    {":coeff2", FillColumn<&ResvColumnMetaData::colCoeff2>},
    {":coeff3", FillColumn<&ResvColumnMetaData::colCoeff3>},
    {":coeff4", FillColumn<&ResvColumnMetaData::colCoeff4>},
    {":coeff5", FillColumn<&ResvColumnMetaData::colCoeff5>},
    {":coeff6", FillColumn<&ResvColumnMetaData::colCoeff6>},
    {":coeff7", FillColumn<&ResvColumnMetaData::colCoeff7>},
};

// ":columnunits" is the only entry that resets elevation, so an ":elevation" line only keeps its
// values when it comes after ":columnunits".
constexpr ColumnKey<TB0ColumnMetaData> kTB0Columns[] = {
    {":columnlocationx", FillColumn<&TB0ColumnMetaData::colLocX>},
    {":columnlocationy", FillColumn<&TB0ColumnMetaData::colLocY>},
    {":columnlocationx1", FillColumn<&TB0ColumnMetaData::colLocX1>},
    {":columnlocationy1", FillColumn<&TB0ColumnMetaData::colLocY1>},
    {":columnname", FillColumn<&TB0ColumnMetaData::colName>},
    {":columclasscount", FillColumn<&TB0ColumnMetaData::colType>},
    {":columnunits", FillColumn<&TB0ColumnMetaData::colUnits>, true},
    {":elevation", FillColumn<&TB0ColumnMetaData::elevation>},
};

// Offers the keyword to a table of column keywords: 0 when none is equal, -1 when the line
// holds no word, else the array is replaced and 1.
template <class R>
int32_t ParseColumnKeys(std::span<const ColumnKey<std::type_identity_t<R>>> table, R& header,
                        std::string_view keyword, int32_t keyLen, std::span<char> line) {
  // The table is searched in order, and the first entry whose keyword matches handles the line.
  for (const auto& k : table) {
    if (!KeywordIs(keyword, keyLen, k.key)) continue;
    const std::string_view text = View(line).substr(0, kRestLength);
    const int32_t n = CountWords(text);
    // A keyword with no values leaves colCount and every array unchanged and answers -1.
    if (n == 0) return -1;
    // The base part is bound so that colCount and elevation can be reached for every extension R.
    TB0ColumnMetaData& columns = header;
    // Each column line overwrites colCount, so it holds the latest line's count; e.g. ":columnname
    // a b c" sets 3.
    columns.colCount = n;
    k.fill(header, text, n, k.key);
    if (k.resets_elevation) columns.elevation.assign(n, -999.0f);
    return 1;
  }
  return 0;
}

// Tabs to blanks and leading blanks removed.
std::string_view Cleaned(std::string& line) {
  // Detab edits line in place, and the returned view points into it, so the view is only valid
  // while line is unchanged.
  Detab(std::span<char>(line));
  return TrimLeft(line);
}

}  // namespace

int32_t ParseFlowParam(FlowParam& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseValueKeys<FlowParam>(kFlowKeys, header, line.keyword, line.keyLen, View(line.rest));
  return r != 0 ? r : ParseTB0Param(header, line, sink);
}

// The record's own value keys come first, then the EnSimParam part, then the coordinate part.
int32_t ParseTB0Param(TB0Param& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseValueKeys<TB0Param>(kTB0Keys, header, line.keyword, line.keyLen, View(line.rest));
  if (r != 0) return r;
  r = ParseEnSimParamTB0(header, line, sink);
  return r != 0 ? r : ParseCoordSysParamTB0(header, line, sink);
}

int32_t ParseEnSimParamTB0(TB0Param& header, const HeaderLine& line, EnSimSink& sink) {
  return ParseEnSimPart(header, line.keyword, line.keyLen, line.rest, "tb0", "Expected: TB0", sink);
}

int32_t ParseCoordSysParamTB0(TB0Param& header, const HeaderLine& line, EnSimSink&) {
  // Only coordSys is touched; the sink is not needed here.
  return ParseCoordSysPart(header.coordSys, line.keyword, line.keyLen, line.rest);
}

// Same pattern for each extension: its own column keys, then the base's, only on an answer of 0.
int32_t ParseFlowColumnMetaData(FlowColumnMetaData& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseColumnKeys<FlowColumnMetaData>(kFlowColumns, header, line.keyword, line.keyLen, line.rest);
  return r != 0 ? r : ParseTB0ColumnMetaData(header, line, sink);
}

int32_t ParseDivColumnMetaData(DivColumnMetaData& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseColumnKeys<DivColumnMetaData>(kDivColumns, header, line.keyword, line.keyLen, line.rest);
  return r != 0 ? r : ParseTB0ColumnMetaData(header, line, sink);
}

int32_t ParseResvInColumnMetaData(ResvInColumnMetaData& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseColumnKeys<ResvInColumnMetaData>(kResvInColumns, header, line.keyword, line.keyLen, line.rest);
  return r != 0 ? r : ParseTB0ColumnMetaData(header, line, sink);
}

int32_t ParseResvColumnMetaData(ResvColumnMetaData& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseColumnKeys<ResvColumnMetaData>(kResvColumns, header, line.keyword, line.keyLen, line.rest);
  return r != 0 ? r : ParseTB0ColumnMetaData(header, line, sink);
}

int32_t ParseTB0ColumnMetaData(TB0ColumnMetaData& header, const HeaderLine& line, EnSimSink&) {
  return ParseColumnKeys<TB0ColumnMetaData>(kTB0Columns, header, line.keyword, line.keyLen, line.rest);
}

void GoToStartOfData(FreeReader& unit) {
  // Only the stopping rule of ReadHeaderLines is wanted, which leaves the reader after the header.
  ReadHeaderLines(unit, [](const HeaderLine&) {});
}

void GoToStartOfData(std::istream& unit) {
  FreeReader reader;
  // The name given here is what a read error reports as the file.
  reader.Attach(unit, "tb0 file");
  GoToStartOfData(reader);
}

int32_t CountDataLinesAfterHeader(FreeReader& unit) {
  int32_t count = 0;
  GoToStartOfData(unit);
  std::string_view read;
  std::string line;
  while (unit.ReadLine(read)) {
    // The line is copied, cut to 256 characters, because Cleaned edits its text in place.
    line.assign(read.substr(0, 256));
    const std::string_view cleaned = TrimRight(Cleaned(line));
    // Blank lines and lines whose first nonblank is '#' are not counted: "  # note" is skipped,
    // and "1.0 2.0" counts.
    if (!cleaned.empty() && cleaned.front() != '#') ++count;
  }
  return count;
}

int32_t CountDataLinesAfterHeader(std::istream& unit) {
  FreeReader reader;
  reader.Attach(unit, "tb0 file");
  return CountDataLinesAfterHeader(reader);
}

bool IsFileTypeTB0(std::string_view fileName) { return FileNameEndsIn(fileName, "tb0"); }

bool GetBoolean(std::string_view text) {
  // The text is copied so it can be lowered without changing the caller's, and only the first
  // character decides: "Yes", "true" and "T" give true, and "no" gives false.
  FixedText<256> word(text);
  ToLowerCase(word.span());
  return word.c[0] == 'y' || word.c[0] == 't';
}

}  // namespace mola
