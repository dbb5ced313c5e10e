// File names as the programs write them ("data\GeoData.txt", "raing\19950101_rag.tb0"),
// resolved against the working folder without regard to letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// The folder that relative program file names are resolved against (default: the current
// directory). Tests point it at a fixture folder.
void SetWorkingFolder(const std::filesystem::path& folder);
const std::filesystem::path& WorkingFolder();

// Resolves a program file name: "\" and "/" separate folders; each folder and the file name
// match an existing entry whose name differs at most in letter case. A file name that
// matches nothing resolves to the name as written (a new file). Returns false with `error`
// set when a folder does not exist. Two entries that differ only in case make a stop that
// names both.
bool ResolvePath(std::string_view name, std::filesystem::path& out, std::string& error);

}  // namespace plat
