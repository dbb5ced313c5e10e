// The system's file calls, in one place: opening a file by path (wide names on Windows),
// putting a finished file in the place of another, the system's words for an error number,
// and the test hooks that make a read, a write or a close fail as a full or broken disk would.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// fopen by path; nullptr with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);
// 0 when `target` is absent or a file the program may replace; otherwise the error number
// that opening it for writing would give (a folder, a read-only file).
int CheckReplaceable(const std::filesystem::path& target);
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

}  // namespace plat
