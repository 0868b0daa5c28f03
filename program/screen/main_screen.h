// The standing windows of the program, built once at start-up, and the key bar.
#pragma once
#include <array>
#include <cstdint>

namespace satchel {

struct Config;

// A window of the main screen: its handle and client size.
struct ScreenWindow {
  int handle = 0;
  int width = 0;
  int height = 0;
};

struct MainScreen {
  int cols = 0;              // W
  int rows = 0;              // H
  ScreenWindow list_header;  // header panel of the message list
  ScreenWindow message_list;
  ScreenWindow subject;
  ScreenWindow quick_view;
  ScreenWindow key_bar;
  ScreenWindow viewer_header;
  ScreenWindow viewer_text;
  ScreenWindow browser_header;
  ScreenWindow browser_columns;
  ScreenWindow browser_list;
  ScreenWindow browser_status;
  ScreenWindow error_box;
  ScreenWindow question_box;
  ScreenWindow progress;
  ScreenWindow scanning;
  ScreenWindow save;
  ScreenWindow existing_file;
  ScreenWindow side_list;
};

// The smallest screen the layouts fit: the widest dialog (the selection dialog) takes 72
// columns and the attribute editor reaches row 23. Below it the screen shows a notice.
constexpr int kMinScreenCols = 72;
constexpr int kMinScreenRows = 24;

// The screen built by build_main_screen.
const MainScreen& main_screen();

// Keeps a dialog window centred on the screen when the terminal changes size.
void keep_centred(int window);

// Starts the window system, installs the 24 colour schemes of `config`, creates the standing
// windows (the list area ends above the quick view when `quick_view` is on) and writes their
// fixed texts. The screen follows the terminal's size from then on: the windows are laid out
// again, their fixed texts and the key bar written again, and the open screens drawn again
// (open_screens.h). 0, or the window system's start-up error.
int build_main_screen(const Config& config, bool quick_view);
// The same with the live configuration and the -q switch of the run.
int build_main_screen();

// Takes the standing windows off and brings back the screen from before the start; errors
// and questions go to the console again.
void close_main_screen();
// The list's header panel blank with its labels, for its values to be written again.
void clear_list_header();

// One function key's label: up to six characters, or none (nullptr or empty).
struct KeyLabel {
  std::uint16_t enabled;
  const char* text;
};
using KeyBar = std::array<KeyLabel, 10>;  // F1 ... F10

// The label tables, one per screen. The program enables and dims entries as it goes.
extern KeyBar message_list_keys;
extern KeyBar viewer_keys;
extern KeyBar header_editor_keys;
extern KeyBar setup_keys;
extern KeyBar file_browser_keys;
extern KeyBar archive_browser_keys;
extern KeyBar list_field_keys;
extern const KeyBar dialog_keys;  // all blank

// Paints the ten keys on the key bar, spread over its width (key_bar_layout.h): the numbers in
// colour 1, enabled labels in colour 5, disabled ones in colour 7, each cut to its room. The
// table is drawn again when the screen changes size.
void show_key_bar(const KeyBar& table);

}  // namespace satchel
