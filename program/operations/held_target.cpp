// An existing file held open and locked while a writer replaces it or adds to it.
#include "operations/held_target.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/shorten_path.h"
#include "base/user_prompts.h"

namespace satchel {

// Opens an existing file, locks it and records its identity and link count, so that a writer can
// check the link count before replacing it; the lock lasts until the stream is closed by
// release(), which the next hold() also calls.
int HeldTarget::hold(const std::string& path) {
  release();
  // Mode "rb+" neither creates nor truncates: a missing file fails here, and the old contents stay
  // intact.
  std::FILE* file = std::fopen(path.c_str(), "rb+");
  std::string reason = file == nullptr ? reason_text(errno) : std::string();
  if (file != nullptr) {
    struct stat info {};
    const int lock_error = lock_whole_file(fileno(file), F_WRLCK);
    if (lock_error != 0)
      reason = held_elsewhere(lock_error) ? kHeldElsewhere : reason_text(lock_error);
    else if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
      reason = "it is not a regular file.";
    // A non-empty reason means failure; closing the stream also gives up any lock just taken.
    if (!reason.empty()) {
      std::fclose(file);
      file = nullptr;
    }
  }
  if (file == nullptr) {
    show_error("Can't open file '%s':\n%s", shorten_path(path, 50).c_str(), reason.c_str());
    return 110;
  }
  stream_ = file;
  path_ = path;
  identity_ = identity_of(fileno(file)).value_or(FileIdentity{});
  struct stat info {};
  links_ = fstat(fileno(file), &info) == 0 ? info.st_nlink : 1;
  return 0;
}

int HeldTarget::check_replaceable() const {
  // With 2 links, for example, this reports the count and returns 1.
  if (links_ <= 1) return 0;
  show_error("File '%s' has %u names (hard links).\nOverwrite would leave the others the old file.",
             shorten_path(path_, 50).c_str(), static_cast<unsigned>(links_));
  return 1;
}

void HeldTarget::release() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
}

}  // namespace satchel
