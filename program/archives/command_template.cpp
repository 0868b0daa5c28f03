// Outside commands: template expansion with quoted values and the shell that runs them.
#include "archives/command_template.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "archives/level_directories.h"

namespace satchel {

namespace {

// The stored name's last part: both separators count, as archives from other systems use
// either.
std::string base_name(const std::string& file) {
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool starts_with_dash(const std::string& value) {
  return !value.empty() && value[0] == '-';
}

// A path no command reads as an option.
std::string path_argument(const std::string& path) {
  return starts_with_dash(path) ? "./" + path : path;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The program the template runs: the last part of its first word.
std::string program_name(const std::string& command) {
  std::size_t start = 0;
  while (start < command.size() && is_blank(command[start])) ++start;
  std::size_t end = start;
  while (end < command.size() && !is_blank(command[end])) ++end;
  const std::string word = command.substr(start, end - start);
  const std::size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

// Whether a word "--" stands in the template before `position`.
bool options_end_before(const std::string& command, std::size_t position) {
  for (std::size_t at = command.find("--"); at != std::string::npos && at + 2 <= position;
       at = command.find("--", at + 1)) {
    const bool starts_word = at == 0 || is_blank(command[at - 1]);
    const bool ends_word = at + 2 == command.size() || is_blank(command[at + 2]);
    if (starts_word && ends_word) return true;
  }
  return false;
}

// A member name as the command at `position` of the template can take it; nullopt when it
// would be read as an option.
std::optional<std::string> member_argument(const std::string& command, std::size_t position,
                                           const std::string& name) {
  if (!starts_with_dash(name) || options_end_before(command, position)) return name;
  const std::string program = program_name(command);
  if (program == "unzip") return "[-]" + name.substr(1);
  if (program == "lha") return name;
  return std::nullopt;
}

std::optional<std::string> expand(const std::string& command, const std::string& archive,
                                  const std::string& file, const std::string& directory,
                                  bool file_is_member) {
  const std::string name_ext = base_name(file);
  const std::size_t dot = name_ext.rfind('.');
  const std::string name = dot == std::string::npos ? name_ext : name_ext.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name_ext.substr(dot);
  // A value from the file: a member name goes through the command's own rule, a path is kept
  // from reading as an option.
  auto file_value = [&](std::size_t position, const std::string& value) {
    return file_is_member ? member_argument(command, position, value)
                          : std::optional<std::string>(path_argument(value));
  };
  std::string result;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != '%') {
      result += command[i];
      continue;
    }
    if (++i == command.size()) break;
    std::optional<std::string> value;
    switch (command[i]) {
      case 'a':
      case 'A':
        value = path_argument(archive);
        break;
      case 'f':
      case 'F':
        value = file_value(i - 1, file);
        break;
      case 'd':
      case 'D':
      case 't':
      case 'T':
        value = path_argument(directory);
        break;
      case 'N':
        value = file_value(i - 1, name_ext);
        break;
      case 'n':
        value = file_value(i - 1, name);
        break;
      case 'e':
        value = extension;
        break;
      default:
        result += command[i];
        continue;
    }
    if (!value) return std::nullopt;
    result += shell_quote(*value);
  }
  return result;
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
  return *expand(command, archive, file, directory, false);
}

std::optional<std::string> expand_archiver_template(const std::string& command,
                                                    const std::string& archive,
                                                    const std::string& member,
                                                    const std::string& directory) {
  return expand(command, archive, member, directory, true);
}

namespace {

// While a command runs on the terminal, the keys that interrupt and quit are its own: satchel
// ignores SIGINT and SIGQUIT meanwhile, as system() does, and the command gets them as they
// were.
class TerminalKeysToCommand {
 public:
  explicit TerminalKeysToCommand(bool on) : on_(on) {
    if (!on_) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~TerminalKeysToCommand() {
    if (!on_) return;
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  TerminalKeysToCommand(const TerminalKeysToCommand&) = delete;
  TerminalKeysToCommand& operator=(const TerminalKeysToCommand&) = delete;
  // In the child: the default actions, unless they were ignored before.
  void give_to_child() const {
    if (!on_) return;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    if (interrupt_.sa_handler != SIG_IGN) sigaction(SIGINT, &dfl, nullptr);
    if (quit_.sa_handler != SIG_IGN) sigaction(SIGQUIT, &dfl, nullptr);
  }

 private:
  bool on_;
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

}  // namespace

int run_command(const std::string& command, CommandTerminal terminal) {
  const bool detached = terminal == CommandTerminal::kDetached;
  std::fflush(nullptr);
  TerminalKeysToCommand keys(!detached);
  pid_t child;
  {
    // An exit signal waits until the child is on record, so that it can end it.
    ExitSignalsHeld held;
    child = fork();
    if (child == 0) {
      keys.give_to_child();
      held.restore();
      if (detached) {
        setsid();  // no controlling terminal: /dev/tty cannot be opened to ask for anything
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
          dup2(null_fd, 0);
          dup2(null_fd, 1);
          dup2(null_fd, 2);
          if (null_fd > 2) close(null_fd);
        }
      }
      // On the terminal, the shell catches the interrupt and quit rather than die of them:
      // it waits for the program it runs (a pager keeps the terminal on Ctrl-C), which gets
      // the default actions back.
      const std::string line = detached ? command : "trap : INT QUIT; " + command;
      execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(kCommandNotStarted);
    }
    if (child > 0 && detached) set_running_command(child);
  }
  if (child < 0) return kCommandNotStarted;
  // Waited for without reaping first: its id stays taken until it is no longer on record.
  siginfo_t ended{};
  while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  if (detached) set_running_command(0);
  int status = 0;
  int waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited < 0) return kCommandNotStarted;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kCommandNotStarted;
}

}  // namespace satchel
