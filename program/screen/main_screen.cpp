// The standing windows, their fixed texts, the key bar and its label tables.
#include "screen/main_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/config.h"
#include "base/program_state.h"
#include "bramble.h"
#include "screen/clipped_text.h"
#include "screen/key_bar_layout.h"
#include "screen/message_boxes.h"
#include "screen/open_screens.h"

namespace satchel {
namespace {

// Frames: eight code page 437 characters clockwise from the top-left corner.
const char kDoubleTopSingleBottom[] = " \xCD   \xC4  ";                   // B1
// Only the top edge (second character) and the bottom edge (sixth) are drawn; corners and sides
// are blanks.
const char kSingleTopDoubleBottom[] = " \xC4   \xCD  ";                   // B2
// The bottom edge is double as well: \xCD stands in both the second and the sixth place.
const char kSingleSidesDoubleTop[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";  // B3
const char kDoubleBox[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";             // B4

const char kErrorTitle[] = " Error massage ";
const char kScanningTitle[] = " Please Wait ";

constexpr int kFixed = 0x03;          // no scrolling, cursor hidden
constexpr int kFixedShadowed = 0x83;  // the same with a drop shadow
constexpr int kScrollingShadowed = 0x82;

// How a window follows the screen's size: the edge each side keeps its distance to.
struct Anchors {
  // Each holds a WLAYOUT_ value, in the order WSETLAYOUT takes them.
  int left, top, right, bottom;
};
// The bottom edge keeps its distance to the top of the screen, so the height stays and only the
// width grows.
constexpr Anchors kTopBand{WLAYOUT_START, WLAYOUT_START, WLAYOUT_END, WLAYOUT_START};
// The one band tied to both the top and the bottom: it takes up the rows gained or lost.
constexpr Anchors kMiddleBand{WLAYOUT_START, WLAYOUT_START, WLAYOUT_END, WLAYOUT_END};
// Top and bottom both follow the screen's last row, so the window moves with it at an unchanged
// height.
constexpr Anchors kFootBand{WLAYOUT_START, WLAYOUT_END, WLAYOUT_END, WLAYOUT_END};
constexpr Anchors kCentred{WLAYOUT_CENTRE, WLAYOUT_CENTRE, WLAYOUT_CENTRE, WLAYOUT_CENTRE};

// Filled by build_main_screen; relay_main_screen then updates the sizes in place, so a reference
// taken from main_screen() sees the new ones.
MainScreen screen;
// A pointer, not a copy: entries enabled or dimmed since the last painting show their new state
// when a resize paints the bar again.
const KeyBar* shown_keys = &dialog_keys;  // the table on the key bar

// Creates one window with its resize rule and reads its client size back, since the frame takes
// part of the rectangle given here.
ScreenWindow define(int x1, int y1, int x2, int y2, int scheme, int flags, const char* border,
                    const char* title, const Anchors& anchors) {
  ScreenWindow w;
  w.handle = WDEFINE(x1, y1, x2, y2, scheme, flags, border, title);
  WSETLAYOUT(w.handle, anchors.left, anchors.top, anchors.right, anchors.bottom);
  WGETSIZE(w.handle, &w.width, &w.height);
  return w;
}

// A window left out would keep its old width and height after a resize. The count must match the
// list: a larger one would leave null pointers for relay_main_screen to follow.
std::array<ScreenWindow*, 18> all_windows() {
  return {&screen.list_header,  &screen.message_list,   &screen.subject,
          &screen.quick_view,   &screen.key_bar,        &screen.viewer_header,
          &screen.viewer_text,  &screen.browser_header, &screen.browser_columns,
          &screen.browser_list, &screen.browser_status, &screen.error_box,
          &screen.question_box, &screen.progress,       &screen.scanning,
          &screen.save,         &screen.existing_file,  &screen.side_list};
}

// Column of the date and password labels in a header panel of client width `width`.
int right_label_column(int width) {
  // A client width of 80 gives column 48. From 96 columns on it stays at 64, so the labels do not
  // drift further from the left ones.
  return std::min(width - 32, 64);
}

// Texts of the full-width windows are cut at the right edge of a narrow screen.
void write_list_header_labels() {
  const int header = screen.list_header.handle;
  const int f = right_label_column(screen.list_header.width);
  WSETCURCOLOR(header, 7);
  print_clipped(header, 0, 0, "Packet from:");
  print_clipped(header, 0, 1, "Packet to  :");
  print_clipped(header, f, 0, "Data/Time:");
  print_clipped(header, f, 1, "Password :");
  WSETCURCOLOR(header, 5);
}

// Runs at the build and again after each resize, so it may only write what can be written twice.
// It needs the handles and the current widths in screen.
void write_fixed_texts() {
  const int error = screen.error_box.handle;
  // This goes on the frame, not in the client area: show_error_box clears the box for each text
  // and does not write the prompt again.
  WPUTBS(error, 2, 48, WGETSCHCOLOR(error, 3), " Press any key ... ");

  // The label fills columns 8 to 16; the scan count is written on the same row from column 19
  // (message_boxes.cpp).
  WPRINTS(screen.scanning.handle, 8, 2, "Scanning:");

  write_list_header_labels();

  const int subject = screen.subject.handle;
  WSETCURCOLOR(subject, 7);
  print_clipped(subject, 0, 0, "Subj:");
  WSETCURCOLOR(subject, 5);

  const int viewer = screen.viewer_header.handle;
  WSETCURCOLOR(viewer, 7);
  print_clipped(viewer, 0, 0, "Msg :");
  print_clipped(viewer, 0, 1, "From:");
  print_clipped(viewer, 0, 2, "To  :");
  print_clipped(viewer, 0, 3, "Subj:");
  print_clipped(viewer, right_label_column(screen.viewer_header.width), 0, "Data/Time:");
  WSETCURCOLOR(viewer, 5);

  WCPUTS(screen.existing_file.handle, 0, "The following file exist");
  WCPUTS(screen.existing_file.handle, 2, "Do you wish to write over the old file?");
}

// The terminal changed size: the window system has laid the windows out again. Labels placed
// by the width go on blank windows again, then every open screen draws its contents.
void relay_main_screen(int cols, int rows) {
  screen.cols = cols;
  screen.rows = rows;
  // The sizes come before any drawing, because right_label_column and show_key_bar place their
  // texts by these widths.
  for (ScreenWindow* w : all_windows()) WGETSIZE(w->handle, &w->width, &w->height);
  // A label placed by the old width would otherwise stay beside the new one: from 80 to 90 columns
  // it moves from 48 to 58. Clearing takes the values off too.
  for (const ScreenWindow* w : {&screen.list_header, &screen.subject, &screen.viewer_header}) {
    WSETCURCOLOR(w->handle, 0);
    WCLEAR(w->handle);
  }
  write_fixed_texts();
  show_key_bar(*shown_keys);
  // This comes last, so that the open screens put their values back on the panels cleared above.
  repaint_open_screens();
}

}  // namespace

// The first entry is F1. Save has a text but starts disabled, so it is painted dimmed, not left
// out.
KeyBar message_list_keys = {{{1, "Help  "},
                             {0, "Save  "},
                             {1, "Load  "},
                             {1, "Edit  "},
                             {1, "Copy  "},
                             {1, "Move  "},
                             {1, "Find  "},
                             {1, "Delete"},
                             {1, "Setup "},
                             {1, "Exit  "}}};
// A nullptr text leaves the key's place blank, as for F2 here; F4 keeps its label but starts
// dimmed.
KeyBar viewer_keys = {{{1, "Help  "},
                       {0, nullptr},
                       {1, "Load  "},
                       {0, "Edit  "},
                       {1, "Copy  "},
                       {1, "Move  "},
                       {1, "Find  "},
                       {1, "Delete"},
                       {1, "Setup "},
                       {1, "Exit  "}}};
KeyBar header_editor_keys = {{{1, "Help  "},
                              {1, "Store "},
                              {0, nullptr},
                              {0, nullptr},
                              {0, nullptr},
                              {0, nullptr},
                              {0, nullptr},
                              {0, nullptr},
                              {0, nullptr},
                              {1, "Exit  "}}};
// The blanks at the end of a label do not matter: show_key_bar strips them and pads to the room of
// the slot.
KeyBar setup_keys = {{{1, "Help "},
                      {0, nullptr},
                      {0, nullptr},
                      {0, nullptr},
                      {0, nullptr},
                      {0, nullptr},
                      {0, nullptr},
                      {0, nullptr},
                      {0, nullptr},
                      {1, "Exit "}}};
KeyBar file_browser_keys = {{{1, "Help  "},
                             {1, "Drive"},
                             {1, "View  "},
                             {0, nullptr},
                             {0, nullptr},
                             {0, nullptr},
                             {0, nullptr},
                             {0, "Delete"},
                             {1, "Setup "},
                             {1, "Exit  "}}};
KeyBar archive_browser_keys = {{{1, "Help  "},
                                {0, nullptr},
                                {1, "View  "},
                                {1, "Unpack"},
                                {0, nullptr},
                                {0, nullptr},
                                {0, nullptr},
                                {1, "Delete"},
                                {1, "Setup "},
                                {1, "Exit  "}}};
KeyBar list_field_keys = {{{0, nullptr},
                           {0, nullptr},
                           {1, "List  "},
                           {0, nullptr},
                           {0, nullptr},
                           {0, nullptr},
                           {0, nullptr},
                           {0, nullptr},
                           {0, nullptr},
                           {0, nullptr}}};
// Empty braces give all ten entries a zero flag and a null text. The extern declaration in the
// header keeps this const table visible to other files.
const KeyBar dialog_keys = {};

const MainScreen& main_screen() {
  return screen;
}

// Clearing wipes the labels along with the values, so they are written again here; the current
// colour is left at 5.
void clear_list_header() {
  WSETCURCOLOR(screen.list_header.handle, 0);
  WCLEAR(screen.list_header.handle);
  write_list_header_labels();
}

void keep_centred(int window) {
  // Handle 0 would name the current window: a failed definition gets no rule.
  if (window != 0) WSETLAYOUT(window, kCentred.left, kCentred.top, kCentred.right, kCentred.bottom);
}

int build_main_screen(const Config& config, bool quick_view) {
  int result = WINIT(0);
  WSETRESIZE(kMinScreenCols, kMinScreenRows, relay_main_screen);
  // w and h are counts, so w - 1 and h - 1 below are the last column and row.
  const int w = WSCRMAXX();
  const int h = WSCRMAXY();
  // A second build starts from empty handles and sizes instead of those of the earlier screen.
  screen = MainScreen{};
  screen.cols = w;
  screen.rows = h;
  WENABLECURSOR();
  for (int slot = 0; slot < kColourSchemes; ++slot) {
    // The colours lie in one run, scheme after scheme: slot 2 starts at 2 * kColoursPerScheme.
    WSETSCHEME(slot, config.colours.data() + kColoursPerScheme * slot);
  }

  const char* b1 = kDoubleTopSingleBottom;
  const char* b2 = kSingleTopDoubleBottom;
  const char* b3 = kSingleSidesDoubleTop;
  // The dialogs are placed around this middle. At the smallest width of 72, cx is 36, so the
  // widest boxes, from cx - 36 to cx + 34, take columns 0 to 70.
  const int cx = w / 2;
  const int cy = h / 2;
  screen.list_header = define(0, 0, w - 1, 3, 3, kFixed, b2, nullptr, kTopBand);
  // On 25 rows the list takes rows 4 to 15 and the subject 16 to 18, leaving 19 to 23 for the
  // quick view. Without it the list reaches row 20 and the subject takes 21 to 23.
  if (quick_view) {
    screen.message_list = define(0, 4, w - 1, h - 10, 6, kFixed, nullptr, nullptr, kMiddleBand);
    screen.subject = define(0, h - 9, w - 1, h - 7, 14, kFixed, b1, nullptr, kFootBand);
  } else {
    screen.message_list = define(0, 4, w - 1, h - 5, 6, kFixed, nullptr, nullptr, kMiddleBand);
    screen.subject = define(0, h - 4, w - 1, h - 2, 14, kFixed, b1, nullptr, kFootBand);
  }
  // Defined even when the quick view is off; its rows then overlap those of the list and the
  // subject window.
  screen.quick_view = define(0, h - 6, w - 1, h - 2, 13, kFixed, nullptr, nullptr, kFootBand);
  screen.key_bar = define(0, h - 1, w - 1, h - 1, 4, kFixed, nullptr, nullptr, kFootBand);
  // The viewer's windows, like the browser's after them, cover the same rows as the list's, down
  // to h - 2; row h - 1 stays with the key bar they share.
  screen.viewer_header = define(0, 0, w - 1, 5, 0, kFixed, b2, nullptr, kTopBand);
  screen.viewer_text = define(0, 6, w - 1, h - 2, 1, kFixed, nullptr, nullptr, kMiddleBand);
  screen.browser_header = define(0, 0, w - 1, 2, 2, kFixed, b2, nullptr, kTopBand);
  screen.browser_columns = define(0, 3, w - 1, 3, 2, kFixed, nullptr, nullptr, kTopBand);
  screen.browser_list = define(0, 4, w - 1, h - 5, 8, kFixed, nullptr, nullptr, kMiddleBand);
  screen.browser_status = define(0, h - 4, w - 1, h - 2, 2, kFixed, b1, nullptr, kFootBand);
  // Seven rows with the frame leave five for text, the number error_box_rows spreads its lines
  // over.
  screen.error_box = define(cx - 36, cy - 5, cx + 34, cy + 1, 5, kFixedShadowed, kDoubleBox,
                            kErrorTitle, kCentred);
  screen.question_box =
      define(cx - 25, cy - 5, cx + 25, cy, 10, kFixedShadowed, b3, nullptr, kCentred);
  screen.progress =
      define(cx - 25, cy - 5, cx + 25, cy + 1, 7, kFixedShadowed, b3, nullptr, kCentred);
  screen.scanning =
      define(cx - 17, cy - 5, cx + 17, cy + 1, 7, kFixedShadowed, b3, kScanningTitle, kCentred);
  screen.save = define(cx - 36, cy - 5, cx + 34, cy, 10, kFixedShadowed, b3, nullptr, kCentred);
  screen.existing_file =
      define(cx - 25, cy - 5, cx + 25, cy + 1, 5, kFixedShadowed, b3, nullptr, kCentred);
  screen.side_list =
      define(cx, cy - 7, cx + 35, cy + 5, 11, kScrollingShadowed, b3, nullptr, kCentred);

  // The texts need the handles and widths set above. The blank table also resets shown_keys, so a
  // resize before the first screen opens paints no labels.
  write_fixed_texts();
  show_key_bar(dialog_keys);
  return result;
}

int build_main_screen() {
  return build_main_screen(live_config(), program_state().quick_view);
}

void close_main_screen() {
  remove_screen_prompts();
  // This goes first, so that an error raised from here on is not sent to a box on a screen being
  // taken down.
  for (const ScreenWindow* w :
       {&screen.browser_list, &screen.list_header, &screen.message_list, &screen.subject,
        &screen.quick_view, &screen.key_bar, &screen.viewer_header, &screen.viewer_text}) {
    // Handle 0 would name the current window, so a window that was never defined is passed over.
    if (w->handle != 0) WDEACTIVE(w->handle);
  }
  WRESTORE(0);
}

void show_key_bar(const KeyBar& table) {
  // Only the address is kept, so the table must outlive its time on the bar; a temporary would be
  // read after its end at the next resize.
  shown_keys = &table;
  const int keys = screen.key_bar.handle;
  const std::array<KeySlot, 10> slots = key_bar_layout(screen.key_bar.width);
  // The gaps between the keys take the numbers' colour.
  WSETCURCOLOR(keys, 1);
  print_clipped(keys, 0, 0, std::string(static_cast<std::size_t>(screen.key_bar.width), ' '));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const KeySlot& slot = slots[i];
    WSETCURCOLOR(keys, 1);
    print_clipped(keys, slot.number_column, 0, std::to_string(i + 1));
    // A label keeps its first characters where the room is short; blank labels are blanks.
    const KeyLabel& label = table[i];
    std::string text = label.text != nullptr ? label.text : "";
    // Taken before the text is trimmed; an entry without a label has a zero flag too but does not
    // count as dimmed.
    const bool dimmed = !text.empty() && label.enabled == 0;
    // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    // Pads or cuts to the room: "Save" becomes six characters in a slot of six, "Delete" becomes
    // "Delet" in one of five.
    text.resize(static_cast<std::size_t>(slot.label_width), ' ');
    WSETCURCOLOR(keys, dimmed ? 7 : 5);
    print_clipped(keys, slot.label_column, 0, text);
  }
}

}  // namespace satchel
