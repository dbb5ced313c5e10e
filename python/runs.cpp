#include "runs.h"

#include <atomic>
#include <charconv>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "bsn_stages.h"
#include "errors.h"
#include "pcp_stages.h"
#include "run.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "text/console.h"

namespace molapy {

namespace fs = std::filesystem;

namespace {

// The library keeps the working folder and the console for the whole process: one run at a
// time. A second run while one is in progress is refused, not queued (BusyError), also one
// started on the running thread itself (from the echo's sys.stdout).
std::atomic<bool> running{false};

class RunTurn {
 public:
  RunTurn() : taken_(!running.exchange(true)) {}
  ~RunTurn() {
    if (taken_) running.store(false);
  }
  RunTurn(const RunTurn&) = delete;
  RunTurn& operator=(const RunTurn&) = delete;
  bool taken() const { return taken_; }

 private:
  bool taken_;
};

// The stop check of a run from Python: at each stage and every few thousand rows it takes the
// GIL briefly and lets Python run its signal handlers (PyErr_CheckSignals). An exception they
// raise (KeyboardInterrupt for Ctrl-C) ends the run as any stop does and is raised to the
// caller once the run has unwound; so is one that the echo's sys.stdout.write raised.
class PythonStopCheck final : public mola::StopCheck {
 public:
  void Check() override {
    if (!pending_) {
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) pending_.emplace();  // takes the error set
    }
    if (pending_) throw mola::Interrupted(Named(), 130);
  }
  // Keeps an exception that must reach the caller (call with the GIL, inside a catch block).
  void Keep(py::error_already_set& e) {
    if (!pending_) pending_.emplace(std::move(e));
  }
  // Raises the kept exception, if any (with the GIL).
  void RaisePending() {
    if (!pending_) return;
    py::error_already_set e = std::move(*pending_);
    pending_.reset();
    throw e;
  }
  ~PythonStopCheck() {
    if (!pending_) return;
    py::gil_scoped_acquire gil;
    pending_.reset();
  }

 private:
  std::string Named() const {
    py::gil_scoped_acquire gil;
    return py::str(pending_->type().attr("__name__")).cast<std::string>();
  }
  std::optional<py::error_already_set> pending_;
};

// The console of a run: kept line by line and, with echo, written to sys.stdout as each line ends.
class ConsoleCapture : public std::streambuf {
 public:
  ConsoleCapture(bool echo, PythonStopCheck& check) : echo_(echo), check_(check) {}

  std::vector<std::string> lines;

  // A last line without its line end counts too.
  void Finish() {
    if (!partial_.empty()) EndLine();
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) Put(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }

 private:
  void Put(char c) {
    if (c == '\n')
      EndLine();
    else
      partial_.push_back(c);
  }
  void EndLine() {
    lines.push_back(std::move(partial_));
    partial_.clear();
    if (echo_) Echo(lines.back());
  }
  // A failing write of sys.stdout does not end the run (it is reported as unraisable), but an
  // exception that is no Exception (KeyboardInterrupt from a signal handler that ran while
  // Python code of the write ran, SystemExit) ends it at the next check and reaches the caller.
  void Echo(const std::string& line) {
    py::gil_scoped_acquire gil;
    try {
      py::module_::import("sys").attr("stdout").attr("write")(Text(line + "\n"));
    } catch (py::error_already_set& e) {
      if (e.matches(PyExc_Exception))
        e.discard_as_unraisable("mola: echo of the console");
      else
        check_.Keep(e);
    }
  }

  bool echo_;
  PythonStopCheck& check_;
  std::string partial_;
};

// The working folder argument: a str, bytes or os.PathLike naming a folder that exists.
fs::path FolderArgument(const py::object& folder) {
  const fs::path path = PathArgument(folder, "folder", "is not a folder name (str, bytes or os.PathLike)");
  std::error_code ec;
  if (!fs::is_directory(path, ec)) RaiseUsage("folder", mola::PathText(path), "is not an existing working folder");
  fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute;
}

bool IsWholeNumber(const py::object& value) {
  return py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value);
}

// A whole number that fits 32 bits, from an int or a str.
std::optional<int32_t> Int32Of(const py::object& value) {
  std::string text;
  if (IsWholeNumber(value)) {
    text = py::str(value).cast<std::string>();
  } else if (py::isinstance<py::str>(value)) {
    text = value.cast<std::string>();
  } else {
    return std::nullopt;
  }
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string Shown(const py::object& value) {
  if (py::isinstance<py::str>(value)) {
    try {
      return value.cast<std::string>();
    } catch (py::cast_error&) {  // a str that is no UTF-8 text (os.fsdecode of other bytes)
      PyErr_Clear();
    }
  }
  return py::str(py::repr(value)).cast<std::string>();
}

// Runs `body` as the program's main runs it, in `folder`, with the console captured and no
// standard input: a question without an answer stops the run rather than waiting.
template <class Body>
RunResult Run(std::string_view program, const fs::path& folder, bool trace, bool strict, bool echo,
              const mola::StopTexts& texts, Body body) {
  const RunTurn turn;
  if (!turn.taken())
    RaiseBusy("another run of make_basin or convert_precipitation is in progress in this process; runs take turns "
              "(the library keeps one working folder and one console for the process)");
  PythonStopCheck check;
  ConsoleCapture capture(echo, check);
  std::ostream out(&capture);
  std::istringstream no_input;
  std::optional<Failure> failure;
  {
    py::gil_scoped_release release;
    const fs::path previous = mola::WorkingFolder();
    mola::SetWorkingFolder(folder);
    mola::ForgetFolderListings();  // the caller may have changed the folders since the last run
    mola::RedirectConsole(&no_input, &out);
    mola::RunMain(
        [&] {
          try {
            body(&check);
          } catch (...) {
            failure = Failure::Current();
            throw;
          }
        },
        texts, &check);
    out.flush();
    capture.Finish();
    mola::RedirectConsole(nullptr, nullptr);
    mola::SetWorkingFolder(previous);
    mola::ForgetFolderListings();
  }
  // An interrupt is raised as itself (KeyboardInterrupt), whatever the run ended with.
  check.RaisePending();
  if (failure) {
    failure->console = std::move(capture.lines);
    if (failure->error) failure->stop_text = texts[failure->error->kind];
    Raise(*failure);
  }
  RunResult result;
  result.program = std::string(program);
  result.folder = folder;
  result.trace = trace;
  result.strict = strict;
  result.console = std::move(capture.lines);
  for (const auto& line : result.console)
    if (line.starts_with("Warning: ")) result.warnings.push_back(line);
  return result;
}

// positions=: None, or FILE[:LAYER] as a str or os.PathLike; subid_field= and elevation_field=:
// None or a name, only with positions.
std::string PositionsArgument(const py::object& positions) {
  if (positions.is_none()) return {};
  return mola::FileSystemBytesOf(PathArgument(
      positions, "positions", "is not a layer's file name, FILE or FILE:LAYER (str, bytes or os.PathLike)"));
}
std::string FieldArgument(const char* name, const py::object& field, bool positions) {
  if (field.is_none()) return {};
  if (!py::isinstance<py::str>(field) || field.cast<std::string>().empty())
    RaiseUsage(name, Shown(field), "is not a field name (a str)");
  if (!positions) RaiseUsage(name, Shown(field), "names a field of positions=, which is not given");
  return field.cast<std::string>();
}

}  // namespace

RunResult MakeBasin(const py::object& folder, const py::object& outlet, const py::object& wetland,
                    const py::object& columns, const py::object& positions, const py::object& subid_field,
                    const py::object& elevation_field, bool trace, bool strict, bool echo) {
  // Every argument is checked before anything is read.
  const fs::path where = FolderArgument(folder);
  std::string outlet_reply;  // empty: auto
  if (outlet.is_none())
    RaiseUsage("outlet", std::nullopt,
               "the answer to \"Continue with these subbasins? y/n\": \"auto\" (the outlets of the table) or a subid");
  if (!(py::isinstance<py::str>(outlet) && outlet.cast<std::string>() == "auto")) {
    const std::optional<int32_t> subid = Int32Of(outlet);
    if (!subid) RaiseUsage("outlet", Shown(outlet), "is neither \"auto\" nor a subid (a whole number)");
    outlet_reply = std::to_string(*subid);
  }
  if (wetland.is_none())
    RaiseUsage("wetland", std::nullopt, "the answer to \"Enter 1 or 2\" (the wetland split): 1 or 2");
  const std::optional<int32_t> split = IsWholeNumber(wetland) ? Int32Of(wetland) : std::nullopt;
  if (!split || (*split != 1 && *split != 2)) RaiseUsage("wetland", Shown(wetland), "is neither 1 nor 2");
  const bool by_name = py::isinstance<py::str>(columns) && columns.cast<std::string>() == "by-name";
  if (!by_name && !(py::isinstance<py::str>(columns) && columns.cast<std::string>() == "exact"))
    RaiseUsage("columns", Shown(columns), "is neither \"exact\" nor \"by-name\"");
  const std::string layer = PositionsArgument(positions);
  const mola::gis::PositionFields fields{FieldArgument("subid_field", subid_field, !layer.empty()),
                                         FieldArgument("elevation_field", elevation_field, !layer.empty())};

  return Run("make_MOLA_bsn", where, trace, strict, echo, bsn::kStopTexts, [&](mola::StopCheck* check) {
    bsn::BasinRun run;
    run.stop_check = check;
    run.trace = trace;
    run.strict = strict;
    if (by_name) run.columns = bsn::ColumnReading::ByName;
    run.positions = layer;
    run.position_fields = fields;
    if (outlet_reply.empty()) {
      run.answers.Give(std::string(bsn::kContinueQuestion), "y");
    } else {
      run.answers.Give(std::string(bsn::kContinueQuestion), "n");
      run.answers.Give(std::string(bsn::kSubidQuestion), outlet_reply);
    }
    run.answers.Give(std::string(bsn::kWetlandQuestion), std::to_string(*split));
    bsn::Convert(run);
  });
}

namespace {

// One run of the daily-table converter on the table of `kind`.
RunResult ConvertTable(const char* program, pcp::TableKind kind, const fs::path& where, int32_t routing_delta_t,
                       bool trace, bool strict, bool echo) {
  return Run(program, where, trace, strict, echo, pcp::kStopTexts, [&](mola::StopCheck* check) {
    pcp::PcpRun run;
    run.kind = kind;
    run.routing_delta_t = routing_delta_t;
    run.stop_check = check;
    run.trace = trace;
    run.strict = strict;
    pcp::Convert(run);
  });
}

}  // namespace

RunResult ConvertPrecipitation(const py::object& folder, bool trace, bool strict, bool echo) {
  const fs::path where = FolderArgument(folder);
  return ConvertTable("MOLA_QX_P", pcp::TableKind::Precipitation, where, 1, trace, strict, echo);
}

RunResult ConvertTemperature(const py::object& folder, bool trace, bool strict, bool echo) {
  const fs::path where = FolderArgument(folder);
  return ConvertTable("MOLA_QX_T", pcp::TableKind::Temperature, where, 1, trace, strict, echo);
}

RunResult ConvertDischarge(const py::object& folder, int32_t routing_delta_t, bool trace, bool strict, bool echo) {
  if (routing_delta_t < 1) throw py::value_error("routing_delta_t: the routing step in hours is a whole number from 1");
  const fs::path where = FolderArgument(folder);
  return ConvertTable("MOLA_QX_Q", pcp::TableKind::Discharge, where, routing_delta_t, trace, strict, echo);
}

}  // namespace molapy
