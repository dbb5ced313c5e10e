/*
 * Reads r2c headers, watershed tables, tb0 year files and event files through the library and
 * hands them to Python as dicts and numpy arrays. Each public reader first turns its path argument
 * into a file name while holding the GIL. It then runs the library's reader inside ReadReleased
 * with the GIL released, filling a C++ record captured by reference, and builds Python objects
 * from that record only after the GIL is back. What a parse operation says about a refused value
 * is gathered in a KeptLines and appended as notes to the mola.Error raised. Arrays take over the
 * C++ vectors they are built from, without a copy.
 */
#include "readers.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EF_HeaderLines.h"
#include "EF_Module.h"
#include "errors.h"
#include "formats/tb0_file.h"
#include "formats/watershed_table.h"
#include "text/freeform.h"

namespace molapy {

namespace fs = std::filesystem;

namespace {

// Runs `read` without the GIL (the readers touch no Python object and no process-wide state
// of the library: the parse operations' lines go to the reader's own sink, never to the
// console, so they may run beside a conversion); a failure is raised as mola.Error.
template <class Read>
void ReadReleased(Read read) {
  // Kept outside the release scope, because Raise needs the GIL and gil_scoped_release takes it
  // back only when the inner block ends.
  std::optional<Failure> failure;
  {
    py::gil_scoped_release release;
    try {
      // read must touch no Python object, since another thread may hold the GIL now.
      read();
    } catch (...) {
      // Catching everything turns any exception, a library error or not, into a Failure, so each
      // one reaches Python through Raise.
      failure = Failure::Current();
    }
  }
  if (failure) Raise(*failure);
}

// Fixes the argument name and the UsageError's wording for all four readers.
fs::path PathArgument(const py::object& path) {
  return molapy::PathArgument(path, "path", "is not a file name (str, bytes or os.PathLike)");
}

// The vector is moved to the heap, and the capsule deletes it when numpy drops the array's last
// reference, so the array uses the vector's buffer without copying it. The product of shape must
// equal the vector's size; for a tb0 table that is rows times columns.
template <class T>
py::array_t<T> ArrayOf(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
  auto* kept = new std::vector<T>(std::move(values));
  py::capsule owner(kept, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(std::move(shape), kept->data(), owner);
}

// Array1 is indexed from 1. This copies the first count entries and pads with zeros when the array
// holds fewer: count 5 on an array of 3 gives [v1, v2, v3, 0, 0].
template <class T>
py::array_t<T> ArrayOf(const mola::Array1<T>& values, int32_t count) {
  std::vector<T> v;
  for (int32_t i = 1; i <= count && i <= values.size(); ++i) v.push_back(values(i));
  v.resize(static_cast<std::size_t>(count));
  const auto n = static_cast<py::ssize_t>(v.size());
  return ArrayOf(std::move(v), {n});
}

// Same padding rule for texts: entries past the array's end become '', and each kept text is
// trimmed.
template <std::size_t N>
py::list TextsOf(const mola::Array1<mola::FixedText<N>>& values, int32_t count) {
  py::list list;
  for (int32_t i = 1; i <= count; ++i) list.append(i <= values.size() ? Text(values(i).trimmed()) : Text(""));
  return list;
}

// The rest of a keyword line, trimmed: what a keyword no parse operation owns holds.
std::string RestText(const mola::HeaderLine& h) {
  std::string_view rest = mola::TrimRight(std::string_view(h.rest.data(), h.rest.size()));
  // Strips leading spaces only. On a value of spaces alone, find_first_not_of gives npos and min
  // turns that into the size, so the result is empty. Example: "  UTM  " gives "UTM".
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  return std::string(rest);
}

// A keyword that the reader's parse operation owns but whose value (`rest`, as the line held
// it before the operation took words from it) it could not take; what the operation said
// about it (`said`) follows as further lines of the error.
[[noreturn]] void Refused(const mola::FreeReader& in, const mola::HeaderLine& h, const std::string& rest,
                          mola::KeptLines& said) {
  // A located input error: the reader's file name and current line, the keyword as the field and
  // the untouched rest as the found value, then each line the parse operation kept, in order. The
  // kept lines are moved out, so said is cleared to leave it empty.
  mola::Error e(mola::Fault::Input, in.name(), in.line_number(),
                "the value of " + std::string(h.key()) + " is missing or not acceptable");
  e.At(std::string(h.key())).Found(rest);
  for (std::string& line : said.lines) e.Note(std::move(line));
  said.lines.clear();
  throw e;
}

[[noreturn]] void NoEndHeader(const mola::FreeReader& in, mola::HeaderEnd end) {
  // EndOfInput means the file ran out; any other end short of :EndHeader is a line the header
  // cannot hold.
  throw mola::Error(mola::Fault::Input, in.name(), in.line_number(),
                    end == mola::HeaderEnd::EndOfInput
                        ? "the file ends without :EndHeader"
                        : "the header holds a line that is neither a keyword, a comment nor :EndHeader");
}

// The header's values, by the names of the library's record fields.
void PutEnSim(py::dict& d, const mola::EnSimParam& h) {
  d["fileType"] = Text(h.fileType.trimmed());
  d["application"] = Text(h.application.trimmed());
  d["writtenBy"] = Text(h.writtenBy.trimmed());
  d["creationDate"] = Text(h.creationDate.trimmed());
  d["dataType"] = Text(h.dataType.trimmed());
  d["version"] = Text(h.version.trimmed());
  d["name"] = Text(h.name.trimmed());
  py::list attributes;
  for (int32_t a = 1; a <= h.attCount; ++a) {
    py::dict at;
    at["name"] = Text(h.attList(a).name.trimmed());
    at["units"] = Text(h.attList(a).units.trimmed());
    at["number"] = h.attList(a).number;
    attributes.append(at);
  }
  d["attributes"] = attributes;
}

void PutCoordSys(py::dict& d, const mola::CoordSysParam& c) {
  d["projection"] = Text(c.projection.trimmed());
  d["ellipsoid"] = Text(c.ellipsoid.trimmed());
  d["zone"] = c.zone;
}

// Shared by read_r2c_header and by the header of read_watershed, so both give the same keys. In
// other, a keyword present twice keeps its last line's value, since a dict holds one value per
// key.
py::dict ShedDict(const mola::ShedParam& h, const std::vector<std::string>& keywords,
                  const std::vector<std::pair<std::string, std::string>>& other) {
  py::dict d;
  PutEnSim(d, h);
  PutCoordSys(d, h.coordSys);
  d["xCount"] = h.xCount;
  d["yCount"] = h.yCount;
  d["xDelta"] = h.xDelta;
  d["yDelta"] = h.yDelta;
  d["xOrigin"] = h.xOrigin;
  d["yOrigin"] = h.yOrigin;
  d["angle"] = h.angle;
  d["unitConversion"] = h.unitConversion;
  d["surveyDate"] = Text(h.surveyDate.trimmed());
  d["surveyTime"] = Text(h.surveyTime.trimmed());
  d["nominalGridSize_AL"] = h.nominalGridSize_AL;
  d["contourInterval"] = h.contourInterval;
  d["elevConversion"] = h.elevConversion;
  d["classCount"] = h.classCount;
  d["numRiverClasses"] = h.numRiverClasses;
  d["totalNumOfGrids"] = h.totalNumOfGrids;
  d["numGridsInBasin"] = h.numGridsInBasin;
  d["debugGridNo"] = h.debugGridNo;
  d["sourceFileName"] = Text(h.sourceFileName.trimmed());
  d["keywords"] = TextList(keywords);
  py::dict rest;
  for (const auto& [key, value] : other) rest[Text(key)] = Text(value);
  d["other"] = rest;
  return d;
}

// A tb0 table: its header and column metadata read through the rain-gauge reader, then one
// row of values per time step.
struct Tb0Table {
  mola::RagParam header;
  mola::RagColumnMetaData columns;
  // The rest of the :StartDate and :StartTime lines as written; empty when the header has neither.
  std::string start_date, start_time;
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> other;
  // Row after row, colCount numbers per row, as ReadTb0Rows fills it; rows is the count it
  // returns.
  std::vector<float> values;
  int64_t rows = 0;
};

// Each keyword line goes first to the header's parse operation, then, if that one does not own it
// (0), to the column metadata's; -1 means the owner refused the value. rest is taken before
// parsing because the operation takes words from the line.
void ReadTb0Table(mola::FreeReader& in, Tb0Table& t) {
  mola::InitRagParam(t.header);
  mola::InitRagColumnMetaData(t.columns);
  mola::KeptLines said;
  const mola::HeaderEnd end = mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) {
    const std::string rest = RestText(h);
    int32_t answer = mola::ParseRagParam(t.header, h, said);
    if (answer == 0) answer = mola::ParseRagColumnMetaData(t.columns, h, said);
    if (answer == -1) Refused(in, h, rest, said);
    t.keywords.emplace_back(h.key());
    if (answer != 0) return;
    // Keywords neither operation owns: the start date and time are kept for the dates array, and
    // every other line goes to other as written.
    if (h.key() == ":startdate")
      t.start_date = rest;
    else if (h.key() == ":starttime")
      t.start_time = rest;
    else
      t.other.emplace_back(std::string(h.key()), rest);
  });
  // Rows are read only after a header that ended at :EndHeader.
  if (end != mola::HeaderEnd::EndHeader) NoEndHeader(in, end);
  t.rows = mola::ReadTb0Rows(in, t.columns.colCount, t.values);
}

// Minutes since 1970-01-01 00:00 of "yyyy-mm-dd" (or yyyy/mm/dd) and "hh:mm[:ss[.f]]".
std::optional<int64_t> MinutesOf(const std::string& date, const std::string& time) {
  // Dashes or slashes, and colons, become spaces so that >> reads the numbers; seconds and
  // fractions after the minutes are left unread. Example: "2001-01-01" and "06:00" give 11,323
  // days since 1970-01-01, times 1440, plus 360: 16,305,480.
  int32_t y = 0, m = 0, d = 0, hh = 0, mm = 0;
  std::string digits = date;
  for (char& c : digits)
    if (c == '-' || c == '/') c = ' ';
  std::istringstream ds(digits);
  if (!(ds >> y >> m >> d)) return std::nullopt;
  std::string clock = time;
  for (char& c : clock)
    if (c == ':') c = ' ';
  std::istringstream ts(clock);
  // An empty time means midnight. A date without three numbers, or a time without hours and
  // minutes, gives no value and so no dates array.
  if (!time.empty() && !(ts >> hh >> mm)) return std::nullopt;
  return (static_cast<int64_t>(mola::JDate(y, m, d)) - mola::JDate(1970, 1, 1)) * 1440 + hh * 60 + mm;
}

py::dict EventDict(const mola::EventParam& e, const std::vector<std::string>& keywords) {
  py::dict d;
// #field makes the dict key the record field's own name.
#define MOLA_PUT(field) d[#field] = e.field
  MOLA_PUT(intsoilmoisture);
  MOLA_PUT(rainconvfactor);
  MOLA_PUT(eventprecipscalefactor);
  MOLA_PUT(precipscalefactor);
  MOLA_PUT(eventsnowscalefactor);
  MOLA_PUT(eventtempscalefactor);
  MOLA_PUT(snowscalefactor);
  MOLA_PUT(hoursraindata);
  MOLA_PUT(hoursflowdata);
  MOLA_PUT(tempscalefactor);
  MOLA_PUT(disaggregate);
  MOLA_PUT(year);
  MOLA_PUT(month);
  MOLA_PUT(day);
  MOLA_PUT(hour);
  MOLA_PUT(deltat_report);
  MOLA_PUT(noeventstofollow);
  MOLA_PUT(spinupevents);
#undef MOLA_PUT
#define MOLA_FLAG(field) d[#field] = Text(e.field.trimmed())
  MOLA_FLAG(snwflg); MOLA_FLAG(sedflg); MOLA_FLAG(vapflg); MOLA_FLAG(smrflg); MOLA_FLAG(resinflg);
  MOLA_FLAG(tbcflg); MOLA_FLAG(resumflg); MOLA_FLAG(contflg); MOLA_FLAG(routeflg); MOLA_FLAG(crseflg);
  MOLA_FLAG(ensimflg); MOLA_FLAG(kenueflg); MOLA_FLAG(picflg); MOLA_FLAG(wetflg); MOLA_FLAG(modelflg);
  MOLA_FLAG(shdflg); MOLA_FLAG(trcflg); MOLA_FLAG(hdrflg); MOLA_FLAG(frcflg); MOLA_FLAG(initflg);
  MOLA_FLAG(grdflg); MOLA_FLAG(ntrlflg); MOLA_FLAG(nudgeflg); MOLA_FLAG(resetflg); MOLA_FLAG(flowresetflg);
  MOLA_FLAG(lakeflg); MOLA_FLAG(iceflg); MOLA_FLAG(icerivflg); MOLA_FLAG(icelakeflg); MOLA_FLAG(divertflg);
  MOLA_FLAG(pafflg); MOLA_FLAG(fliflg); MOLA_FLAG(tb0flg); MOLA_FLAG(xmlflg); MOLA_FLAG(nbsflg);
  MOLA_FLAG(fewsflg); MOLA_FLAG(netcdfoutflg); MOLA_FLAG(writestr);
#undef MOLA_FLAG
  // Always kEventFileNames entries, '' past the array's end or where no name was given.
  d["fileNames"] = TextsOf(e.fileNames, mola::kEventFileNames);
  d["keywords"] = TextList(keywords);
  return d;
}

}  // namespace

// r is filled inside the released region through the by-reference capture and read only after
// ReadReleased returns with the GIL held. MustExist makes a missing file a mola.Error.
py::dict ReadR2cHeader(const py::object& path) {
  const fs::path file = PathArgument(path);
  mola::WatershedHeader r;
  ReadReleased([&] {
    mola::FreeReader in;
    in.OpenPath(file, mola::OpenMode::MustExist);
    mola::KeptLines said;
    try {
      mola::ReadWatershedHeader(in, r, said);
    } catch (mola::Error& e) {
      for (std::string& line : said.lines) e.Note(std::move(line));  // what the shed reader said
      throw;
    }
  });
  return ShedDict(r.shed, r.keywords, r.other);
}

// Column vectors are moved into arrays, leaving t's columns empty. Each column is integer or real
// by its flag, and the dict keeps the table's column order.
py::dict ReadWatershed(const py::object& path) {
  const fs::path file = PathArgument(path);
  mola::WatershedTable t;
  ReadReleased([&] {
    mola::FreeReader in;
    in.OpenPath(file, mola::OpenMode::MustExist);
    mola::KeptLines said;
    try {
      mola::ReadWatershedTable(in, t, said);
    } catch (mola::Error& e) {
      for (std::string& line : said.lines) e.Note(std::move(line));  // what the shed reader said
      throw;
    }
  });
  py::dict columns;
  for (mola::WatershedColumnValues& c : t.columns) {
    if (c.integer) {
      const auto n = static_cast<py::ssize_t>(c.integers.size());
      columns[Text(c.name)] = ArrayOf(std::move(c.integers), {n});
    } else {
      const auto n = static_cast<py::ssize_t>(c.reals.size());
      columns[Text(c.name)] = ArrayOf(std::move(c.reals), {n});
    }
  }
  py::dict d;
  d["header"] = ShedDict(t.header.shed, t.header.keywords, t.header.other);
  d["columns"] = columns;
  return d;
}

py::object ReadTb0(const py::object& path, bool as_dataframe) {
  const fs::path file = PathArgument(path);
  py::object pandas;
  if (as_dataframe) {
    try {
      // pandas is imported before the file is read and while the GIL is held, so a missing pandas
      // raises ImportError without reading anything.
      pandas = py::module_::import("pandas");
    } catch (py::error_already_set&) {
      throw py::import_error("mola.read_tb0(as_dataframe=True) needs pandas (Debian: python3-pandas)");
    }
  }
  Tb0Table t;
  ReadReleased([&] {
    mola::FreeReader in;
    in.OpenPath(file, mola::OpenMode::MustExist);
    ReadTb0Table(in, t);
  });
  const int32_t ncol = t.columns.colCount;
  py::dict header;
  PutEnSim(header, t.header);
  PutCoordSys(header, t.header.coordSys);
  header["unitConversion"] = t.header.unitConversion;
  header["deltaT"] = t.header.deltaT;
  header["tableName"] = Text(t.header.name.trimmed());
  // None both for a header without :StartDate and for one whose value is empty.
  header["startDate"] = t.start_date.empty() ? py::object(py::none()) : py::object(Text(t.start_date));
  header["startTime"] = t.start_time.empty() ? py::object(py::none()) : py::object(Text(t.start_time));
  header["keywords"] = TextList(t.keywords);
  py::dict other;
  for (const auto& [key, value] : t.other) other[Text(key)] = Text(value);
  header["other"] = other;

  py::dict columns;
  columns["name"] = TextsOf(t.columns.colName, ncol);
  columns["units"] = TextsOf(t.columns.colUnits, ncol);
  columns["type"] = TextsOf(t.columns.colType, ncol);
  columns["x"] = ArrayOf(t.columns.colLocX, ncol);
  columns["y"] = ArrayOf(t.columns.colLocY, ncol);
  columns["elevation"] = ArrayOf(t.columns.elevation, ncol);

  // Shape (rows, ncol) over the row-after-row values; t.values is moved, so t holds no values
  // afterwards.
  py::object values = ArrayOf(std::move(t.values), {static_cast<py::ssize_t>(t.rows), static_cast<py::ssize_t>(ncol)});
  py::object dates = py::none();
  // Dates are made only when a start date is given and MinutesOf reads it. Row i lies i times
  // deltaT hours after the start: with deltaT 24, row 2 is 2880 minutes later.
  if (const std::optional<int64_t> start = t.start_date.empty() ? std::nullopt : MinutesOf(t.start_date, t.start_time)) {
    std::vector<int64_t> minutes(static_cast<std::size_t>(t.rows));
    for (int64_t i = 0; i < t.rows; ++i) minutes[static_cast<std::size_t>(i)] = *start + i * 60 * int64_t{t.header.deltaT};
    // view reinterprets the int64 minutes as datetime64[m], whose values are minutes since
    // 1970-01-01, without a copy.
    dates = ArrayOf(std::move(minutes), {static_cast<py::ssize_t>(t.rows)}).attr("view")("datetime64[m]");
  }
  if (as_dataframe) {
    // Without dates the index is None and pandas numbers the rows from 0; the columns are the name
    // list built above.
    py::object index = dates.is_none() ? py::object(py::none())
                                       : pandas.attr("DatetimeIndex")(dates, py::arg("name") = "date");
    return pandas.attr("DataFrame")(values, py::arg("index") = index, py::arg("columns") = columns["name"]);
  }
  py::dict d;
  d["header"] = header;
  d["columns"] = columns;
  d["values"] = values;
  d["dates"] = dates;
  return d;
}

// ReadHeaderLines stops with NotKeyword at a line that is not a keyword, and the empty-bodied
// while calls it again, so reading ends only at :EndHeader or the end of the file. file_lines
// holds the :FileType (0) and :FileVersionNo (1) values, '' when absent; a repeated line keeps its
// last value.
py::dict ReadEvent(const py::object& path) {
  const fs::path file = PathArgument(path);
  mola::EventParam e;
  std::vector<std::string> keywords;
  std::string file_lines[2];
  ReadReleased([&] {
    mola::FreeReader in;
    in.OpenPath(file, mola::OpenMode::MustExist);
    mola::InitEventParam(e);
    mola::KeptLines said;
    // An event file is keyword lines up to its end (or an :EndHeader line); other lines are
    // passed over. Its first lines, :FileType and :FileVersionNo, describe the file: they are
    // kept here, not offered to the event reader, which knows only the events' keywords.
    while (mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) {
             // Every keyword is recorded, :FileType and :FileVersionNo too.
             keywords.emplace_back(h.key());
             if (h.key() == ":filetype" || h.key() == ":fileversionno") {
               file_lines[h.key() == ":filetype" ? 0 : 1] = RestText(h);
               return;
             }
             // Taken before ParseEventParam takes words from the line, so Refused reports the
             // value as written.
             const std::string rest = RestText(h);
             if (mola::ParseEventParam(e, h, said) == -1) Refused(in, h, rest, said);
           }) == mola::HeaderEnd::NotKeyword) {
    }
  });
  py::dict d = EventDict(e, keywords);
  d["fileType"] = Text(file_lines[0]);
  d["fileVersionNo"] = Text(file_lines[1]);
  return d;
}

}  // namespace molapy
