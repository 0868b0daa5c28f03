// The terminal the screen runs on (see terminal_screen.h).
#include "window/terminal_screen.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "window/glyph_cell.h"
#include "window/notice_rows.h"
#include "window/terminal_signals.h"

namespace bramble {
namespace {

// PC colour number to the terminal's: the PC order swaps blue with red and cyan with yellow.
int ansi_colour(int pc) {
  return (pc & 0xA) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

std::string* tputs_target = nullptr;
int append_to_target(int c) {
  tputs_target->push_back(static_cast<char>(c));
  return c;
}

bool is_capability(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

// Cursor style numbers of the DECSCUSR-like Ss capability: blinking block, blinking underline.
constexpr int kStyleBlock = 1;
constexpr int kStyleUnderline = 3;

int wanted_style(const CursorShape& shape) {
  return shape.start * 2 >= shape.end ? kStyleUnderline : kStyleBlock;
}

}  // namespace

TerminalScreen::TerminalScreen(Options options) : options_(options) {}

TerminalScreen::~TerminalScreen() {
  stop();
}

std::string TerminalScreen::terminfo_bytes(const char* name, int param, int row, int col) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (!is_capability(value)) return {};
  if (row >= 0)
    value = tiparm(value, row, col);
  else if (param >= 0)
    value = tiparm(value, param);
  std::string out;
  if (!value) return out;
  tputs_target = &out;
  tputs(value, 1, append_to_target);
  tputs_target = nullptr;
  return out;
}

void TerminalScreen::write_out(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = write(options_.out_fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool TerminalScreen::start(std::string& error) {
  if (screen_) return true;
  if (!isatty(options_.in_fd) || !isatty(options_.out_fd)) {
    error = "the screen needs a terminal on standard input and output";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    error = "TERM is not set, so the terminal type is unknown";
    return false;
  }
  if (!check_terminal_type(term, error)) return false;
  // The terminal reads and writes the locale's character set; without a usable locale that
  // is ASCII.
  if (!std::setlocale(LC_CTYPE, "")) std::setlocale(LC_CTYPE, "C");
  read_locale();
  meta_sends_escape_ = std::strncmp(term, "xterm", 5) == 0;

  // Nothing is sent, and no mode set, until the program is in the terminal's foreground. The
  // handlers come first, so the terminal library leaves these signals alone.
  if (options_.handle_signals) {
    install_terminal_signals();
    while (!in_foreground(options_.in_fd)) wait_for_foreground();
  }
  tcgetattr(options_.in_fd, &original_);
  erase_ = original_.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F;
  codepage_ = codepage_from_environment();
  escdelay_ms_ = 25;
  if (const char* delay = std::getenv("ESCDELAY"); delay && *delay) {
    char* end = nullptr;
    long value = std::strtol(delay, &end, 10);
    if (*end == '\0' && value >= 0 && value <= 10000) escdelay_ms_ = static_cast<int>(value);
  }

  use_env(TRUE);
  use_tioctl(TRUE);
  // Before the terminal library enters the alternate screen.
  write_out(save_cursor_);
  out_file_ = fdopen(dup(options_.out_fd), "w");
  in_file_ = fdopen(dup(options_.in_fd), "r");
  if (out_file_ && in_file_) screen_ = newterm(nullptr, out_file_, in_file_);
  if (!screen_) {
    if (out_file_) fclose(out_file_);
    if (in_file_) fclose(in_file_);
    out_file_ = in_file_ = nullptr;
    error = std::string("unknown terminal type \"") + term + "\"";
    return false;
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  typeahead(-1);  // never cut an update short because keys are waiting
  leaveok(stdscr, FALSE);
  intrflush(stdscr, FALSE);

  // Raw mode, but Ctrl-C stays SIGINT; Ctrl-\ and Ctrl-Z come in as keys (the keyboard
  // stops the program on Ctrl-Z itself, where a key is read).
  tcgetattr(options_.in_fd, &program_);
  program_.c_lflag |= ISIG;
  program_.c_cc[VQUIT] = _POSIX_VDISABLE;
  program_.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(options_.in_fd, TCSADRAIN, &program_);
  def_prog_mode();

  setup_colours();
  rows_ = LINES;
  cols_ = COLS;
  if (rows_ < 1) rows_ = 1;
  if (cols_ < 1) cols_ = 1;
  terminal_cols_ = cols_;
  terminal_rows_ = rows_;
  resize_pending_ = false;
  notice_.clear();
  shown_.assign(static_cast<std::size_t>(rows_) * cols_, 0x0720);
  cursor_row_ = cursor_col_ = 0;
  shape_ = CursorShape{};
  shown_style_ = -1;

  prepare_signal_bytes();
  write_out(terminfo_bytes("smkx") + meta_bytes(true));
  set_terminal_held(true);
  set_terminal_active(options_.handle_signals);
  suspended_ = false;
  repaint_all();
  return true;
}

// What the locale's character set holds: everything under UTF-8; otherwise each glyph is
// looked up once (shown_character), and typed bytes 0x80-0xFF are that set's characters.
void TerminalScreen::read_locale() {
  const char* codeset = nl_langinfo(CODESET);
  locale_utf8_ =
      codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  shown_in_locale_.clear();
  high_bytes_.fill(0);
  input_single_byte_ = !locale_utf8_ && MB_CUR_MAX == 1;
  if (!input_single_byte_) return;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t wc = 0;
    std::mbstate_t state{};
    const std::size_t n = std::mbrtowc(&wc, &in, 1, &state);
    // A byte of no character (every one in an ASCII locale), or a C1 control, is no typed
    // character: it comes from Alt as an 8-bit meta key.
    if (n == 1 && wc >= 0xA0)
      high_bytes_[static_cast<std::size_t>(byte - 0x80)] = static_cast<char32_t>(wc);
  }
}

// The character sent for `glyph`: itself where the locale's set has it, else a stand-in.
wchar_t TerminalScreen::shown_character(char32_t glyph) {
  if (locale_utf8_ || glyph < 0x80) return static_cast<wchar_t>(glyph);
  auto found = shown_in_locale_.find(glyph);
  if (found != shown_in_locale_.end()) return found->second;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const bool held =
      std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) != static_cast<std::size_t>(-1);
  const wchar_t shown =
      held ? static_cast<wchar_t>(glyph) : static_cast<wchar_t>(ascii_stand_in(glyph));
  shown_in_locale_.emplace(glyph, shown);
  return shown;
}

// Asks an xterm to send Esc before Alt keys, or takes that back; empty elsewhere.
std::string TerminalScreen::meta_bytes(bool on) const {
  if (!meta_sends_escape_) return {};
  return on ? "\x1b[?1036h" : "\x1b[?1036l";
}

// Waits, without drawing, until the program is in the terminal's foreground: stopped as a
// background read would stop it (the shell's fg continues it), or, where the stop is not
// possible (an orphaned process group), looking again now and then.
void TerminalScreen::wait_for_foreground() {
  stop_for_terminal_input();
  if (in_foreground(options_.in_fd)) return;
  pollfd wake{terminal_wake_fd(), POLLIN, 0};
  poll(&wake, wake.fd >= 0 ? 1 : 0, 200);
}

bool TerminalScreen::holds_terminal() const {
  return !options_.handle_signals || terminal_held();
}

// Refuses a type without a terminfo entry, or one that cannot place the cursor (a dumb
// terminal), before anything is sent; notes how to save and restore the shell's cursor.
bool TerminalScreen::check_terminal_type(const char* term, std::string& error) {
  int setup_error = 0;
  if (setupterm(term, options_.out_fd, &setup_error) != OK) {
    error = std::string("unknown terminal type \"") + term + "\"";
    return false;
  }
  const bool addressable = is_capability(tigetstr(const_cast<char*>("cup")));
  const bool alternate = !terminfo_bytes("smcup").empty();
  alternate_screen_ = alternate;
  save_cursor_ = alternate ? terminfo_bytes("sc") : std::string();
  restore_cursor_ = save_cursor_.empty() ? std::string() : terminfo_bytes("rc");
  if (restore_cursor_.empty()) save_cursor_.clear();
  del_curterm(cur_term);
  if (!addressable) {
    error = std::string("terminal type \"") + term + "\" cannot move the cursor";
    return false;
  }
  return true;
}

void TerminalScreen::prepare_signal_bytes() {
  if (!options_.handle_signals) return;
  TerminalRestore restore;
  restore.in_fd = options_.in_fd;
  restore.out_fd = options_.out_fd;
  restore.original = original_;
  restore.program = program_;
  // CAN ends any sequence cut short by the signal before the restoring ones start.
  restore.leave = "\x18";
  for (const char* name : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"})
    restore.leave += terminfo_bytes(name);
  restore.leave += meta_bytes(false) + below_screen();
  // Leaving the alternate screen puts the cursor back by itself; entering it again saves the
  // shell's cursor first, for the restore when the screen is handed back for good.
  restore.enter =
      save_cursor_ + terminfo_bytes("smcup") + terminfo_bytes("smkx") + meta_bytes(true);
  set_terminal_restore(restore);
}

// Without an alternate screen the shell's text is gone: the shell goes on from a fresh line
// below the last picture.
std::string TerminalScreen::below_screen() {
  if (alternate_screen_) return {};
  const int last = (screen_ ? LINES : terminal_rows_) - 1;
  std::string bytes = terminfo_bytes("cup", -1, last < 0 ? 0 : last, 0);
  return bytes + "\r\n";
}

void TerminalScreen::setup_colours() {
  colour_mode_ = 0;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS > 256) {
    colour_mode_ = 16;
    for (int bg = 0; bg < 16; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg), static_cast<short>(ansi_colour(fg)),
                  static_cast<short>(ansi_colour(bg)));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colour_mode_ = 8;
    // With only 64 pairs, pair 0 (the terminal's own colours) stands for black on black.
    int base = COLOR_PAIRS > 64 ? 1 : 0;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg) {
        int pair = base + bg * 8 + fg;
        if (pair == 0) continue;
        init_pair(static_cast<short>(pair), static_cast<short>(ansi_colour(fg)),
                  static_cast<short>(ansi_colour(bg)));
      }
  }
}

void TerminalScreen::paint(int row, int col, Cell cell) {
  if (row >= LINES || col >= COLS) return;
  std::uint8_t attr = cell_attr(cell);
  wchar_t text[2] = {shown_character(shown_glyph(codepage_, cell)), 0};
  // A character of two columns or none would shift the row: one placeholder cell instead.
  if (wcwidth(text[0]) != 1) text[0] = L'?';
  attr_t attrs = A_NORMAL;
  int pair = 0;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x0F;  // bit 7 is a bright background, never blinking
  if (colour_mode_ == 16) {
    pair = 1 + bg * 16 + fg;
  } else if (colour_mode_ == 8) {
    pair = (COLOR_PAIRS > 64 ? 1 : 0) + (bg & 7) * 8 + (fg & 7);
    if (fg & 8) attrs |= A_BOLD;
  } else {
    if (bg & 7) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
  mvwadd_wchnstr(stdscr, row, col, &cc, 1);
}

void TerminalScreen::draw(const Cell* cells, std::size_t index, std::size_t count) {
  if (!screen_) return;
  handle_events();
  const bool visible = !suspended_ && notice_.empty() && holds_terminal();
  std::size_t total = shown_.size();
  for (std::size_t i = 0; i < count && index + i < total; ++i) {
    std::size_t at = index + i;
    shown_[at] = cells[i];
    if (visible) paint(static_cast<int>(at / cols_), static_cast<int>(at % cols_), cells[i]);
  }
  if (visible) refresh_screen();
}

void TerminalScreen::set_layout(int cols, int rows) {
  cols_ = cols < 1 ? 1 : cols;
  rows_ = rows < 1 ? 1 : rows;
  shown_.assign(static_cast<std::size_t>(rows_) * cols_, 0x0720);
}

bool TerminalScreen::take_resize(int& cols, int& rows) {
  if (!resize_pending_) return false;
  resize_pending_ = false;
  cols = terminal_cols_;
  rows = terminal_rows_;
  return true;
}

void TerminalScreen::show_notice(const std::string& text) {
  if (text == notice_) return;
  notice_ = text;
  if (screen_ && !suspended_ && holds_terminal()) repaint_all();
}

// The notice in the terminal's own colours, each row centred, in as many rows as the width
// needs, broken between words.
void TerminalScreen::paint_notice() {
  const int width = COLS < 1 ? 1 : COLS;
  const std::vector<std::string> rows = notice_rows(notice_, width);
  const int needed = static_cast<int>(rows.size());
  int row = LINES > needed ? (LINES - needed) / 2 : 0;
  wattrset(stdscr, A_NORMAL);
  for (const std::string& text : rows) {
    if (row >= LINES) break;
    const int length = static_cast<int>(text.size());
    mvwaddnstr(stdscr, row++, (width - length) / 2, text.c_str(), length);
  }
}

void TerminalScreen::refresh_screen() {
  int row = cursor_row_ < LINES ? cursor_row_ : LINES - 1;
  int col = cursor_col_ < COLS ? cursor_col_ : COLS - 1;
  wmove(stdscr, row < 0 ? 0 : row, col < 0 ? 0 : col);
  wrefresh(stdscr);
}

// Draws every cell again from what the layout shows, cut to the terminal's present size.
void TerminalScreen::repaint_all() {
  werase(stdscr);
  if (!notice_.empty()) {
    paint_notice();
  } else {
    for (int row = 0; row < rows_; ++row)
      for (int col = 0; col < cols_; ++col) paint(row, col, shown_[row * cols_ + col]);
  }
  clearok(curscr, TRUE);
  shown_style_ = -2;  // send the cursor mode again
  apply_cursor_mode();
  refresh_screen();
  apply_cursor_mode();
}

void TerminalScreen::apply_cursor_mode() {
  bool visible = shape_.attr != -1 && notice_.empty();
  // The terminal library skips a change to the state it believes in: force the bytes.
  if (shown_style_ == -2) curs_set(visible ? 0 : 1);
  curs_set(visible ? 1 : 0);
  if (!visible) return;
  int style = wanted_style(shape_);
  if (style == shown_style_) return;
  std::string bytes = terminfo_bytes("Ss", style);
  if (!bytes.empty()) write_out(bytes);
  shown_style_ = style;
}

void TerminalScreen::set_cursor(int row, int col) {
  cursor_row_ = row;
  cursor_col_ = col;
  if (screen_ && !suspended_) {
    handle_events();
    if (holds_terminal()) refresh_screen();
  }
}

void TerminalScreen::set_cursor_shape(const CursorShape& shape) {
  shape_ = shape;
  if (screen_ && !suspended_) {
    handle_events();
    if (!holds_terminal()) return;
    apply_cursor_mode();
    refresh_screen();
  }
}

void TerminalScreen::ring_bell() {
  if (!screen_ || suspended_ || !holds_terminal()) return;
  std::string bytes = terminfo_bytes("bel");
  write_out(bytes.empty() ? std::string("\a") : bytes);
}

int TerminalScreen::wake_fd() const {
  return options_.handle_signals ? terminal_wake_fd() : -1;
}

bool TerminalScreen::stop_process() {
  if (!screen_ || !options_.handle_signals) return false;
  stop_terminal_process();
  return true;
}

// Takes the terminal's present size; a change is kept for take_resize(). The size may also
// change while the program is stopped in the background, where no resize signal comes.
void TerminalScreen::read_terminal_size() {
  winsize size{};
  if (ioctl(options_.out_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return;
  if (size.ws_row != LINES || size.ws_col != COLS) resize_term(size.ws_row, size.ws_col);
  if (size.ws_row != terminal_rows_ || size.ws_col != terminal_cols_) {
    terminal_rows_ = size.ws_row;
    terminal_cols_ = size.ws_col;
    resize_pending_ = true;
    prepare_signal_bytes();  // the row below the screen moved
  }
}

bool TerminalScreen::handle_events() {
  if (!screen_ || !options_.handle_signals) return false;
  if (int fd = terminal_wake_fd(); fd >= 0) {
    char sink[64];
    while (read(fd, sink, sizeof sink) > 0) {
    }
  }
  bool resized = take_terminal_resized();
  bool resumed = take_terminal_resumed();
  if (suspended_) return false;
  if (!terminal_held()) {
    // Handed back by a stop: taken again only in the foreground.
    if (!in_foreground(options_.in_fd)) return false;
    take_terminal_again();
    resumed = true;
  }
  if (!resized && !resumed) return false;
  read_terminal_size();
  repaint_all();
  return true;
}

bool TerminalScreen::away() {
  handle_events();
  return screen_ && !suspended_ && !holds_terminal();
}

void TerminalScreen::suspend() {
  if (!screen_ || suspended_) return;
  // Handed back by a stop already: what is left is the terminal library's own state, which
  // must not write to a terminal that may belong to another job.
  if (options_.handle_signals) {
    while (!terminal_held()) {
      if (in_foreground(options_.in_fd)) {
        take_terminal_again();
        break;
      }
      wait_for_foreground();
    }
  }
  set_terminal_active(false);
  // Leaving the alternate screen, the terminal library ends with a carriage return: the
  // cursor saved before entering it goes back where the shell had it.
  std::string leave = restore_cursor_;
  leave += terminfo_bytes("sgr0") + terminfo_bytes("cnorm");
  if (shown_style_ >= 0) leave += terminfo_bytes("Se");
  leave += terminfo_bytes("rmkx") + meta_bytes(false);
  endwin();
  write_out(leave + below_screen());
  tcsetattr(options_.in_fd, TCSADRAIN, &original_);
  set_terminal_held(false);
  suspended_ = true;
}

void TerminalScreen::resume() {
  if (!screen_ || !suspended_) return;
  // An outside program stopped with the job and continued in the background: the screen
  // waits for the foreground.
  if (options_.handle_signals)
    while (!in_foreground(options_.in_fd)) wait_for_foreground();
  suspended_ = false;
  write_out(save_cursor_);  // before the terminal library enters the alternate screen again
  reset_prog_mode();
  tcsetattr(options_.in_fd, TCSADRAIN, &program_);
  write_out(terminfo_bytes("smkx") + meta_bytes(true));
  set_terminal_held(true);
  set_terminal_active(options_.handle_signals);
  // A resize while handed back is seen now.
  read_terminal_size();
  repaint_all();
}

void TerminalScreen::stop() {
  if (!screen_) return;
  if (!suspended_ && options_.handle_signals && !terminal_held()) {
    // A stop handed the terminal back already, and it may belong to another job now: the
    // terminal library is left without a word to it.
    set_terminal_active(false);
    suspended_ = true;
  }
  suspend();
  delscreen(screen_);
  screen_ = nullptr;
  fclose(out_file_);
  fclose(in_file_);
  out_file_ = in_file_ = nullptr;
  suspended_ = false;
}

}  // namespace bramble
