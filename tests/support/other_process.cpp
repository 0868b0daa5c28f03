// Lock-holding and unprivileged child processes.
#include "other_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test_process {

// Forks children for the tests: one keeps a file lock until it is released, another runs a
// function without root rights and sends its text back. Both rely on a pipe's closing as a signal,
// so each process has to drop the ends it does not use. The parent collects its children with
// waitpid.
LockHolder::LockHolder(const std::string& path, short type) {
  int ready[2];
  int release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // While the child kept this copy open, its read below would never see the end.
    close(release[1]);
    const int fd = open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // F_SETLK does not wait, so a file locked elsewhere answers 'n' at once.
    const char answer = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char byte;
    (void)!read(release[0], &byte, 1);  // until the parent closes its end
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char answer = 'n';
  if (pid_ > 0 && read(ready[0], &answer, 1) == 1) holding_ = answer == 'y';
  close(ready[0]);
}

LockHolder::~LockHolder() {
  // Closing comes first: the child exits only then, and waiting before it would hang.
  if (release_ >= 0) close(release_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::optional<std::pair<uid_t, gid_t>> unprivileged_user() {
  if (geteuid() != 0) return std::make_pair(getuid(), getgid());
  const passwd* user = getpwnam("nobody");
  if (user == nullptr) return std::nullopt;
  return std::make_pair(user->pw_uid, user->pw_gid);
}

ChildRun run_unprivileged(const std::function<int(std::string& text)>& body) {
  ChildRun run;
  const auto user = unprivileged_user();
  int pipe_ends[2];
  if (!user || pipe(pipe_ends) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    // Groups go first, the user last, because after setuid the process may no longer change its
    // groups.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(user->second) != 0 || setuid(user->first) != 0))
      _exit(120);
    std::string text;
    const int code = body(text);
    (void)!write(pipe_ends[1], text.data(), text.size());
    _exit(code);
  }
  // Without this the read loop would never reach the end of the pipe.
  close(pipe_ends[1]);
  char block[4096];
  ssize_t got;
  while ((got = read(pipe_ends[0], block, sizeof block)) > 0)
    run.text.append(block, static_cast<std::size_t>(got));
  close(pipe_ends[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.code = WEXITSTATUS(status);
  return run;
}

std::optional<std::vector<std::string>> unprivileged_command() {
  if (geteuid() != 0) return std::vector<std::string>{};
  if (access("/usr/bin/setpriv", X_OK) != 0 || getpwnam("nobody") == nullptr) return std::nullopt;
  const passwd* user = getpwnam("nobody");
  return std::vector<std::string>{"/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid),
                                  "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
}

}  // namespace test_process
