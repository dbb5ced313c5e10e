// Helpers shared by the fuzz targets: a working folder per process for whole runs, the
// console answers that an input may carry, and a run that treats stops as the normal end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fz {

// The input as text (bytes as they are, NULs included).
inline std::string_view AsText(const uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// An input of a script line and a text: the script is the first line's first 64 characters,
// the text everything after that line. False when the input has no line end.
inline bool SplitScript(std::string_view input, std::string_view& script, std::string_view& text) {
  const std::size_t nl = input.find('\n');
  if (nl == std::string_view::npos) return false;
  script = input.substr(0, nl < 64 ? nl : 64);
  text = input.substr(nl + 1);
  return true;
}

// A folder under the system temp folder, created on first use and removed when the process
// exits normally; it is made the working folder of the program layer.
const std::filesystem::path& WorkFolder();

// Empties the working folder and creates the given subfolders (names with "/").
void ResetWorkFolder(std::initializer_list<const char*> subfolders);

// Writes a file under the working folder (name with "/").
void WriteWorkFile(std::string_view rel, std::string_view content);

// A whole file read once; an absent file ends the process with a message (a harness fault).
std::string ReadFileOrDie(const std::filesystem::path& p);

// Console answers carried by the input: a first line "?a b c" gives the answer lines "a",
// "b", "c" and is taken off the input; without it the answers are `fallback`.
std::string TakeAnswers(std::string_view& input, std::string_view fallback);

// Runs `body` with the console reading `answers` and writing to a discarded buffer.
// A mola::StopRequest or a std::exception ends it as the program's main would: an orderly
// stop is the expected outcome of most inputs.
void RunConverter(const std::string& answers, const std::function<void()>& body);

}  // namespace fz
