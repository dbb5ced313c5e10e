// File names as the programs write them ("data\GeoData.txt", "raing\19950101_rag.tb0"),
// resolved against the working folder without regard to letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mola {

// The folder that relative program file names are resolved against (default: the current
// directory). Tests point it at a fixture folder.
void SetWorkingFolder(const std::filesystem::path& folder);
const std::filesystem::path& WorkingFolder();

// A resolved name: the path, or what stands in the way (error is then not empty).
struct ResolvedPath {
  std::filesystem::path path;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Resolves a program file name: "\" and "/" separate folders; each folder and the file name
// match an existing entry whose name differs at most in letter case. A file name that
// matches nothing resolves to the name as written (a new file). An error when a folder does
// not exist, cannot be read, or holds two entries that differ only in letter case.
// Each folder is listed once and the listing kept while the folder is unchanged, so that
// resolving many names in one folder costs linear time.
ResolvedPath ResolvePath(std::string_view name);

// Tells the resolver that the program made or replaced the entry `file`, so that a listing it
// keeps of the entry's folder stays current without listing the folder again.
void NoteNewEntry(const std::filesystem::path& file);
// Forgets every listing kept: for a host that changes the folders itself between runs (a
// folder's time stamp is coarse, so a change made right after a listing can go unseen).
void ForgetFolderListings();

}  // namespace mola
