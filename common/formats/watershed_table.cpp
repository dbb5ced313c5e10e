/*
 * Writes and reads the watershed table. The writers append each line to the OutFile's buffer and
 * close it with EndLine: WriteWatershedHeader writes the keyword lines and the column heading, and
 * WriteWatershedRow writes one row in the layout of kWatershedColumns followed by the class
 * fractions, reporting every field written as asterisks. The reader steps must run in order:
 * ReadHeader fills the ShedParam values, ReadHeading checks them and collects the class names, and
 * ReadRow then uses both for every grid row. ReadWatershedTable runs that sequence and turns the
 * rows into one value column per field and per class.
 */
#include "formats/watershed_table.h"

#include <sstream>

#include "EF_HeaderLines.h"
#include "EF_Module.h"
#include "base/error.h"
#include "text/edit.h"
#include "text/numbers.h"

namespace mola {

namespace {

// A string of nothing but blanks gives an empty view; otherwise the view runs from the first
// non-blank to the last, e.g. "  ab " gives b = 2, last = 3, so "ab".
std::string_view Trim(std::string_view s, const char* blanks = " ") {
  const std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}
std::string_view TrimBlanks(std::string_view s) { return Trim(s); }

// A number too wide for its field is written as asterisks.
bool AllAsterisks(std::string_view text) {
  // An empty field is not an overflow, so it goes on to ParseField like any other text.
  return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

// A line after the header that no reader takes: blank, or a comment (tabs count as blanks
// here: such a line holds no field).
bool IsComment(std::string_view line) {
  const std::string_view text = Trim(line, " \t");
  return text.empty() || text.front() == '#';
}

// The rest of a keyword line, trimmed.
std::string RestText(const HeaderLine& h) {
  // The rest is passed through TrimRight, then trimmed of blanks on both ends, before it is stored
  // or quoted in an error.
  return std::string(TrimBlanks(TrimRight(std::string_view(h.rest.data(), h.rest.size()))));
}

// A size_t copy of the class width, for the offset arithmetic in ReadRow.
constexpr std::size_t kClassWidth = static_cast<std::size_t>(kWatershedClassWidth);

}  // namespace

// ---- Writing ----

void WriteTextFieldLine(OutFile& out, std::string_view keyword, std::string_view value) {
  // The keyword keeps its own padding, so the A10 value starts where the spelled keyword ends.
  out.buffer().append(keyword);
  EditA(out.buffer(), value, 10);
  out.EndLine();
}

void WriteMapGridLines(OutFile& out, const WatershedMap& map) {
  // The comparison is against the padded 10-character field, so a projection given as "LatLong"
  // without its trailing blanks gets three decimals.
  const int origin_decimals = map.projection == std::string_view("LatLong   ") ? 5 : 3;
  std::string& b = out.buffer();
  auto real_line = [&](WatershedKey key, float value, int decimals) {
    b.append(WatershedKeywordOf(key));
    EditF(b, value, 12, decimals);
    out.EndLine();
  };
  auto int_line = [&](WatershedKey key, int32_t value) {
    b.append(WatershedKeywordOf(key));
    EditI(b, value, 12);
    out.EndLine();
  };
  real_line(WatershedKey::XOrigin, map.x_origin, origin_decimals);
  real_line(WatershedKey::YOrigin, map.y_origin, origin_decimals);
  out.Line("#");
  int_line(WatershedKey::XCount, map.x_count);
  int_line(WatershedKey::YCount, map.y_count);
  real_line(WatershedKey::XDelta, map.x_delta, 5);
  real_line(WatershedKey::YDelta, map.y_delta, 5);
}

void WriteWatershedHeader(OutFile& out, const WatershedHeaderValues& header) {
  std::string& b = out.buffer();
  out.Line("#");
  // The writer's name padded with blanks to 40 characters.
  constexpr std::string_view kWrittenBy = "Written by `make_MOLA_bsn.exe`";
  b.push_back('#');
  b.append(kWrittenBy);
  b.append(40 - kWrittenBy.size(), ' ');
  out.EndLine();

  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
  const std::tm& t = header.created;
  b.append(WatershedKeywordOf(WatershedKey::Created));
  EditI(b, t.tm_year + 1900, 4);
  b.push_back('-');
  EditI(b, t.tm_mon + 1, 2, 2);
  b.push_back('-');
  EditI(b, t.tm_mday, 2, 2);
  b.append("  ");
  EditI(b, t.tm_hour, 2, 2);
  b.push_back(':');
  EditI(b, t.tm_min, 2, 2);
  b.push_back(':');
  EditI(b, t.tm_sec, 2, 2);
  out.EndLine();

  b.append(WatershedKeywordOf(WatershedKey::InputFileName));
  EditA(b, header.input_file, 30);
  out.EndLine();
  out.Line("#");
  WriteTextFieldLine(out, WatershedKeywordOf(WatershedKey::Projection), header.map.projection);
  WriteTextFieldLine(out, WatershedKeywordOf(WatershedKey::Ellipsoid), header.map.ellipsoid);
  out.Line("#");
  WriteMapGridLines(out, header.map);
  out.Line("#");

  // Unlike the lambdas of WriteMapGridLines, every real here has three decimals.
  auto real_line = [&](WatershedKey key, float value) {
    b.append(WatershedKeywordOf(key));
    EditF(b, value, 12, 3);
    out.EndLine();
  };
  auto int_line = [&](WatershedKey key, int32_t value) {
    b.append(WatershedKeywordOf(key));
    EditI(b, value, 12);
    out.EndLine();
  };
  real_line(WatershedKey::NominalGridSize, header.nominal_grid_size);
  // The contour interval, impervious area, river class count and elevation conversion are fixed
  // values, whatever the header holds.
  real_line(WatershedKey::ContourInterval, 1.0f);
  real_line(WatershedKey::ImperviousArea, 0.0f);
  int_line(WatershedKey::ClassCount, static_cast<int32_t>(header.class_names.size()));
  int_line(WatershedKey::NumRiverClasses, 1);
  real_line(WatershedKey::ElevConversion, 1.0f);
  out.Line("#          ");
  int_line(WatershedKey::TotalNumOfGrids, header.total_grids);
  int_line(WatershedKey::NumGridsInBasin, header.grids_in_basin);
  int_line(WatershedKey::DebugGridNo, header.debug_grid);
  out.Line("#                   ");
  out.Line(WatershedKeywordOf(WatershedKey::EndHeader));
  out.Line(FreeLine("# The ranks of each grid: highest = 1"));

  // The heading parts total 109 characters while the fields total 108, so the class names begin
  // after one blank that is the heading's 109th character; ReadHeading splits them by whitespace,
  // so that offset does no harm.
  for (const WatershedColumn& column : kWatershedColumns) b.append(column.heading);
  for (std::string_view name : header.class_names) {
    b.push_back(' ');
    // Each class heading is a blank and at most 7 characters, so it takes no more than the
    // 8-character class field.
    b.append(name.substr(0, 7));
  }
  out.EndLine();
}

WatershedRowValues WatershedOutletValues(int32_t grid_count, int32_t y_count, int32_t x_count) {
  WatershedRowValues values;
  // Every column gets a value, the gap and Blank columns included, and its variant alternative
  // follows column.integer, as WriteWatershedRow's std::get needs; a mismatch would throw
  // std::bad_variant_access.
  for (const WatershedColumn& column : kWatershedColumns) {
    int32_t v = 0;
    switch (column.outlet) {
      case WatershedOutlet::GridCount: v = grid_count; break;
      case WatershedOutlet::YCount: v = y_count; break;
      case WatershedOutlet::XCount: v = x_count; break;
      case WatershedOutlet::Zero:
      case WatershedOutlet::Blank: break;
    }
    values[static_cast<std::size_t>(column.field)] =
        column.integer ? WatershedValue(v) : WatershedValue(static_cast<float>(v));
  }
  return values;
}

void WriteWatershedRow(OutFile& out, const WatershedRowValues& values, std::span<const float> classes,
                       const WatershedOverflow& overflow) {
  std::string& b = out.buffer();
  // A field that does not fit is asterisks, and a number that fits never begins with one.
  const auto overflowed = [&](std::size_t start) { return overflow && start < b.size() && b[start] == '*'; };
  for (const WatershedColumn& column : kWatershedColumns) {
    // The gap's value is never read: it is written as w blanks.
    if (column.field == WatershedField::Gap) {
      b.append(static_cast<std::size_t>(column.w), ' ');
      continue;
    }
    const std::size_t start = b.size();
    const WatershedValue& value = values[static_cast<std::size_t>(column.field)];
    if (column.integer)
      EditI(b, std::get<int32_t>(value), column.w);
    else
      EditF(b, std::get<float>(value), column.w, column.d);
    // Only the first character of the new field is checked, since an edited number that fits never
    // starts with '*'.
    if (overflowed(start)) overflow(&column, 0);
  }
  int32_t class_number = 0;
  for (float fraction : classes) {
    const std::size_t start = b.size();
    EditF(b, fraction, kWatershedClassWidth, kWatershedClassDecimals);
    // Class numbers count from 1, so the first class is reported as 1.
    ++class_number;
    if (overflowed(start)) overflow(nullptr, class_number);
  }
  out.EndLine();
}

// ---- Reading ----

void ReadWatershedHeader(FreeReader& in, WatershedHeader& header, EnSimSink& sink) {
  InitShedParam(header.shed);
  const HeaderEnd end = ReadHeaderLines(in, [&](const HeaderLine& h) {
    const std::string rest = RestText(h);
    // An answer of -1 stops, 0 means the shed reader holds no field for the keyword, and any other
    // answer puts the keyword in `held`.
    const int32_t answer = ParseShedParam(header.shed, h, sink);
    if (answer == -1)
      throw Error(Fault::Input, in.name(), in.line_number(),
                  "the value of " + std::string(h.key()) + " is missing or not acceptable")
          .At(std::string(h.key()))
          .Found(rest);
    // Every keyword that was read is listed, in file order, whatever the answer.
    header.keywords.emplace_back(h.key());
    if (answer == 0)
      header.other.emplace_back(std::string(h.key()), rest);
    else
      header.held.emplace(h.key());
  });
  // ReadHeaderLines reports how the loop ended; anything but :EndHeader is an error, with its own
  // message for the end of the input.
  if (end != HeaderEnd::EndHeader)
    throw Error(Fault::Input, in.name(), in.line_number(),
                end == HeaderEnd::EndOfInput
                    ? "the file ends without :EndHeader"
                    : "the header holds a line that is neither a keyword, a comment nor :EndHeader");
}

std::string_view WatershedRow::Text(WatershedField f) const {
  const WatershedColumn& c = WatershedColumnOf(f);
  // substr needs c.at within the text; rows filled by ReadRow always reach every field, so Text is
  // in range for them.
  return TrimBlanks(text.substr(c.at, static_cast<std::size_t>(c.w)));
}

void WatershedReader::Fail(std::string what) const {
  throw Error(Fault::Input, in_.name(), in_.line_number(), std::move(what));
}

void WatershedReader::ReadHeading() {
  // A missing :TotalNumOfGrids, or a value of 0, means the input has no grid rows to read.
  if (header_.shed.totalNumOfGrids < 1) Fail("the header gives no :TotalNumOfGrids: it is not a watershed table");
  std::string_view raw;
  do {
    if (!in_.ReadLine(raw)) Fail("the file ends before the column heading");
  } while (IsComment(raw));
  if (!TrimBlanks(raw).starts_with("n,"))
    Fail("the column heading (n, next, row, col, ...) is missing: it is not a watershed table");
  // The class names are the words after character 108; a heading no longer than that names no
  // classes and fails the count check when :ClassCount is above 0.
  std::istringstream words(std::string(raw.size() > kWatershedClassesAt ? raw.substr(kWatershedClassesAt) : ""));
  class_names_.clear();
  for (std::string w; words >> w;) class_names_.push_back(w);
  if (static_cast<int32_t>(class_names_.size()) != header_.shed.classCount)
    Fail("the column heading names " + std::to_string(class_names_.size()) + " classes; :ClassCount says " +
         std::to_string(header_.shed.classCount));
}

void WatershedReader::ReadRow(int32_t n, WatershedRow& row) {
  std::string_view raw;
  do {
    // n - 1 rows have been read when the input ends before row n.
    if (!in_.ReadLine(raw))
      Fail("the table ends after " + std::to_string(n - 1) + " grid rows; :TotalNumOfGrids says " +
           std::to_string(header_.shed.totalNumOfGrids));
  } while (IsComment(raw));
  row.line = in_.line_number();
  // The view refers to the reader's line buffer, so it holds only until the next ReadLine.
  row.text = raw;

  // The fields in order: the layout's, then the classes; the first the line does not reach
  // or that holds a tab stops.
  const auto classes = static_cast<std::size_t>(header_.shed.classCount);
  auto field_text = [&](std::string_view name, std::size_t at, std::size_t width) {
    // E.g. class 0 sits at 108 with width 8, so a 112-character line stops with "ends at character
    // 116".
    if (raw.size() < at + width)
      Fail("the grid row is " + std::to_string(raw.size()) + " characters long; its column " + std::string(name) +
           " ends at character " + std::to_string(at + width));
    const std::string_view text = raw.substr(at, width);
    // The tab's position is reported counting from 1.
    if (const std::size_t tab = text.find('\t'); tab != std::string_view::npos)
      Fail("a tab at character " + std::to_string(at + tab + 1) + ", in column " + std::string(name) +
           ": the grid rows are fixed columns, which a tab does not keep; write blanks");
    return TrimBlanks(text);
  };
  auto read = [&](std::string_view name, std::string_view text, FieldRef ref) {
    if (const char* what = ParseField(text, ref))
      throw Error(Fault::Read, in_.name(), in_.line_number(), what).At("column " + std::string(name)).Found(text);
  };
  for (const WatershedColumn& c : kWatershedColumns) {
    const auto i = static_cast<std::size_t>(c.field);
    // The row is reused from call to call, so every flag is reset here.
    row.overflowed[i] = false;
    if (c.field == WatershedField::Gap) {
      // The gap holds int32_t 0, a value that is not read.
      row.values[i] = 0;
      continue;
    }
    const std::string_view text = field_text(c.name, c.at, static_cast<std::size_t>(c.w));
    if (c.integer) {
      int32_t v = 0;
      // Only whole-number fields may be asterisks: the flag is set and the value stays 0, while
      // asterisks in a real field go to ParseField and stop.
      if (AllAsterisks(text))
        row.overflowed[i] = true;
      else
        read(c.name, text, Ref(v));
      row.values[i] = v;
    } else {
      float v = 0;
      read(c.name, text, Ref(v));
      row.values[i] = v;
    }
  }
  row.classes.resize(classes);
  for (std::size_t k = 0; k < classes; ++k) {
    const std::string& name = class_names_[k];
    // Class k is the 8-character field at 108 + 8k.
    read(name, field_text(name, kWatershedClassesAt + kClassWidth * k, kClassWidth), Ref(row.classes[k]));
  }
}

void ReadWatershedTable(FreeReader& in, WatershedTable& table, EnSimSink& sink) {
  WatershedReader reader(in, sink);
  reader.ReadHeader();
  reader.ReadHeading();
  // The header is copied only after ReadHeading has checked it against the heading.
  table.header = reader.header();
  table.columns.clear();
  // The 14 layout columns come first, the gap excluded, in the order of kWatershedColumns.
  for (const WatershedColumn& f : kWatershedColumns)
    if (f.field != WatershedField::Gap) table.columns.push_back({std::string(f.name), f.integer, {}, {}});
  for (const std::string& name : reader.class_names()) {
    std::string unique = name;
    auto taken = [&] {
      return std::any_of(table.columns.begin(), table.columns.end(), [&](const auto& c) { return c.name == unique; });
    };
    // Names are checked against every column so far, the layout's included: two classes named
    // "forest" become "forest" and "forest_2", and the loop keeps counting while name_k is itself
    // taken.
    for (int k = 2; taken(); ++k) unique = name + "_" + std::to_string(k);
    table.columns.push_back({unique, false, {}, {}});
  }
  WatershedRow row;
  const int32_t rows = table.header.shed.totalNumOfGrids;
  // Exactly :TotalNumOfGrids rows are read; any lines after the last are left unread.
  for (int32_t n = 1; n <= rows; ++n) {
    reader.ReadRow(n, row);
    std::size_t c = 0;
    for (const WatershedColumn& f : kWatershedColumns) {
      if (f.field == WatershedField::Gap) continue;
      WatershedColumnValues& column = table.columns[c++];
      if (f.integer)
        column.integers.push_back(row.Overflowed(f.field) ? (f.field == WatershedField::N ? n : -1) : row.Int(f.field));
      else
        column.reals.push_back(row.Real(f.field));
    }
    // c goes on from the last layout column, so class k lands in column 14 + k.
    for (float v : row.classes) table.columns[c++].reals.push_back(v);
  }
}

}  // namespace mola
