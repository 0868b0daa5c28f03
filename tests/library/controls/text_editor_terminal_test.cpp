// The text editor probe in a pseudo-terminal: a file's text edited with the keys a user types.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using std::chrono::milliseconds;
using test_terminal::PtyTerminal;

// Longest time a single wait may take, whether for the screen or for the probe to exit.
constexpr milliseconds kDeadline(20000);
// The probe's window shows its text from screen column 6, row 3.
constexpr int kTextCol = 6, kTextRow = 3, kStatusRow = 24;

// Each test gets its own directory, file and terminal. Keys travel to a separate process, so a
// test waits for the screen to show the effect of one step before it sends keys that depend on it.
class TextEditorTerminal : public ::testing::Test {
 protected:
  // Returns void because gtest's ASSERT macros need that. Waiting for the first status text
  // ensures that the editor is up before a test sends its keys.
  void start(const std::string& text) {
    path = dir.file("note.txt");
    test_files::write_file(path, text);
    ASSERT_TRUE(term.start("text_editor_probe", {path}));
    ASSERT_TRUE(shows_status("Line 1 Col 1")) << term.dump();
  }
  // Compares only the beginning of the status row, so whatever follows `text` there is ignored.
  bool shows_status(const std::string& text) {
    return term.wait_until([&] { return term.row_text(kStatusRow).rfind(text, 0) == 0; },
                           kDeadline);
  }
  // Reads exactly as many cells as `text` has characters, so blanks at the end of `text` demand
  // blank cells.
  bool shows(int row, const std::string& text) {
    return term.wait_until([&] { return cells(row, text.size()) == text; }, kDeadline);
  }
  // `count` cells of a text row, from the window's left edge.
  std::string cells(int row, std::size_t count) const {
    std::string result;
    for (std::size_t i = 0; i < count; ++i)
      result += term.cell(kTextRow + row, kTextCol + static_cast<int>(i)).text;
    return result;
  }
  test_files::TempDir dir;
  std::string path;
  PtyTerminal term;
};

TEST_F(TextEditorTerminal, TypedLinesAreWrittenBack) {
  start("first\r\nsecond");
  EXPECT_TRUE(shows(1, "second")) << term.dump();
  term.key(VTERM_KEY_END);
  ASSERT_TRUE(shows_status("Line 1 Col 6")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  term.type("new");
  // The three blanks matter: six cells cover the whole of "second", which stood in this row before
  // the split.
  ASSERT_TRUE(shows(1, "new   ")) << term.dump();
  EXPECT_TRUE(shows(2, "second")) << term.dump();
  EXPECT_TRUE(term.wait_until(
      [&] { return term.cursor().row == kTextRow + 1 && term.cursor().col == kTextCol + 3; },
      kDeadline));
  // Down into the last line, beyond its end, and a character there.
  term.key(VTERM_KEY_DOWN);
  // Down keeps the column: three typed letters put the cursor at Col 4, and it stays there.
  ASSERT_TRUE(shows_status("Line 3 Col 4")) << term.dump();
  term.key(VTERM_KEY_END);
  // End stops behind the six letters. Two steps right leave a gap of two columns, which the typed
  // "!" turns into real blanks in the file.
  term.key(VTERM_KEY_RIGHT);
  term.key(VTERM_KEY_RIGHT);
  term.type("!");
  ASSERT_TRUE(shows(2, "second  !")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(term.wait_exit(kDeadline).code, 0);
  EXPECT_EQ(test_files::read_file(path), "first\r\nnew\r\nsecond  !");
}

TEST_F(TextEditorTerminal, CutLineAndPasteIt) {
  start("alpha\r\nbeta\r\ngamma");
  term.send_raw("\x19");  // Ctrl-Y
  ASSERT_TRUE(shows(0, "beta ")) << term.dump();
  EXPECT_TRUE(shows(2, "     ")) << term.dump();
  // The cut line goes in above the cursor's line, so moving to "gamma" first puts "alpha" between
  // the two others.
  term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(shows_status("Line 2 Col 1")) << term.dump();
  term.send_raw("\x15");  // Ctrl-U
  ASSERT_TRUE(shows(1, "alpha")) << term.dump();
  EXPECT_TRUE(shows(2, "gamma")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(term.wait_exit(kDeadline).code, 0);
  EXPECT_EQ(test_files::read_file(path), "beta\r\nalpha\r\ngamma");
}

TEST_F(TextEditorTerminal, EscWithoutChangesLeavesTheFile) {
  start("keep\tme");
  term.key(VTERM_KEY_RIGHT);
  term.key(VTERM_KEY_RIGHT);
  term.key(VTERM_KEY_RIGHT);
  term.key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(shows_status("Line 1 Col 5")) << term.dump();
  // The tab sits at Col 5 and reaches to the next stop, so one step right lands on Col 9.
  term.key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(shows_status("Line 1 Col 9")) << term.dump();
  EXPECT_TRUE(shows(0, "keep    me")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(term.wait_exit(kDeadline).code, 0);
  // The tab is still one byte in the file, although the screen showed it as four blanks.
  EXPECT_EQ(test_files::read_file(path), "keep\tme");
}

}  // namespace
