// mola.Error and its subclasses, and the way a failure of the library becomes one.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace molapy {

namespace py = pybind11;

// A text of the library as a Python str: UTF-8, a byte that is not UTF-8 replaced (data files
// may hold texts in another encoding).
py::str Text(std::string_view text);
py::list TextList(const std::vector<std::string>& lines);

// Creates mola.Error, mola.UsageError and mola.BusyError in the module.
void DefineErrors(py::module_& m);

// What a run or a read ended with, kept while the GIL is released and raised once it is held
// again: a located error, an early end with fixed words, or another failure.
struct Failure {
  std::optional<mola::Error> error;
  std::optional<mola::StopRequest> stop;
  std::string stop_text;              // the run's last console line, for a located error
  std::vector<std::string> console;   // the run's console lines, up to the stop

  // Takes the exception in flight (call inside a catch block).
  static Failure Current();
};

// Raises the failure as mola.Error (needs the GIL).
[[noreturn]] void Raise(const Failure& failure);

// mola.UsageError (also a ValueError) for an argument: raised before anything is read.
[[noreturn]] void RaiseUsage(const std::string& argument, const std::optional<std::string>& given,
                             const std::string& expected);
// A file or folder name argument: a str, bytes or os.PathLike, taken through os.fsencode, so
// that every name the file system holds works (one that is not UTF-8 too). Anything else, or
// an empty name, or one holding a NUL byte, raises UsageError: `argument` is not `expected`.
std::filesystem::path PathArgument(const py::object& value, const std::string& argument, const std::string& expected);
// The path as Python shows a file name: os.fsdecode of its bytes.
py::object PathObject(const std::filesystem::path& path);

// mola.BusyError (also a RuntimeError): another run is in progress in this process.
[[noreturn]] void RaiseBusy(const std::string& what);

}  // namespace molapy
