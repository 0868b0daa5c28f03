// Pick lists: a chain of text items shown one per row in a caller's window, with a highlighted
// current item, moved through with the cursor keys until Enter chooses or Esc/F10 cancels.
#pragma once
#include <cstdint>

#include "bramble.h"

namespace bramble {

// One pick list. The current item is always top + row. The list owns neither its window nor
// its item chain.
struct PickList {
  int id = 0;
  int window = 0;
  ListNode* items = nullptr;
  WPCURRENTFUNC on_current = nullptr;
  WPLEAVEFUNC on_leave = nullptr;
  WPKEYFILTER key_filter = nullptr;
  WPITEMTEXT item_text = nullptr;
  bool chainless = false;          // rows without a chain (set_pick_list_rows)
  WPITEMKIND item_kind = nullptr;  // their kinds
  int count = 0;
  int top = 0;
  int row = 0;
  bool dirty = false;
  int rows = 0;
  int width = 0;
  bool freeze = false;
  bool utf8 = false;         // row texts are UTF-8 rather than bytes of the display code page
  bool highlighted = false;  // the current row was highlighted in the last redraw
};

// The list with that id, or nullptr.
PickList* find_pick_list(int id);

int define_pick_list(int window, ListNode* items, int freeze);
int redefine_pick_list(int id, ListNode* items);
int set_pick_list_rows(int id, int count, WPITEMKIND item_kind);
int set_pick_list_callbacks(int id, WPCURRENTFUNC on_current, WPLEAVEFUNC on_leave,
                            WPKEYFILTER key_filter, WPITEMTEXT item_text);
int set_pick_list_utf8(int id, bool utf8);
int run_pick_list(int id);
int pick_list_position(int id, int* top, int* row);
int show_pick_list(int id, int activate, int highlight, int top, int row);
int release_pick_list(int id, int deactivate);

// Draws the visible rows, the current one highlighted when asked; clears `dirty`. A window
// that changed size is followed first, the current item kept in view.
void redraw_pick_list(PickList& list, bool highlight);

}  // namespace bramble
