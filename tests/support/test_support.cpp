/*
 * Test helpers around the program layer. TempFolder makes a uniquely named temporary folder and
 * points the working folder at it; its writes and copies make the layer list folders anew.
 * ConsoleCapture redirects the console to string streams for its lifetime. ExpectStop turns a
 * run's end into a StopRequest. The remaining free functions compare texts modulo line end, list
 * and read file trees, and probe what the file system allows.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "base/EF_ParseUtilities.h"
#include "run.h"
#include "system/paths.h"
#include "text/console.h"
#include "text/edit.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ts {

TempFolder::TempFolder() {
  std::random_device rd;
  for (;;) {
    // Two draws make a name, and the loop tries again while create_directory returns false because
    // that name already exists.
    const std::string unique = std::to_string(rd()) + "-" + std::to_string(rd());
    // The name is given as UTF-8 through u8string, so its non-ASCII letters reach the path
    // unchanged.
    root_ = fs::temp_directory_path() / fs::path(u8"mola test \u00e4\u0151-" + std::u8string(unique.begin(), unique.end()));
    if (fs::create_directory(root_)) break;
  }
  mola::SetWorkingFolder(root_);
}

TempFolder::~TempFolder() {
  // The layer is pointed back at the process's current folder before the temporary folder is
  // removed.
  mola::SetWorkingFolder(fs::current_path());
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root_, ec);
}

// The folders change behind the resolver's back: it lists them anew.
void TempFolder::MakeDir(std::string_view rel) const {
  fs::create_directories(*this / rel);
  mola::ForgetFolderListings();
}

void TempFolder::Write(std::string_view rel, std::string_view content) const {
  fs::path p = *this / rel;
  fs::create_directories(p.parent_path());
  WriteFile(p, content);
  mola::ForgetFolderListings();
}

std::string TempFolder::Read(std::string_view rel) const { return ReadFile(*this / rel); }

bool TempFolder::Exists(std::string_view rel) const { return fs::exists(*this / rel); }

void TempFolder::CopyFixture(std::string_view fixture) const {
  // Recursive copying with overwrite merges the fixture into the folder and replaces files of the
  // same name.
  fs::copy(fs::path(FIXTURES_DIR) / std::string(fixture), root_,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  mola::ForgetFolderListings();
}

ConsoleCapture::ConsoleCapture(std::string input) : in_(std::move(input)) { mola::RedirectConsole(&in_, &out_); }

ConsoleCapture::~ConsoleCapture() { mola::RedirectConsole(nullptr, nullptr); }

std::vector<std::string> ConsoleCapture::lines() const { return SplitLines(out_.str()); }

mola::StopRequest ExpectStop(const std::function<void()>& body, const mola::StopTexts& texts) {
  // A StopRequest is returned as it is, an Error is turned into one by StopOf, and any other
  // exception passes on to the test.
  try {
    body();
  } catch (const mola::StopRequest& stop) {
    return stop;
  } catch (const mola::Error& error) {
    return mola::StopOf(error, texts);
  }
  ADD_FAILURE() << "expected the run to stop, but it returned";
  return {};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Example: "a\r\n\nb" gives "a", "", "b", and a final LF adds no empty line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    // A CR is dropped only before a found LF, so a CR at the very end of the text stays.
    if (stop > start && end < text.size() && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

std::string WithLf(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) s += text[i];
  return s;
}

void ExpectLineEnds(std::string_view text, std::string_view file_name) {
  if (text.empty()) return;
  // A missing final line end is recorded, and the line check still runs. That check stops at its
  // first wrong line.
  if (!text.ends_with('\n')) ADD_FAILURE() << file_name << " does not end with a line end";
  const bool crlf_wanted = mola::kLineEnd == "\r\n";
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    // The `i > 0` test keeps an LF in the first position from reading before the text.
    const bool crlf = i > 0 && text[i - 1] == '\r';
    if (crlf != crlf_wanted) {
      ADD_FAILURE() << file_name << " line " << line << " ends with " << (crlf ? "CR LF" : "LF alone")
                    << ", not with this system's line end";
      return;
    }
    ++line;
  }
}

bool KeepsCaseTwins(const fs::path& dir) {
  const fs::path probe = dir / "case-probe";
  fs::create_directory(probe);
  // On a file system that folds case, the second write opens "a" again, so only one entry is
  // counted.
  WriteFile(probe / "a", "1");
  WriteFile(probe / "A", "2");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(probe)) ++entries;
  fs::remove_all(probe);
  return entries == 2;
}

std::string DateText(int32_t jd) {
  int32_t y, m, d;
  mola::GDate(jd, y, m, d);
  std::string s;
  mola::EditI(s, y, 4, 4);
  s += '-';
  mola::EditI(s, m, 2, 2);
  s += '-';
  mola::EditI(s, d, 2, 2);
  return s;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  // A file that cannot be opened gives "", which TempFolder::Read reports for a missing file.
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::set<std::string> FileNamesBelow(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).generic_string());
  return names;
}

std::map<std::string, std::string> FilesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FileNamesBelow(root)) files[name] = ReadFile(root / fs::path(name));
  return files;
}

std::map<std::string, std::string> WithoutCreatedStamp(std::map<std::string, std::string> files) {
  const auto table = files.find("basin/new_GeoData.txt");
  if (table != files.end()) {
    std::string& text = table->second;
    const std::size_t at = text.find(":Created");
    // The erase runs from ":Created" up to the next LF and leaves that LF; with no LF after it, it
    // runs to the end of the text. Only the first ":Created" is removed.
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
  }
  return files;
}

bool MakeFifo(const fs::path& p) {
#ifdef _WIN32
  (void)p;
  return false;
#else
  return ::mkfifo(p.c_str(), 0644) == 0;
#endif
}

bool MakeSymlink(const fs::path& to, const fs::path& p) {
  std::error_code ec;
  fs::create_symlink(to, p, ec);
  // Success needs both no error and a link actually present at `p`.
  return !ec && fs::is_symlink(fs::symlink_status(p, ec));
}

std::vector<std::string> PartFiles(const fs::path& root) {
  std::vector<std::string> parts;
  std::error_code ec;
  // increment(ec) ends the loop at the first error and does not throw, for example when an entry
  // vanishes.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".part") parts.push_back(it->path().string());
  return parts;
}

std::vector<std::vector<std::string>> WordsOfLines(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : SplitLines(text)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // Extraction with >> splits at any whitespace, so blanks and tabs both separate words.
    for (std::string w; in >> w;) words.push_back(w);
    if (!words.empty()) rows.push_back(words);
  }
  return rows;
}

std::string TabSeparated(const std::vector<std::vector<std::string>>& rows) {
  std::string s;
  for (const auto& row : rows) {
    // Each word but the first is preceded by a tab, so no line starts or ends with one.
    for (std::size_t j = 0; j < row.size(); ++j) s += (j ? "\t" : "") + row[j];
    s += "\n";
  }
  return s;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, std::string_view prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) found.push_back(line);
  return found;
}

std::string ReviewedCopyName(std::string_view written) {
  if (written == "basin/qxo_spec.new") return "basin/qxo_attribute_list.new";
  return std::string(written);
}

void WriteFile(const fs::path& p, std::string_view content) {
  // Binary mode writes the bytes unchanged, with no line end conversion, and `trunc` replaces any
  // earlier content.
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace ts
