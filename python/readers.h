// The readers of the files the converters write, through the library's EnSim readers: r2c
// headers, the watershed table, tb0 tables and event files, as dicts and numpy arrays.
#pragma once

#include <pybind11/pybind11.h>

namespace molapy {

namespace py = pybind11;

py::dict ReadR2cHeader(const py::object& path);
py::dict ReadWatershed(const py::object& path);
py::object ReadTb0(const py::object& path, bool as_dataframe);
py::dict ReadEvent(const py::object& path);

}  // namespace molapy
