// Buffered output files. Lines are built in a string buffer (see edit.h, freeform.h) and
// written in large blocks; the destructor flushes and closes, also while a stop unwinds.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

class OutFile {
 public:
  OutFile() = default;
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  OutFile(OutFile&& other) noexcept;
  OutFile& operator=(OutFile&& other) noexcept;

  // Creates or replaces the file named as the programs name it (an existing entry whose name
  // differs only in case is replaced). Returns false with `error` set on failure.
  bool Open(std::string_view name, std::string& error);
  // Opens or stops with "cannot create <name>: <reason>" and the given stop text.
  void OpenOrStop(std::string_view name, std::string stop_text);

  bool is_open() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }

  // Appends text; Line appends text and a line end.
  void Write(std::string_view text);
  void Line(std::string_view text);
  // The pending buffer, for edit descriptors to append to directly; EndLine adds the line end.
  std::string& buffer() { return buf_; }
  void EndLine();

  void Flush();   // writes the buffer; a write failure stops the run naming the file
  void Close();   // flush and close; safe to call twice

 private:
  void MaybeFlush() { if (buf_.size() >= kBlock) Flush(); }
  static constexpr std::size_t kBlock = 1 << 20;
  std::FILE* file_ = nullptr;
  std::string name_;
  std::string buf_;
};

}  // namespace plat
