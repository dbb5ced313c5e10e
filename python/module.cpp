// The Python module mola: make_MOLA_bsn and MOLA_QX_P as functions, and readers of the files
// they write, all through the project's library.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <string_view>

#include "bsn_help.h"
#include "errors.h"
#include "mola_version.h"
#include "pcp_help.h"
#include "readers.h"
#include "runs.h"

namespace py = pybind11;

namespace {

// The module's docstring, set as m.doc() in PYBIND11_MODULE. Its promise that readers may run from
// any thread during a run rests on ReadReleased in readers.cpp, which runs each library read
// without the GIL and without the console. What it says of BusyError and Ctrl-C describes the run
// functions bound below, so a change in how they behave needs a change here.
constexpr const char* kModuleDoc = R"(The MOLA converters and the EnSim readers from Python.

Runs (each does what its program does, file for file and byte for byte):
  make_basin(folder, outlet=..., wetland=...)   make_MOLA_bsn: data\GeoData.txt -> basin\new_GeoData.txt ...
  convert_precipitation(folder)                 MOLA_QX_P: data\Pobs.txt -> raing\YYYY0101_rag.tb0 ...
Readers (dicts and numpy arrays):
  read_r2c_header(path), read_watershed(path), read_tb0(path), read_event(path)
Failures raise mola.Error (UsageError for a wrong argument, BusyError for a run refused while
another is in progress).

One run at a time per process: the library keeps one working folder and one console for the
whole process, so a run started from another thread while one is in progress raises
mola.BusyError at once, before it reads or writes anything; the readers may be called at any
time, from any thread, also during a run: they print nothing and never write into a run's
console (what the library's reader says about a file it refuses follows the message of the
mola.Error raised). numpy is imported with the module.

Ctrl-C during a run stops it as any stop does (the file being written removed, the folder
lock released) at the end of a stage or within a few thousand rows, and raises
KeyboardInterrupt; also when it comes while echo=True writes to a Python-level sys.stdout.
File and folder names are str, bytes or os.PathLike, taken through os.fsencode (names that
are not UTF-8 work); anything else raises mola.UsageError.)";

// The docstrings of the runs: the signature, the program's summary and its working folder's
// files (bsn_help.h, pcp_help.h, shared with --help), then what the function adds.
constexpr const char* kMakeBasinSignature =
    R"(make_basin(folder, *, outlet, wetland, columns="exact", positions=None, subid_field=None, elevation_field=None, trace=True, strict=False, echo=False) -> RunResult)";

// Follows the folder text in make_basin's docstring (see RunDoc). The keyword names and defaults
// it explains must stay those bound for make_basin: columns defaults to "exact", trace to True,
// strict and echo to False.
constexpr const char* kMakeBasinAfterFolder = R"(It writes basin\inBasin.xyz, basin\localGeoData.txt (read by convert_precipitation),
basin\new_GeoData.txt, basin\qxo_spec.new, basin\new.pdl, and the traces
basin\junk_GeoData.txt and the debug log. Each result file is written under a temporary
<name>.<number>.part and takes its name when complete.

How the columns of data\GeoData.txt are found (columns=):
  "exact"    (the default) names exactly as above, in lower case; the named columns stand
             before the first column named SLC_1..., and every column from there on is a
             land class, class k being the k-th of them whatever its name
  "by-name"  as the subbasin model finds them: names in any letter case, wherever they stand;
             the land classes are exactly the columns named SLC_n (class n), numbered 1 to
             the largest without a gap; other columns are not read; a name may stand once
A table that both readings read alike gives the same files under either.

positions="FILE" or "FILE:LAYER" (the program's --positions): the subbasins' positions from a
layer of the subbasins, in place of the table's longitude and latitude columns: a GIS layer
(through GDAL, transformed into the map grid's system that basin\milk.map states) or a plain
positions table (subid, x, y, in the grid's system). subid_field= names its field of subids
(default: subid, in any letter case), elevation_field= its mean elevations (in place of
elev_mean). Every subbasin of the basin needs its position.

The answers to the program's questions (both required; the console shows each question with
its answer, as the program does with --outlet and --wetland):
  outlet="auto"     keep the outlets of the table (the answer y to "Continue with these
                    subbasins? y/n"); outlet=SUBID (an int): make subbasin SUBID the one outlet
  wetland=1 or 2    the wetland split ("Enter 1 or 2")
trace=False leaves out the search trace basin\junk_GeoData.txt (and the work that only feeds
it); every other file and console line stays the same. strict=True (the program's --strict)
makes the first warning stop the run, where it is found: mola.Error of kind "warning under
--strict" whose message is the warning. echo=True writes the console lines to sys.stdout as the run goes; otherwise nothing is
printed.

Returns a RunResult: .console (the console lines), .warnings (those that begin "Warning: ").
Raises mola.UsageError (a ValueError) for a missing or wrong argument or a folder that does
not exist, before anything is read; mola.Error when the run stops (its message is what the
program writes: the message lines, then the stop text, e.g. "Program aborted in bsn: read
error"; its attributes locate the error); mola.BusyError when another run is in progress in
this process (one run at a time: the library keeps one working folder and one console).)";

// pybind11's own signatures are switched off in PYBIND11_MODULE, so this string is the only
// signature help() shows. It must match the arguments bound for convert_precipitation: folder
// positional, then trace, strict and echo as keyword-only bools.
constexpr const char* kConvertPrecipitationSignature =
    "convert_precipitation(folder, *, trace=True, strict=False, echo=False) -> RunResult";

// Appended after the folder text that pcp::FolderText gives for the precipitation table. The flags
// it documents are the three keyword-only bools bound for convert_precipitation.
constexpr const char* kConvertPrecipitationAfterFolder = R"(It writes pcp_station_location.xyz (one line per gauge: a column whose name is an in-basin
subbasin), the trace fort.555, and raing\YYYY0101_rag.tb0 for every year from the first day
row's to the last's. Each result file is written under a temporary <name>.<number>.part and
takes its name when complete. It asks no questions.

trace=False leaves out the trace fort.555 (and the work that only feeds it); every other file
and console line stays the same. strict=True (the program's --strict) makes the first
warning stop the run: mola.Error of kind "warning under --strict". echo=True writes
the console lines to sys.stdout as the run goes; otherwise nothing is printed.

Returns a RunResult: .console (the console lines), .warnings (those that begin "Warning: ").
Raises mola.UsageError (a ValueError) for a folder that does not exist, before anything is
read; mola.Error when the run stops (message: the program's lines and its stop text, e.g.
"Program aborted in Mola-QX_Q: read error"); mola.BusyError when another run is in progress
in this process (one run at a time).)";

// As with the precipitation signature, this is the only signature help() shows; it must list the
// keywords and defaults bound for convert_temperature.
constexpr const char* kConvertTemperatureSignature =
    "convert_temperature(folder, *, trace=True, strict=False, echo=False) -> RunResult";
// routing_delta_t=1 here must match the py::arg default of 1 bound for convert_discharge. The
// after-folder text below says this value becomes each year file's :RoutingDeltaT.
constexpr const char* kConvertDischargeSignature =
    "convert_discharge(folder, *, routing_delta_t=1, trace=True, strict=False, echo=False) -> RunResult";

// What convert_temperature and convert_discharge add to the precipitation run.
constexpr const char* kConvertTemperatureAfterFolder = R"(As convert_precipitation, on data\Tobs.txt (degrees C): it writes tem_station_location.xyz,
the trace fort.556 and tempr\YYYY0101_tem.tb0 for every year, in the rain-gauge files' layout
with units dC, :CreationDate the run's date and time (that of SOURCE_DATE_EPOCH, in UTC, when
set) and an :Elevation line with each station's subbasin mean elevation. -9999 in a station
column (it would be read as -9999 degrees C) and temperatures outside -90 to 60 degrees C are
warned; strict=True stops on them. Returns a RunResult; raises as convert_precipitation.)";
// Only this after-folder text differs between the three converters' docstrings. The description of
// data\Qobs.txt itself comes from pcp::FolderText with TableKind::Discharge.
constexpr const char* kConvertDischargeAfterFolder = R"(As convert_precipitation, on data\Qobs.txt (m3/s): it writes str_station_location.xyz, the
trace fort.557 and strfw\YYYY0101_str.tb0 for every year, in the rain-gauge files' layout with
units m3/s, :CreationDate the run's date and time (that of SOURCE_DATE_EPOCH, in UTC, when
set), :RoutingDeltaT routing_delta_t (hours), :FillFlag n and :Coeff1 to :Coeff4 0 (no rating
curve). A day marked -9999 is written as -1.0: the grid model reads a negative discharge as a
day without an observation; a console line per station gives the number of such days. A
negative discharge other than -9999 is warned; strict=True stops on it. Returns a RunResult;
raises as convert_precipitation, and ValueError for a routing_delta_t below 1.)";

// A run's docstring: its signature, the program's summary and the folder's files, then `rest`.
std::string RunDoc(std::string_view signature, std::string_view summary, std::string_view folder_text,
                   std::string_view rest) {
  // The summary gets its closing period here, and folder_text and rest are joined with no
  // separator, so folder_text must end with its own line breaks. Example: signature "f(x)",
  // summary "Does it", folder text "A.\n\n" and rest "B." give "f(x)\n\nDoes it.\n\nA.\n\nB.".
  return std::string(signature) + "\n\n" + std::string(summary) + ".\n\n" + std::string(folder_text) +
         std::string(rest);
}

// The words by which bsn::FolderText and pcp::FolderText name the folder argument, so every run's
// docstring names it alike, in the forms PathArgument accepts.
constexpr std::string_view kFolderArgument = "`folder` (str, bytes or os.PathLike)";

// The field list here is the one ShedDict in readers.cpp fills, in the same order. Adding or
// renaming a key there needs the same change here.
constexpr const char* kReadR2cHeaderDoc = R"(read_r2c_header(path) -> dict

Reads the header of an EnSim r2c file (a map grid such as basin\milk.map, a watershed table
such as basin\new_GeoData.txt) up to :EndHeader through the library's r2c reader (the
watershed keywords included), and returns the record it fills, by the library's field names:
fileType, application, writtenBy, creationDate, dataType, version, name, attributes (a list
of dicts: name, units, number), projection, ellipsoid, zone, xCount, yCount, xDelta, yDelta,
xOrigin, yOrigin, angle, unitConversion, surveyDate, surveyTime, nominalGridSize_AL,
contourInterval, elevConversion, classCount, numRiverClasses, totalNumOfGrids,
numGridsInBasin, debugGridNo, sourceFileName. A field without its keyword holds the
library's default. Reals are the library's 32-bit floats (as Python floats). Also:
keywords (the keywords read, lowered, in order) and other (keyword -> the rest of its line,
for keywords the reader does not know).

Raises mola.Error: kind "cannot open input" for a file that does not exist, "read error"
(with file, line and field) for a value that does not convert, "unusable input" for a value
the reader refuses or a header without :EndHeader.)";

// ReadWatershed moves each column's vector into an array of that vector's own element type,
// integer or real by the column's flag. It keeps the table's column order, so the dtypes and order
// listed here are the library's.
constexpr const char* kReadWatershedDoc = R"(read_watershed(path) -> dict

Reads a watershed table as make_basin writes it (basin\new_GeoData.txt): 'header', the dict
read_r2c_header gives, and 'columns', one numpy array per column of the grid table, one entry
per grid row (the in-basin grids 1 to numGridsInBasin, then the outlet row):
  n, next, row, col, iak, chnl, reach         int32
  da, bankfull, cha_slope, elv, ch_length,    float32
  int_slope, gridarea
then one float32 array per land class, named as the column heading names it (the class name
cut to 7 characters). A grid number above 99,999 is written as asterisks: n is then the
row's number and other whole-number columns hold -1.

Raises mola.Error as read_r2c_header does, and for a row that does not read (kind "read
error", field "column NAME") or a table that is not a watershed table ("unusable input").)";

// Mirrors the dict ReadTb0 builds. The dates come from MinutesOf, so a :StartDate that does not
// read as three numbers also gives None.
constexpr const char* kReadTb0Doc = R"(read_tb0(path, *, as_dataframe=False) -> dict or pandas.DataFrame

Reads an EnSim tb0 table (a year file raing\YYYY0101_rag.tb0, tempr\YYYY0101_tem.tb0 or
strfw\YYYY0101_str.tb0 as convert_precipitation, convert_temperature or convert_discharge
write it) through the library's tb0 reader and the tb0 module's rows reader:
  header    dict: fileType, application, writtenBy, creationDate, dataType, version, name,
            attributes, projection, ellipsoid, zone, unitConversion, deltaT (hours),
            tableName (:Name), startDate and startTime (as written, or None), keywords, other
            (the keyword lines stored nowhere else, as written: a streamflow file's
            :RoutingDeltaT, :FillFlag and :Coeff1 to :Coeff4)
  columns   dict: name, units, type (lists of str), x, y, elevation (float32 arrays), one
            entry per column
  values    numpy float32 array, one row per time step, one column per column
  dates     numpy datetime64[m] array, one per row: :StartDate and :StartTime, then :DeltaT
            hours a row (None without :StartDate)
as_dataframe=True returns a pandas DataFrame of the values instead, indexed by date (the
index is named 'date'), its columns named by the column names; it needs pandas (ImportError
without it).

Raises mola.Error as read_r2c_header does, and for a value row that does not read (kind
"read error", with the file and line).)";

// Mirrors EventDict, plus the fileType and fileVersionNo that ReadEvent keeps apart. fileNames
// always has the library's kEventFileNames entries, padded with ''.
constexpr const char* kReadEventDoc = R"(read_event(path) -> dict

Reads an event file of the grid model through the library's event reader: every keyword line
up to the end (or an :EndHeader line). Returns the event record by the library's field names:
the numbers (intsoilmoisture, rainconvfactor, ..., year, month, day, hour, deltat_report,
noeventstofollow, spinupevents), the flags (snwflg, sedflg, ...: one character, '' when not
set) and fileNames (the 68 file names, '' where none is given); fileType and fileVersionNo
(the file's :FileType and :FileVersionNo lines, which describe the file and are not offered to
the event reader); keywords (the keywords read, lowered).

Raises mola.Error: kind "stop" for a keyword the event reader does not know (the reader's own
words, "Program aborted in EF_module @ 2763"), "read error" for a value that does not convert,
"unusable input" for a keyword without a value, "cannot open input" for a missing file.)";

// Docstring of the class bound as RunResult. Each attribute it lists is read-only there; folder,
// console and warnings are converted anew on each access.
constexpr const char* kRunResultDoc = R"(What a run that ended normally leaves.

  program    "make_MOLA_bsn", "MOLA_QX_P", "MOLA_QX_T" or "MOLA_QX_Q"
  folder     the working folder (absolute)
  console    the console lines, as the program writes them
  warnings   the console lines that begin "Warning: "
  trace      whether the trace was written
  strict     whether the run was strict (a warning would have stopped it))";

}  // namespace

// Runs once at import, holding the GIL. It sets the docstring and readies numpy, then adds
// __version__, the error classes, RunResult and the functions, each run's docstring built from the
// help texts shared with the programs.
PYBIND11_MODULE(mola, m) {
  // Each docstring begins with the function's signature as its --help would show it.
  py::options options;
  // Each docstring here starts with its own signature line, so pybind11's generated one would
  // appear twice. py::options restores the previous setting when it leaves scope at the end of
  // this function.
  options.disable_function_signatures();
  m.doc() = kModuleDoc;
  // numpy is made ready here, while the import holds the GIL and no reader can run: pybind11
  // looks numpy up on first use inside a C++ static, and a second thread whose first reader
  // call waited on that static's guard while holding the GIL hung the interpreter. Without
  // numpy the module still loads (the runs need none; a reader then raises ImportError).
  try {
    py::module_::import("numpy");
    // Importing numpy alone does not fill pybind11's table of numpy's C API; this call fills it,
    // so no reader's first call has to.
    py::detail::npy_api::get();
  } catch (py::error_already_set&) {
  }
  m.attr("__version__") = mola::kVersion;
  // Adds the exception classes that Raise, RaiseUsage and RaiseBusy raise. They are module
  // attributes before any function below can be called.
  molapy::DefineErrors(m);

  // Read-only view of a finished run. folder goes through PathObject (os.fsdecode), so a name that
  // is not UTF-8 comes back as the same path. console and warnings go through TextList, which
  // replaces bytes that are not UTF-8 instead of failing on them. The lists are built afresh on
  // each access, so changing one leaves the result as it was.
  py::class_<molapy::RunResult>(m, "RunResult", kRunResultDoc)
      .def_readonly("program", &molapy::RunResult::program)
      .def_property_readonly("folder", [](const molapy::RunResult& r) { return molapy::PathObject(r.folder); })
      .def_readonly("trace", &molapy::RunResult::trace)
      .def_readonly("strict", &molapy::RunResult::strict)
      .def_property_readonly("console", [](const molapy::RunResult& r) { return molapy::TextList(r.console); })
      .def_property_readonly("warnings", [](const molapy::RunResult& r) { return molapy::TextList(r.warnings); })
      .def("__repr__", [](const molapy::RunResult& r) {
        // Example: a precipitation run in /data/basin with 120 console lines and 2 warnings shows
        // as <mola.RunResult MOLA_QX_P in '/data/basin': 120 console lines, 2 warnings>; py::repr
        // quotes the folder as Python would.
        return "<mola.RunResult " + r.program + " in " + py::repr(molapy::PathObject(r.folder)).cast<std::string>() + ": " +
               std::to_string(r.console.size()) + " console lines, " + std::to_string(r.warnings.size()) +
               " warnings>";
      });

  // pybind11 keeps a copy of each docstring; these live as long as the module anyway.
  static const std::string make_basin_doc =
      RunDoc(kMakeBasinSignature, bsn::kSummary, bsn::FolderText(kFolderArgument), kMakeBasinAfterFolder);
  // The "make_basin" argument lets pcp::FolderText name the function that writes the basin files
  // this run reads.
  static const std::string convert_precipitation_doc =
      RunDoc(kConvertPrecipitationSignature, pcp::kSummary, pcp::FolderText(kFolderArgument, "make_basin"),
             kConvertPrecipitationAfterFolder);
  // outlet and wetland default to None although the docstring calls them required, so a call
  // without them still reaches MakeBasin, which the docstring says raises UsageError. noconvert()
  // on the bools rejects a non-bool, so trace=0 raises TypeError instead of being read as false.
  // Everything after folder is keyword-only.
  m.def("make_basin", &molapy::MakeBasin, make_basin_doc.c_str(), py::arg("folder"), py::kw_only(),
        py::arg("outlet") = py::none(), py::arg("wetland") = py::none(), py::arg("columns") = "exact",
        py::arg("positions") = py::none(), py::arg("subid_field") = py::none(), py::arg("elevation_field") = py::none(),
        py::arg("trace").noconvert() = true,
        py::arg("strict").noconvert() = false, py::arg("echo").noconvert() = false);
  // Same flags, defaults and noconvert rule as make_basin; folder is the only positional argument.
  m.def("convert_precipitation", &molapy::ConvertPrecipitation, convert_precipitation_doc.c_str(), py::arg("folder"),
        py::kw_only(), py::arg("trace").noconvert() = true, py::arg("strict").noconvert() = false,
        py::arg("echo").noconvert() = false);
  // TableKind selects which observation table pcp::FolderText describes; the summary is the
  // temperature program's own.
  static const std::string convert_temperature_doc =
      RunDoc(kConvertTemperatureSignature, pcp::kTemperatureSummary,
             pcp::FolderText(kFolderArgument, "make_basin", pcp::TableKind::Temperature), kConvertTemperatureAfterFolder);
  static const std::string convert_discharge_doc =
      RunDoc(kConvertDischargeSignature, pcp::kDischargeSummary,
             pcp::FolderText(kFolderArgument, "make_basin", pcp::TableKind::Discharge), kConvertDischargeAfterFolder);
  m.def("convert_temperature", &molapy::ConvertTemperature, convert_temperature_doc.c_str(), py::arg("folder"),
        py::kw_only(), py::arg("trace").noconvert() = true, py::arg("strict").noconvert() = false,
        py::arg("echo").noconvert() = false);
  // The default of 1 must stay equal to the one in kConvertDischargeSignature, the only signature
  // help() shows.
  m.def("convert_discharge", &molapy::ConvertDischarge, convert_discharge_doc.c_str(), py::arg("folder"),
        py::kw_only(), py::arg("routing_delta_t") = 1, py::arg("trace").noconvert() = true,
        py::arg("strict").noconvert() = false, py::arg("echo").noconvert() = false);
  // The four readers take one positional path. Their docstrings are plain constants, since they
  // share no help text with the programs.
  m.def("read_r2c_header", &molapy::ReadR2cHeader, kReadR2cHeaderDoc, py::arg("path"));
  m.def("read_watershed", &molapy::ReadWatershed, kReadWatershedDoc, py::arg("path"));
  // as_dataframe is keyword-only and, through noconvert, must be a real bool.
  m.def("read_tb0", &molapy::ReadTb0, kReadTb0Doc, py::arg("path"), py::kw_only(),
        py::arg("as_dataframe").noconvert() = false);
  m.def("read_event", &molapy::ReadEvent, kReadEventDoc, py::arg("path"));
}
