// Menus: rows or columns of items in a window; the cursor keys move the highlight, Enter or a
// hot key chooses, Esc cancels. An item's action may run a pull-down menu.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bramble.h"

namespace bramble {

struct MenuItem {
  int x = 0;
  int y = 0;
  int value = 0;
  int flags = 0;
  bool changed = false;
  std::string text;
  std::uint8_t hot_key = 0;
  WMENUACTION action = nullptr;
};

struct Menu {
  int window = 0;
  int style = 0;
  int last_item = 0;
  bool external_window = false;
  int running_item = 0;
  WMENUITEMFUNC on_select = nullptr;
  WMENUITEMFUNC on_leave = nullptr;
  WMENUKEYFILTER key_filter = nullptr;
  std::vector<MenuItem> items;
};

// A printable character or code page 866 letter folded to upper case (a-z, а-п, р-я); 0 for
// a byte that cannot be a hot key.
std::uint8_t fold_hot_key(std::uint8_t ch);

// The menu with that number, or nullptr.
Menu* find_menu(int number);

int define_menu(int window, int style);
int create_menu(int x1, int y1, int x2, int y2, int scheme, int style, const char* border,
                const char* title);
int add_menu_item(int number, int x, int y, const char* text, int hot_key, int value, int flags,
                  WMENUACTION action);
int set_menu_callbacks(int number, WMENUITEMFUNC on_select, WMENUITEMFUNC on_leave,
                       WMENUKEYFILTER key_filter);
int show_menu(int number);
int hide_menu(int number);
int run_menu(int number, int start);
int release_menu(int number);
int get_menu_item(int number, int value, char* buffer, int size);
int put_menu_item(int number, int value, const char* text);

}  // namespace bramble
