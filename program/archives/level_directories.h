// Private directories for the files viewed from archives, one per level of archives being
// viewed. Each is locked by the satchel that made it for as long as it lives and goes on every
// way out: when its level is left, at exit, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT; a start
// removes those that no running satchel holds.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace satchel {

// A new directory "level.XXXXXX" of mode 0700 inside `parent`, locked and on record; nullopt
// when it cannot be made.
std::optional<std::string> make_level_directory(const std::string& parent);

// Removes a directory made by make_level_directory with everything in it and takes it off the
// record; nothing for "".
void remove_level_directory(const std::string& directory);

// Removes the level directories in `parent` that no running satchel holds; quietly nothing
// when `parent` is not a directory of this user.
void clear_abandoned_levels(const std::string& parent);

// From now on the level directories also go at exit and on SIGINT, SIGTERM, SIGHUP and SIGQUIT (an
// outside command still running is ended first); the handlers found before then run as they
// would have. A signal that is ignored stays ignored.
void remove_levels_on_exit();

// The outside command running now (0: none); an exit signal ends it with its process group.
// Called while ExitSignalsHeld, so that no signal comes between its start and the record.
void set_running_command(pid_t pid);

// Keeps SIGINT, SIGTERM, SIGHUP and SIGQUIT waiting while it lives.
class ExitSignalsHeld {
 public:
  ExitSignalsHeld();
  ~ExitSignalsHeld();
  ExitSignalsHeld(const ExitSignalsHeld&) = delete;
  ExitSignalsHeld& operator=(const ExitSignalsHeld&) = delete;
  // The signal mask as it was before (for a child about to run a program).
  void restore() const;

 private:
  sigset_t before_;
};

}  // namespace satchel
