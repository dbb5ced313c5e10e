/*
 * Reads a file through a memory window mapped onto it, one window at a time. Map only records the
 * caller's descriptor and the file size. Each View unmaps the previous window before mapping the
 * next one, so at most one mapping is alive. On Windows every call reports failure, so callers
 * fall back to reading in blocks.
 */
#include "platform/mapped_file.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace plat {

#ifdef _WIN32

bool MappedWindow::Map(std::FILE*, uint64_t) { return false; }
const char* MappedWindow::View(uint64_t, std::size_t& length) {
  length = 0;
  return nullptr;
}
void MappedWindow::Unmap() {}

#else

bool MappedWindow::Map(std::FILE* file, uint64_t size) {
  // Re-mapping drops any earlier window and state first, so a failed Map leaves the object
  // unmapped.
  Unmap();
  const int fd = ::fileno(file);
  if (fd < 0 || size == 0) return false;
  fd_ = fd;  // owned by the caller's FILE
  size_ = size;
  return true;
}

const char* MappedWindow::View(uint64_t offset, std::size_t& length) {
  if (base_ != nullptr) {
    ::munmap(base_, base_length_);
    base_ = nullptr;
  }
  if (fd_ < 0 || offset >= size_) {
    length = 0;
    return nullptr;
  }
  // mmap needs a page-aligned file offset, so the window starts at the page holding `offset`; for
  // example, with 4096-byte pages, offset 10000 maps from 8192 and the returned pointer is 1808
  // bytes in.
  static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const uint64_t from = offset - offset % page;
  // The request is clipped to the bytes left, so 100 bytes asked at offset size_-10 gives length
  // 10.
  length = static_cast<std::size_t>(std::min<uint64_t>(length, size_ - offset));
  const auto span = static_cast<std::size_t>(offset - from) + length;
#ifdef MAP_POPULATE
  constexpr int kFlags = MAP_PRIVATE | MAP_POPULATE;  // the page tables filled in one call
#else
  constexpr int kFlags = MAP_PRIVATE;
#endif
  void* at = ::mmap(nullptr, span, PROT_READ, kFlags, fd_, static_cast<off_t>(from));
  if (at == MAP_FAILED) {
    length = 0;
    return nullptr;
  }
  base_ = at;
  base_length_ = span;
  // The caller sees `offset` itself; base_ keeps the page-aligned start that munmap needs.
  return static_cast<const char*>(at) + (offset - from);
}

void MappedWindow::Unmap() {
  // fd_ is only forgotten, never closed: the caller's FILE still owns it.
  if (base_ != nullptr) ::munmap(base_, base_length_);
  base_ = nullptr;
  base_length_ = 0;
  fd_ = -1;
  size_ = 0;
}

#endif

}  // namespace plat
