// The one way a run sizes its tables, so that running out of memory ends every run alike:
// with the program's fixed words where it has them, otherwise with an Error of kind Memory
// that says which tables did not fit. A test can give the run a budget, spent as tables are
// sized, to see the failure without exhausting the machine.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "base/error.h"

namespace mola {

// The Error of tables that do not fit in memory ("not enough memory for <what>").
inline Error OutOfMemory(const std::string& what) { return Error(Fault::Memory, "not enough memory for " + what); }

struct TableMemory {
  std::size_t limit = std::numeric_limits<std::size_t>::max();  // a test's budget in bytes
  std::size_t used = 0;

  // Counts `bytes` more and runs `assign`, which sizes the tables; throws `failure` (an Error
  // or a StopRequest) when they do not fit.
  template <class Assign, class Failure>
  void Allocate(std::size_t bytes, Assign&& assign, const Failure& failure) {
    try {
      if (bytes > limit - used) throw std::bad_alloc();
      used += bytes;
      assign();
    } catch (const std::bad_alloc&) {
      throw failure;
    } catch (const std::length_error&) {
      throw failure;
    }
  }
};

}  // namespace mola
