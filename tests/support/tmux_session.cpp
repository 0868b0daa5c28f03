// A shell in a tmux pane (see tmux_session.h).
#include "tmux_session.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace test_tmux {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

bool TmuxSession::installed() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxSession::TmuxSession(const std::string& directory, int cols, int rows) : directory_(directory) {
  // A socket of its own: a server killed just before may still be going away from another.
  static int sessions = 0;
  // The counter numbers the sockets within one process, so two sessions in the same directory get
  // tmux-1.sock and tmux-2.sock.
  socket_ = directory + "/tmux-" + std::to_string(++sessions) + ".sock";
  const std::string shell = "env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=" + directory_ +
                            " LC_ALL=C.UTF-8 TERM=tmux-256color PS1='$ ' HISTFILE=/dev/null"
                            " bash --norc --noprofile -i";
  // With -f /dev/null no user configuration changes the session, and -d leaves it detached, so the
  // test needs no terminal.
  run({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(cols), "-y",
       std::to_string(rows), shell});
  // new-session can return before bash has drawn its prompt. If tmux fails, the captured rows stay
  // empty and this turns false once the default deadline runs out.
  started_ = wait_for_text("$");
}

TmuxSession::~TmuxSession() {
  run({"kill-server"});
}

// Runs tmux on the session's socket with a fixed environment; its standard output.
std::string TmuxSession::run(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> argv_strings = {"tmux", "-S", socket_};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argv_strings, so they are taken only after it has its final size;
    // growing it later could move the strings.
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + directory_;
    char* envp[] = {const_cast<char*>("PATH=/usr/local/bin:/usr/bin:/bin"), home.data(),
                    const_cast<char*>("LC_ALL=C.UTF-8"), const_cast<char*>("TERM=xterm-256color"),
                    nullptr};
    execvpe("tmux", argv.data(), envp);
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see end of file.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return text;
}

void TmuxSession::type(const std::string& text) {
  // With -l, text such as "Enter" is typed letter by letter instead of pressed as a key.
  run({"send-keys", "-l", text});
}

void TmuxSession::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys"};
  args.insert(args.end(), names.begin(), names.end());
  run(args);
}

void TmuxSession::resize(int cols, int rows) {
  run({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::rows() {
  std::vector<std::string> lines;
  std::istringstream in(run({"capture-pane", "-p"}));
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string TmuxSession::row(int index) {
  std::vector<std::string> lines = rows();
  // An index outside the pane gives "", the same as a blank row.
  return index >= 0 && static_cast<std::size_t>(index) < lines.size() ? lines[index] : "";
}

std::string TmuxSession::query(const std::string& format) {
  std::string text = run({"display-message", "-p", format});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool TmuxSession::wait_until(const std::function<bool()>& done,
                             std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    // The condition is tested before the clock, so it runs at least once even with a zero
    // deadline. With 50 ms and instant checks, it looks at about 0, 20, 40 and 60 ms, then gives
    // up.
    if (done()) return true;
    if (Clock::now() >= end) return false;
    poll(nullptr, 0, 20);  // between looks; the deadline bounds the wait
  }
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds deadline) {
  return wait_until(
      [&] {
        // Each look captures the pane afresh. The text must lie within one row, and since trailing
        // blanks are gone, "$ " would not match a bare prompt.
        for (const std::string& line : rows())
          if (line.find(text) != std::string::npos) return true;
        return false;
      },
      deadline);
}

std::string TmuxSession::dump() {
  std::string out = "pane (alternate " + query("#{alternate_on}") + ", cursor " +
                    query("#{cursor_y},#{cursor_x}") + "):\n";
  for (const std::string& line : rows()) out += "|" + line + "\n";
  return out;
}

}  // namespace test_tmux
