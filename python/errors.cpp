/*
 * Defines the Python exception classes mola.Error, mola.UsageError and mola.BusyError and turns
 * program failures into instances of them. DefineErrors must run before any Raise function,
 * because those read the class pointers it stores in a file-level struct. Failure::Current sorts
 * the exception being handled into a stop or a located error; Raise then joins the message lines,
 * sets kind, file, line, console and the other attributes on a new instance, and throws
 * py::error_already_set. PathArgument and PathObject move paths between Python objects and file
 * system bytes through os.fsencode and os.fsdecode.
 */
#include "errors.h"

#include <new>

#include "system/native_file.h"
#include "tables.h"

namespace molapy {

// Bytes that are not valid UTF-8 become replacement characters instead of raising; a null result
// leaves a Python error set, which error_already_set carries.
py::str Text(std::string_view text) {
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (!s) throw py::error_already_set();
  // Takes over the new reference the decode returned, so it is released exactly once.
  return py::reinterpret_steal<py::str>(s);
}

py::list TextList(const std::vector<std::string>& lines) {
  py::list list;
  for (const auto& line : lines) list.append(Text(line));
  return list;
}

namespace {

// Filled by DefineErrors; until then each pointer is null.
struct Classes {
  PyObject* error = nullptr;
  PyObject* usage = nullptr;
  PyObject* busy = nullptr;
};
Classes classes;

constexpr const char* kErrorDoc = R"(A run or a read stopped.

The message (str(error)) is what the program writes when it stops: the message lines, then the
stop text, its last console line. The attributes are those of the located error:

  kind       what kind of failure: "read error", "cannot open input", "cannot create output",
             "write error", "unusable input", "table full", "no usable reply",
             "out of memory", "unexpected failure", "warning under --strict" (a warning
             in a strict run, strict=True: the message is the warning); "stop" for an end with the program's
             own fixed words ("aborted @ 57"); "usage" for a wrong argument (UsageError);
             "busy" for a run refused while another is in progress (BusyError)
  file       the file as the program names it (data\GeoData.txt, or the path given to a
             reader), or None; for a stop in fixed words, the file it concerns (an absent
             data\GeoData.txt that the run created empty), or None
  line       the line number (1-based), or None
  field      the column or field, or None
  text       the text found there, or None
  expected   what was expected instead, or what is wrong, or None
  lines      the message lines and the stop text, as a list (str(error) joins them)
  stop_text  the stop text alone ("Program aborted in bsn: read error", "aborted @ 57")
  console    the console lines of the run up to and including the stop ([] for a reader))";

constexpr const char* kUsageDoc = R"(A wrong argument (also a ValueError): raised before any file is read or written.
kind is "usage", field the argument, text the value given (None when it is missing), expected
what the argument takes.)";

constexpr const char* kBusyDoc = R"(A run was refused because another run is in progress in this process (also a
RuntimeError). The library keeps process-wide state (the working folder, the console), so
runs take turns: nothing of the refused run is read or written. kind is "busy".)";

// An empty string stands for an absent value and becomes None.
py::object OptionalText(const std::string& s) { return s.empty() ? py::object(py::none()) : py::object(Text(s)); }

[[noreturn]] void RaiseInstance(PyObject* cls, const std::vector<std::string>& lines, const std::string& kind,
                                py::object file, py::object line, py::object field, py::object text,
                                py::object expected, const std::string& stop_text,
                                const std::vector<std::string>& console) {
  std::string message;
  // Lines are joined with newlines and no trailing one: {"a", "b"} gives "a\nb", the single
  // argument the instance is built with.
  for (std::size_t i = 0; i < lines.size(); ++i) message += (i > 0 ? "\n" : "") + lines[i];
  py::object instance = py::reinterpret_borrow<py::object>(cls)(Text(message));
  instance.attr("kind") = kind;
  instance.attr("file") = file;
  instance.attr("line") = line;
  instance.attr("field") = field;
  instance.attr("text") = text;
  instance.attr("expected") = expected;
  instance.attr("lines") = TextList(lines);
  instance.attr("stop_text") = stop_text.empty() ? py::object(py::none()) : py::object(Text(stop_text));
  instance.attr("console") = TextList(console);
  // The error just set on the interpreter is what error_already_set carries back to Python.
  PyErr_SetObject(cls, instance.ptr());
  throw py::error_already_set();
}

}  // namespace

void DefineErrors(py::module_& m) {
  classes.error = PyErr_NewExceptionWithDoc("mola.Error", kErrorDoc, PyExc_Exception, nullptr);
  // UsageError derives from both mola.Error and ValueError, so catching either in Python catches
  // it; BusyError likewise adds RuntimeError.
  py::tuple usage_bases = py::make_tuple(py::handle(classes.error), py::handle(PyExc_ValueError));
  classes.usage = PyErr_NewExceptionWithDoc("mola.UsageError", kUsageDoc, usage_bases.ptr(), nullptr);
  py::tuple busy_bases = py::make_tuple(py::handle(classes.error), py::handle(PyExc_RuntimeError));
  classes.busy = PyErr_NewExceptionWithDoc("mola.BusyError", kBusyDoc, busy_bases.ptr(), nullptr);
  if (!classes.error || !classes.usage || !classes.busy) throw py::error_already_set();
  m.add_object("Error", py::handle(classes.error));
  m.add_object("UsageError", py::handle(classes.usage));
  m.add_object("BusyError", py::handle(classes.busy));
}

Failure Failure::Current() {
  Failure f;
  try {
    // Rethrows the exception being handled, so Current must be called inside a catch block; an
    // exception none of the clauses match propagates out of Current.
    throw;
  } catch (const mola::StopRequest& s) {
    f.stop = s;
  } catch (const mola::Error& e) {
    f.error = e;
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as an out-of-memory error on the run's tables rather than
    // as an unexpected failure.
    f.error = mola::OutOfMemory("the tables of this run");  // as the run loop reports it
  } catch (const std::exception& e) {
    f.error = mola::Error(mola::Fault::Internal, std::string("unexpected failure: ") + e.what());
  }
  return f;
}

void Raise(const Failure& failure) {
  // RaiseInstance never returns, so the located-error path below runs only without a stop and then
  // requires failure.error to be set.
  if (failure.stop) {
    std::vector<std::string> lines = failure.stop->lines;
    lines.push_back(failure.stop->text);
    RaiseInstance(classes.error, lines, "stop", OptionalText(failure.stop->file), py::none(), py::none(), py::none(),
                  py::none(), failure.stop->text, failure.console);
  }
  const mola::Error& e = *failure.error;
  std::vector<std::string> lines = e.lines();
  // The stop text goes last, after the error's own lines, as the Error docstring describes.
  if (!failure.stop_text.empty()) lines.push_back(failure.stop_text);
  // kind is mola::StopTexts indexed by the error's kind; a line number of 0 or less becomes None.
  RaiseInstance(classes.error, lines, mola::StopTexts{}[e.kind], OptionalText(e.file),
                e.line > 0 ? py::object(py::int_(e.line)) : py::object(py::none()), OptionalText(e.field),
                e.text ? py::object(Text(*e.text)) : py::object(py::none()), OptionalText(e.expected),
                failure.stop_text, failure.console);
}

void RaiseUsage(const std::string& argument, const std::optional<std::string>& given, const std::string& expected) {
  // With argument "--x" and expected "a number", a missing value gives "--x: missing: a number"; a
  // given value is quoted by mola::Quoted before expected.
  const std::string message =
      argument + ": " + (given ? mola::Quoted(*given) + " " : std::string("missing: ")) + expected;
  RaiseInstance(classes.usage, {message}, "usage", py::none(), py::none(), py::str(argument),
                given ? py::object(Text(*given)) : py::object(py::none()), py::str(expected), "", {});
}

std::filesystem::path PathArgument(const py::object& value, const std::string& argument, const std::string& expected) {
  std::string bytes;
  bool ok = false;
  try {
    // os.fsencode takes str, bytes and path-like objects; a failure there or in the cast, an empty
    // result or an embedded NUL all become a UsageError that quotes repr(value).
    bytes = py::module_::import("os").attr("fsencode")(value).cast<std::string>();
    ok = true;
  } catch (py::error_already_set&) {
  } catch (py::cast_error&) {
  }
  if (!ok || bytes.empty() || bytes.find('\0') != std::string::npos)
    RaiseUsage(argument, py::str(py::repr(value)).cast<std::string>(), expected);
  return mola::PathOfFileSystemBytes(bytes);
}

py::object PathObject(const std::filesystem::path& path) {
  // Reverses PathArgument: the path's file system bytes go back through os.fsdecode, giving a str.
  return py::module_::import("os").attr("fsdecode")(py::bytes(mola::FileSystemBytesOf(path)));
}

void RaiseBusy(const std::string& what) {
  // The text is both the message and the expected attribute; file, line and console stay empty.
  RaiseInstance(classes.busy, {what}, "busy", py::none(), py::none(), py::none(), py::none(), py::str(what), "", {});
}

}  // namespace molapy
