// The converters as functions: make_basin (make_MOLA_bsn), convert_precipitation (MOLA_QX_P),
// convert_temperature (MOLA_QX_T) and convert_discharge (MOLA_QX_Q), each a whole run in a
// working folder, its console captured.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace molapy {

namespace py = pybind11;

// What a run that ended normally leaves: its console lines and the warnings among them.
struct RunResult {
  std::string program;
  std::filesystem::path folder;
  bool trace = true;
  bool strict = false;
  std::vector<std::string> console;
  std::vector<std::string> warnings;
};

RunResult MakeBasin(const py::object& folder, const py::object& outlet, const py::object& wetland,
                    const py::object& columns, const py::object& positions, const py::object& subid_field,
                    const py::object& elevation_field, bool trace, bool strict, bool echo);
RunResult ConvertPrecipitation(const py::object& folder, bool trace, bool strict, bool echo);
RunResult ConvertTemperature(const py::object& folder, bool trace, bool strict, bool echo);
RunResult ConvertDischarge(const py::object& folder, int32_t routing_delta_t, bool trace, bool strict, bool echo);

}  // namespace molapy
