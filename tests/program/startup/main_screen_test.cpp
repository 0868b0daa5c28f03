// The main screen on an 80 x 25 in-memory display: window geometry, fixed texts, key bar.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/config.h"
#include "bramble.h"
#include "screen/key_bar_layout.h"
#include "screen/main_screen.h"
#include "screen_fixture.h"
#include "window/screen_state.h"

namespace satchel {
namespace {

// Builds the main screen on an in-memory display and checks where its windows lie, how they are
// coloured and framed, and which characters and attributes reach the display. A test calls
// build_main_screen, takes the windows from main_screen(), activates those it wants to see and
// reads the display back. The windows, the key tables and the display services are shared state,
// so a test that swaps the display or changes a key puts it back. The key bar's column arithmetic
// is also tested alone, without a display.
struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};
// Lets a failed comparison print the four edges as numbers.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Gives the window's outer edges, frame included, with right and bottom as the last cells inside
// it: a window over the full 80 columns has right 79. A handle that finds no window gives -1 for
// each edge, which matches none of the expected rectangles.
Rect outer(const ScreenWindow& w) {
  const bramble::Window* win = bramble::find_window(w.handle);
  if (!win) return {-1, -1, -1, -1};
  return {win->left, win->top, win->right(), win->bottom()};
}

class MainScreenTest : public test_screen::ScreenTest {
 protected:
  // Scheme i gets attributes 0x10 * (i % 8) + entry, so every entry can be told apart.
  Config config() {
    Config c;
    for (int i = 0; i < kColourSchemes; ++i) {
      for (int e = 0; e < kColoursPerScheme; ++e) {
        // Scheme 3, entry 7 becomes 0x37. The scheme number wraps at 8, so scheme 14 gets 0x60 and
        // its entry 7 is 0x67; the checks below apply the same modulo.
        c.colours[i * kColoursPerScheme + e] = static_cast<std::uint8_t>(0x10 * (i % 8) + e);
      }
    }
    return c;
  }
};

TEST_F(MainScreenTest, GeometryWithQuickView) {
  // The list, viewer and browser windows are three sets laid over the same rows: each set fills
  // rows 0 to 23 without a gap, and the key bar keeps row 24.
  ASSERT_EQ(build_main_screen(config(), true), 0);
  const MainScreen& s = main_screen();
  EXPECT_EQ(s.cols, 80);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(outer(s.list_header), (Rect{0, 0, 79, 3}));
  EXPECT_EQ(outer(s.message_list), (Rect{0, 4, 79, 15}));
  EXPECT_EQ(outer(s.subject), (Rect{0, 16, 79, 18}));
  EXPECT_EQ(outer(s.quick_view), (Rect{0, 19, 79, 23}));
  EXPECT_EQ(outer(s.key_bar), (Rect{0, 24, 79, 24}));
  EXPECT_EQ(outer(s.viewer_header), (Rect{0, 0, 79, 5}));
  EXPECT_EQ(outer(s.viewer_text), (Rect{0, 6, 79, 23}));
  EXPECT_EQ(outer(s.browser_header), (Rect{0, 0, 79, 2}));
  EXPECT_EQ(outer(s.browser_columns), (Rect{0, 3, 79, 3}));
  EXPECT_EQ(outer(s.browser_list), (Rect{0, 4, 79, 20}));
  EXPECT_EQ(outer(s.browser_status), (Rect{0, 21, 79, 23}));
  EXPECT_EQ(outer(s.error_box), (Rect{4, 7, 74, 13}));
  EXPECT_EQ(outer(s.question_box), (Rect{15, 7, 65, 12}));
  EXPECT_EQ(outer(s.progress), (Rect{15, 7, 65, 13}));
  EXPECT_EQ(outer(s.scanning), (Rect{23, 7, 57, 13}));
  EXPECT_EQ(outer(s.save), (Rect{4, 7, 74, 12}));
  EXPECT_EQ(outer(s.existing_file), (Rect{15, 7, 65, 13}));
  EXPECT_EQ(outer(s.side_list), (Rect{40, 5, 75, 17}));
  // Client sizes kept for layout.
  EXPECT_EQ(s.error_box.width, 69);
  // A frame takes one cell on each side: the box covers rows 7 to 13, seven rows, which leaves
  // five inside.
  EXPECT_EQ(s.error_box.height, 5);
  // No frame here, so rows 4 to 15 all count: 12.
  EXPECT_EQ(s.message_list.height, 12);
  EXPECT_EQ(s.list_header.width, 78);
  EXPECT_EQ(s.key_bar.width, 80);
}

TEST_F(MainScreenTest, GeometryWithoutQuickView) {
  build_main_screen(config(), false);
  const MainScreen& s = main_screen();
  // The five rows of the quick view, 19 to 23, go to the message list, whose last row moves from
  // 15 to 20; the subject panel keeps its three rows and moves down by five.
  EXPECT_EQ(outer(s.message_list), (Rect{0, 4, 79, 20}));
  EXPECT_EQ(outer(s.subject), (Rect{0, 21, 79, 23}));
}

TEST_F(MainScreenTest, SchemesFlagsFramesAndTitles) {
  build_main_screen(config(), true);
  const MainScreen& s = main_screen();
  struct Expect {
    const ScreenWindow* window;
    int scheme;
    int flags;
    const char* border;
    const char* title;
  };
  // Each border is eight characters long. b1 and b2 have the same two line characters in swapped
  // places and blanks elsewhere.
  const char* b1 = " \xCD   \xC4  ";
  const char* b2 = " \xC4   \xCD  ";
  const char* b3 = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";
  const char* b4 = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
  const Expect expected[] = {
      {&s.list_header, 3, 3, b2, nullptr},
      {&s.message_list, 6, 3, nullptr, nullptr},
      {&s.subject, 14, 3, b1, nullptr},
      {&s.quick_view, 13, 3, nullptr, nullptr},
      {&s.key_bar, 4, 3, nullptr, nullptr},
      {&s.viewer_header, 0, 3, b2, nullptr},
      {&s.viewer_text, 1, 3, nullptr, nullptr},
      {&s.browser_header, 2, 3, b2, nullptr},
      {&s.browser_columns, 2, 3, nullptr, nullptr},
      {&s.browser_list, 8, 3, nullptr, nullptr},
      {&s.browser_status, 2, 3, b1, nullptr},
      {&s.error_box, 5, 0x83, b4, " Error massage "},
      {&s.question_box, 10, 0x83, b3, nullptr},
      {&s.progress, 7, 0x83, b3, nullptr},
      {&s.scanning, 7, 0x83, b3, " Please Wait "},
      {&s.save, 10, 0x83, b3, nullptr},
      {&s.existing_file, 5, 0x83, b3, nullptr},
      {&s.side_list, 11, 0x82, b3, nullptr},
  };
  for (const auto& e : expected) {
    int h = e.window->handle;
    SCOPED_TRACE(h);
    // Only the low byte is compared; the state bit 0x100, which the last test reads after closing,
    // is masked out.
    EXPECT_EQ(WGETSTATUS(h) & 0xFF, e.flags);
    // The scheme: entry 1 tells the slot apart.
    EXPECT_EQ(WGETSCHCOLOR(h, 1), 0x10 * (e.scheme % 8) + 1);
    if (e.border) {
      ASSERT_NE(WGETBORDER(h), nullptr);
      EXPECT_STREQ(WGETBORDER(h), e.border);
    } else {
      EXPECT_EQ(WGETBORDER(h), nullptr);
    }
    if (e.title) {
      EXPECT_STREQ(WGETTITLE(h), e.title);
    } else {
      // A window without a title may hold a null pointer or an empty string; the null test has to
      // come first, since the second half reads the first character.
      EXPECT_TRUE(WGETTITLE(h) == nullptr || WGETTITLE(h)[0] == '\0');
    }
  }
}

TEST_F(MainScreenTest, FixedTexts) {
  build_main_screen(config(), true);
  const MainScreen& s = main_screen();
  // The viewer, browser and dialog windows cover the same cells, so each group is activated just
  // before its texts are read.
  for (const ScreenWindow* w : {&s.list_header, &s.subject, &s.key_bar}) WACTIVE(w->handle);
  // Header panel: client from (1, 1); F = 78 - 32 = 46.
  EXPECT_EQ(row_text(1, 1, 12), "Packet from:");
  EXPECT_EQ(row_text(2, 1, 12), "Packet to  :");
  // Client column F = 46 plus one cell of frame is display column 47.
  EXPECT_EQ(row_text(1, 47, 10), "Data/Time:");
  EXPECT_EQ(row_text(2, 47, 10), "Password :");
  EXPECT_EQ(display.attr(1, 1), 0x30 + 7);  // scheme 3, colour 7
  // The labels are written in colour 7, but the window is left with colour 5 as its current
  // colour.
  EXPECT_EQ(WGETCURCOLOR(s.list_header.handle), 0x30 + 5);
  EXPECT_EQ(row_text(17, 1, 5), "Subj:");
  EXPECT_EQ(display.attr(17, 1), 0x60 + 7);  // scheme 14
  EXPECT_EQ(row_text(24),
            "1       2       3       4       5       6       7       8       "
            "9       10      ");
  EXPECT_EQ(display.attr(24, 0), 0x40 + 1);  // scheme 4, colour 1
  // Column 72 is where the two digits of key 10 begin.
  EXPECT_EQ(display.attr(24, 72), 0x40 + 1);

  WACTIVE(s.viewer_header.handle);
  EXPECT_EQ(row_text(1, 1, 5), "Msg :");
  EXPECT_EQ(row_text(4, 1, 5), "Subj:");
  EXPECT_EQ(row_text(1, 47, 10), "Data/Time:");

  WACTIVE(s.error_box.handle);
  // Row 13 is the bottom frame of the box, so the prompt is written into the frame itself, as the
  // title is on row 7.
  EXPECT_EQ(row_text(13, 4 + 48, 19), " Press any key ... ");
  EXPECT_EQ(display.attr(13, 4 + 48), 0x50 + 3);  // scheme 5, colour 3
  EXPECT_EQ(row_text(7, 4 + 28, 15), " Error massage ");

  WACTIVE(s.scanning.handle);
  EXPECT_EQ(row_text(10, 24 + 8, 9), "Scanning:");

  WACTIVE(s.existing_file.handle);
  // Client width 49: w = 48; 24 characters start at (48 - 24) / 2 = 12.
  EXPECT_EQ(row_text(8, 16 + 12, 24), "The following file exist");
  // Centred by the same rule: 39 characters start at (48 - 39) / 2 = 4, rounded down.
  EXPECT_EQ(row_text(10, 16 + 4, 39), "Do you wish to write over the old file?");
}

TEST_F(MainScreenTest, KeyBarLabelsEnabledDimmedAndBlank) {
  build_main_screen(config(), true);
  const MainScreen& s = main_screen();
  WACTIVE(s.key_bar.handle);
  show_key_bar(message_list_keys);
  EXPECT_EQ(row_text(24),
            "1Help   2Save   3Load   4Edit   5Copy   6Move   7Find   8Delete "
            "9Setup  10Exit  ");
  EXPECT_EQ(display.attr(24, 1), 0x40 + 5);   // enabled: colour 5
  EXPECT_EQ(display.attr(24, 9), 0x40 + 7);   // F2 Save dimmed: colour 7
  EXPECT_EQ(display.attr(24, 49), 0x40 + 5);  // F7 Find, colour 5
  // Index 1 is F2. The table is global, so the flag is cleared again below; otherwise a later test
  // in the same process would find Save enabled.
  message_list_keys[1].enabled = 1;
  show_key_bar(message_list_keys);
  EXPECT_EQ(display.attr(24, 9), 0x40 + 5);
  message_list_keys[1].enabled = 0;

  show_key_bar(file_browser_keys);
  EXPECT_EQ(row_text(24),
            "1Help   2Drive  3View   4       5       6       7       8Delete "
            "9Setup  10Exit  ");
  EXPECT_EQ(display.attr(24, 57), 0x40 + 7);  // F8 Delete dimmed
  // The dialog table has no labels, and showing it must blank out those of the table before.
  show_key_bar(dialog_keys);
  EXPECT_EQ(row_text(24),
            "1       2       3       4       5       6       7       8       "
            "9       10      ");
}

// A key needs one cell for its number and six for its label, and key 10 one more digit, so ten
// whole keys take 71 cells. At width 72 one cell is left, the blank after F8: F8 starts at 49 and
// F9 at 57 instead of 56. At 76 five blanks are shared out. At 20 each key has two cells, the
// label width is 0, and the label column of key 10 is 20, just past the bar.
TEST(KeyBarLayout, TheKeysSpreadOverTheWidthAndLabelsShortenToTheirRoom) {
  struct Case {
    int width;
    std::array<int, 10> numbers, labels, widths;
  } cases[] = {
      {80,
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 72},
       {1, 9, 17, 25, 33, 41, 49, 57, 65, 74},
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
      // Narrower than 80 the labels stay whole; the blanks go first after F8, then F4.
      {72,
       {0, 7, 14, 21, 28, 35, 42, 49, 57, 64},
       {1, 8, 15, 22, 29, 36, 43, 50, 58, 66},
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
      {76,
       {0, 8, 16, 23, 31, 38, 46, 53, 61, 68},
       {1, 9, 17, 24, 32, 39, 47, 54, 62, 70},
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
      {120,
       {0, 12, 24, 36, 48, 60, 72, 84, 96, 108},
       {1, 13, 25, 37, 49, 61, 73, 85, 97, 110},
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
      {20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}, {1, 3, 5, 7, 9, 11, 13, 15, 17, 20}, {}},
  };
  for (const Case& c : cases) {
    const auto slots = key_bar_layout(c.width);
    for (std::size_t i = 0; i < 10; ++i) {
      SCOPED_TRACE(std::to_string(c.width) + " key " + std::to_string(i + 1));
      EXPECT_EQ(slots[i].number_column, c.numbers[i]);
      EXPECT_EQ(slots[i].label_column, c.labels[i]);
      EXPECT_EQ(slots[i].label_width, c.widths[i]);
    }
  }
}

TEST_F(MainScreenTest, ANarrowKeyBarKeepsItsLabelsWhole) {
  // The window system is reset before the display is exchanged, so that the screen is built from
  // nothing at 72 columns.
  bramble::reset_window_system();
  test_screen::ScriptedKeyboard keys;
  bramble::MemoryDisplay narrow(72, 25);
  bramble::set_services(&narrow, &keys);
  build_main_screen(config(), true);
  WACTIVE(main_screen().key_bar.handle);
  show_key_bar(message_list_keys);
  EXPECT_EQ(narrow.text(24),
            "1Help  2Save  3Load  4Edit  5Copy  6Move  7Find  8Delete 9Setup 10Exit  ");
  EXPECT_EQ(narrow.attr(24, 8), 0x40 + 7);  // Save dimmed
  // F8's number is at 49 and Delete fills 50 to 55, so 56 is the spare cell; it has the colour of
  // the numbers.
  EXPECT_EQ(narrow.attr(24, 56), 0x40 + 1);  // the blank after Delete
  WRESTORE(0);
  bramble::reset_window_system();
  // The services were given the addresses of two local objects, so the fixture's own are put back
  // before these go out of scope.
  bramble::set_services(&display, &keyboard);
  WINIT(0);
}

TEST_F(MainScreenTest, AResizedScreenHasTheLayoutOfOneBuiltAtThatSize) {
  // Reads main_screen() afresh at each call, so the same lambda serves the screen built large and
  // the one resized later.
  const auto rects = [] {
    const MainScreen& s = main_screen();
    std::vector<Rect> out;
    for (const ScreenWindow* w :
         {&s.list_header, &s.message_list, &s.subject, &s.quick_view, &s.key_bar, &s.viewer_header,
          &s.viewer_text, &s.browser_header, &s.browser_columns, &s.browser_list, &s.browser_status,
          &s.error_box, &s.question_box, &s.progress, &s.scanning, &s.save, &s.existing_file,
          &s.side_list})
      out.push_back(outer(*w));
    return out;
  };
  // First the reference: a screen built directly at 120 x 40, whose rectangles are kept for the
  // comparison.
  bramble::reset_window_system();
  bramble::MemoryDisplay large(120, 40);
  bramble::set_services(&large, &keyboard);
  build_main_screen(config(), true);
  const std::vector<Rect> built = rects();
  WRESTORE(0);

  bramble::reset_window_system();
  bramble::set_services(&display, &keyboard);
  build_main_screen(config(), true);
  const MainScreen& s = main_screen();
  for (const ScreenWindow* w : {&s.list_header, &s.subject, &s.key_bar}) WACTIVE(w->handle);
  show_key_bar(message_list_keys);
  display.resize_display(120, 40);
  // An Esc is queued so that MGETKEY has a key to return; the layout is looked at only after this
  // key read.
  press({27});
  MGETKEY(0);
  EXPECT_EQ(rects(), built);
  EXPECT_EQ(s.cols, 120);
  // The 15 added rows all go to the message list: 12 + 15 = 27.
  EXPECT_EQ(s.message_list.height, 27);
  // The labels placed by the width and the key bar are written again for it.
  EXPECT_EQ(row_text(1, 65, 10), "Data/Time:");  // F = 64, at most
  // The label's place at the old width must be blank, or the header would show it twice.
  EXPECT_EQ(row_text(1, 47, 10), std::string(10, ' '));
  EXPECT_EQ(row_text(32, 1, 5), "Subj:");
  // With 120 columns the keys stand 12 apart, so the third starts at column 24.
  EXPECT_EQ(row_text(39, 0, 26), "1Help       2Save       3L");
}

TEST_F(MainScreenTest, CloseBringsBackTheScreenFromBefore) {
  // Written before the build, so that it belongs to the screen that closing has to bring back; row
  // 5 lies under the message list.
  display.put_text(5, 0, "before the start");
  build_main_screen(config(), true);
  const MainScreen& s = main_screen();
  for (const ScreenWindow* w : {&s.list_header, &s.message_list, &s.key_bar}) WACTIVE(w->handle);
  // Proves that the windows did cover the text; without this the check after closing could pass on
  // a screen that was never drawn.
  EXPECT_NE(row_text(5, 0, 16), "before the start");
  close_main_screen();
  EXPECT_EQ(row_text(5, 0, 16), "before the start");
  EXPECT_EQ(WGETSTATUS(s.message_list.handle) & 0x100, 0);
}

}  // namespace
}  // namespace satchel
