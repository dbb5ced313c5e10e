/*
 * OutFile writes one output file through its own buffer. A result is written to a new, uniquely
 * named ".part" file beside its target and renamed over the target only when Close succeeds; a
 * trace is opened in place and keeps what it holds. Create and TryCreate resolve program names,
 * CreatePath and TryCreatePath take paths, and both reach CreateAt. Write, Line and EndLine append
 * to buf_, while Flush and Close turn real or test-injected failures into Fault::Write errors
 * after abandoning the file. Abandon runs from the destructor and before each re-create; it is how
 * unwinding removes an unfinished result.
 */
#include "system/files.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "system/folder_lock.h"
#include "system/native_file.h"
#include "system/paths.h"

namespace mola {

namespace fs = std::filesystem;

OutFile::~OutFile() { Abandon(); }

// The moved-from object is left with no file and standard_ false, so its own Abandon does nothing.
OutFile::OutFile(OutFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      role_(other.role_),
      standard_(std::exchange(other.standard_, false)),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      written_(std::move(other.written_)),
      buf_(std::move(other.buf_)) {}

OutFile& OutFile::operator=(OutFile&& other) noexcept {
  if (this != &other) {
    // The current file is abandoned first, so an unfinished result is removed before the other's
    // file is taken over.
    Abandon();
    file_ = std::exchange(other.file_, nullptr);
    role_ = other.role_;
    standard_ = std::exchange(other.standard_, false);
    name_ = std::move(other.name_);
    target_ = std::move(other.target_);
    written_ = std::move(other.written_);
    buf_ = std::move(other.buf_);
  }
  return *this;
}

void OutFile::Abandon() noexcept {
  if (!file_) return;
  // Standard output is only flushed, never closed, and its buffered text is dropped.
  if (standard_) {
    std::fflush(file_);
    file_ = nullptr;
    standard_ = false;
    buf_.clear();
    return;
  }
  // An abandoned trace still writes its pending text, while a result's buffer is discarded; errors
  // are ignored because this runs while unwinding.
  if (role_ == FileRole::Trace && !buf_.empty()) WriteText(file_, buf_);
  std::fclose(file_);
  file_ = nullptr;
  buf_.clear();
  if (role_ == FileRole::Result) {
    std::error_code ec;
    // Only the ".part" file is removed; an existing target stays as it was.
    fs::remove(written_, ec);
  }
}

std::optional<Error> OutFile::TryCreate(std::string_view name, FileRole role) {
  Abandon();
  ResolvedPath resolved = ResolvePath(name);
  if (!resolved.ok()) {
    Error e(Fault::Create, std::string(name), 0, resolved.error);
    // A name that cannot be resolved reports ENOENT as its error number.
    e.code = ENOENT;
    return e;
  }
  return CreateAt(std::move(resolved.path), std::string(name), role);
}

std::optional<Error> OutFile::TryCreatePath(const fs::path& path, FileRole role) {
  Abandon();
  // Messages name the file by its path as UTF-8 text.
  return CreateAt(path, PathText(path), role);
}

void OutFile::CreatePath(const fs::path& path, FileRole role) {
  if (std::optional<Error> e = TryCreatePath(path, role)) throw *e;
}

void CheckResultPlace(const fs::path& path, std::string_view name) {
  if (const Refusal r = CheckReplaceable(path)) {
    Error e(Fault::Create, std::string(name), 0, r.text);
    e.code = r.code;
    throw e;
  }
}

void OutFile::CreateStandardOutput() {
  Abandon();
  file_ = StandardOutput();
  standard_ = true;
  role_ = FileRole::Trace;
  name_ = "standard output";
  target_.clear();
  written_.clear();
  buf_.clear();
}

std::optional<Error> OutFile::CreateAt(fs::path target, std::string name, FileRole role) {
  auto failed = [&](int code, std::string text) {
    Error e(Fault::Create, name, 0, std::move(text));
    e.code = code;
    return e;
  };
  // Only a plain file is replaced, or written in place (a trace).
  if (const Refusal r = CheckReplaceable(target)) return failed(r.code, r.text);
  fs::path written = target;
  std::FILE* f = nullptr;
  errno = 0;
  if (role == FileRole::Result) {
    // A name of this run's own, created new: a file or link planted under it is never opened.
    // Each name is recorded in the folder's lock before the file is made, so that a run killed
    // in between leaves nothing that a takeover does not know of (a name recorded but never
    // made is passed over; one that existed already carries this process's number and counter).
    for (int attempt = 0; !f && attempt < 100; ++attempt) {
      // Up to 100 names such as "out.txt.<unique>.part" are tried; only EEXIST retries, and any
      // other failure ends the loop at once.
      written = target;
      written += "." + UniqueNamePart() + ".part";
      RecordTemporaryFile(written);
      errno = 0;
      f = CreateNewFile(written);
      if (!f && errno != EEXIST) break;
    }
  } else {
    f = OpenInPlace(written);
  }
  if (!f) {
    // A failed call that leaves errno at 0 is reported as ENOENT, so the message always has text.
    const int code = errno != 0 ? errno : ENOENT;
    return failed(code, ErrorText(code));
  }
  // stdio buffering is turned off because buf_ already gathers the text into blocks.
  std::setvbuf(f, nullptr, _IONBF, 0);  // blocks go straight from our buffer to the file
  file_ = f;
  role_ = role;
  standard_ = false;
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
  // The buffer is cleared before Abandon, so a trace does not try to write the same failing text
  // again.
  buf_.clear();
  Abandon();
  throw Error(Fault::Write, name, 0, ErrorText(code));
}

void OutFile::Flush() {
  if (!file_ || buf_.empty()) return;
  errno = 0;
  // errno is cleared beforehand so a stale value is never reported; a failure without errno
  // becomes EIO.
  int code = WriteText(file_, buf_) ? 0 : (errno != 0 ? errno : EIO);
  // The test hook is consulted only when the real write succeeded.
  if (code == 0) code = InjectedFailure(name_, testing::IoStep::Write);
  if (code != 0) Fail(code);
  buf_.clear();
}

void OutFile::Close() {
  if (!file_) return;
  Flush();
  if (standard_) {
    errno = 0;
    // file_ is cleared before any throw, so a later Abandon never touches standard output.
    const int code = std::fflush(file_) == 0 ? 0 : (errno != 0 ? errno : EIO);
    file_ = nullptr;
    standard_ = false;
    if (code != 0) throw Error(Fault::Write, name_, 0, ErrorText(code));
    return;
  }
  errno = 0;
  int code = std::fflush(file_) == 0 ? 0 : (errno != 0 ? errno : EIO);
  if (code == 0) code = InjectedFailure(name_, testing::IoStep::Close);
  // Fail abandons the file, which for a result also closes it and removes the ".part" file.
  if (code != 0) Fail(code);
  // file_ is taken out before fclose, so the FILE is never closed twice, even when fclose fails.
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
    // The rename replaces an existing target. On failure the ".part" file is removed, the target
    // keeps its old content, and a permission refusal adds a hint.
    if (const std::error_code ec = ReplaceFile(written_, target_)) {
      std::error_code ignored;
      fs::remove(written_, ignored);
      const bool refused = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
      throw Error(Fault::Write, name_, 0,
                  "cannot replace the file: " + ec.message() +
                      (refused ? " (is it read-only, or open in another program?)" : ""));
    }
  }
  // Reached only when the file was written, closed and, for a result, renamed into place.
  NoteNewEntry(target_);
}

}  // namespace mola
