// A terminal for tests: runs a program in a pseudo-terminal, reads its output back through
// libvterm (text, colours, cursor, modes) and sends keys the way a terminal sends them.
//
//   test_terminal::PtyTerminal term;            // 25 x 80, xterm-256color
//   ASSERT_TRUE(term.start("satchel", {"x.pkt"}));
//   ASSERT_TRUE(term.wait_for_text("Packet")) << term.dump();
//   term.key(VTERM_KEY_FUNCTION(10));
//   EXPECT_EQ(term.wait_exit().code, 0);
//
// Waiting never sleeps a fixed time: output is read until the program is quiet, the screen
// is compared, and that repeats until the deadline. A child still running when the object
// goes (a failed ASSERT) is killed.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test_terminal {

using std::chrono::milliseconds;

struct CellInfo {
  char32_t glyph = U' ';
  std::string text;  // the glyph as UTF-8
  int fg = -1;       // palette index (0-255), -1 the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool reverse = false;
};

struct CursorInfo {
  int row = 0;
  int col = 0;
  bool visible = true;
  int shape = VTERM_PROP_CURSORSHAPE_BLOCK;  // VTERM_PROP_CURSORSHAPE_*
};

struct ExitStatus {
  bool ended = false;  // false: still running at the deadline (it was killed)
  int code = -1;       // exit code when it exited
  int signal = 0;      // the signal that ended it, 0 when it exited
};

class PtyTerminal {
 public:
  explicit PtyTerminal(int rows = 25, int cols = 80);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Output that sits on the main screen before the program starts, as a shell leaves it.
  void write_main_screen(std::string_view text);

  // A terminal set up for a single-byte character set (a converter's name, "KOI8-R"): the
  // program's bytes 0x80-0xFF are read as that set's characters, and typed characters are
  // sent in it. Before start(); false when the converter does not know the set.
  bool set_charset(const char* name);

  // Starts `program` (a name in the build's bin directory, or a path containing '/').
  // The child gets TERM=xterm-256color, LC_ALL=C.UTF-8 and ESCDELAY=25 in the environment
  // of the test; `env` entries ("NAME=value") are added or override.
  bool start(const std::string& program, const std::vector<std::string>& args = {},
             const std::vector<std::string>& env = {});
  pid_t pid() const { return pid_; }

  // Keys as a terminal sends them (they follow the program's cursor-key and keypad modes).
  void key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
  void unichar(char32_t c, VTermModifier mod = VTERM_MOD_NONE);
  void type(std::string_view utf8);       // each character as typed
  void send_raw(std::string_view bytes);  // bytes straight to the program
  void send_signal(int sig);
  void resize(int rows, int cols);

  // The screen as last read (wait_* and pump() read more).
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::string row_text(int row) const;  // trailing blanks dropped
  std::string screen_text() const;      // every row, '\n' between
  CellInfo cell(int row, int col) const;
  CursorInfo cursor() const;
  bool alt_screen() const { return alt_screen_; }
  int bells() const { return bells_; }
  // Bytes the program has written so far, and the bytes themselves.
  std::size_t bytes_received() const { return bytes_received_; }
  const std::string& output() const { return output_; }

  // Reads output until none came for `quiet` (or 2 s passed).
  void pump(milliseconds quiet = milliseconds(30));
  bool wait_for_text(std::string_view text, milliseconds deadline = milliseconds(5000));
  bool wait_until(const std::function<bool()>& done, milliseconds deadline = milliseconds(5000));
  // Waits for the program to end; at the deadline it is killed and `ended` is false.
  ExitStatus wait_exit(milliseconds deadline = milliseconds(5000));
  void kill_child();

  // The pseudo-terminal's settings before the program started, and now.
  const termios& initial_settings() const { return initial_; }
  termios current_settings() const;
  // True when the settings are those found before the start (flags and control characters).
  bool settings_restored() const;

  // The screen with the cursor and modes, for failure messages.
  std::string dump() const;

 private:
  static void on_output(const char* bytes, std::size_t len, void* user);
  static int on_termprop(VTermProp prop, VTermValue* value, void* user);
  static int on_bell(void* user);
  bool read_available(int timeout_ms);
  void write_master(const char* bytes, std::size_t len);
  bool reap(int options);

  int rows_;
  int cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;     // the program
  pid_t leader_ = -1;  // the session leader that waits for it, as a shell would
  bool running_ = false;
  ExitStatus status_;
  termios initial_{};
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells_ = 0;
  std::size_t bytes_received_ = 0;
  std::string output_;
  // The single-byte set's characters of bytes 0x80-0xFF as UTF-8 (empty: the terminal reads
  // UTF-8), and the byte of each of them.
  std::vector<std::string> high_chars_;
  std::map<char32_t, char> charset_bytes_;
};

// Function key n (1-12) for PtyTerminal::key().
inline VTermKey function_key(int n) {
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

// A UTF-8 string of one character.
std::string utf8(char32_t c);

}  // namespace test_terminal
