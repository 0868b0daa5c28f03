// Fuzzes the internal unzip: the first members the central directory lists are extracted
// into a scratch directory (those of at most 1 MB, so a crafted size cannot fill the disk),
// and whatever it returns, nothing but a complete member is left there.
#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "archive/directory_list.h"
#include "archive_fuzz.h"

namespace {

constexpr std::uint64_t max_member = 1 << 20;
constexpr std::size_t max_members = 3;

const std::string& scratch_dir() {
  static const std::string dir = [] {
    char name[] = "/tmp/unzip_fuzz_XXXXXX";
    archive_fuzz::check(mkdtemp(name) != nullptr);
    return std::string(name);
  }();
  return dir;
}

// Removes every file of the directory; returns how many there were.
int empty_dir(const std::string& dir) {
  int count = 0;
  DIR* d = opendir(dir.c_str());
  archive_fuzz::check(d != nullptr);
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    unlink((dir + "/" + e->d_name).c_str());
    ++count;
  }
  closedir(d);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = archive_fuzz::scratch_file(data, size);
  std::vector<bramble::ArchiveEntry> entries;
  bramble::read_directory(path.c_str(), bramble::walk_zip, entries);
  std::size_t tried = 0;
  for (const bramble::ArchiveEntry& entry : entries) {
    if (tried == max_members) break;
    if (entry.unpacked > max_member) continue;
    ++tried;
    const int rc = FUNZIP(path.c_str(), entry.name.c_str(), scratch_dir().c_str());
    const int left = empty_dir(scratch_dir());
    archive_fuzz::check(rc == 0 || rc == 1 || rc == 2 || rc == 11 || rc == 110);
    archive_fuzz::check(left == (rc == 0 ? 1 : 0));
  }
  unlink(path.c_str());
  return 0;
}
