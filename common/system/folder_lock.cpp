#include "system/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/error.h"
#include "system/native_file.h"
#include "system/paths.h"

#ifdef _WIN32
#include "system/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mola {

namespace fs = std::filesystem;

namespace {

// The folder as messages name it: one name, however the run was given it.
std::string FolderText(const fs::path& folder) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(folder, ec);
  return PathText(ec ? folder : canonical);
}

// "make_MOLA_bsn, process 1234, started 2026-12-14 07:40:12": the holder's line in the file.
std::string Description(std::string_view program) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  ::localtime_s(&local, &now);
#else
  ::localtime_r(&now, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(program) + ", process " + std::to_string(ProcessId()) + ", started " + stamp;
}

// A run that has just taken the folder writes its line a moment later, and one that gives it
// up empties the file first: a run that finds the folder held without a line asks again this
// many times, 10 ms apart, before it stops without naming the holder.
constexpr int kHolderWaits = 20;

// What a lock file is read up to: the holder's line and the temporary files it recorded.
constexpr std::size_t kLockReadLimit = std::size_t{1} << 22;
// What holds the holder's line whole.
constexpr std::size_t kHolderLineLimit = 512;

// The holder's line as found in the file: its first line, shown escaped, at most 200 bytes.
std::string HolderText(std::string content) {
  if (const std::size_t nl = content.find_first_of("\r\n"); nl != std::string::npos) content.resize(nl);
  if (content.size() > 200) content.resize(200);
  return Printable(content);
}

[[noreturn]] void ThrowBusy(const fs::path& folder, const std::string& holder) {
  throw Error(Fault::Busy, "the working folder " + FolderText(folder) + " is in use by another run: " +
                               (holder.empty() ? std::string("one that has just started") : holder))
      .Note("Nothing was written. Wait until that run has ended, or give this run a working folder of its own.");
}

[[noreturn]] void ThrowCannotLock(const fs::path& file, const std::string& why) {
  throw Error(Fault::Create, PathText(file), 0, why + " (each run locks its working folder with this file)");
}

// The process id in a holder's line ("..., process 4711, ..."), or "" when there is none.
std::string HolderProcess(std::string_view holder) {
  constexpr std::string_view kWord = ", process ";
  const std::size_t at = holder.find(kWord);
  if (at == std::string_view::npos) return {};
  std::size_t end = at + kWord.size();
  while (end < holder.size() && holder[end] >= '0' && holder[end] <= '9') ++end;
  return std::string(holder.substr(at + kWord.size(), end - at - kWord.size()));
}

// Whether a lock's content is this process's: its holder's line names this process.
bool HeldHere(std::string_view content) {
  const std::size_t nl = content.find('\n');
  return HolderProcess(content.substr(0, nl)) == std::to_string(ProcessId());
}

// The line that records the temporary file `temp` in the lock of `folder`: its name relative
// to the folder, with "/"; empty when it lies outside the folder.
std::string RecordLine(const fs::path& folder, const fs::path& temp) {
  std::error_code ec;
  const fs::path base = fs::absolute(folder, ec).lexically_normal();
  const fs::path rel = fs::absolute(temp, ec).lexically_normal().lexically_relative(base);
  if (ec || rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") return {};
  const std::u8string generic = rel.generic_u8string();
  std::string line(generic.begin(), generic.end());
  if (line.find_first_of("\r\n") != std::string::npos) return {};
  return line;
}

// The temporary files that a killed run recorded in its lock (the lines after the holder's,
// see RecordTemporaryFile), removed; returns how many. Only what the run itself created goes:
// a recorded name is taken only when it lies inside the folder, carries the holder's process
// ("<name>.<process>-<count>.part", files.h) and is a plain file. Any other file stays, whatever
// its name.
int RemoveLeftovers(const fs::path& folder, const std::string& process, std::string_view content) {
  if (process.empty()) return 0;
  const std::string mark = "." + process + "-";
  int removed = 0;
  std::size_t at = content.find('\n');
  while (at != std::string_view::npos && at + 1 < content.size()) {
    const std::size_t end = content.find('\n', at + 1);
    std::string_view name = content.substr(at + 1, (end == std::string_view::npos ? content.size() : end) - at - 1);
    at = end;
    if (name.ends_with('\r')) name.remove_suffix(1);
    const fs::path rel = PathOf(name);
    if (name.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) continue;
    bool inside = true;
    for (const fs::path& part : rel)
      if (part == ".." || part == ".") inside = false;
    if (!inside) continue;
    const std::string file = PathText(rel.filename());
    if (!file.ends_with(".part")) continue;
    const std::size_t m = file.rfind(mark);
    if (m == std::string::npos) continue;
    const std::string_view count = std::string_view(file).substr(m + mark.size(), file.size() - 5 - m - mark.size());
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) continue;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(folder / rel, ec))) continue;
    if (fs::remove(folder / rel, ec)) ++removed;
  }
  return removed;
}

// The warning of a takeover; `previous` is what the killed run's lock held.
std::string TakeOverText(const fs::path& file, const std::string& previous) {
  const std::string holder = HolderText(previous);
  const int removed = RemoveLeftovers(file.parent_path(), HolderProcess(holder), previous);
  return PathText(file) + ": the run that held this working folder (" + holder +
         ") ended without giving it up, killed or cut off; this run takes the folder over" +
         (removed == 1  ? " and removes the unfinished .part file it left"
          : removed > 1 ? " and removes the " + std::to_string(removed) + " unfinished .part files it left"
                        : "");
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), file_(std::move(other.file_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNone);
    file_ = std::move(other.file_);
  }
  return *this;
}

#ifdef _WIN32

namespace {

std::string WindowsErrorText(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

// The hold: a lock of one byte far beyond any content, which the system drops when the handle
// is closed or the process ends. The file itself is shared for reading and writing, so that
// the holder's line can be read and the run's temporary files appended to it.
constexpr DWORD kHoldOffsetHigh = 0x40000000;
bool LockHeld(HANDLE h) {
  OVERLAPPED at{};
  at.OffsetHigh = kHoldOffsetHigh;
  return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

std::string ReadHandle(HANDLE h, std::size_t limit = kLockReadLimit) {
  std::string content;
  char block[512];
  DWORD got = 0;
  ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  while (content.size() < limit && ::ReadFile(h, block, sizeof block, &got, nullptr) && got > 0)
    content.append(block, got);
  return content;
}

}  // namespace

std::string FolderLock::Take(std::string_view program) {
  Release();
  const fs::path folder = WorkingFolder();
  const fs::path file = folder / PathOf(kRunLockName);
  // Held by a byte-range lock (LockHeld): a second run's lock is refused while this handle is
  // open, in this process or any other, and the system closes it when the process ends.
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int wait = 0;; ++wait) {
    h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD code = h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (h != INVALID_HANDLE_VALUE) {
      if (LockHeld(h)) break;
      code = ::GetLastError();
      if (code != ERROR_LOCK_VIOLATION && code != ERROR_SHARING_VIOLATION) {
        ::CloseHandle(h);
        ThrowCannotLock(file, WindowsErrorText(code));
      }
    }
    const bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
    std::string holder;
    if (held && h != INVALID_HANDLE_VALUE) {
      holder = ReadHandle(h);
    } else if (held) {
      HANDLE r = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (r != INVALID_HANDLE_VALUE) {
        holder = ReadHandle(r);
        ::CloseHandle(r);
      }
    }
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      h = INVALID_HANDLE_VALUE;
    }
    // No line yet: the holder has just taken the folder, or is giving it up (the file emptied,
    // or removed and still open: access is refused then). Asked again in a moment.
    if ((held && holder.empty()) || code == ERROR_ACCESS_DENIED) {
      if (wait < kHolderWaits) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
    }
    if (held) ThrowBusy(folder, HolderText(holder));
    ThrowCannotLock(file, WindowsErrorText(code));
  }
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    ThrowCannotLock(file, "it is not a plain file");
  }
  const std::string previous = ReadHandle(h);
  const std::string line = Description(program) + "\r\n";
  DWORD put = 0;
  const bool written = ::SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && ::SetEndOfFile(h) &&
                       ::WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &put, nullptr) &&
                       put == line.size();
  if (!written) {
    const DWORD code = ::GetLastError();
    ::CloseHandle(h);
    ThrowCannotLock(file, WindowsErrorText(code));
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  file_ = file;
  return previous.empty() ? std::string() : TakeOverText(file, previous);
}

void RecordTemporaryFile(const fs::path& temp) {
  const fs::path folder = WorkingFolder();
  const std::string line = RecordLine(folder, temp);
  if (line.empty()) return;
  const fs::path file = folder / PathOf(kRunLockName);
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  if (::GetFileType(h) == FILE_TYPE_DISK && HeldHere(ReadHandle(h, kHolderLineLimit))) {
    const std::string text = line + "\r\n";
    DWORD put = 0;
    ::SetFilePointer(h, 0, nullptr, FILE_END);
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
  }
  ::CloseHandle(h);
}

void FolderLock::Release() noexcept {
  if (handle_ == kNone) return;
  HANDLE h = reinterpret_cast<HANDLE>(std::exchange(handle_, kNone));
  // Emptied first: a run that opens the file between the close and the removal finds no holder.
  ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(h);
  ::CloseHandle(h);
  ::DeleteFileW(file_.c_str());  // refused when another run holds it by now, which is as it should be
}

#else

namespace {

std::string ReadDescriptor(int fd, std::size_t limit = kLockReadLimit) {
  std::string content;
  char block[512];
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, at);
    if (got <= 0 || content.size() >= limit) break;
    content.append(block, static_cast<std::size_t>(got));
    at += got;
  }
  return content;
}

}  // namespace

std::string FolderLock::Take(std::string_view program) {
  Release();
  const fs::path folder = WorkingFolder();
  const fs::path file = folder / PathOf(kRunLockName);
  // A run that gives the folder up removes the file while it holds the lock; a run that opened
  // the file before the removal then holds a lock on a file no longer there, and tries again.
  int waits = 0;
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) ThrowCannotLock(file, ErrorText(errno));
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      ThrowCannotLock(file, "it is not a plain file");
    }
    // flock, not fcntl: its lock belongs to this open file, so that a second run in the same
    // process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int code = errno;
      if (code == EWOULDBLOCK) {
        const std::string holder = ReadDescriptor(fd);
        ::close(fd);
        // No line yet: the holder has just taken the folder, or is giving it up (the file
        // emptied, perhaps removed). Asked again, from the open, in a moment.
        if (holder.empty() && waits++ < kHolderWaits) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        ThrowBusy(folder, HolderText(holder));
      }
      ::close(fd);
      ThrowCannotLock(file, ErrorText(code));
    }
    struct stat named {};
    if (::lstat(file.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
      ::close(fd);
      if (attempt < 100) continue;
      ThrowCannotLock(file, "other runs keep taking and giving up the folder");
    }
    // A lock file with a second name (left by a killed run, then the folder copied with hard
    // links) belongs to the other folder as well: its name here is removed and a new file made.
    if (named.st_nlink > 1) {
      ::unlink(file.c_str());
      ::close(fd);
      if (attempt < 100) continue;
      ThrowCannotLock(file, "it has more than one name (a hard link)");
    }
    const std::string previous = ReadDescriptor(fd);
    const std::string line = Description(program) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
      const int code = errno != 0 ? errno : EIO;
      ::close(fd);
      ThrowCannotLock(file, ErrorText(code));
    }
    handle_ = fd;
    file_ = file;
    return previous.empty() ? std::string() : TakeOverText(file, previous);
  }
}

void RecordTemporaryFile(const fs::path& temp) {
  const fs::path folder = WorkingFolder();
  const std::string line = RecordLine(folder, temp) + "\n";
  if (line.size() == 1) return;
  const int fd = ::open((folder / PathOf(kRunLockName)).c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // One write of one line: appended whole, after the holder's line and the lines before it.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && HeldHere(ReadDescriptor(fd, kHolderLineLimit))) {
    [[maybe_unused]] const ssize_t put = ::write(fd, line.data(), line.size());
  }
  ::close(fd);
}

void FolderLock::Release() noexcept {
  if (handle_ == kNone) return;
  const int fd = static_cast<int>(std::exchange(handle_, kNone));
  // Emptied and removed while still locked, so that no run takes over a line of this one.
  [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
  ::unlink(file_.c_str());
  ::close(fd);
}

#endif

}  // namespace mola
