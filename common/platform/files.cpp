#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/paths.h"
#include "platform/stop.h"

namespace plat {

OutFile::~OutFile() {
  // Unwinding after a stop must not throw again: write what is pending, then close.
  if (file_) {
    if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), file_);
    std::fclose(file_);
  }
}

OutFile::OutFile(OutFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)), buf_(std::move(other.buf_)) {}

OutFile& OutFile::operator=(OutFile&& other) noexcept {
  if (this != &other) {
    if (file_) {
      if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), file_);
      std::fclose(file_);
    }
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
    buf_ = std::move(other.buf_);
  }
  return *this;
}

bool OutFile::Open(std::string_view name, std::string& error) {
  Close();
  std::filesystem::path p;
  if (!ResolvePath(name, p, error)) {
    error = "cannot create " + std::string(name) + ": " + error;
    return false;
  }
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) {
    error = "cannot create " + std::string(name) + ": " + std::strerror(errno);
    return false;
  }
  file_ = f;
  name_ = std::string(name);
  buf_.clear();
  buf_.reserve(kBlock + 4096);
  return true;
}

void OutFile::OpenOrStop(std::string_view name, std::string stop_text) {
  std::string error;
  if (!Open(name, error)) Stop({error}, std::move(stop_text));
}

void OutFile::Write(std::string_view text) {
  buf_.append(text);
  MaybeFlush();
}

void OutFile::Line(std::string_view text) {
  buf_.append(text);
  buf_.push_back('\n');
  MaybeFlush();
}

void OutFile::EndLine() {
  buf_.push_back('\n');
  MaybeFlush();
}

void OutFile::Flush() {
  if (!file_) return;
  if (!buf_.empty()) {
    const std::size_t size = buf_.size();
    const std::size_t n = std::fwrite(buf_.data(), 1, size, file_);
    buf_.clear();
    if (n != size || std::fflush(file_) != 0) {
      std::string reason = std::strerror(errno);
      std::fclose(file_);
      file_ = nullptr;
      Stop({"cannot write " + name_ + ": " + reason}, "aborted: write error");
    }
  }
}

void OutFile::Close() {
  if (!file_) return;
  Flush();
  if (file_ && std::fclose(file_) != 0) {
    file_ = nullptr;
    Stop({"cannot write " + name_ + ": " + std::strerror(errno)}, "aborted: write error");
  }
  file_ = nullptr;
}

}  // namespace plat
