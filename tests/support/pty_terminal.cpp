// A terminal for tests: a program in a pseudo-terminal read back through libvterm.
#include "pty_terminal.h"

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "test_paths.h"
#include "util/utf8.h"

// Connects a child program to libvterm through the two ends of a pseudo-terminal. start() forks a
// session leader, which forks the program and sends its pid back over a pipe; reap() later learns
// the exit from the leader. Program output goes from the master through read_available() into
// output_ and libvterm, while keys go from libvterm through on_output() and write_master() to the
// master. Nothing reads in the background, so the screen changes only while a pump or wait call
// runs.
extern char** environ;

namespace test_terminal {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds one pump() call: a program that never falls quiet would otherwise keep wait_until() from
// ever looking at its deadline.
constexpr milliseconds kPumpCap(2000);

// The UTF-8 character at `at`, which moves past it.
char32_t next_char(const std::string& text, std::size_t& at) {
  const auto b = static_cast<unsigned char>(text[at]);
  const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  // The mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes. For D0 B0, 0xD0 & 0x1F is 0x10, and (0x10 << 6) | 0x30 gives U+0430.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra && at + k < text.size(); ++k)
    c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  // In a character cut short this moves past the end of the text, so callers must loop with `<`,
  // not `!=`.
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace

std::string utf8(char32_t c) {
  std::string out;
  bramble::append_utf8(out, c);
  return out;
}

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Without this libvterm has no second buffer, and the main screen's text could not come back
  // when the program leaves the alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  callbacks_.settermprop = on_termprop;
  callbacks_.bell = on_bell;
  // libvterm keeps both pointers, so callbacks_ has to be a member and the object must stay at its
  // address.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, on_output, this);
}

PtyTerminal::~PtyTerminal() {
  kill_child();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  vterm_free(vt_);
}

void PtyTerminal::write_main_screen(std::string_view text) {
  // This bypasses the pseudo-terminal: the text is not counted in output_, must be UTF-8 whatever
  // the charset, and needs "\r\n" for a new line, as no terminal driver adds the "\r".
  vterm_input_write(vt_, text.data(), text.size());
}

bool PtyTerminal::start(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env) {
  if (running_) return false;
  std::string path =
      program.find('/') == std::string::npos ? test_paths::bin_dir() + "/" + program : program;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return false;
  // Taken before the fork, so that settings_restored() compares with what the program found and
  // not with what it set.
  tcgetattr(slave_, &initial_);
  fcntl(master_, F_SETFD, FD_CLOEXEC);

  // The environment: the test's own, with the terminal settings of a common desktop terminal.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const char* name : {"LINES", "COLUMNS", "SATCHEL_CODEPAGE", "TMUX", "LANG", "LANGUAGE"})
    vars.erase(name);
  vars["TERM"] = "xterm-256color";
  vars["LC_ALL"] = "C.UTF-8";
  vars["ESCDELAY"] = "25";
  // Applied last, so a caller can override the settings above or bring back a variable just
  // erased.
  for (const std::string& entry : env) {
    auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : vars) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only once env_strings is complete: a push_back that reallocates would leave
  // them dangling. The same holds for argv below.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // As under a shell: a session leader owns the terminal and waits, the program runs in its
  // own foreground process group, so stop signals really stop it.
  int report[2];
  // Close-on-exec keeps the program from holding the write end. With the parent's copy closed too,
  // a leader that dies early makes the read below return 0 instead of blocking.
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  leader_ = fork();
  if (leader_ < 0) return false;
  if (leader_ == 0) {
    close(master_);
    close(report[0]);
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so this
    // comes first.
    setsid();
    if (ioctl(slave_, TIOCSCTTY, 0) != 0) _exit(126);
    for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
    if (slave_ > 2) close(slave_);
    // A hangup of the terminal is sent to the session leader; ignoring it lets the leader go on
    // waiting for the program.
    signal(SIGHUP, SIG_IGN);
    pid_t program_pid = fork();
    if (program_pid == 0) {
      setpgid(0, 0);
      // tcsetpgrp() from a background group raises SIGTTOU, which would stop the child here before
      // it ever ran the program.
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(0, getpid());
      // Signals ignored or blocked by the test runner must not be inherited.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // Ignored signals stay ignored across exec, so this also undoes the SIGHUP and SIGTTOU
      // settings made above.
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGQUIT, SIGTTOU})
        signal(sig, SIG_DFL);
      execve(path.c_str(), argv.data(), envp.data());
      // A failed exec does not make start() return false, as the pid is reported all the same; it
      // shows up as exit code 127.
      _exit(127);
    }
    // Set on both sides of the fork, so the group exists whichever process runs first.
    if (program_pid > 0) setpgid(program_pid, program_pid);
    ssize_t ignored = write(report[1], &program_pid, sizeof program_pid);
    (void)ignored;
    close(report[1]);
    int status = 0;
    while (program_pid > 0 && waitpid(program_pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (program_pid < 0) _exit(126);
    // The leader ends by the same signal as the program, so that reap() finds the signal in the
    // leader's own status.
    if (WIFSIGNALED(status)) {
      signal(WTERMSIG(status), SIG_DFL);
      kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  }
  close(report[1]);
  pid_ = -1;
  ssize_t got = 0;
  do {
    got = read(report[0], &pid_, sizeof pid_);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got != sizeof pid_ || pid_ <= 0) {
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
    return false;
  }
  running_ = true;
  status_ = ExitStatus{};
  return true;
}

bool PtyTerminal::set_charset(const char* name) {
  iconv_t to_utf8 = iconv_open("UTF-8", name);
  if (to_utf8 == reinterpret_cast<iconv_t>(-1)) return false;
  // A table that is not empty is also the switch that turns on conversion in write_master() and
  // read_available().
  high_chars_.assign(128, "\xEF\xBF\xBD");  // U+FFFD for a byte of no character
  charset_bytes_.clear();
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    char out[8];
    char* in_at = &in;
    char* out_at = out;
    std::size_t in_left = 1, out_left = sizeof out;
    iconv(to_utf8, nullptr, nullptr, nullptr, nullptr);
    // A byte the set does not define keeps U+FFFD and gets no entry in charset_bytes_, so it can
    // be shown but not typed.
    if (iconv(to_utf8, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
      continue;
    const std::string text(out, static_cast<std::size_t>(out_at - out));
    high_chars_[static_cast<std::size_t>(byte - 0x80)] = text;
    std::size_t at = 0;
    charset_bytes_[next_char(text, at)] = in;
  }
  iconv_close(to_utf8);
  return true;
}

void PtyTerminal::write_master(const char* bytes, std::size_t len) {
  std::string converted;
  if (!high_chars_.empty()) {
    // Typed characters go out in the terminal's own set.
    const std::string text(bytes, len);
    for (std::size_t at = 0; at < text.size();) {
      if (static_cast<unsigned char>(text[at]) < 0x80) {
        converted += text[at++];
        continue;
      }
      auto found = charset_bytes_.find(next_char(text, at));
      // A character the set lacks is dropped, with nothing sent in its place.
      if (found != charset_bytes_.end()) converted += found->second;
    }
    bytes = converted.data();
    len = converted.size();
  }
  // A write may take only part of the bytes, so the rest is tried again; any error but EINTR gives
  // up silently.
  while (len > 0 && master_ >= 0) {
    ssize_t n = write(master_, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<std::size_t>(n);
  }
}

void PtyTerminal::on_output(const char* bytes, std::size_t len, void* user) {
  // Besides encoded keys, this carries libvterm's answers to queries from the program, such as one
  // for the cursor position.
  static_cast<PtyTerminal*>(user)->write_master(bytes, len);
}

int PtyTerminal::on_termprop(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      self->alt_screen_ = value->boolean;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursor_shape_ = value->number;
      break;
    default:
      break;
  }
  return 1;
}

int PtyTerminal::on_bell(void* user) {
  ++static_cast<PtyTerminal*>(user)->bells_;
  return 1;
}

void PtyTerminal::key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void PtyTerminal::unichar(char32_t c, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, static_cast<uint32_t>(c), mod);
}

void PtyTerminal::type(std::string_view text) {
  // Decode UTF-8 and send each character as a key press.
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    unichar(c);
  }
}

void PtyTerminal::send_raw(std::string_view bytes) {
  write_master(bytes.data(), bytes.size());
}

void PtyTerminal::send_signal(int sig) {
  // After the exit has been reaped the pid may belong to another process, so nothing is sent.
  if (running_) kill(pid_, sig);
}

void PtyTerminal::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

bool PtyTerminal::read_available(int timeout_ms) {
  if (master_ < 0) return false;
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0 || !(fd.revents & POLLIN)) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  bytes_received_ += static_cast<std::size_t>(n);
  // output_ keeps the bytes as the program wrote them, before any charset conversion.
  output_.append(buffer, static_cast<std::size_t>(n));
  if (high_chars_.empty()) {
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    return true;
  }
  std::string text;
  // With one byte to a character, a read can't split one, so each chunk converts on its own.
  for (ssize_t i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(buffer[i]);
    if (byte < 0x80)
      text += static_cast<char>(byte);
    else
      text += high_chars_[byte - 0x80];
  }
  vterm_input_write(vt_, text.data(), text.size());
  return true;
}

void PtyTerminal::pump(milliseconds quiet) {
  auto cap = Clock::now() + kPumpCap;
  // The quiet time starts again with each chunk that arrives.
  while (Clock::now() < cap && read_available(static_cast<int>(quiet.count()))) {
  }
}

bool PtyTerminal::wait_until(const std::function<bool()>& done, milliseconds deadline) {
  auto end = Clock::now() + deadline;
  for (;;) {
    // Reading and testing come before the clock, so even a zero deadline gets one full check. A
    // call can overrun its deadline by about one pump().
    pump();
    if (done()) return true;
    if (Clock::now() >= end) return false;
    if (!running_ || reap(WNOHANG)) {
      // Ended: what it wrote last is all there is.
      pump();
      return done();
    }
  }
}

bool PtyTerminal::wait_for_text(std::string_view text, milliseconds deadline) {
  // Rows are joined by '\n' without their trailing blanks, so text that wraps onto the next row is
  // not found.
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, deadline);
}

bool PtyTerminal::reap(int options) {
  if (!running_) return true;
  int status = 0;
  pid_t r = waitpid(leader_, &status, options);
  // With WNOHANG, 0 means that the leader is still running.
  if (r != leader_) return false;
  running_ = false;
  status_.ended = true;
  if (WIFEXITED(status)) status_.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) status_.signal = WTERMSIG(status);
  return true;
}

ExitStatus PtyTerminal::wait_exit(milliseconds deadline) {
  auto end = Clock::now() + deadline;
  while (running_ && !reap(WNOHANG)) {
    if (Clock::now() >= end) {
      kill_child();
      // A fresh status is returned because kill_child() has just recorded the SIGKILL in status_,
      // which would read as a normal end.
      return ExitStatus{};
    }
    // Output must be drained during the wait: a program blocked on a full terminal buffer would
    // never exit.
    read_available(20);
  }
  pump();
  return status_;
}

void PtyTerminal::kill_child() {
  if (!running_) return;
  // The program has its own process group and would outlive a kill of the leader alone, so both
  // are killed before the blocking reap.
  kill(pid_, SIGKILL);
  kill(leader_, SIGKILL);
  reap(0);
}

termios PtyTerminal::current_settings() const {
  termios now{};
  // start() leaves the slave open in this process, so the settings can still be read after the
  // program has ended.
  tcgetattr(slave_, &now);
  return now;
}

bool PtyTerminal::settings_restored() const {
  termios now = current_settings();
  return now.c_iflag == initial_.c_iflag && now.c_oflag == initial_.c_oflag &&
         now.c_cflag == initial_.c_cflag && now.c_lflag == initial_.c_lflag &&
         std::memcmp(now.c_cc, initial_.c_cc, sizeof now.c_cc) == 0;
}

CellInfo PtyTerminal::cell(int row, int col) const {
  CellInfo info;
  VTermScreenCell c{};
  // Outside the screen the defaults are returned: a blank glyph, but empty text.
  if (vterm_screen_get_cell(screen_, VTermPos{row, col}, &c) == 0) return info;
  info.glyph = c.chars[0] ? c.chars[0] : U' ';
  info.text = utf8(info.glyph);
  // Only palette colours are reported: index 200 gives 200, while a direct RGB colour stays -1
  // like the default.
  if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg))
    info.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg))
    info.bg = c.bg.indexed.idx;
  info.bold = c.attrs.bold;
  info.reverse = c.attrs.reverse;
  return info;
}

std::string PtyTerminal::row_text(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) text += cell(row, col).text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string PtyTerminal::screen_text() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) {
    if (row) text += '\n';
    text += row_text(row);
  }
  return text;
}

CursorInfo PtyTerminal::cursor() const {
  CursorInfo info;
  VTermPos pos{};
  // The position comes from libvterm at the time of the call; visibility and shape are the last
  // values on_termprop() stored.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  info.row = pos.row;
  info.col = pos.col;
  info.visible = cursor_visible_;
  info.shape = cursor_shape_;
  return info;
}

std::string PtyTerminal::dump() const {
  CursorInfo c = cursor();
  std::string out = "screen (" + std::string(alt_screen_ ? "alternate" : "main") + ", cursor " +
                    std::to_string(c.row) + "," + std::to_string(c.col) +
                    (c.visible ? " visible" : " hidden") + "):\n";
  for (int row = 0; row < rows_; ++row) {
    out += '|';
    out += row_text(row);
    out += '\n';
  }
  return out;
}

}  // namespace test_terminal
