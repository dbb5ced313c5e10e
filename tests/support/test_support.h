// Shared helpers for the tests: temporary working folders, console capture, running the
// built programs, and catching stops.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/onebased.h"
#include "run_process.h"
#include "system/native_file.h"

namespace ts {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, made the working folder of the program
// layer while it lives; removed on destruction. Relative names use "/". Its name has a blank
// and letters outside ASCII and outside the Windows-1252 code page, as a user's folder may
// ("C:\Users\Jörg Müller\..."), so that every test also checks that files are opened by the
// path's own characters and not through a narrow-text conversion.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return root_; }
  fs::path operator/(std::string_view rel) const { return root_ / fs::path(std::string(rel)); }
  void MakeDir(std::string_view rel) const;
  void Write(std::string_view rel, std::string_view content) const;  // creates parent folders
  std::string Read(std::string_view rel) const;                      // whole file, "" if absent
  bool Exists(std::string_view rel) const;
  // Copies a fixture folder (under tests/fixtures) into this folder.
  void CopyFixture(std::string_view fixture) const;

 private:
  fs::path root_;
};

// Points the console at string streams while it lives.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(std::string input = "");
  ~ConsoleCapture();
  std::string output() const { return out_.str(); }
  std::vector<std::string> lines() const;

 private:
  std::istringstream in_;
  std::ostringstream out_;
};

// Stop texts that name the kind of an Error, for tests that are not about one program.
inline constexpr mola::StopTexts kKindTexts{""};

// Runs `body`; returns the stop it ended with, as the program would write it: an Error's
// lines and the text `texts` gives for its kind. A test failure is recorded when it returns
// without stopping (and an empty StopRequest is returned).
mola::StopRequest ExpectStop(const std::function<void()>& body, const mola::StopTexts& texts = kKindTexts);

// Makes one step of I/O on one file fail while it lives (see mola::testing::FailIo).
class IoFailure {
 public:
  IoFailure(std::string name, mola::testing::IoStep step, int code) {
    mola::testing::FailIo(std::move(name), step, code);
  }
  ~IoFailure() { mola::testing::FailIo("", mola::testing::IoStep::Read, 0); }
  IoFailure(const IoFailure&) = delete;
  IoFailure& operator=(const IoFailure&) = delete;
};


// The fixed header lines of a rain-gauge year file, before and after its ":StartDate" line.
inline constexpr const char* kRagHeadBeforeStart =
    "########################################\n"
    ":FileType tb0  ASCII  EnSim 1.0         \n"
    "#                                       \n"
    "# DataType          Time Series         \n"
    "#                                       \n"
    ":Application        EnSimHydrologic     \n"
    ":Version            2.1.23              \n"
    ":WrittenBy          MOLA_QX_P           \n"
    ":CreationDate       2022-07-22  15:17   \n"
    "#                                       \n"
    "#---------------------------------------\n"
    ":SourceFile         pcp_data            \n"
    "#                                       \n"
    ":Name               pcp                 \n"
    "#                                       \n"
    ":Projection         LATLONG             \n"
    ":Ellipsoid          WGS84               \n"
    "#                                       \n";
inline constexpr const char* kRagHeadAfterStart =
    ":StartTime          00:00:00.0          \n"
    "#                                       \n"
    ":AttributeUnits     1.0000000           \n"
    ":UnitConversion     1.0000000           \n"
    ":DeltaT             24                  \n"
    "#                                       \n";

// The lines of a text, without their line ends (LF or CR LF, so that files compare modulo
// line end).
std::vector<std::string> SplitLines(const std::string& text);
// The text with each CR LF as LF (files compared modulo line end).
std::string WithLf(std::string_view text);
// Records a test failure when a line of a written file ends otherwise than with this system's
// line end (mola::kLineEnd), or the text does not end with a line end.
void ExpectLineEnds(std::string_view text, std::string_view file_name);
// Whether the file system of `dir` keeps two names that differ only in letter case apart
// (Windows file systems do not: the second name opens the first entry).
bool KeepsCaseTwins(const fs::path& dir);
// Makes a FIFO (named pipe) at `p`; false where the system has none (Windows).
bool MakeFifo(const fs::path& p);
// Makes a symbolic link at `p` to `to`; false where the system or this user may not.
bool MakeSymlink(const fs::path& to, const fs::path& p);
// "yyyy-mm-dd" of a Julian day number.
std::string DateText(int32_t jd);
// The trimmed texts of a table of fixed-length fields.
template <class T>
std::vector<std::string> Texts(const mola::Array1<T>& a) {
  std::vector<std::string> v;
  for (const auto& t : a.vec()) v.push_back(t.str());
  return v;
}
std::string ReadFile(const fs::path& p);
// The names of the regular files below `root`, relative to it, with '/'.
std::set<std::string> FileNamesBelow(const fs::path& root);
// The regular files below `root` by their names (as FileNamesBelow gives them) with their bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& root);
// The files without the ":Created" line of basin/new_GeoData.txt, the local time of the run
// (its line end stays), so that the files of two runs compare equal.
std::map<std::string, std::string> WithoutCreatedStamp(std::map<std::string, std::string> files);
// The files below `root` whose names end in ".part": what an unfinished result leaves. Safe
// on a folder a running program writes in: an entry that goes while listed ends the listing.
std::vector<std::string> PartFiles(const fs::path& root);
// The words of each line of a table (blank- or tab-separated); lines without words are left out.
std::vector<std::vector<std::string>> WordsOfLines(const std::string& text);
// A table of such words: tab-separated, each line ended with LF, as the subbasin model writes
// its tables.
std::string TabSeparated(const std::vector<std::vector<std::string>>& rows);
// The lines that start with `prefix`, in their order.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, std::string_view prefix);
// The name of the reviewed copy of a file a run writes (`written`, relative to the working
// folder, with '/'): the written name, but basin/qxo_attribute_list.new for the attribute
// list basin/qxo_spec.new.
std::string ReviewedCopyName(std::string_view written);
void WriteFile(const fs::path& p, std::string_view content);

}  // namespace ts

namespace mola {
// Test messages show an Error by its message.
inline std::ostream& operator<<(std::ostream& os, const Error& e) { return os << e.message(); }
}  // namespace mola
