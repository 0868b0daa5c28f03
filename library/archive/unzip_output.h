// The file an extracted member is written to: a unique hidden work file beside the target,
// put in place only when the member was extracted in full.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace bramble {

// The target path: directory, '/' unless it ends with one, and the last part of the stored
// name ('/' and '\' both separate). False when that part is empty, "." or "..", or the path
// does not fit its bounded buffer.
bool unzip_target_path(const char* directory, const char* stored_name, std::string& path);

class UnzipOutput {
 public:
  UnzipOutput() = default;
  ~UnzipOutput();  // removes the work file unless committed
  UnzipOutput(const UnzipOutput&) = delete;
  UnzipOutput& operator=(const UnzipOutput&) = delete;

  // Creates the work file beside target. False when it cannot be made.
  bool create(const std::string& target);
  // Writes n bytes; false on a write error.
  bool write(const void* data, std::size_t n);
  // Closes the work file, dates it and renames it over the target: 0, 29 when closing
  // (flushing) failed, 110 when it cannot be put in place.
  int commit(std::uint16_t dos_date, std::uint16_t dos_time);

 private:
  std::FILE* file_ = nullptr;
  std::string work_path_;
  std::string target_;
};

}  // namespace bramble
