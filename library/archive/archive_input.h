// An archive opened for reading, with reads at 64-bit positions that either deliver every
// byte asked for or fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace bramble {

class ArchiveInput {
 public:
  ArchiveInput() = default;
  ~ArchiveInput();
  ArchiveInput(const ArchiveInput&) = delete;
  ArchiveInput& operator=(const ArchiveInput&) = delete;

  // Opens path read-only with a shared lock that keeps other writers out. False when the file
  // cannot be opened or another process is writing it.
  bool open(const char* path);
  std::uint64_t size() const { return size_; }

  // Reads exactly n bytes at pos. False when they do not all lie inside the file or the read
  // fails; read_failed() then tells the two apart.
  bool read_at(std::uint64_t pos, void* buffer, std::size_t n);
  // Reads up to n bytes at pos (fewer at the end of the file); 0 at the end or on failure.
  std::size_t read_some(std::uint64_t pos, void* buffer, std::size_t n);
  bool read_failed() const { return read_failed_; }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  bool read_failed_ = false;
};

}  // namespace bramble
