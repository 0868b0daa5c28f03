// The text editor on the in-memory display: typing, line splits and joins, tabs, virtual
// space, the cut buffer, scrolling, the record checks and the changed flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bramble.h"
#include "screen_fixture.h"

namespace {

constexpr std::uint16_t kLeft = 0x4B00, kRight = 0x4D00, kUp = 0x4800, kDown = 0x5000,
                        kEnd = 0x4F00, kHome = 0x4700, kPgDn = 0x5100, kCtrlRight = 0x7400,
                        kCtrlLeft = 0x7300, kCtrlPgDn = 0x7600, kEnter = 13, kTab = 9,
                        kBackspace = 8, kDel = 0x5300, kIns = 0x5200, kCtrlBackspace = 0x7F,
                        kCtrlT = 0x14, kCtrlK = 0x0B, kCtrlY = 0x19, kCtrlU = 0x15, kEsc = 27;

constexpr int kWidth = 20, kHeight = 5;

class TextEditorTest : public test_screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Client area 20 x 5 at screen (1, 1).
    window =
        WDEFINE(0, 0, kWidth + 1, kHeight + 1, 0, 0, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
  }
  void TearDown() override {
    std::free(editor.cut_text);
    ScreenTest::TearDown();
  }
  // A fresh record over `text` in a buffer of `size` bytes, cursor at the start, insert mode.
  void start(const std::string& text, std::size_t size = 200, int tab_width = 8) {
    buffer.assign(size, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    std::free(editor.cut_text);
    editor = WEDITOR{};
    editor.window = window;
    editor.text = buffer.data();
    editor.size = static_cast<std::uint32_t>(size);
    editor.tab_width = static_cast<std::uint16_t>(tab_width);
    editor.insert = 1;
  }
  // Runs the editor over the keys, Esc added.
  int edit(std::initializer_list<std::uint16_t> keys) {
    press(keys);
    press({kEsc});
    return WEDITTEXT(&editor);
  }
  std::string text() const { return buffer.data(); }
  std::string shown(int row) const { return row_text(1 + row, 1, kWidth); }

  int window = 0;
  std::vector<char> buffer;
  WEDITOR editor{};
};

TEST_F(TextEditorTest, TypingBeyondTheLineFillsTheGapWithBlanks) {
  start("abc\r\nnext");
  editor.column = 10;
  editor.x = 10;
  ASSERT_EQ(edit({'X'}), 0);
  EXPECT_EQ(text(), "abc       X\r\nnext");
  EXPECT_EQ(editor.column, 11);
  EXPECT_EQ(editor.x, 11);
  EXPECT_EQ(editor.modified, 1);
  EXPECT_EQ(shown(0), "abc       X         ");
  EXPECT_EQ(shown(1), "next                ");
}

// The text is bytes of the display code page: a character beyond it (Ж, U+0416) types no
// byte, least of all its low byte.
TEST_F(TextEditorTest, CharacterBeyondTheCodePageTypesNothing) {
  start("ab");
  keyboard.push_unicode(U'\u0441');  // с: its low byte is 'A'
  ASSERT_EQ(edit({'x'}), 0);
  EXPECT_EQ(text(), "xab");
}

TEST_F(TextEditorTest, EnterSplitsAndBackspaceJoins) {
  start("abcde\r\nxy");
  editor.column = editor.x = 2;
  ASSERT_EQ(edit({kEnter}), 0);
  EXPECT_EQ(text(), "ab\r\ncde\r\nxy");
  EXPECT_EQ(editor.line, 1);
  EXPECT_EQ(editor.y, 1);
  EXPECT_EQ(editor.column, 0);
  EXPECT_EQ(shown(1), "cde                 ");

  ASSERT_EQ(edit({kBackspace}), 0);
  EXPECT_EQ(text(), "abcde\r\nxy");
  EXPECT_EQ(editor.line, 0);
  EXPECT_EQ(editor.column, 2);
  EXPECT_EQ(editor.x, 2);

  // At the very start nothing happens, and the flag stays as the caller set it.
  start("abc");
  ASSERT_EQ(edit({kBackspace, kLeft, kUp}), 0);
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(editor.modified, 0);
}

TEST_F(TextEditorTest, TabsCoverColumnsToTheNextStop) {
  start("abcdefg\tz");
  editor.column = editor.x = 6;
  ASSERT_EQ(edit({kRight}), 0);
  EXPECT_EQ(editor.column, 7);
  ASSERT_EQ(edit({kRight}), 0);
  EXPECT_EQ(editor.column, 8);
  // A tab typed at column 1 reaches column 4 with stops every 4; Left goes back over it whole.
  start("ab", 200, 4);
  editor.column = editor.x = 1;
  ASSERT_EQ(edit({kTab}), 0);
  EXPECT_EQ(text(), "a\tb");
  EXPECT_EQ(editor.column, 4);
  EXPECT_EQ(shown(0), "a   b               ");
  ASSERT_EQ(edit({kLeft}), 0);
  EXPECT_EQ(editor.column, 1);
  // Backspace after the tab removes it and its width.
  editor.column = editor.x = 4;
  ASSERT_EQ(edit({kBackspace}), 0);
  EXPECT_EQ(text(), "ab");
  EXPECT_EQ(editor.column, 1);
}

TEST_F(TextEditorTest, CutsAndPastes) {
  start("one\r\ntwo\r\nthree");
  editor.line = 1;
  ASSERT_EQ(edit({kCtrlY, kCtrlU, kCtrlU}), 0);
  EXPECT_EQ(text(), "one\r\ntwo\r\ntwo\r\nthree");
  EXPECT_EQ(editor.cut_kind, 0);

  // A cut last line gets its line end when it is put back.
  start("one\r\nlast");
  editor.line = 1;
  ASSERT_EQ(edit({kCtrlY, kUp, kCtrlU}), 0);
  EXPECT_EQ(text(), "last\r\none\r\n");

  // The rest of a line, then put back beyond the end of another line.
  start("hello world\r\nab");
  editor.column = editor.x = 5;
  ASSERT_EQ(edit({kCtrlK, kDown, kEnd, kRight, kRight, kCtrlU}), 0);
  EXPECT_EQ(text(), "hello\r\nab   world");
  EXPECT_EQ(editor.cut_kind, 3);
}

TEST_F(TextEditorTest, WordKeysStopAtLetters) {
  start("  hello, world");
  ASSERT_EQ(edit({kCtrlRight}), 0);
  EXPECT_EQ(editor.column, 7);
  ASSERT_EQ(edit({kCtrlT}), 0);
  EXPECT_EQ(text(), "  hello");
  EXPECT_STREQ(editor.cut_text, ", world");
  EXPECT_EQ(editor.cut_kind, 5);
  ASSERT_EQ(edit({kCtrlBackspace}), 0);
  EXPECT_EQ(text(), "  ");
  EXPECT_STREQ(editor.cut_text, "hello");
  EXPECT_EQ(editor.cut_kind, 4);
  EXPECT_EQ(editor.column, 2);

  // Cyrillic letters of code page 866 are letters; digits and punctuation are not.
  start("\xAF\xE0\xA8\xA2\xA5\xE2 42-x");
  ASSERT_EQ(edit({kCtrlRight}), 0);
  EXPECT_EQ(editor.column, 6);
  ASSERT_EQ(edit({kCtrlRight}), 0);
  EXPECT_EQ(editor.column, 11);
  ASSERT_EQ(edit({kCtrlLeft}), 0);
  EXPECT_EQ(editor.column, 10);
}

TEST_F(TextEditorTest, FullBufferRefusesInsertions) {
  start("123456789", 10);
  editor.column = editor.x = 3;
  ASSERT_EQ(edit({'x', kEnter, kTab}), 0);
  EXPECT_EQ(text(), "123456789");
  EXPECT_EQ(editor.modified, 0);
  // Overwriting still works.
  ASSERT_EQ(edit({kIns, 'x'}), 0);
  EXPECT_EQ(text(), "123x56789");
  EXPECT_EQ(editor.insert, 0);
  // Pasting a cut last line needs room for its added line end too.
  start("ab\r\ncdefg", 10);
  editor.line = 1;
  ASSERT_EQ(edit({kCtrlY, kCtrlU}), 0);
  EXPECT_EQ(text(), "ab\r\n");
  start("ab\r\ncdef", 11);
  editor.line = 1;
  ASSERT_EQ(edit({kCtrlY, kCtrlU}), 0);
  EXPECT_EQ(text(), "ab\r\ncdef\r\n");
  ASSERT_EQ(edit({kCtrlU}), 0);
  EXPECT_EQ(text(), "ab\r\ncdef\r\n");
}

TEST_F(TextEditorTest, ViewScrollsInBothDirections) {
  start("0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
  ASSERT_EQ(edit({kPgDn}), 0);
  EXPECT_EQ(editor.line, 5);
  EXPECT_EQ(editor.y, 0);
  EXPECT_EQ(shown(0), "5                   ");
  ASSERT_EQ(edit({kUp}), 0);  // from the top row the view scrolls
  EXPECT_EQ(editor.line, 4);
  EXPECT_EQ(editor.y, 0);
  EXPECT_EQ(shown(0), "4                   ");
  ASSERT_EQ(edit({kCtrlPgDn}), 0);
  EXPECT_EQ(editor.line, 9);
  EXPECT_EQ(editor.y, 4);
  EXPECT_EQ(shown(4), "9                   ");

  // A long line scrolls sideways; going back keeps x at 0 and scrolls the view.
  start(std::string(30, 'a') + "bcdef");
  ASSERT_EQ(edit({kEnd}), 0);
  EXPECT_EQ(editor.column, 35);
  EXPECT_EQ(editor.x, kWidth - 1);
  EXPECT_EQ(shown(0), std::string(14, 'a') + "bcdef ");
  ASSERT_EQ(edit({kHome}), 0);
  EXPECT_EQ(editor.x, 0);
  EXPECT_EQ(shown(0), std::string(20, 'a'));
}

TEST_F(TextEditorTest, DeleteJoinsAndFillsVirtualSpace) {
  start("ab\r\ncd");
  editor.column = editor.x = 4;
  ASSERT_EQ(edit({kDel}), 0);
  EXPECT_EQ(text(), "ab  cd");
  ASSERT_EQ(edit({kDel}), 0);
  EXPECT_EQ(text(), "ab  d");
}

TEST_F(TextEditorTest, ControlBytesAreShownAsGlyphs) {
  start("a\rb\nc");
  ASSERT_EQ(edit({}), 0);
  EXPECT_EQ(display.text(1, 1, 5),
            std::string("a") + display.text(1, 2, 1) + "b" + display.text(1, 4, 1) + "c");
  EXPECT_EQ(display.text(2, 1, 3), "   ");
  EXPECT_EQ(display.text(1, 3, 1), "b");
}

TEST_F(TextEditorTest, UnusableRecordsAreRefused) {
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  int narrow = WDEFINE(30, 0, 31, 3, 0, 0, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
  struct Case {
    const char* name;
    void (*change)(WEDITOR&, char*, int);
  } cases[] = {
      {"no text", [](WEDITOR& e, char*, int) { e.text = nullptr; }},
      {"size 0", [](WEDITOR& e, char*, int) { e.size = 0; }},
      {"x above column", [](WEDITOR& e, char*, int) { e.x = 1; }},
      {"y above line", [](WEDITOR& e, char*, int) { e.y = 1; }},
      {"tab width 0", [](WEDITOR& e, char*, int) { e.tab_width = 0; }},
      {"no terminator", [](WEDITOR& e, char* u, int) { e.text = u, e.size = 4; }},
      {"no columns", [](WEDITOR& e, char*, int n) { e.window = n; }},
      {"no window", [](WEDITOR& e, char*, int) { e.window = 999; }},
  };
  for (const Case& c : cases) {
    start("text");
    c.change(editor, unterminated, narrow);
    EXPECT_EQ(WEDITTEXT(&editor), -1) << c.name;
  }
  EXPECT_EQ(WEDITTEXT(nullptr), -1);
  EXPECT_EQ(shown(0), "                    ");
}

}  // namespace
