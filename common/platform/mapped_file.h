// A file read through a window of memory that the system maps onto it, so that reading a large
// file costs no copy. Where the system offers no mapping (Windows, or a file that cannot be
// mapped), Map fails and the caller reads the file in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plat {

class MappedWindow {
 public:
  MappedWindow() = default;
  ~MappedWindow() { Unmap(); }
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;

  // Takes the open file of `size` bytes; false where it cannot be mapped.
  bool Map(std::FILE* file, uint64_t size);
  // The bytes from `offset` on, up to `length` of them (fewer at the end of the file); valid
  // until the next View or Unmap. Sets length to what is there (0 past the end).
  const char* View(uint64_t offset, std::size_t& length);
  void Unmap();
  bool mapped() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  void* base_ = nullptr;  // the window, from a page boundary
  std::size_t base_length_ = 0;
};

}  // namespace plat
