// The system's file calls, in one place: opening a file by path (wide names on Windows),
// writing text with this system's line end, putting a finished file in the place of another,
// the text of a path and the system's words for an error number, and the test hooks that make
// a read, a write or a close fail as a full or broken disk would.
//
// On Windows a path holds UTF-16 and fopen would read a narrow name in the ANSI code page, so
// names with letters outside it (a user's folder "Jörg Müller") need the wide call; elsewhere
// the path's bytes go to fopen unchanged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace mola {

// fopen by path; nullptr with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);
// The line end of the text files the programs write: CR LF on Windows, as the Windows console
// programs have always written them, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif
// Writes text whose lines end with LF, each line end written as kLineEnd. False when the
// system did not take all of it (errno says why).
bool WriteText(std::FILE* file, std::string_view text);
// The path as UTF-8 text: for comparing entry names and for messages.
std::string PathText(const std::filesystem::path& path);
// The path of a UTF-8 name.
std::filesystem::path PathOf(std::string_view utf8);
// The path of a name in the bytes of the file system's encoding (as Python's os.fsencode
// gives them): the native bytes as they are on POSIX, whether UTF-8 or not; UTF-8 on Windows.
std::filesystem::path PathOfFileSystemBytes(std::string_view bytes);
// The bytes of the path in that encoding: the inverse of PathOfFileSystemBytes.
std::string FileSystemBytesOf(const std::filesystem::path& path);
// Whether `target` may take a file the program writes: it is absent, or a plain file that
// opening for writing would not refuse. Otherwise `code` is the error number and `text` says
// what stands there: a folder, a device, a FIFO or socket, a symbolic link (a link is never
// written through: it could lead a fixed result name to any file, an input among them), a
// read-only file.
struct Refusal {
  int code = 0;
  std::string text;
  explicit operator bool() const { return code != 0; }
};
Refusal CheckReplaceable(const std::filesystem::path& target);
// Opens an input for reading, only when it is a plain file (a link is followed): a folder, a
// device, a FIFO or socket is refused at once, without waiting on it as a read of a FIFO would
// (for a writer that may never come). nullptr on failure, with `refusal` saying why.
std::FILE* OpenPlainInput(const std::filesystem::path& path, Refusal& refusal);
// Creates a new, empty file for writing, only if nothing of that name exists (not even a
// link, which is not followed); nullptr with errno set (EEXIST) otherwise.
std::FILE* CreateNewFile(const std::filesystem::path& path);
// Opens a plain file for writing in place, emptied, or creates it; a link is not followed and
// anything other than a plain file is refused. A file with more than one name (a hard link)
// is not written through: its name is removed and a new file made in its place. nullptr with errno set on failure.
std::FILE* OpenInPlace(const std::filesystem::path& path);
// The size and modification time of an open file: a file that changes between two passes of
// a reader changes one of them (an append, its size; a rewrite, its time).
struct FileStamp {
  uint64_t size = 0;
  int64_t modified = 0;  // in the system's units
  bool operator==(const FileStamp&) const = default;
};
// False when the system cannot tell.
bool StampOf(std::FILE* file, FileStamp& stamp);
// Standard output, ready to take the text WriteText writes (binary on Windows, so that the line
// ends are not doubled).
std::FILE* StandardOutput();
// This process's id.
long long ProcessId();
// A name part no other run shares at this moment: this process's id and a count of the names
// this process asked for ("4711-3").
std::string UniqueNamePart();
// Renames `from` to `to`, replacing an existing `to`.
std::error_code ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// The system's words for an errno value ("No space left on device").
std::string ErrorText(int code);

namespace testing {
enum class IoStep { Read, Write, Close };
// Makes `step` on the file that the program names `name` fail with error number `code`
// (ENOSPC: a full disk), until FailIo is called again. An empty name clears the hook.
void FailIo(std::string name, IoStep step, int code);
}  // namespace testing

// The error number the test hook sets for `step` on file `name`, or 0.
int InjectedFailure(std::string_view name, testing::IoStep step);

}  // namespace mola
