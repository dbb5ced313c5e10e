// One run per working folder. A run takes the folder before it writes anything and gives it up
// however it ends: a second run in the same folder (another process, or another run in the
// same process) stops at once, naming the run that holds it.
//
// The hold is the system's lock on the file kRunLockName in the folder (flock on Linux, an
// exclusive open on Windows), which the system drops when the process ends, even when it is
// killed. The file holds one line describing the holder (program, process id, start time),
// for the message of a run that finds the folder taken. A run that ends gives the file up
// empty and removes it; a killed run leaves it with its line, unlocked: the next run takes it
// over (run.h warns of it), and removes the temporary files the killed run left (files.h):
// each run records the temporary files it creates in the lock, one line each after the
// holder's, and a takeover removes exactly those, never another file of a like name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mola {

inline constexpr std::string_view kRunLockName = "mola_run.lock";

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;

  // Takes the working folder (paths.h) for a run of `program`. Throws an Error of kind Busy
  // when another run holds it (nothing is written then), of kind Create when the lock file
  // cannot be made. A lock left by a killed run is taken over: the text returned then says so
  // (for a warning), and is empty otherwise.
  [[nodiscard]] std::string Take(std::string_view program);
  // Gives the folder up: the lock file is emptied and removed. Nothing when not held.
  void Release() noexcept;
  bool held() const { return handle_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;  // the lock file's descriptor (Windows: its handle)
  std::filesystem::path file_;
};

// Records in the lock of the working folder, when this process holds it, the temporary file
// `temp` that the run is about to create inside the folder, so that a run that takes over the
// lock of this one, killed, removes it. Nothing when the folder is not held here.
void RecordTemporaryFile(const std::filesystem::path& temp);

}  // namespace mola
