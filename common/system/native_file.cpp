/*
 * Puts the system's file calls behind one set of functions, with a Windows branch built on
 * wide-character and handle calls and a POSIX branch built on file descriptors. Each opener turns
 * a path into a FILE* stream, and on failure sets errno or fills a Refusal. A Refusal's non-zero
 * code is an errno value, and its text comes from NotPlain or ErrorText. Writers that must not
 * write through links or shared hard links check and split them before the stream exists. A single
 * process-wide hook holds one injected failure, which InjectedFailure reports by file name and
 * step.
 */
#include "system/native_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <atomic>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "system/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mola {

namespace fs = std::filesystem;

std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
  // Each char of the mode is widened by value, so "wb" becomes L"wb".
  std::wstring wmode(mode, mode + std::strlen(mode));
  // On Windows path.c_str() is already wide, so the name never passes through the ANSI code page.
  return ::_wfopen(path.c_str(), wmode.c_str());
#else
  // On POSIX c_str() gives the native bytes unchanged.
  return std::fopen(path.c_str(), mode);
#endif
}

namespace {

// What stands at a name that is not a plain file, with the error number that says so; code 0
// for a plain file.
Refusal NotPlain(fs::file_type type, std::string_view only) {
  // A regular file gives code 0, which makes the Refusal convert to false, so callers can test the
  // result with if. The suffix `only` is appended to every text.
  switch (type) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::directory:
      return {EISDIR, "it is a folder" + std::string(only)};
    case fs::file_type::block:
    case fs::file_type::character:
      return {ENODEV, "it is a device" + std::string(only)};
    case fs::file_type::fifo:
      return {EINVAL, "it is a FIFO (named pipe)" + std::string(only)};
    case fs::file_type::socket:
      return {EINVAL, "it is a socket" + std::string(only)};
    default:
      return {EINVAL, "it is something else" + std::string(only)};
  }
}

// Suffix shared by the input refusals of both OpenPlainInput branches.
constexpr std::string_view kReadsOnly = ", not a plain file: the program reads only a plain file";

}  // namespace

Refusal CheckReplaceable(const fs::path& target) {
  std::error_code ec;
  // symlink_status does not follow a link, so a link at target is seen as a link and not as what
  // it leads to.
  const fs::file_status st = fs::symlink_status(target, ec);
  // A status error or an absent name leaves nothing to refuse, because the file will simply be
  // created.
  if (ec || !fs::exists(st)) return {};
  if (st.type() == fs::file_type::symlink) {
    // The link's target only feeds the message; if it cannot be read, the "(to ...)" part is left
    // out.
    const fs::path to = fs::read_symlink(target, ec);
    return {ELOOP, "it is a symbolic link" + (ec ? std::string() : " (to " + PathText(to) + ")") +
                       ", which is neither replaced nor written through: remove the link, or name the file it "
                       "leads to"};
  }
  if (Refusal r = NotPlain(st.type(), ", not a plain file: a file the program writes replaces only a plain file"))
    return r;
#ifdef _WIN32
  // Only the owner_write bit is tested; when it is clear the refusal carries EACCES with the
  // system's text.
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return {EACCES, ErrorText(EACCES)};
#else
  // errno is copied at once, before ErrorText's calls can change it.
  if (::access(target.c_str(), W_OK) != 0) {
    const int code = errno;
    return {code, ErrorText(code)};
  }
#endif
  return {};
}

#ifdef _WIN32

namespace {

// The errno value nearest to a Windows error of a file call.
int ErrnoOf(DWORD code) {
  // Sharing and lock violations count as EACCES, so a file held open elsewhere reads as permission
  // denied; any code not listed becomes EIO.
  switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

}  // namespace

std::FILE* CreateNewFile(const fs::path& path) {
  // CREATE_NEW fails when any entry has the name, and ErrnoOf turns that into EEXIST;
  // FILE_SHARE_READ lets others read while the file is written.
  HANDLE h =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // GetLastError is read right away, before another call can replace it.
    errno = ErrnoOf(::GetLastError());
    return nullptr;
  }
  // _open_osfhandle hands the handle to the CRT descriptor; only when it fails is the handle still
  // ours to close.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* f = ::_fdopen(fd, "wb");
  // Closing the descriptor also closes the handle it owns.
  if (!f) ::_close(fd);
  return f;
}

std::FILE* OpenInPlace(const fs::path& path) {
  // A file with more than one name (a hard link made by a copy of the folder) is not written
  // through: its name is removed and a new file made, and the other names keep the old content.
  HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // If the name cannot be opened (for example, it does not exist yet), the link check is skipped
  // and OpenFile creates it.
  if (h != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    // A failed information call counts as not linked, so the file is then written in place.
    const bool linked = ::GetFileInformationByHandle(h, &info) && info.nNumberOfLinks > 1;
    ::CloseHandle(h);
    if (linked && !::DeleteFileW(path.c_str())) {
      errno = ErrnoOf(::GetLastError());
      return nullptr;
    }
  }
  // "wb" empties an existing file with a single name, or creates a new one.
  return OpenFile(path, "wb");
}

std::FILE* OpenPlainInput(const fs::path& path, Refusal& refusal) {
  // Cleared first, so a successful return leaves an empty refusal.
  refusal = {};
  std::error_code ec;
  // fs::status follows links, so a link to a folder is refused as a folder. A status error skips
  // the check and lets the open report the problem.
  const fs::file_status st = fs::status(path, ec);
  if (!ec && fs::exists(st)) refusal = NotPlain(st.type(), kReadsOnly);
  if (refusal) return nullptr;
  // errno is zeroed so that a failed open which sets nothing reports ENOENT rather than an old
  // value.
  errno = 0;
  std::FILE* f = OpenFile(path, "rb");
  if (!f) {
    const int code = errno != 0 ? errno : ENOENT;
    refusal = {code, ErrorText(code)};
    return nullptr;
  }
  // A device name (CON, NUL, COM1) opens in every folder: only a disk file is read.
  if (::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(f)))) != FILE_TYPE_DISK) {
    // The stream is closed before the refusal is set; any non-disk type is reported as a device
    // with ENODEV.
    std::fclose(f);
    refusal = NotPlain(fs::file_type::character, kReadsOnly);
    return nullptr;
  }
  return f;
}

bool StampOf(std::FILE* file, FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  // The Windows handle is recovered from the stream; on failure the result is false and stamp is
  // left as it was.
  if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))), &info)) return false;
  // The high and low halves are joined into 64 bits: high 1 and low 0 give 4294967296.
  stamp.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp.modified = static_cast<int64_t>((uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                        info.ftLastWriteTime.dwLowDateTime);
  return true;
}

std::FILE* StandardOutput() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  return stdout;
}

long long ProcessId() { return static_cast<long long>(::GetCurrentProcessId()); }

#else

std::FILE* CreateNewFile(const fs::path& path) {
  // O_EXCL with O_CREAT fails with EEXIST if any entry, even a dangling link, has the name.
  // O_CLOEXEC keeps the descriptor out of child processes, and the umask narrows 0666.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

std::FILE* OpenInPlace(const fs::path& path) {
  // Not blocking: a FIFO without a reader is refused, not waited on.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  // O_NOFOLLOW makes the open fail on a link at the final name instead of writing through it.
  if (fd < 0) return nullptr;
  struct stat st {};
  // A file with more than one name (a hard link made by a copy of the folder, "cp -al") is not
  // written through: its name is removed and a new file made, and the other names keep the old
  // content.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    ::close(fd);
    if (::unlink(path.c_str()) != 0) return nullptr;
    // O_EXCL here means that if something appeared at the name between unlink and open, the open
    // fails instead of reusing it.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
  }
  // The file is truncated only after the regular-file test, so only a plain file is ever emptied.
  // Clearing O_NONBLOCK makes later writes block normally.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    // All four failures report EINVAL, replacing whatever the failing call set.
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

std::FILE* OpenPlainInput(const fs::path& path, Refusal& refusal) {
  refusal = {};
  // Not blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The open's errno becomes the refusal, for example ENOENT for a missing file.
  if (fd < 0) {
    const int code = errno;
    refusal = {code, ErrorText(code)};
    return nullptr;
  }
  struct stat st {};
  // fstat on the open descriptor checks the very file that was opened, not whatever the name leads
  // to later.
  if (::fstat(fd, &st) != 0) {
    const int code = errno;
    ::close(fd);
    refusal = {code, ErrorText(code)};
    return nullptr;
  }
  // Block and character devices both map to character, giving ENODEV; any type not listed becomes
  // unknown, giving EINVAL.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    refusal = NotPlain(S_ISDIR(st.st_mode)                          ? fs::file_type::directory
                       : S_ISFIFO(st.st_mode)                       ? fs::file_type::fifo
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? fs::file_type::character
                       : S_ISSOCK(st.st_mode)                       ? fs::file_type::socket
                                                                    : fs::file_type::unknown,
                       kReadsOnly);
    return nullptr;
  }
  // Blocking is restored so the stream's reads wait for data normally.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int code = errno;
    ::close(fd);
    refusal = {code, ErrorText(code)};
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int code = errno;
    ::close(fd);
    refusal = {code, ErrorText(code)};
  }
  // nullptr with refusal set when fdopen failed.
  return f;
}

bool StampOf(std::FILE* file, FileStamp& stamp) {
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0) return false;
  stamp.size = static_cast<uint64_t>(st.st_size);
  // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
  stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return true;
}

// POSIX does no line-end conversion, so stdout takes WriteText's bytes as they are.
std::FILE* StandardOutput() { return stdout; }

long long ProcessId() { return static_cast<long long>(::getpid()); }

#endif

std::string UniqueNamePart() {
  // The atomic counter never gives two threads of one process the same number; with pid 4711 the
  // first call yields "4711-1".
  static std::atomic<unsigned> count{0};
  return std::to_string(ProcessId()) + "-" + std::to_string(++count);
}

bool WriteText(std::FILE* file, std::string_view text) {
#ifdef _WIN32
  // Expanded in pieces, so that a large buffer is not copied whole.
  constexpr std::size_t kPiece = 1 << 16;
  std::string piece;
  // A piece of 65536 bytes grows to at most 131072 when every byte is LF, so the reserved capacity
  // always suffices.
  piece.reserve(2 * kPiece);
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    piece.clear();
    for (char c : text.substr(at, kPiece)) {
      if (c == '\n') piece += '\r';
      piece += c;
    }
    if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) return false;
  }
  return true;
#else
  // A short write returns false and leaves errno from fwrite.
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
#endif
}

std::string PathText(const fs::path& path) {
  // u8string gives UTF-8 on both systems, and the bytes are copied unchanged into a std::string.
  const std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

// Building a char8_t string makes the path read the bytes as UTF-8 instead of the narrow code
// page.
fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

fs::path PathOfFileSystemBytes(std::string_view bytes) {
#ifdef _WIN32
  return PathOf(bytes);
#else
  return fs::path(std::string(bytes));
#endif
}

std::string FileSystemBytesOf(const fs::path& path) {
#ifdef _WIN32
  return PathText(path);
#else
  return path.native();
#endif
}

std::error_code ReplaceFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // The error is returned, not thrown; an existing `to` is replaced.
  fs::rename(from, to, ec);
  return ec;
}

std::string ErrorText(int code) { return std::generic_category().message(code); }

namespace {
// The one injected failure, shared by the whole process; an empty name means no hook is set.
struct Hook {
  std::string name;
  testing::IoStep step = testing::IoStep::Read;
  int code = 0;
};
Hook& TheHook() {
  static Hook hook;
  return hook;
}
}  // namespace

// Replaces any earlier hook as a whole.
void testing::FailIo(std::string name, IoStep step, int code) { TheHook() = Hook{std::move(name), step, code}; }

int InjectedFailure(std::string_view name, testing::IoStep step) {
  const Hook& h = TheHook();
  // A hook answers only for the exact name and step: after FailIo("out.txt", Write, ENOSPC), a
  // Write on "out.txt" gets ENOSPC and a Read gets 0.
  return !h.name.empty() && h.step == step && h.name == name ? h.code : 0;
}

}  // namespace mola
