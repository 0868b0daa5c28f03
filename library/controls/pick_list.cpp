// Pick lists: records, drawing and the key loop.
#include "controls/pick_list.h"

#include <algorithm>
#include <climits>
#include <list>
#include <string>

#include "util/charset.h"
#include "window/window_api.h"

namespace bramble {
namespace {

// Every list, in the order defined; ids are never reused while the library is loaded.
std::list<PickList> pick_lists;
int last_id = 0;

int count_items(const ListNode* node) {
  int n = 0;
  for (; node != nullptr && n < INT_MAX; node = node->next) ++n;
  return n;
}

// Scheme colours of a row by the node's kind: ordinary, highlighted.
void row_colours(int kind, int& normal, int& highlighted) {
  static const int kOrdinary[6] = {4, 5, 9, 11, 13, 15};
  static const int kHighlighted[6] = {1, 6, 10, 12, 14, 16};
  if (kind < 1 || kind > 5) kind = 0;
  normal = kOrdinary[kind];
  highlighted = kHighlighted[kind];
}

void leave(PickList& list) {
  if (list.on_leave) list.on_leave(list.top + list.row);
}

void move_to_end(PickList& list) {
  if (list.count >= list.rows) {
    list.row = list.rows - 1;
    list.top = list.count - list.rows;
  } else {
    list.row = list.count - 1;
    list.top = 0;
  }
}

// Acts on one key; returns true with `chosen` set when the loop ends.
bool act_on_key(PickList& list, std::uint16_t key, int& chosen) {
  switch (key) {
    case MKEY_UP:
      if (list.count == 0) break;
      if (list.row > 0) {
        leave(list);
        --list.row;
        list.dirty = true;
      } else if (list.top > 0) {
        leave(list);
        --list.top;
        list.dirty = true;
      }
      break;
    case MKEY_DOWN:
      if (list.count == 0) break;
      if (list.row + 1 < list.rows) {
        if (list.row + 1 < list.count) {
          leave(list);
          ++list.row;
          list.dirty = true;
        }
      } else if (list.top + list.row + 1 < list.count) {
        leave(list);
        ++list.top;
        list.dirty = true;
      }
      break;
    case MKEY_PGUP:
      if (list.count == 0) break;
      leave(list);
      if (list.top >= list.rows) {
        list.top -= list.rows - 1;
      } else {
        list.top = 0;
        list.row = 0;
      }
      list.dirty = true;
      break;
    case MKEY_PGDN:
      if (list.count == 0) break;
      leave(list);
      if (list.top + 2 * list.rows < list.count) {
        // A window without rows must not page to a negative top.
        list.top = std::max(0, list.top + list.rows - 1);
      } else {
        move_to_end(list);
      }
      list.dirty = true;
      break;
    case MKEY_HOME:
      if (list.count == 0 || list.top + list.row == 0) break;
      leave(list);
      list.top = 0;
      list.row = 0;
      list.dirty = true;
      break;
    case MKEY_END:
      if (list.count == 0) break;
      leave(list);
      move_to_end(list);
      list.dirty = true;
      break;
    case MKEY_ENTER:
    case MKEY_KEYPAD_ENTER:
      leave(list);
      chosen = list.top + list.row;
      return true;
    case MKEY_ESC:
    case MKEY_F10:
      chosen = -1;
      return true;
    default:
      break;
  }
  return false;
}

// Takes the window's present size. The current item stays in view, and a taller window fills
// up with the items before it when the end of the list is shown.
void fit_to_window(PickList& list) {
  int width = 0;
  int height = 0;
  if (WGETSIZE(list.window, &width, &height) != 0) return;
  if (width == list.width && height == list.rows) return;
  list.width = width;
  list.rows = height;
  if (list.rows < 1 || list.row < 0) return;
  const int current = list.top + list.row;
  list.row = std::min(list.row, list.rows - 1);
  list.top = current - list.row;
  const int spare = std::min(list.top + list.rows - list.count, list.top);
  if (spare > 0) {
    list.top -= spare;
    list.row += spare;
  }
}

// After the screen changed size: every list whose window changed is drawn again.
void redraw_resized_lists() {
  for (auto& list : pick_lists) {
    int width = 0;
    int height = 0;
    if (WGETSIZE(list.window, &width, &height) != 0) continue;
    if (width != list.width || height != list.rows) redraw_pick_list(list, list.highlighted);
  }
}

}  // namespace

PickList* find_pick_list(int id) {
  for (auto& list : pick_lists) {
    if (list.id == id) return &list;
  }
  return nullptr;
}

void redraw_pick_list(PickList& list, bool highlight) {
  fit_to_window(list);
  list.highlighted = highlight;
  const int window = list.window;
  // Inside a freeze already made (the key loop's, a caller's) the rows join that update.
  const bool froze = list.freeze && WFREEZE() == 0;
  const ListNode* node = list.chainless ? nullptr : list.items;
  for (int i = 0; node != nullptr && i < list.top; ++i) node = node->next;
  // A row is drawn while there is a node for it, or an index for it in a list without a chain.
  auto has_row = [&](int i) {
    return list.chainless ? list.top + i < list.count : node != nullptr;
  };
  std::string text;
  int i = 0;
  for (; i < list.rows && has_row(i); ++i, node = node ? node->next : nullptr) {
    const char* source =
        list.item_text ? list.item_text(list.top + i) : (node ? node->text : nullptr);
    text.assign(source ? source : "");
    std::size_t shown = list.width > 0 ? static_cast<std::size_t>(list.width) : 0;
    if (list.utf8) {
      // Cut and padded by characters; the pad keeps the byte length past the characters.
      text.resize(utf8_prefix(text, shown).size());
      shown = text.size() + (shown - utf8_length(text));
    } else if (text.size() > shown) {
      text.resize(shown);
    }
    // Read after the supplier ran: it may have chosen the row's kind.
    int normal = 0;
    int highlighted = 0;
    int kind = 0;
    if (node != nullptr)
      kind = node->kind;
    else if (list.item_kind != nullptr)
      kind = list.item_kind(list.top + i);
    row_colours(kind, normal, highlighted);
    WSETCURCOLOR(window, highlight && i == list.row ? highlighted : normal);
    WSETXY(window, 0, i);
    text.resize(shown, ' ');  // a shorter text clears the rest of its row
    if (list.utf8)
      WPUTSTRU8(window, text.c_str());
    else
      WPUTSTR(window, text.c_str());
  }
  WSETCURCOLOR(window, 0);
  for (; i < list.rows; ++i) {
    WSETXY(window, 0, i);
    WCLEARLINE(window);
  }
  list.dirty = false;
  if (froze) WUNFREEZE();
}

int define_pick_list(int window, ListNode* items, int freeze) {
  add_relay_listener(redraw_resized_lists);
  PickList& list = pick_lists.emplace_back();
  list.id = ++last_id;
  list.window = window;
  list.items = items;
  list.freeze = static_cast<std::int16_t>(freeze) != 0;
  list.dirty = true;
  int width = 0;
  int height = 0;
  if (WGETSIZE(window, &width, &height) == 0) {
    list.width = width;
    list.rows = height;
  }
  list.count = count_items(items);
  return list.id;
}

namespace {

// After the items changed: the position goes back to the first item when the current one is
// gone, and the rows are drawn again.
void follow_new_items(PickList& list) {
  if (list.top + list.row >= list.count) {
    list.top = 0;
    list.row = 0;
  }
  redraw_pick_list(list, true);
}

}  // namespace

int redefine_pick_list(int id, ListNode* items) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  list->chainless = false;
  list->item_kind = nullptr;
  list->items = items;
  list->count = count_items(items);
  follow_new_items(*list);
  return id;
}

int set_pick_list_rows(int id, int count, WPITEMKIND item_kind) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  list->chainless = true;
  list->items = nullptr;
  list->item_kind = item_kind;
  list->count = std::max(count, 0);
  follow_new_items(*list);
  return 0;
}

int set_pick_list_callbacks(int id, WPCURRENTFUNC on_current, WPLEAVEFUNC on_leave,
                            WPKEYFILTER key_filter, WPITEMTEXT item_text) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  list->on_current = on_current;
  list->on_leave = on_leave;
  list->key_filter = key_filter;
  list->item_text = item_text;
  return 0;
}

int set_pick_list_utf8(int id, bool utf8) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  list->utf8 = utf8;
  return 0;
}

int run_pick_list(int id) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  WACTIVE(list->window);
  list->dirty = true;
  for (;;) {
    // Callbacks may refill or repaint the list, never release it, so `list` stays valid.
    if (list->dirty) {
      // The rows and what the callback paints for the new current item reach the display
      // as one update.
      const bool froze = list->freeze && WFREEZE() == 0;
      redraw_pick_list(*list, true);
      if (list->on_current) list->on_current(list->top + list->row);
      if (froze) WUNFREEZE();
    }
    std::int32_t key = MGETKEY(0);
    if (list->key_filter) {
      key = list->key_filter(key);
      if ((key & 0xFFFF) == 0) redraw_pick_list(*list, true);
    }
    int chosen = 0;
    if (act_on_key(*list, static_cast<std::uint16_t>(key & 0xFFFF), chosen)) return chosen;
  }
}

int pick_list_position(int id, int* top, int* row) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  if (top) *top = list->top;
  if (row) *row = list->row;
  return 0;
}

int show_pick_list(int id, int activate, int highlight, int top, int row) {
  PickList* list = find_pick_list(id);
  if (!list) return W_INVALID_HANDLE;
  if (top != -1) list->top = top;
  if (row != -1) list->row = row;
  if (activate != 0) WACTIVE(list->window);
  redraw_pick_list(*list, highlight != 0);
  return 0;
}

int release_pick_list(int id, int deactivate) {
  for (auto it = pick_lists.begin(); it != pick_lists.end(); ++it) {
    if (it->id != id) continue;
    if (deactivate != 0) WDEACTIVE(it->window);
    pick_lists.erase(it);
    return 0;
  }
  return W_INVALID_HANDLE;
}

}  // namespace bramble

using namespace bramble;

extern "C" {

BRAMBLE_API int WPDEFINE(int window, ListNode* items, int freeze) {
  return define_pick_list(window, items, freeze);
}
BRAMBLE_API int WPREDEFINE(int list, ListNode* items) {
  return redefine_pick_list(list, items);
}
BRAMBLE_API int WPSETROWS(int list, int32_t count, WPITEMKIND item_kind) {
  return set_pick_list_rows(list, count, item_kind);
}
BRAMBLE_API int WPSETFUNC(int list, WPCURRENTFUNC on_current, WPLEAVEFUNC on_leave,
                          WPKEYFILTER key_filter, WPITEMTEXT item_text) {
  return set_pick_list_callbacks(list, on_current, on_leave, key_filter, item_text);
}
BRAMBLE_API int WPSETUTF8(int list, int utf8) {
  return set_pick_list_utf8(list, utf8 != 0);
}
BRAMBLE_API int WPACTIVE(int list) {
  return run_pick_list(list);
}
BRAMBLE_API int WPGETINFO(int list, int16_t* top, int16_t* row) {
  int wide_top = 0;
  int wide_row = 0;
  int result = pick_list_position(list, &wide_top, &wide_row);
  if (result != 0) return result;
  if (top) *top = static_cast<int16_t>(std::min(wide_top, static_cast<int>(INT16_MAX)));
  if (row) *row = static_cast<int16_t>(std::min(wide_row, static_cast<int>(INT16_MAX)));
  return 0;
}
BRAMBLE_API int WPGETINFO32(int list, int32_t* top, int32_t* row) {
  int wide_top = 0;
  int wide_row = 0;
  int result = pick_list_position(list, &wide_top, &wide_row);
  if (result != 0) return result;
  if (top) *top = wide_top;
  if (row) *row = wide_row;
  return 0;
}
BRAMBLE_API int WPSHOW(int list, int activate, int highlight, int top, int row) {
  return show_pick_list(list, activate, highlight, top, row);
}
BRAMBLE_API int WPRELEASE(int list, int deactivate) {
  return release_pick_list(list, deactivate);
}

}  // extern "C"
