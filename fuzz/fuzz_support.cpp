/*
 * Keeps one randomly named scratch folder per process under the system temp folder, made on the
 * first WorkFolder call, given to mola::SetWorkingFolder and removed at normal exit.
 * ResetWorkFolder and WriteWorkFile change its contents and then call mola::ForgetFolderListings,
 * so the program layer does not go on using listings of the old contents. TakeAnswers peels an
 * optional answers line off the input, and RunConverter feeds those answers to the console while a
 * body runs, swallowing the failures an ordinary run ends with.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <new>
#include <random>
#include <sstream>

#include "base/error.h"
#include "system/paths.h"
#include "text/console.h"

namespace fz {

namespace fs = std::filesystem;

namespace {

// Empty until the first WorkFolder call, which is how RemoveWorkFolder does nothing when no folder
// was made.
fs::path g_folder;

void RemoveWorkFolder() {
  std::error_code ec;
  if (!g_folder.empty()) fs::remove_all(g_folder, ec);
}

}  // namespace

const fs::path& WorkFolder() {
  if (g_folder.empty()) {
    std::random_device rd;
    g_folder = fs::temp_directory_path() / ("mola-fuzz-" + std::to_string(rd()) + std::to_string(rd()));
    std::error_code ec;
    // Clears anything already at that path, with errors ignored, so each process starts from an
    // empty folder.
    fs::remove_all(g_folder, ec);
    fs::create_directories(g_folder);
    // Registered once, since this block runs only while the folder is unset.
    std::atexit(RemoveWorkFolder);
    mola::SetWorkingFolder(g_folder);
  }
  return g_folder;
}

void ResetWorkFolder(std::initializer_list<const char*> subfolders) {
  const fs::path& root = WorkFolder();
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  for (const char* sub : subfolders) fs::create_directories(root / sub);
  mola::ForgetFolderListings();  // the folders changed behind the resolver's back
}

void WriteWorkFile(std::string_view rel, std::string_view content) {
  std::ofstream f(WorkFolder() / fs::path(std::string(rel)), std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) {
    std::fprintf(stderr, "fuzz harness: cannot write %.*s\n", static_cast<int>(rel.size()), rel.data());
    std::abort();
  }
  mola::ForgetFolderListings();
}

std::string ReadFileOrDie(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "fuzz harness: cannot read %s\n", p.string().c_str());
    std::exit(2);
  }
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string TakeAnswers(std::string_view& input, std::string_view fallback) {
  if (!input.starts_with('?')) return std::string(fallback);
  const std::size_t end = input.find('\n');
  // For "?y n\nrest", end is 4: line becomes "y n", the input becomes "rest" and the answers
  // "y\nn\n"; with no line end the whole input is the answers line and the input is left empty.
  std::string_view line = input.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  std::string answers;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) {
      answers.append(line.substr(start, i - start));
      answers.push_back('\n');
    }
  }
  return answers;
}

void RunConverter(const std::string& answers, const std::function<void()>& body) {
  std::istringstream in(answers);
  std::ostringstream out;
  mola::RedirectConsole(&in, &out);
  try {
    body();
  } catch (const mola::StopRequest&) {
  } catch (const mola::Error&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::exception& e) {
    // MOLA_FUZZ_STRICT=1 reports failures that reach the user only as "unexpected failure".
    static const bool strict = std::getenv("MOLA_FUZZ_STRICT") != nullptr;
    // Without the variable, any other std::exception ends the run quietly, as StopRequest, Error
    // and bad_alloc always do.
    if (strict) {
      std::fprintf(stderr, "fuzz harness: the run ended with an exception: %s\n", e.what());
      std::abort();
    }
  }
  mola::RedirectConsole(nullptr, nullptr);
}

}  // namespace fz
