// Signal handling for the terminal (see terminal_signals.h).
#include "window/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bramble {
namespace {

// The signal handlers and the ordinary code meet here through one prepared block, three flags and
// a pipe. The screen installs the handlers, fills the block and only then marks itself active;
// from that point a fatal signal writes the leaving bytes and exits, while a stop signal writes
// them, stops, and takes the terminal again on return. Handlers never redraw: they set a flag and
// write to the pipe, and the ordinary code later drains the pipe and takes the flags.
constexpr std::size_t kMaxBytes = 512;

// Everything the handlers read lives in plain static storage.
struct Prepared {
  int in_fd = 0;
  int out_fd = 1;
  termios original{};
  termios program{};
  char leave[kMaxBytes] = {};
  std::size_t leave_size = 0;
  char enter[kMaxBytes] = {};
  std::size_t enter_size = 0;
};

Prepared prepared;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t held = 0;  // the screen's modes and picture are on the terminal
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;
int wake_pipe[2] = {-1, -1};
bool installed = false;

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void wake() {
  if (wake_pipe[1] < 0) return;
  char byte = 1;
  // The pipe is non-blocking, so when it is full the byte is dropped; it is readable by then
  // anyway.
  ssize_t ignored = write(wake_pipe[1], &byte, 1);
  (void)ignored;
}

void put_back() {
  write_all(prepared.out_fd, prepared.leave, prepared.leave_size);
  tcsetattr(prepared.in_fd, TCSANOW, &prepared.original);
}

// Puts the terminal back when the screen holds it; the terminal is the shell's afterwards.
void hand_back() {
  if (active && held) put_back();
  held = 0;
}

void on_fatal(int) {
  hand_back();
  _exit(kSignalExitCode);
}

// Ends as SIGQUIT does (its exit status, a core where the system keeps one) with the
// terminal put back first.
void on_quit(int sig) {
  hand_back();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(sig);
  _exit(128 + sig);
}

// The terminal is handed back before the stop; it is taken again outside the handler, once
// the program is in the foreground (after `bg` it is not, and must not draw).
void on_stop(int) {
  int saved_errno = errno;
  bool was_active = active;
  hand_back();

  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t unblock, old;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, &old);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);

  if (was_active) {
    resumed = 1;
    wake();
  }
  errno = saved_errno;
}

// Any continue: after a stop by a key, a signal, or a background read or write of the
// terminal. The screen looks whether it is in the foreground now.
void on_continue(int) {
  int saved_errno = errno;
  if (active) {
    resumed = 1;
    wake();
  }
  errno = saved_errno;
}

void on_resize(int) {
  int saved_errno = errno;
  resized = 1;
  wake();
  errno = saved_errno;
}

void handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void copy_bytes(const std::string& from, char* to, std::size_t& size) {
  // Longer input is cut: 600 bytes keep the first 512. No terminator is stored, so the size
  // governs what is written.
  size = std::min(from.size(), kMaxBytes);
  std::memcpy(to, from.data(), size);
}

}  // namespace

void install_terminal_signals() {
  if (installed) return;
  installed = true;
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  handle(SIGINT, on_fatal);
  handle(SIGTERM, on_fatal);
  handle(SIGHUP, on_fatal);
  handle(SIGABRT, on_fatal);
  handle(SIGQUIT, on_quit);
  handle(SIGTSTP, on_stop);
  handle(SIGCONT, on_continue);
  handle(SIGWINCH, on_resize);
}

void set_terminal_restore(const TerminalRestore& restore) {
  // Block the handlers while the bytes change, so they never see half of them.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  prepared.in_fd = restore.in_fd;
  prepared.out_fd = restore.out_fd;
  prepared.original = restore.original;
  prepared.program = restore.program;
  copy_bytes(restore.leave, prepared.leave, prepared.leave_size);
  copy_bytes(restore.enter, prepared.enter, prepared.enter_size);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void set_terminal_active(bool on) {
  active = on ? 1 : 0;
}

bool terminal_held() {
  return held != 0;
}

void set_terminal_held(bool on) {
  held = on ? 1 : 0;
}

void take_terminal_again() {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  tcsetattr(prepared.in_fd, TCSADRAIN, &prepared.program);
  write_all(prepared.out_fd, prepared.enter, prepared.enter_size);
  held = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool in_foreground(int fd) {
  const pid_t owner = tcgetpgrp(fd);
  return owner < 0 || owner == getpgrp();
}

int terminal_wake_fd() {
  return wake_pipe[0];
}

bool take_terminal_resized() {
  if (!resized) return false;
  // Cleared before the caller redraws, so a resize during the redraw is reported next time.
  resized = 0;
  return true;
}

bool take_terminal_resumed() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

void stop_terminal_process() {
  // Process 0 means the whole group, this process included, so on_stop() runs here too.
  kill(0, SIGTSTP);
}

void stop_for_terminal_input() {
  kill(0, SIGTTIN);
}

}  // namespace bramble
