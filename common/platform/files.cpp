/*
 * OutFile builds text in its own buffer and writes it to an unbuffered stdio file. A Result file
 * is written to the target name plus ".part" and moved over the target only by a successful Close,
 * so a stop or a dropped object leaves any old result untouched. A Trace file keeps what was
 * written: Abandon writes its pending buffer before closing. The order is Create (or a Try form),
 * then Write, Line or EndLine, then Close.
 */
#include "platform/files.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/native_file.h"
#include "platform/paths.h"

namespace plat {

namespace fs = std::filesystem;

OutFile::~OutFile() { Abandon(); }

// The other's file pointer is taken and nulled, so its destructor closes nothing.
OutFile::OutFile(OutFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      role_(other.role_),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      written_(std::move(other.written_)),
      buf_(std::move(other.buf_)) {}

OutFile& OutFile::operator=(OutFile&& other) noexcept {
  if (this != &other) {
    // The file this object holds is closed first (a Result part file removed), not leaked.
    Abandon();
    file_ = std::exchange(other.file_, nullptr);
    role_ = other.role_;
    name_ = std::move(other.name_);
    target_ = std::move(other.target_);
    written_ = std::move(other.written_);
    buf_ = std::move(other.buf_);
  }
  return *this;
}

void OutFile::Abandon() noexcept {
  if (!file_) return;
  // The write's outcome is ignored: Abandon is noexcept and runs during unwinding.
  if (role_ == FileRole::Trace && !buf_.empty()) WriteText(file_, buf_);
  std::fclose(file_);
  file_ = nullptr;
  buf_.clear();
  if (role_ == FileRole::Result) {
    std::error_code ec;
    // Only the ".part" file goes; the target is never touched here.
    fs::remove(written_, ec);
  }
}

std::optional<Error> OutFile::TryCreate(std::string_view name, FileRole role) {
  Abandon();
  ResolvedPath resolved = ResolvePath(name);
  if (!resolved.ok()) {
    // A name that does not resolve is reported with code ENOENT.
    Error e(Fault::Create, std::string(name), 0, resolved.error);
    e.code = ENOENT;
    return e;
  }
  return CreateAt(std::move(resolved.path), std::string(name), role);
}

std::optional<Error> OutFile::TryCreatePath(const fs::path& path, FileRole role) {
  Abandon();
  return CreateAt(path, PathText(path), role);
}

void OutFile::CreatePath(const fs::path& path, FileRole role) {
  if (std::optional<Error> e = TryCreatePath(path, role)) throw *e;
}

std::optional<Error> OutFile::CreateAt(fs::path target, std::string name, FileRole role) {
  fs::path written = target;
  if (role == FileRole::Result) {
    // The old file is replaced only if it could be overwritten in place: a read-only file
    // or a folder of that name is refused as an open for writing would refuse it.
    if (const int code = CheckReplaceable(written)) {
      Error e(Fault::Create, name, 0, ErrorText(code));
      e.code = code;
      return e;
    }
    // For example the target "out.txt" is written as "out.txt.part".
    written += ".part";
  }
  // Cleared so that a failure which leaves errno unset reports ENOENT, not a stale code.
  errno = 0;
  std::FILE* f = OpenFile(written, "wb");
  if (!f) {
    Error e(Fault::Create, name, 0, ErrorText(errno != 0 ? errno : ENOENT));
    e.code = errno != 0 ? errno : ENOENT;
    return e;
  }
  std::setvbuf(f, nullptr, _IONBF, 0);  // blocks go straight from our buffer to the file
  file_ = f;
  role_ = role;
  name_ = std::move(name);
  target_ = std::move(target);
  written_ = std::move(written);
  buf_.clear();
  return std::nullopt;
}

void OutFile::Create(std::string_view name, FileRole role) {
  if (std::optional<Error> e = TryCreate(name, role)) throw *e;
}

void OutFile::Write(std::string_view text) {
  buf_.append(text);
  MaybeFlush();
}

void OutFile::Line(std::string_view text) {
  buf_.append(text);
  buf_.push_back('\n');
  MaybeFlush();
}

void OutFile::EndLine() {
  buf_.push_back('\n');
  MaybeFlush();
}

void OutFile::Fail(int code) {
  const std::string name = name_;
  // The buffer is cleared first so that Abandon writes no pending text of a Trace file after a
  // failed write.
  buf_.clear();
  Abandon();
  throw Error(Fault::Write, name, 0, ErrorText(code));
}

void OutFile::Flush() {
  if (!file_ || buf_.empty()) return;
  errno = 0;
  int code = WriteText(file_, buf_) ? 0 : (errno != 0 ? errno : EIO);
  // A test hook can fail the step only after the real write succeeded. Any failure goes through
  // Fail, which throws.
  if (code == 0) code = InjectedFailure(name_, testing::IoStep::Write);
  if (code != 0) Fail(code);
  buf_.clear();
}

void OutFile::Close() {
  // A second Close returns here, since file_ was nulled by the first.
  if (!file_) return;
  Flush();
  errno = 0;
  int code = std::fflush(file_) == 0 ? 0 : (errno != 0 ? errno : EIO);
  if (code == 0) code = InjectedFailure(name_, testing::IoStep::Close);
  if (code != 0) Fail(code);
  // file_ is nulled before fclose's result is known, so a failed close is never closed again by
  // the destructor.
  std::FILE* f = std::exchange(file_, nullptr);
  if (std::fclose(f) != 0) {
    code = errno != 0 ? errno : EIO;
    file_ = nullptr;
    if (role_ == FileRole::Result) {
      std::error_code ec;
      fs::remove(written_, ec);
    }
    throw Error(Fault::Write, name_, 0, ErrorText(code));
  }
  if (role_ == FileRole::Result) {
    if (const std::error_code ec = ReplaceFile(written_, target_)) {
      std::error_code ignored;
      fs::remove(written_, ignored);
      // Permission errors get a hint about a read-only file or one held open elsewhere.
      const bool refused = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
      throw Error(Fault::Write, name_, 0,
                  "cannot replace the file: " + ec.message() +
                      (refused ? " (is it read-only, or open in another program?)" : ""));
    }
  }
  NoteNewEntry(target_);
}

}  // namespace plat
