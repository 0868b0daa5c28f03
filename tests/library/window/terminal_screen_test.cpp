// The terminal display and keyboard as a user meets them: the probe program runs in a
// pseudo-terminal and its screen is read back through a terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "compiled_locale.h"
#include "pty_terminal.h"
#include "test_paths.h"

namespace {

using test_terminal::function_key;
using test_terminal::PtyTerminal;

// The fixture tests run the probe program on an emulated 25 by 80 terminal: they wait for its
// "Ready" text, send keys, signals or a new size, and compare cells, cursor and modes with fixed
// expectations. Text placed on the main screen before the start shows later whether leaving the
// alternate screen brings it back. The probe works asynchronously, so a test waits for a visible
// effect of each step before it checks details. The tests at the end cover a start that is
// refused, a run with no terminal at all, and calls that must leave the terminal alone.
constexpr const char* kProbe = "terminal_probe";

// Palette indexes as the terminal reads them.
constexpr int kBlue = 4, kBrightYellow = 11, kBrightRed = 9, kBrightWhite = 15, kDarkGrey = 8,
              kBlack = 0, kGrey = 7;

class TerminalScreen : public ::testing::Test {
 protected:
  // The assertions end only this helper, so after a failed start the calling test still runs on.
  // The "$ before" line is what the restore tests look for in row 0 of the main screen.
  void start(const std::vector<std::string>& env = {}) {
    term.write_main_screen("$ before\r\n");
    ASSERT_TRUE(term.start(kProbe, {}, env));
    ASSERT_TRUE(term.wait_for_text("Ready")) << term.dump();
  }
  // Sends a key and waits for the probe to report it as key number `n`.
  std::string report(int n) {
    // The number tells a new report from an old one with the same code, as with Escape, which is
    // pressed twice in one test. The space after it keeps "#1 " from matching "#10 ".
    std::string prefix = "#" + std::to_string(n) + " ";
    // On a timeout the returned text differs from any key code, so the caller's comparison fails
    // and prints the screen.
    if (!term.wait_until([&] { return term.row_text(24).rfind(prefix, 0) == 0; }))
      return "no report: " + term.dump();
    // The four characters after the prefix are the code: "#1 0086" gives "0086".
    return term.row_text(24).substr(prefix.size(), 4);
  }
  PtyTerminal term;
};

TEST_F(TerminalScreen, FramesShadowsAndColoursShowTheirGlyphs) {
  start();
  EXPECT_TRUE(term.alt_screen());
  EXPECT_FALSE(term.cursor().visible);

  struct Expect {
    int row, col;
    char32_t glyph;
    int fg, bg;
  };
  // The first frame spans rows 2 to 8 and columns 4 to 40, the second rows 10 to 15 and columns 30
  // to 70. Shadows fall one row down and two columns to the right, so the corner cell of the
  // second one is 16, 72.
  const Expect cells[] = {
      {2, 4, U'╔', kBrightYellow, kBlue},
      {2, 40, U'╗', kBrightYellow, kBlue},
      {8, 4, U'╚', kBrightYellow, kBlue},
      {8, 40, U'╝', kBrightYellow, kBlue},
      {5, 4, U'║', kBrightYellow, kBlue},
      {2, 5, U'═', kBrightYellow, kBlue},
      {4, 6, U'B', kBrightYellow, kBlue},
      {10, 30, U'┌', kBrightWhite, kBrightRed},
      {15, 70, U'┘', kBrightWhite, kBrightRed},
      {12, 30, U'│', kBrightWhite, kBrightRed},
      // Shadows: the cells below keep their character in dark grey on black.
      {3, 41, U' ', kDarkGrey, kBlack},
      {9, 6, U' ', kDarkGrey, kBlack},
      {16, 72, U' ', kDarkGrey, kBlack},
      {0, 0, U' ', kGrey, kBlack},
  };
  for (const Expect& e : cells) {
    auto cell = term.cell(e.row, e.col);
    EXPECT_EQ(cell.glyph, e.glyph) << e.row << "," << e.col << "\n" << term.dump();
    EXPECT_EQ(cell.fg, e.fg) << e.row << "," << e.col;
    EXPECT_EQ(cell.bg, e.bg) << e.row << "," << e.col;
  }
  // Titles stand in the top border, so they are looked for on the frame's first row.
  EXPECT_NE(term.row_text(2).find(" Probe "), std::string::npos);
  EXPECT_NE(term.row_text(10).find(" Alert "), std::string::npos);
}

TEST_F(TerminalScreen, ControlBytesShowAsGlyphsAndNeverDriveTheTerminal) {
  start();
  // In code page 437 each control byte has a glyph: 0x01 is ☺, ESC (0x1B) is ←, BEL (0x07) is •. ¢
  // is 0x9B, which some terminals take as the start of a control sequence.
  EXPECT_NE(term.row_text(12).find("Raw: <☺←¢•♪◙◘⌂ > end"), std::string::npos) << term.dump();
  // Sent raw, these bytes would clear the screen (ESC [2J) and set the window title (ESC ]0;x
  // BEL).
  EXPECT_NE(term.row_text(13).find("←[2J←]0;x• after"), std::string::npos) << term.dump();
  // Nothing was cleared or moved by them.
  EXPECT_NE(term.row_text(2).find("╔"), std::string::npos);
  // These are the 32 characters of bytes 0x80 to 0x9F in code page 437; in 866 the same range
  // holds А to Я.
  EXPECT_NE(term.row_text(17).find("High: ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"), std::string::npos);
  // The BEL bytes among the text would have been counted here had they reached the terminal as
  // they are.
  EXPECT_EQ(term.bells(), 0);
}

TEST_F(TerminalScreen, ScrollingAWindowKeepsItsFrameAndColours) {
  start();
  // Each "s" scrolls by one line, so the newest line stands on row 14, just above the bottom
  // border.
  term.type("sss");
  ASSERT_TRUE(term.wait_for_text(" scrolled 3")) << term.dump();
  EXPECT_NE(term.row_text(14).find("│ scrolled 3"), std::string::npos) << term.dump();
  EXPECT_NE(term.row_text(13).find("│ scrolled 2"), std::string::npos) << term.dump();
  EXPECT_NE(term.row_text(12).find("│ scrolled 1"), std::string::npos) << term.dump();
  // The window has four inner rows, 11 to 14, and three scrolls bring the old row 14 up to row 11.
  // The whole row is compared: 30 blanks, the border in column 30, 39 blanks for columns 31 to 69,
  // and the border in column 70.
  EXPECT_EQ(term.row_text(11), std::string(30, ' ') + "│" + std::string(39, ' ') + "│");
  EXPECT_EQ(term.cell(14, 30).glyph, U'│');
  EXPECT_EQ(term.cell(14, 70).glyph, U'│');
  EXPECT_EQ(term.cell(15, 30).glyph, U'└');
  EXPECT_EQ(term.cell(14, 40).bg, kBrightRed);
  EXPECT_EQ(term.cell(14, 71).fg, kDarkGrey);  // the shadow stays
}

TEST_F(TerminalScreen, CodePage866DrawsCyrillic) {
  start({"SATCHEL_CODEPAGE=866"});
  EXPECT_NE(term.row_text(17).find("High: АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), std::string::npos)
      << term.dump();
  EXPECT_EQ(term.cell(2, 4).glyph, U'╔');
  term.type("Ж");
  // The typed UTF-8 letter arrives as its byte in code page 866, 0x86, with a zero high byte.
  EXPECT_EQ(report(1), "0086");
}

// The probe under other locales, on a terminal set up for each one's character set.
TEST(TerminalLocale, TheScreenIsWrittenInTheLocalesSetWithStandInsForWhatItLacks) {
  const struct {
    const char* source;   // the locale compiled for the test; nullptr: the C locale
    const char* charmap;  // its set, as the terminal reads it
    const char* codepage;
    char32_t corner, edge;  // of the probe's double frame
    const char* high;       // the row of the code page's bytes 0x80-0x9F
  } cases[] = {
      {nullptr, "ASCII", "437", U'+', U'=', "High: ????????????????????????????????"},
      {"ru_RU", "KOI8-R", "866", U'╔', U'═', "High: АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {"ru_RU", "KOI8-R", "437", U'╔', U'═', "High: ????????????????????????????????"},
      {"en_US", "ISO-8859-1", "437", U'+', U'=', "High: ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥??"},
      {"ru_RU", "CP1251", "866", U'+', U'=', "High: АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charmap) + " " + c.codepage);
    std::vector<std::string> env = {"LC_ALL=C"};
    if (c.source) {
      env = test_locale::locale_environment(c.source, c.charmap);
      if (env.empty()) GTEST_SKIP() << "cannot compile " << c.source << "." << c.charmap;
    }
    env.push_back(std::string("SATCHEL_CODEPAGE=") + c.codepage);
    PtyTerminal term;
    ASSERT_TRUE(term.set_charset(c.charmap));
    ASSERT_TRUE(term.start(kProbe, {}, env));
    ASSERT_TRUE(term.wait_for_text("Ready")) << term.dump();
    EXPECT_EQ(term.cell(2, 4).glyph, c.corner) << term.dump();
    EXPECT_EQ(term.cell(2, 5).glyph, c.edge);
    EXPECT_EQ(term.row_text(17), std::string("    ") + c.high) << term.dump();
    // Not one byte of UTF-8 (the frame's corner there) reached the terminal.
    EXPECT_EQ(term.output().find("\xE2\x95\x94"), std::string::npos);
    term.type("q");
    EXPECT_EQ(term.wait_exit().code, 0);
  }
}

// A byte that is no character of the locale's set is Alt with its low seven bits, as
// xterm's 8-bit meta keys send them; one that is a character stays that character.
TEST(TerminalLocale, EightBitMetaKeysAreAltWhereTheLocaleLeavesNoDoubt) {
  const struct {
    const char* source;
    const char* charmap;
    const char* bytes;
    const char* code;
  } cases[] = {
      {nullptr, "ASCII", "\xF3", "1F00"},      // Alt-S
      {nullptr, "ASCII", "\xE3", "2E00"},      // Alt-C
      {nullptr, "ASCII", "\xB1", "7800"},      // Alt-1
      {"ru_RU", "KOI8-R", "\xF3", "0091"},     // С, code page 866's byte
      {nullptr, "UTF-8", "\xD0\x96", "0086"},  // Ж under UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charmap) + " " + c.code);
    std::vector<std::string> env = {std::string("LC_ALL=") +
                                    (std::string(c.charmap) == "UTF-8" ? "C.UTF-8" : "C")};
    if (c.source) {
      env = test_locale::locale_environment(c.source, c.charmap);
      if (env.empty()) GTEST_SKIP() << "cannot compile " << c.source << "." << c.charmap;
    }
    env.push_back("SATCHEL_CODEPAGE=866");
    PtyTerminal term;
    ASSERT_TRUE(term.start(kProbe, {}, env));
    ASSERT_TRUE(term.wait_for_text("Ready")) << term.dump();
    term.send_raw(c.bytes);
    EXPECT_TRUE(term.wait_until([&] { return term.row_text(24).rfind("#1 ", 0) == 0; }))
        << term.dump();
    EXPECT_EQ(term.row_text(24).substr(3, 4), c.code) << term.dump();
    term.kill_child();
  }
}

TEST_F(TerminalScreen, EightColourTerminalsShowBrightColoursBold) {
  start({"TERM=xterm"});
  auto frame = term.cell(2, 4);
  EXPECT_EQ(frame.glyph, U'╔');
  // Bright colours are the base colour plus 8: 11 becomes 3 with bold, and the alert's 15 becomes
  // 7 with bold.
  EXPECT_EQ(frame.fg, 3);  // yellow, bold
  EXPECT_TRUE(frame.bold);
  EXPECT_EQ(frame.bg, kBlue);
  auto alert = term.cell(10, 30);
  EXPECT_EQ(alert.fg, 7);
  EXPECT_TRUE(alert.bold);
  EXPECT_EQ(alert.bg, 1);  // a bright background becomes its base colour
}

TEST_F(TerminalScreen, KeysArriveAsPcKeyCodes) {
  start();
  struct Press {
    VTermKey key;
    char32_t ch;  // a character instead of a key
    VTermModifier mod;
    const char* code;
  };
  // The high byte is the PC scan code and the low byte the character, which is 00 for keys without
  // one: F1 is 3B00. Ctrl-R gives 0x12, and é gives 0x82, its byte in code page 437.
  const Press presses[] = {
      {function_key(1), 0, VTERM_MOD_NONE, "3B00"},
      {function_key(9), 0, VTERM_MOD_SHIFT, "5C00"},
      {VTERM_KEY_NONE, U'x', VTERM_MOD_ALT, "2D00"},
      {function_key(1), 0, VTERM_MOD_ALT, "6800"},
      {VTERM_KEY_LEFT, 0, VTERM_MOD_CTRL, "7300"},
      {VTERM_KEY_INS, 0, VTERM_MOD_NONE, "5200"},
      {VTERM_KEY_DEL, 0, VTERM_MOD_NONE, "5300"},
      {VTERM_KEY_KP_ENTER, 0, VTERM_MOD_NONE, "E00D"},
      {VTERM_KEY_ESCAPE, 0, VTERM_MOD_NONE, "001B"},
      {VTERM_KEY_ENTER, 0, VTERM_MOD_NONE, "000D"},
      {VTERM_KEY_UP, 0, VTERM_MOD_NONE, "4800"},
      {VTERM_KEY_TAB, 0, VTERM_MOD_SHIFT, "0F00"},
      {VTERM_KEY_BACKSPACE, 0, VTERM_MOD_NONE, "0008"},
      {VTERM_KEY_NONE, U'r', VTERM_MOD_CTRL, "0012"},
      {VTERM_KEY_NONE, U'é', VTERM_MOD_NONE, "0082"},
      {VTERM_KEY_ESCAPE, 0, VTERM_MOD_NONE, "001B"},
  };
  int n = 0;
  for (const Press& p : presses) {
    if (p.ch)
      term.unichar(p.ch, p.mod);
    else
      term.key(p.key, p.mod);
    // Waiting for each report before the next press means Escape must be recognised with no byte
    // after it, although the same byte also begins the sequences of other keys.
    EXPECT_EQ(report(++n), p.code) << "press " << n;
  }
  // An unknown sequence is swallowed whole: the next key is the next report.
  term.send_raw("\x1b[1;9X");
  term.key(function_key(2));
  // Sixteen presses came before, so F2 must be number 17. A byte leaking out of the unknown
  // sequence would have taken that number.
  EXPECT_EQ(report(++n), "3C00");
  EXPECT_EQ(term.row_text(24).substr(0, 20), "#" + std::to_string(n) + " 3C00 003C3C00");
}

TEST_F(TerminalScreen, CursorShapeVisibilityAndBell) {
  start();
  term.type("c");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor().visible; })) << term.dump();
  EXPECT_EQ(term.cursor().row, 20);
  EXPECT_EQ(term.cursor().col, 10);
  EXPECT_EQ(term.cursor().shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  term.type("u");
  EXPECT_TRUE(
      term.wait_until([&] { return term.cursor().shape == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
  term.type("h");
  EXPECT_TRUE(term.wait_until([&] { return !term.cursor().visible; }));
  term.type("b");
  EXPECT_TRUE(term.wait_until([&] { return term.bells() == 1; }));
  term.type("w");
  EXPECT_TRUE(term.wait_for_text("type 2"));
}

TEST_F(TerminalScreen, ExitPutsTheTerminalBack) {
  start();
  term.type("q");
  // The screen is compared only after the program has ended, when its restoring output has been
  // written.
  auto status = term.wait_exit();
  EXPECT_TRUE(status.ended);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(term.alt_screen());
  EXPECT_TRUE(term.cursor().visible);
  EXPECT_EQ(term.row_text(0), "$ before") << term.dump();
  EXPECT_TRUE(term.settings_restored());
}

TEST_F(TerminalScreen, CursorGoesBackToItsRowAndColumn) {
  // A prompt without a line end leaves the cursor in mid-row, as a shell does.
  for (char key : {'q', 'o'}) {
    SCOPED_TRACE(key);
    PtyTerminal t;
    // "$ prompt" is eight characters on the second line, so the cursor must come back to row 1,
    // column 8.
    t.write_main_screen("line one\r\n$ prompt");
    ASSERT_TRUE(t.start(kProbe));
    ASSERT_TRUE(t.wait_for_text("Ready")) << t.dump();
    t.type(std::string(1, key));
    if (key == 'q') {
      EXPECT_EQ(t.wait_exit().code, 0);
      EXPECT_EQ(t.cursor().row, 1) << t.dump();
      EXPECT_EQ(t.cursor().col, 8);
    } else {
      // Handed back for an outside program, whose output goes on after the prompt.
      ASSERT_TRUE(t.wait_for_text("outside>")) << t.dump();
      EXPECT_EQ(t.row_text(1), "$ promptoutside>") << t.dump();
      // The program is still waiting for input at the "outside>" prompt, so it is killed rather
      // than waited for.
      t.kill_child();
    }
  }
}

TEST_F(TerminalScreen, InterruptPutsTheTerminalBackWithExitCodeThree) {
  start();
  term.send_raw("\x03");  // Ctrl-C, turned into SIGINT by the terminal
  auto status = term.wait_exit();
  EXPECT_TRUE(status.ended);
  // The program ends by its own exit with code 3 instead of dying from the signal, which leaves it
  // time to restore the terminal.
  EXPECT_EQ(status.code, 3);
  EXPECT_FALSE(term.alt_screen());
  EXPECT_TRUE(term.cursor().visible);
  EXPECT_EQ(term.row_text(0), "$ before") << term.dump();
  EXPECT_TRUE(term.settings_restored());
}

TEST_F(TerminalScreen, TerminateAndHangupEndWithExitCodeThree) {
  for (int sig : {SIGTERM, SIGHUP, SIGABRT}) {
    PtyTerminal other;
    ASSERT_TRUE(other.start(kProbe));
    ASSERT_TRUE(other.wait_for_text("Ready"));
    other.send_signal(sig);
    auto status = other.wait_exit();
    EXPECT_EQ(status.code, 3) << sig;
    EXPECT_FALSE(other.alt_screen()) << sig;
    EXPECT_TRUE(other.cursor().visible) << sig;
    EXPECT_TRUE(other.settings_restored()) << sig;
  }
}

TEST_F(TerminalScreen, QuitPutsTheTerminalBackAndEndsAsQuitDoes) {
  // No core file of the probe in the test's folder.
  rlimit no_core{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  start();
  term.send_signal(SIGQUIT);
  auto status = term.wait_exit();
  EXPECT_TRUE(status.ended);
  EXPECT_EQ(status.signal, SIGQUIT);
  EXPECT_FALSE(term.alt_screen());
  EXPECT_TRUE(term.cursor().visible);
  EXPECT_EQ(term.row_text(0), "$ before") << term.dump();
  EXPECT_TRUE(term.settings_restored());
}

// Where the last "CSI ? 1036" request of the output asks for Esc before Alt keys: 'h' on,
// 'l' off, 0 never asked.
char meta_escape(const std::string& output) {
  const std::size_t at = output.rfind("\x1b[?1036");
  return at == std::string::npos || at + 7 >= output.size() ? 0 : output[at + 7];
}

TEST_F(TerminalScreen, XtermsAreAskedForEscBeforeAltKeysUntilTheScreenIsHandedBack) {
  start();
  EXPECT_EQ(meta_escape(term.output()), 'h');
  term.send_raw("\x1a");
  ASSERT_TRUE(term.wait_until([&] { return !term.alt_screen(); })) << term.dump();
  EXPECT_EQ(meta_escape(term.output()), 'l');
  term.send_signal(SIGCONT);
  ASSERT_TRUE(term.wait_until([&] { return term.alt_screen(); })) << term.dump();
  EXPECT_EQ(meta_escape(term.output()), 'h');
  term.type("q");
  EXPECT_EQ(term.wait_exit().code, 0);
  EXPECT_EQ(meta_escape(term.output()), 'l');

  // Other terminals are never asked.
  PtyTerminal other;
  ASSERT_TRUE(other.start(kProbe, {}, {"TERM=tmux-256color"}));
  ASSERT_TRUE(other.wait_for_text("Ready")) << other.dump();
  other.type("q");
  EXPECT_EQ(other.wait_exit().code, 0);
  EXPECT_EQ(meta_escape(other.output()), 0);
}

TEST(TerminalStart, WithoutAnAlternateScreenTheShellGoesOnBelowTheLastPicture) {
  // Leaving by the program's own key shows the blank background first; a signal leaves the
  // last picture, its bottom row moved up by the shell's fresh line.
  for (const char* type : {"vt100", "linux"}) {
    for (bool signalled : {false, true}) {
      SCOPED_TRACE(std::string(type) + (signalled ? " SIGTERM" : " q"));
      PtyTerminal term;
      ASSERT_TRUE(term.start(kProbe, {}, {std::string("TERM=") + type}));
      ASSERT_TRUE(term.wait_for_text("Ready")) << term.dump();
      if (signalled)
        term.send_signal(SIGTERM);
      else
        term.type("q");
      EXPECT_EQ(term.wait_exit().code, signalled ? 3 : 0);
      EXPECT_EQ(term.row_text(23).rfind("Ready", 0), signalled ? 0u : std::string::npos)
          << term.dump();
      EXPECT_EQ(term.row_text(24), "");
      EXPECT_EQ(term.cursor().row, 24);
      EXPECT_EQ(term.cursor().col, 0);
      EXPECT_TRUE(term.settings_restored());
    }
  }
}

// The state letter of a process in /proc: 'T' while it is stopped.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold spaces or ")", so the last ")" is
  // searched. In "42 (sh) S 1" it is at index 6 and the state letter at index 8.
  std::size_t close = text.rfind(')');
  // A process that is gone gives an empty text and so '?'. The npos test comes first because npos
  // + 2 would wrap round to 1.
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

TEST_F(TerminalScreen, StopOrCtrlZHandsTheTerminalBackAndContinueRedraws) {
  start();
  // A stop signal from outside, then Ctrl-Z typed: the same stop each time.
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "Ctrl-Z" : "SIGTSTP");
    if (typed)
      term.send_raw("\x1a");
    else
      term.send_signal(SIGTSTP);
    ASSERT_TRUE(term.wait_until([&] { return !term.alt_screen(); })) << term.dump();
    // The terminal is given back before the process stops, so the stopped state needs a wait of
    // its own.
    EXPECT_TRUE(term.wait_until([&] { return process_state(term.pid()) == 'T'; }));
    EXPECT_TRUE(term.cursor().visible);
    EXPECT_TRUE(term.settings_restored());
    EXPECT_EQ(term.row_text(0), "$ before");
    term.send_signal(SIGCONT);
    // The alternate screen can be on before anything is drawn, so the frame's corner is awaited as
    // well.
    ASSERT_TRUE(term.wait_until([&] { return term.alt_screen() && term.cell(2, 4).glyph == U'╔'; }))
        << term.dump();
    EXPECT_NE(term.row_text(12).find("Raw: <"), std::string::npos) << term.dump();
  }
  // Ctrl-Z never reached the program as a key.
  term.key(function_key(1));
  EXPECT_EQ(report(1), "3B00");
}

TEST_F(TerminalScreen, HandedBackForAnOutsideProgramAndTakenAgain) {
  start();
  term.type("o");
  ASSERT_TRUE(term.wait_for_text("outside>")) << term.dump();
  EXPECT_FALSE(term.alt_screen());
  EXPECT_TRUE(term.cursor().visible);
  EXPECT_TRUE(term.settings_restored());
  EXPECT_EQ(term.row_text(0), "$ before");
  term.type("hello\r");
  ASSERT_TRUE(term.wait_until([&] { return term.alt_screen() && term.cell(2, 4).glyph == U'╔'; }))
      << term.dump();
  EXPECT_FALSE(term.cursor().visible);
  term.key(function_key(1));
  // The "o" was key 1 and F1 is key 2: the "hello" line went to the outside prompt and was not
  // counted as keys.
  EXPECT_EQ(report(2), "3B00");
  term.type("q");
  EXPECT_EQ(term.wait_exit().code, 0);
  // The outside dialogue stays on the main screen and shows again once the program has left the
  // alternate one.
  EXPECT_NE(term.screen_text().find("outside> hello\ngot hello"), std::string::npos) << term.dump();
}

TEST_F(TerminalScreen, ResizeShowsTheScreenCutToTheNewSize) {
  start();
  term.resize(20, 60);
  // Column 59 is now the last one and lies inside the second frame's top border, so it shows a
  // line where the corner in column 70 is cut off.
  ASSERT_TRUE(term.wait_until([&] {
    return term.cell(2, 4).glyph == U'╔' && term.cell(10, 30).glyph == U'┌' &&
           term.cell(10, 59).glyph == U'─';
  })) << term.dump();
  EXPECT_EQ(term.cell(12, 30).fg, kBrightWhite);
  term.resize(25, 80);
  // Both places lay outside the 20 by 60 screen, so they show that the cut part is drawn again.
  ASSERT_TRUE(term.wait_until([&] {
    return term.cell(10, 70).glyph == U'┐' && term.row_text(24).rfind("Ready", 0) == 0;
  })) << term.dump();
}

TEST(TerminalStart, AnUnknownTerminalTypeOrOneThatCannotMoveTheCursorIsRefused) {
  const struct {
    const char* term;
    const char* message;
  } cases[] = {
      {"no-such-terminal", "unknown terminal type \"no-such-terminal\""},
      {"dumb", "terminal type \"dumb\" cannot move the cursor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    PtyTerminal term;
    // Starting succeeds even for a refused terminal type; the refusal shows only in the exit code
    // and the message.
    ASSERT_TRUE(term.start(kProbe, {}, {std::string("TERM=") + c.term}));
    auto status = term.wait_exit();
    EXPECT_EQ(status.code, 1);
    // One line, and nothing else written to the terminal.
    EXPECT_EQ(term.row_text(0), std::string("terminal_probe: ") + c.message) << term.dump();
    EXPECT_EQ(term.row_text(1), "");
    EXPECT_TRUE(term.settings_restored());
  }
}

// The code stays -1 when a pipe or the fork fails or a signal kills the child, so it matches no
// expected exit code.
struct DetachedRun {
  int code = -1;
  std::string out, err;
};

// Runs a program of the bin directory with standard input and output on /dev/null (standard
// output on a pipe when `capture_out`), standard error on a pipe, and no controlling terminal.
DetachedRun run_detached(const char* program, bool capture_out) {
  DetachedRun run;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  std::string path = test_paths::bin_dir() + "/" + program;
  pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(capture_out ? out[1] : null, 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    setsid();  // no controlling terminal either
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output that the
    // child inherited from the test process.
    _exit(127);
  }
  // The parent must close its write ends, or the reads below would never see the end of the data
  // after the child has gone.
  close(out[1]);
  close(err[1]);
  for (auto [fd, text] : {std::pair{out[0], &run.out}, std::pair{err[0], &run.err}}) {
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, n);
    close(fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

TEST(TerminalStart, WithoutATerminalOneLineOnStandardErrorAndExitCodeOne) {
  DetachedRun run = run_detached(kProbe, false);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
}

TEST(TerminalStart, LibraryCallsWithoutATerminalAnswerAndReturn) {
  DetachedRun run = run_detached("detached_probe", true);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "type 4\nkey 0\nfree error\n"
            "winit 465 (the screen needs a terminal on standard input and output)\n"
            "went on\n");
  EXPECT_EQ(run.err, "");
}

TEST(TerminalStart, ProcessTypeOnATerminalOnlyLooks) {
  // Output on the terminal, then redirected to a file: the terminal is never taken.
  for (bool redirected : {false, true}) {
    SCOPED_TRACE(redirected);
    PtyTerminal term;
    term.write_main_screen("$ before\r\n");
    char name[] = "/tmp/satchel-type-XXXXXX";
    // mkstemp replaces the X's in the name and creates the file empty. Only the name is needed, as
    // the probe gets it as an argument.
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::vector<std::string> args;
    if (redirected) args.push_back(name);
    ASSERT_TRUE(term.start("detached_probe", args));
    if (redirected) {
      // The file exists but is empty at first, so it is opened again and read until the line is
      // there.
      ASSERT_TRUE(term.wait_until([&] {
        std::ifstream in(name);
        std::string line;
        return std::getline(in, line) && line == "type 2";
      }));
    } else {
      ASSERT_TRUE(term.wait_for_text("type 2")) << term.dump();
    }
    // Absence cannot be awaited, so late output gets 100 ms to arrive before the screen is checked
    // for being untouched.
    term.pump(std::chrono::milliseconds(100));
    EXPECT_FALSE(term.alt_screen());
    EXPECT_EQ(term.row_text(0), "$ before") << term.dump();
    EXPECT_TRUE(term.settings_restored());
    // Return is sent only after the checks, so they are not made on a terminal that was merely
    // restored at exit.
    term.type("\r");
    EXPECT_EQ(term.wait_exit().code, 0);
    unlink(name);
  }
}

}  // namespace
