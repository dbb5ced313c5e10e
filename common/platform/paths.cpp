/*
 * Resolves program file names against a process-wide working folder, matching each part of the
 * name against existing entries up to ASCII letter case. ResolvePath splits the name on both kinds
 * of slash, then walks from the working folder one part at a time, listing the current folder and
 * keeping the entries whose names match. A part with no match is appended as written, so a new
 * file resolves. A missing intermediate folder is returned as an error, and two case variants end
 * the run through Stop.
 */
#include "platform/paths.h"

#include <vector>

#include "platform/stop.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

fs::path& Folder() {
  // Initialised on the first call to the current directory at that moment; SetWorkingFolder
  // replaces it.
  static fs::path folder = fs::current_path();
  return folder;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII A to Z are folded (adding 32 gives a to z); other bytes, including those of UTF-8
    // letters, must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void SetWorkingFolder(const fs::path& folder) { Folder() = folder; }

const fs::path& WorkingFolder() { return Folder(); }

bool ResolvePath(std::string_view name, fs::path& out, std::string& error) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The loop runs one past the end so the last part is taken, and empty parts are dropped:
  // "\data//GeoData.txt" gives {"data", "GeoData.txt"}.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      if (i > start) parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.empty()) {
    error = "no file name given";
    return false;
  }
  fs::path cur = WorkingFolder();
  std::string shown;  // the part of the name resolved so far, as the program wrote it
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const bool last = p + 1 == parts.size();
    std::string_view part = parts[p];
    // The shown name always uses backslashes, whichever separator the input used.
    if (!shown.empty()) shown += '\\';
    shown += part;
    std::vector<fs::path> found;
    std::error_code ec;
    // "." and ".." are not searched for; they fall through to the literal append below.
    if (part != "." && part != "..") {
      for (fs::directory_iterator it(cur, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameIgnoringCase(it->path().filename().native(), part)) found.push_back(it->path());
      }
    }
    if (ec) {
      error = "cannot read the folder of " + std::string(name) + ": " + ec.message();
      return false;
    }
    if (found.size() > 1) {
      Stop({"two entries differ only in letter case: " + found[0].string() + " and " + found[1].string(),
            "remove or rename one of them"},
           "aborted: ambiguous file name " + std::string(name));
    }
    // With no match the part is appended as written: for "Data\new.txt", where only "data" exists,
    // cur becomes <working folder>/data/new.txt.
    fs::path next = found.empty() ? cur / std::string(part) : found.front();
    // Only the parts before the last must be folders; the last may be absent or a file, and a
    // failed status check also counts as not a folder.
    if (!last && !fs::is_directory(next, ec)) {
      error = "the folder " + shown + " does not exist in " + WorkingFolder().string();
      return false;
    }
    cur = std::move(next);
  }
  out = std::move(cur);
  return true;
}

}  // namespace plat
