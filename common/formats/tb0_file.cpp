/*
 * Writes and reads tb0 time series files: a header of keyword lines, a block of column metadata,
 * then rows of fixed-width values. AppendTb0Header, Tb0ColumnMetaData and AppendTb0Row build that
 * text into strings in this order, and each cell is padded by measuring from where it began.
 * ReadTb0 reads header lines up to :EndHeader, keeps each keyword with its value and takes the
 * column count from :ColumnName. ReadTb0Rows then reads the values row by row into one flat
 * vector.
 */
#include "formats/tb0_file.h"

#include <algorithm>

#include "base/EF_ParseUtilities.h"
#include "base/error.h"
#include "text/numbers.h"

namespace mola {

namespace {

constexpr std::size_t kHalf = 20;  // a header line: keyword and value, 20 characters each

// Pads to `width` characters counted from `start`; longer text is not cut, so a keyword or value
// of more than 20 characters pushes the rest of its line to the right.
void PadTo(std::string& out, std::size_t start, std::size_t width) {
  const std::size_t len = out.size() - start;
  if (len < width) out.append(width - len, ' ');
}

// A 40-character header line: the keyword in 20 characters, then the value in 20.
void KeywordLine(std::string& out, const Tb0Keyword& keyword, std::string_view value) {
  // Example: ":Name" (5 characters) gets 15 blanks before its value, and the value is padded so
  // the line holds 40 characters before its newline.
  const std::size_t start = out.size();
  out += keyword.text;
  PadTo(out, start, kHalf);
  out += value;
  PadTo(out, start, 2 * kHalf);
  out += '\n';
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

constexpr std::string_view kBlankComment = "#                                       ";

// A column line's keyword cell: four blanks and the keyword in 16 characters.
void ColumnKeyword(std::string& out, const Tb0Keyword& keyword) {
  const std::size_t start = out.size();
  out += "    ";
  out += keyword.text;
  PadTo(out, start, kHalf);
}

// A block line: one blank and the keyword in 19 characters.
void BlockLine(std::string& out, const Tb0Keyword& keyword) {
  const std::size_t start = out.size();
  out += ' ';
  out += keyword.text;
  PadTo(out, start, kHalf);
  out += '\n';
}

// A column line of word cells: three blanks, then each word in 12 characters; `indent` blanks
// before the word.
template <class Words>
void WordLine(std::string& out, const Tb0Keyword& keyword, std::size_t n, std::size_t indent, Words word) {
  ColumnKeyword(out, keyword);
  out += "   ";
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t start = out.size();
    out.append(indent, ' ');
    // The indent counts within the cell, so a units word gets at most 8 of its 12 characters
    // before it runs into the next cell.
    out += word(i);
    PadTo(out, start, kTb0Cell);
  }
  out += '\n';
}

void ValueLine(std::string& out, const Tb0Keyword& keyword, std::span<const float> values, int decimals) {
  ColumnKeyword(out, keyword);
  // Value cells follow the 20-character keyword cell at once; word lines put three blanks there
  // first.
  for (float v : values) EditF(out, v, kTb0Cell, decimals);
  out += '\n';
}

[[noreturn]] void StopAt(const FreeReader& in, std::string what) {
  throw Error(Fault::Read, in.name(), in.line_number(), std::move(what));
}

}  // namespace

void AppendTb0Header(std::string& out, const Tb0Header& header, int32_t year) {
  Line(out, "########################################");
  {
    const std::size_t start = out.size();
    out += tb0::kFileType.text;
    out += " tb0  ASCII  EnSim 1.0";
    PadTo(out, start, 2 * kHalf);
    out += '\n';
  }
  Line(out, kBlankComment);
  Line(out, "# DataType          Time Series         ");
  Line(out, kBlankComment);
  KeywordLine(out, tb0::kApplication, "EnSimHydrologic");
  KeywordLine(out, tb0::kVersion, "2.1.23");
  KeywordLine(out, tb0::kWrittenBy, header.written_by);
  KeywordLine(out, tb0::kCreationDate, header.creation_date);
  Line(out, kBlankComment);
  Line(out, "#---------------------------------------");
  KeywordLine(out, tb0::kSourceFile, header.source_file);
  Line(out, kBlankComment);
  KeywordLine(out, tb0::kName, header.name);
  Line(out, kBlankComment);
  KeywordLine(out, tb0::kProjection, "LATLONG");
  KeywordLine(out, tb0::kEllipsoid, "WGS84");
  Line(out, kBlankComment);
  // The start date is the one line that is not padded to 40 characters.
  {
    const std::size_t start = out.size();
    out += tb0::kStartDate.text;
    PadTo(out, start, kHalf);
    EditI(out, year, 4, 4);
    out += "-01-01\n";
  }
  KeywordLine(out, tb0::kStartTime, "00:00:00.0");
  Line(out, kBlankComment);
  KeywordLine(out, tb0::kAttributeUnits, "1.0000000");
  KeywordLine(out, tb0::kUnitConversion, "1.0000000");
  KeywordLine(out, tb0::kDeltaT, "24");
  // :RoutingDeltaT and :FillFlag are written only for a positive routing step; zero or less leaves
  // both lines out.
  if (header.routing_delta_t > 0) {
    KeywordLine(out, tb0::kRoutingDeltaT, std::to_string(header.routing_delta_t));
    KeywordLine(out, tb0::kFillFlag, "n");
  }
  Line(out, kBlankComment);
}

std::string Tb0ColumnMetaData(const Tb0Columns& columns) {
  const std::size_t n = columns.names.size();
  std::string s;
  BlockLine(s, tb0::kColumnMetaData);
  // Every column gets the same units and the type "float"; units and types are indented four
  // blanks and names are not.
  WordLine(s, tb0::kColumnUnits, n, 4, [&](std::size_t) { return columns.units; });
  WordLine(s, tb0::kColumnType, n, 4, [](std::size_t) { return std::string_view("float"); });
  WordLine(s, tb0::kColumnName, n, 0, [&](std::size_t i) { return columns.names[i]; });
  ValueLine(s, tb0::kColumnLocationX, columns.x, kTb0Decimals);
  ValueLine(s, tb0::kColumnLocationY, columns.y, kTb0Decimals);
  // After :ColumnUnits, which sets every elevation to -999 in the reader.
  if (!columns.elevation.empty()) ValueLine(s, tb0::kElevation, columns.elevation, kTb0ElevationDecimals);
  // Four coefficient lines, each with one zero per column.
  if (columns.no_rating_curve) {
    const std::vector<float> zero(n, 0.0f);
    for (const Tb0Keyword& k : {tb0::kCoeff1, tb0::kCoeff2, tb0::kCoeff3, tb0::kCoeff4})
      ValueLine(s, k, zero, kTb0Decimals);
  }
  BlockLine(s, tb0::kEndColumnMetaData);
  BlockLine(s, tb0::kEndHeader);
  return s;
}

void AppendTb0Row(std::string& out, const float* values, std::span<const int32_t> columns, float missing,
                  float written_as) {
  // Each row starts with 20 blanks, under the header's keyword cells. `values` is indexed directly
  // by each entry of `columns`, in the order they are listed, and no newline is added here.
  out.append(20, ' ');
  for (int32_t c : columns) {
    const float v = values[c];
    // The test for a missing value is exact float equality with `missing`.
    EditF(out, v == missing ? written_as : v, kTb0Cell, kTb0Decimals);
  }
}

int64_t ReadTb0Rows(FreeReader& in, int32_t columns, std::vector<float>& values) {
  in.RefuseNullValues(true);
  int64_t rows = 0;
  float v = 0;
  for (;;) {
    // Blank lines and comments between the rows are no rows.
    std::string_view next;
    // Peeks before it consumes anything, so the first data line stays unread. Lines holding only
    // blanks, tabs or CR, and lines whose first other character is '#', are used up.
    while (in.PeekLine(next)) {
      const std::size_t at = next.find_first_not_of(" \t\r");
      if (at != std::string_view::npos && next[at] != '#') break;
      in.ReadLine(next);
    }
    in.BeginRecord();
    // With no columns, no value is read and the result is zero rows, whatever the file holds after
    // its header.
    const ReadStatus first = columns > 0 ? in.Next(v) : ReadStatus::End;
    if (first == ReadStatus::End) break;
    if (first != ReadStatus::Ok) in.StopOnError();
    // A row is one line: a short row must not take the next line's values.
    const int64_t row_line = in.line_number();
    values.push_back(v);
    for (int32_t c = 2; c <= columns; ++c) {
      in.Get(v);
      values.push_back(v);
    }
    // Get can carry on into the next line. Example: with 3 columns and the row "1.0 2.0", the
    // third value comes from the next line, the line number moves on and the error names the row's
    // own line.
    if (in.line_number() != row_line)
      throw Error(Fault::Read, in.name(), row_line,
                  "the row holds fewer values than the " + std::to_string(columns) + " columns");
    ++rows;
  }
  return rows;
}

Tb0Contents ReadTb0(FreeReader& in) {
  Tb0Contents contents;
  std::string line;
  std::string_view raw;
  bool ended = false;
  while (!ended && in.ReadLine(raw)) {
    line.assign(raw);
    // Tabs become blanks first, so a tab after the keyword ends it just as a blank does.
    Detab(std::span<char>(line));
    std::string_view text = TrimRight(line);
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty() || text.front() == '#') continue;
    // Any other line that does not start with ':' stops the read and names the reader's current
    // line.
    if (text.front() != ':') StopAt(in, "a header line that is neither a keyword line nor a comment: " + Quoted(text));
    const std::size_t end = std::min(text.find(' '), text.size());
    std::string keyword(text.substr(0, end));
    std::string_view rest = text.substr(end);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    // Keywords are compared in lower case, so ":EndHeader" and ":endheader" both end the header,
    // but each keyword is kept as written.
    std::string lowered = keyword;
    ToLowerCase(std::span<char>(lowered));
    if (lowered == ":endheader") {
      ended = true;
      continue;
    }
    // The value is counted over the whole line, since a header may name very many columns; a later
    // :ColumnName replaces an earlier count.
    if (lowered == ":columnname") contents.columns = CountWordsOfWholeLine(rest);
    contents.keywords.emplace_back(std::move(keyword), std::string(rest));
  }
  // A file without :EndHeader is an error rather than a table without rows.
  if (!ended) StopAt(in, "the file ends before its :EndHeader line");
  contents.rows = ReadTb0Rows(in, contents.columns, contents.values);
  return contents;
}

}  // namespace mola
