/*
 * Gathers the system file calls behind one interface: opening by path (wide _wfopen on Windows),
 * screening a target before it is written, writing text with CR LF endings on Windows, renaming a
 * finished file over its target, and converting paths to and from UTF-8 through u8string. A single
 * process-wide hook record, set by testing::FailIo and read by InjectedFailure, lets tests make
 * one named file's read, write or close report a chosen error number.
 */
#include "platform/native_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace plat {

namespace fs = std::filesystem;

std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
  // Each byte of the mode becomes one wide character, which suits ASCII mode letters such as "wb".
  std::wstring wmode(mode, mode + std::strlen(mode));
  return ::_wfopen(path.c_str(), wmode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

int CheckReplaceable(const fs::path& target) {
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  // A target that does not exist, or whose status cannot be read, counts as replaceable (0).
  if (ec || !fs::exists(st)) return 0;
  if (fs::is_directory(st)) return EISDIR;
#ifdef _WIN32
  // On Windows only the owner-write permission bit is consulted.
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return EACCES;
#else
  // access sets errno on refusal, and that number is returned as it is.
  if (::access(target.c_str(), W_OK) != 0) return errno;
#endif
  return 0;
}

bool WriteText(std::FILE* file, std::string_view text) {
#ifdef _WIN32
  // Expanded in pieces, so that a large buffer is not copied whole.
  constexpr std::size_t kPiece = 1 << 16;
  std::string piece;
  piece.reserve(2 * kPiece);
  // Each 64 KiB piece grows to at most twice its size when every byte is '\n', hence the reserve;
  // "a\nb" is written as "a\r\nb".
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
  // Elsewhere the bytes go out unchanged, and success means fwrite took every byte.
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
#endif
}

std::string PathText(const fs::path& path) {
  // u8string yields UTF-8 bytes, copied as they are into a plain string.
  const std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::error_code ReplaceFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // The error_code overload reports failure in ec instead of throwing; ec is empty on success.
  fs::rename(from, to, ec);
  return ec;
}

std::string ErrorText(int code) { return std::generic_category().message(code); }

namespace {
struct Hook {
  std::string name;
  testing::IoStep step = testing::IoStep::Read;
  int code = 0;
};
// A function-local static, so there is one hook per process and it exists before its first use.
Hook& TheHook() {
  static Hook hook;
  return hook;
}
}  // namespace

void testing::FailIo(std::string name, IoStep step, int code) { TheHook() = Hook{std::move(name), step, code}; }

int InjectedFailure(std::string_view name, testing::IoStep step) {
  const Hook& h = TheHook();
  // An empty hook name never matches, which is how FailIo("", ...) clears it; otherwise both name
  // and step must match exactly, so FailIo("out.txt", Write, ENOSPC) makes writes to "out.txt"
  // give ENOSPC while its close gives 0.
  return !h.name.empty() && h.step == step && h.name == name ? h.code : 0;
}

}  // namespace plat
