// The working folder of a benchmark process: made once under the system's temporary folder,
// filled by the benchmark, made the run's working folder, and removed when the process ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "system/paths.h"

namespace bench {

// `name`-<process id>, with the files that `fill` writes into it.
inline const std::filesystem::path& GeneratedFolder(const std::string& name,
                                                    void (*fill)(const std::filesystem::path&)) {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder{std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))};
  static const bool filled = [&] {
    std::filesystem::create_directories(folder.path);
    fill(folder.path);
    mola::SetWorkingFolder(folder.path);
    return true;
  }();
  (void)filled;
  return folder.path;
}

}  // namespace bench
