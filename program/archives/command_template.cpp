// Outside commands: template expansion with quoted values and the shell that runs them.
#include "archives/command_template.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace satchel {

namespace {

// The stored name's last part: both separators count, as archives from other systems use
// either.
std::string base_name(const std::string& file) {
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

std::string shell_quote(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string expand_template(const std::string& command, const std::string& archive,
                            const std::string& file, const std::string& directory) {
  const std::string name_ext = base_name(file);
  const std::size_t dot = name_ext.rfind('.');
  const std::string name = dot == std::string::npos ? name_ext : name_ext.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name_ext.substr(dot);
  std::string result;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != '%') {
      result += command[i];
      continue;
    }
    if (++i == command.size()) break;
    switch (command[i]) {
      case 'a':
      case 'A':
        result += shell_quote(archive);
        break;
      case 'f':
      case 'F':
        result += shell_quote(file);
        break;
      case 'd':
      case 'D':
      case 't':
      case 'T':
        result += shell_quote(directory);
        break;
      case 'N':
        result += shell_quote(name_ext);
        break;
      case 'n':
        result += shell_quote(name);
        break;
      case 'e':
        result += shell_quote(extension);
        break;
      default:
        result += command[i];
        break;
    }
  }
  return result;
}

int run_command(const std::string& command, bool discard_output) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return kCommandNotStarted;
  if (child == 0) {
    if (discard_output) {
      const int null_fd = open("/dev/null", O_RDWR);
      if (null_fd >= 0) {
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        if (null_fd > 2) close(null_fd);
      }
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(kCommandNotStarted);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kCommandNotStarted;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kCommandNotStarted;
}

}  // namespace satchel
