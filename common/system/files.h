// Output files. Lines are built in a string buffer (see edit.h, freeform.h) and written in
// large blocks. Every write and the close are checked: a failure throws an Error that names
// the file and the system's reason.
//
// A result file appears whole or not at all: it is written under a temporary name beside it
// ("<name>.<process>-<count>.part", a name no other run shares, created only where nothing of
// that name exists, never through a link) and takes its name when it is closed complete. If
// the run stops (or the program is killed) before that, the old file stays as it was; a stop
// removes the temporary file. A trace (a log, a search trace) is written in place, but never
// through a second name: a trace file with more than one (a hard link) is made anew.
// Only a plain file is replaced or written in place: a folder, a device, a FIFO or a symbolic
// link of the name is refused (native_file.h, CheckReplaceable).
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace mola {

enum class FileRole {
  Result,  // under a temporary name until closed whole
  Trace,   // in place
};

class OutFile {
 public:
  OutFile() = default;
  // An unfinished result loses its temporary file; a trace keeps what was written to it.
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  OutFile(OutFile&& other) noexcept;
  OutFile& operator=(OutFile&& other) noexcept;

  // Creates the file named as the programs name it ("basin\new_GeoData.txt"); an existing
  // entry whose name differs only in case is the one replaced. Throws an Error on failure.
  void Create(std::string_view name, FileRole role);
  // As Create, but a failure is returned rather than thrown.
  std::optional<Error> TryCreate(std::string_view name, FileRole role);
  // The same for a path as the system gives it (a command-line argument), named by it.
  void CreatePath(const std::filesystem::path& path, FileRole role);
  std::optional<Error> TryCreatePath(const std::filesystem::path& path, FileRole role);
  // Writes to standard output, named "standard output": no temporary file; Close flushes it.
  void CreateStandardOutput();

  bool is_open() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }

  // Appends text; Line appends text and a line end.
  void Write(std::string_view text);
  void Line(std::string_view text);
  // The pending buffer, for edit descriptors to append to directly; EndLine adds the line end.
  std::string& buffer() { return buf_; }
  void EndLine();

  // Writes what is pending (checked), so that a trace can be read while the run goes on.
  void Flush();
  // Writes the buffer once it holds a block: for text built in buffer() without EndLine.
  static constexpr std::size_t kBlock = 1 << 20;
  void MaybeFlush() {
    if (buf_.size() >= kBlock) Flush();
  }
  // Writes everything, closes the file and puts a result in its place. Throws an Error when
  // anything of it fails (the temporary file of a result is then removed).
  void Close();

 private:
  [[noreturn]] void Fail(int code);
  void Abandon() noexcept;  // closes without checks; a result's temporary file is removed
  std::optional<Error> CreateAt(std::filesystem::path target, std::string name, FileRole role);

  std::FILE* file_ = nullptr;
  FileRole role_ = FileRole::Trace;
  bool standard_ = false;          // standard output, which is not closed
  std::string name_;               // as the program names it
  std::filesystem::path target_;   // the file's place
  std::filesystem::path written_;  // where it is written: target_, or the temporary name
  std::string buf_;
};

// Throws the Error of a result that could not take the place of `path` (CheckReplaceable),
// named `name`: for a check before any work.
void CheckResultPlace(const std::filesystem::path& path, std::string_view name);

}  // namespace mola
