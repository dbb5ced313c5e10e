// Where the lines offered to the EnSim readers come from; internal to the library:
// ReadHeaderLines declares one over its reader (tests declare one with a file name and a
// line to try a parse operation on its own). While an EnSimSource lives, a value that does
// not convert is reported as a read error in its file, at its current line, with the keyword
// as the field ("read error in basin\new_GeoData.txt line 12, :xcount: "abc" is not an
// integer"), and the lines of an invalid time stamp also go to its error log, a stream that
// its owner opens, keeps open and closes. Without a source the error names the keyword only.
// Sources nest, one per thread; the latest one counts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "text/freeform.h"

namespace mola {

class EnSimSource {
 public:
  // The host's reader: its name and the number of the last line it read.
  explicit EnSimSource(const FreeReader& reader, std::ostream* log = nullptr);
  // A file name, and a line number that the host keeps current while it reads.
  EnSimSource(std::string file, const int64_t& line, std::ostream* log = nullptr);
  ~EnSimSource();
  EnSimSource(const EnSimSource&) = delete;
  EnSimSource& operator=(const EnSimSource&) = delete;

  std::string file_name() const;
  int64_t line_number() const;
  std::ostream* error_log() const { return error_log_; }

  // The source in effect on this thread, or nullptr.
  static const EnSimSource* Current();

 private:
  const FreeReader* reader_ = nullptr;
  std::string file_name_;
  const int64_t* line_ = nullptr;
  std::ostream* error_log_ = nullptr;
  const EnSimSource* previous_ = nullptr;
};

}  // namespace mola
