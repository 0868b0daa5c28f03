// Menus: records, drawing, the key loop and pull-downs.
#include "controls/menu.h"

#include <cstring>

namespace bramble {
namespace {

// Keeps menus in one shared vector, where a menu's index is the number callers hold, and runs them
// as blocking key loops. A menu is defined or created first, then given items and callbacks, then
// run; run_menu moves the highlight and passes a choice to choose_item, whose action may start
// another menu through the same functions. Two shared pull-down variables carry a sideways exit
// from that inner loop back to the outer choose_item. The exported C functions at the end forward
// to these functions, most of them narrowing the menu number to 16 bits first.
constexpr int kNoMemory = -1;
constexpr int kNoMenuForItem = -2;
constexpr int kCancelled = -6;
constexpr int kBadText = -7;
constexpr int kNoMenu = -8;
constexpr int kNoItem = -9;
constexpr std::size_t kItemTextMax = 79;

// Menus in the order defined; a menu's number is its place here.
std::vector<std::unique_ptr<Menu>> menus;

// Set while an action flagged WMENU_PULLDOWN runs; the exit says where the user left it:
// -1 to the left, 1 to the right, 0 not sideways.
bool pulldown_running = false;
int pulldown_exit = 0;

// Draws in the window's current colour, so the caller picks the look beforehand, and leaves colour
// 0 set. The hot key is painted over its first exact match in the text: with x = 10, "Save As" and
// 'A', find gives 5 and the letter is redrawn at column 15. A hot key whose case differs from the
// text gets no paint but still works, since run_menu folds both sides.
void draw_item(const Menu& menu, const MenuItem& item) {
  const int window = menu.window;
  WSETXY(window, item.x, item.y);
  WPUTSTR(window, item.text.c_str());
  if (item.hot_key != 0) {
    std::size_t at = item.text.find(static_cast<char>(item.hot_key));
    if (at != std::string::npos) {
      // The highlight is recognised by the colour highlight_item has just set; this must be read
      // before the colour changes below.
      bool highlighted = WGETCURCOLOR(window) == WGETSCHCOLOR(window, 1);
      WSETCURCOLOR(window, highlighted ? 6 : 5);
      WSETXY(window, item.x + static_cast<int>(at), item.y);
      const char hot[2] = {static_cast<char>(item.hot_key), 0};
      WPUTSTR(window, hot);
    }
  }
  WSETCURCOLOR(window, 0);
}

void highlight_item(const Menu& menu, const MenuItem& item) {
  WSETCURCOLOR(menu.window, 1);
  draw_item(menu, item);
  WSETCURCOLOR(menu.window, 0);
}

// The menu with that number when it still has item `index`; nullptr when a callback or an
// action released it (or left a menu without that item in its place).
Menu* live_menu(int number, int index) {
  Menu* menu = find_menu(number);
  if (menu == nullptr || index < 0 || index >= static_cast<int>(menu->items.size())) return nullptr;
  return menu;
}

// Moves the highlight from `current` to `target`; false when a callback released the menu.
bool move_highlight(int number, int& current, int target) {
  Menu* menu = live_menu(number, current);
  if (menu == nullptr) return false;
  if (menu->on_leave) {
    menu->on_leave(current);
    if ((menu = live_menu(number, current)) == nullptr) return false;
  }
  draw_item(*menu, menu->items[current]);
  current = target;
  if ((menu = live_menu(number, current)) == nullptr) return false;
  highlight_item(*menu, menu->items[current]);
  if (menu->on_select) {
    menu->on_select(current);
    if (live_menu(number, current) == nullptr) return false;
  }
  return true;
}

// Value -1 means the item whose action was started last, which lets an action read or rename its
// own item without knowing its value. Any other value finds the first item carrying it.
MenuItem* item_by_value(Menu& menu, int value) {
  int index = value == -1 ? menu.running_item : -1;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    if (index == -1 ? menu.items[i].value == value : static_cast<int>(i) == index)
      return &menu.items[i];
  }
  return nullptr;
}

// What choosing an item did to the menu loop.
enum class Chosen { kGoOn, kEnds, kMenuGone };

// Runs item `index`'s choice.
Chosen choose_item(int number, int index) {
  Menu* menu = live_menu(number, index);
  if (menu == nullptr) return Chosen::kMenuGone;
  MenuItem item = menu->items[index];  // the action may add items and move the vector
  if (item.flags & WMENU_HIDE) WHIDE(menu->window);
  if (item.flags & WMENU_HIDE_ALL) {
    for (auto& m : menus) WHIDE(m->window);
  }
  if (item.action) {
    if (item.flags & WMENU_PULLDOWN) {
      pulldown_exit = 0;
      pulldown_running = true;
    }
    menu->running_item = index;
    item.action();
    pulldown_running = false;
    menu = live_menu(number, index);
    if (menu == nullptr) return Chosen::kMenuGone;
    MenuItem& after = menu->items[index];
    if (after.changed) {
      after.changed = false;
      show_menu(number);
      highlight_item(*menu, after);
    }
    if (!(item.flags & WMENU_ENDS)) WACTIVE(menu->window);
  }
  if (item.flags & WMENU_ENDS) return Chosen::kEnds;
  if (pulldown_exit != 0) {
    // Move to the neighbouring item and choose it, which opens its pull-down.
    MPUTKEY(pulldown_exit < 0 ? MKEY_LEFT : MKEY_RIGHT);
    MPUTKEY(MKEY_ENTER);
    pulldown_exit = 0;
  }
  return Chosen::kGoOn;
}

}  // namespace

// Code page 866 keeps its lower-case Russian letters in two separate ranges, so each has its own
// offset: 0xAF folds to 0x8F and 0xE0 to 0x90, which join into one upper-case run.
std::uint8_t fold_hot_key(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  if (ch >= 0x20 && ch <= 0x7E) return ch;
  if (ch >= 0x80 && ch <= 0x9F) return ch;                                    // А-Я
  if (ch >= 0xA0 && ch <= 0xAF) return static_cast<std::uint8_t>(ch - 0x20);  // а-п
  if (ch >= 0xE0 && ch <= 0xEF) return static_cast<std::uint8_t>(ch - 0x50);  // р-я
  return 0;
}

// The pointer stays good while menus are added, since the vector holds owning pointers and only
// those move; releasing the menu ends it.
Menu* find_menu(int number) {
  if (number < 0 || number >= static_cast<int>(menus.size())) return nullptr;
  return menus[number].get();
}

// The window belongs to the caller: show_menu, hide_menu and release_menu draw or blank items in
// it but do not show, hide or release the window itself.
int define_menu(int window, int style) {
  auto menu = std::make_unique<Menu>();
  menu->window = window;
  menu->style = style & 0xFFFF;
  menu->external_window = true;
  menus.push_back(std::move(menu));
  return static_cast<int>(menus.size()) - 1;
}

int create_menu(int x1, int y1, int x2, int y2, int scheme, int style, const char* border,
                const char* title) {
  int window = WDEFINE(x1, y1, x2, y2, scheme, (style & WMENU_SHADOW) ? 0x83 : 0x03, border, title);
  if (window == 0) return kNoMemory;
  int number = define_menu(window, style);
  // define_menu marks the window as the caller's; this one was made here, so release_menu has to
  // release it.
  menus[number]->external_window = false;
  return number;
}

int add_menu_item(int number, int x, int y, const char* text, int hot_key, int value, int flags,
                  WMENUACTION action) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenuForItem;
  if (!text) return kBadText;
  MenuItem item;
  item.x = static_cast<std::int16_t>(x);
  item.y = static_cast<std::int16_t>(y);
  // Stored as 16 bits, the same narrowing that run_menu and the item lookups apply to their
  // arguments, so both sides compare alike.
  item.value = static_cast<std::int16_t>(value);
  item.flags = flags & 0xFFFF;
  item.text.assign(text, strnlen(text, kItemTextMax));
  item.hot_key = static_cast<std::uint8_t>(hot_key);
  item.action = action;
  menu->items.push_back(std::move(item));
  return 0;
}

int set_menu_callbacks(int number, WMENUITEMFUNC on_select, WMENUITEMFUNC on_leave,
                       WMENUKEYFILTER key_filter) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  menu->on_select = on_select;
  menu->on_leave = on_leave;
  menu->key_filter = key_filter;
  return 0;
}

int show_menu(int number) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  if (!menu->external_window) WSHOW(menu->window);
  for (const auto& item : menu->items) draw_item(*menu, item);
  return 0;
}

// Overwrites each text with as many spaces, which clears the items from a caller's window while
// the rest of its contents stay.
int hide_menu(int number) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  for (const auto& item : menu->items) {
    WSETXY(menu->window, item.x, item.y);
    WPUTSTR(menu->window, std::string(item.text.size(), ' ').c_str());
  }
  if (!menu->external_window) WHIDE(menu->window);
  return 0;
}

int run_menu(int number, int start) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  if (menu->items.empty()) return kNoItem;
  show_menu(number);
  if (!menu->external_window) WACTIVE(menu->window);

  const int last = static_cast<int>(menu->items.size()) - 1;
  int current = 0;
  if (static_cast<std::int16_t>(start) == -1) {
    current = menu->last_item <= last ? menu->last_item : 0;
  } else {
    for (int i = 0; i <= last; ++i) {
      if (menu->items[i].value == static_cast<std::int16_t>(start)) {
        current = i;
        break;
      }
    }
  }
  highlight_item(*menu, menu->items[current]);
  if (menu->on_select) menu->on_select(current);

  // Callbacks and actions run other menus and may release this one: the menu is looked up
  // again after each, and the loop ends with kNoMenu when it is gone.
  int result = kCancelled;
  auto choose = [&](bool& running) {
    const Chosen chosen = choose_item(number, current);
    if (chosen == Chosen::kMenuGone) {
      result = kNoMenu;
      running = false;
    } else if (chosen == Chosen::kEnds) {
      result = live_menu(number, current)->items[current].value;
      running = false;
    }
  };
  auto move = [&](bool& running, int target) {
    if (!move_highlight(number, current, target)) {
      result = kNoMenu;
      running = false;
    }
  };
  for (bool running = true; running;) {
    menu = live_menu(number, current);
    if (menu == nullptr) return kNoMenu;
    std::int32_t key = MGETKEY(0);
    if ((menu = live_menu(number, current)) == nullptr) return kNoMenu;
    if (menu->key_filter) {
      key = menu->key_filter(menu->items[current].value, key);
      if ((menu = live_menu(number, current)) == nullptr) return kNoMenu;
    }
    const bool vertical = menu->style & WMENU_VERTICAL;
    const bool horizontal = menu->style & WMENU_HORIZONTAL;
    switch (static_cast<std::uint16_t>(key & 0xFFFF)) {
      case MKEY_ESC:
        result = kCancelled;
        running = false;
        break;
      case MKEY_ENTER:
      case MKEY_KEYPAD_ENTER:
        choose(running);
        break;
      case MKEY_HOME:
        if (current != 0) move(running, 0);
        break;
      case MKEY_END:
        if (current != last) move(running, last);
        break;
      case MKEY_LEFT:
        if (horizontal) move(running, current == 0 ? last : current - 1);
        if (running && vertical && pulldown_running) {
          pulldown_exit = -1;
          running = false;
        }
        break;
      case MKEY_RIGHT:
        if (horizontal) move(running, current == last ? 0 : current + 1);
        if (running && vertical && pulldown_running) {
          pulldown_exit = 1;
          running = false;
        }
        break;
      case MKEY_UP:
        if (vertical) move(running, current == 0 ? last : current - 1);
        break;
      case MKEY_DOWN:
        if (vertical) move(running, current == last ? 0 : current + 1);
        break;
      default: {
        // A Unicode key's low byte is part of its character, never a hot key.
        std::uint8_t pressed =
            MKEY_IS_UNICODE(key) ? 0 : fold_hot_key(static_cast<std::uint8_t>(key & 0xFF));
        if (pressed == 0) break;
        for (int i = 0; i <= last; ++i) {
          const std::uint8_t hot = menu->items[i].hot_key;
          if (hot == 0 || fold_hot_key(hot) != pressed) continue;
          if (i != current) move(running, i);
          if (running) choose(running);
          break;
        }
        break;
      }
    }
  }
  menu = live_menu(number, current);
  if (menu == nullptr) return kNoMenu;
  draw_item(*menu, menu->items[current]);
  if (menu->items[current].flags & WMENU_HIDE_ALL) {
    for (auto& m : menus) {
      if (!m->external_window) WHIDE(m->window);
    }
  }
  menu->last_item = current;
  return result;
}

int release_menu(int number) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  if (!menu->external_window) {
    WHIDE(menu->window);
    WRELEASE(menu->window);
  }
  // Later menus move down one number: with menus 0, 1 and 2, releasing 1 makes the old 2 answer to
  // 1. Releasing in reverse order of definition keeps the remaining numbers valid.
  menus.erase(menus.begin() + number);
  return 0;
}

int get_menu_item(int number, int value, char* buffer, int size) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  MenuItem* item = item_by_value(*menu, static_cast<std::int16_t>(value));
  if (!item) return kNoItem;
  // The size must leave room for the terminator: "Open" needs 5 bytes. As texts are cut to 79
  // bytes, 80 is enough for any item. On failure the buffer is untouched.
  if (!buffer || size <= static_cast<int>(item->text.size())) return kBadText;
  std::memcpy(buffer, item->text.c_str(), item->text.size() + 1);
  return 0;
}

// Draws nothing itself. The running item is redrawn when its action returns; another item shows
// its new text the next time it is drawn.
int put_menu_item(int number, int value, const char* text) {
  Menu* menu = find_menu(number);
  if (!menu) return kNoMenu;
  MenuItem* item = item_by_value(*menu, static_cast<std::int16_t>(value));
  if (!item) return kNoItem;
  if (!text) return kBadText;
  item->text.assign(text, strnlen(text, kItemTextMax));
  item->changed = true;
  return 0;
}

}  // namespace bramble

using namespace bramble;

extern "C" {

BRAMBLE_API int WMENUDEFINE(int window, int style) {
  return define_menu(window, style);
}
BRAMBLE_API int WMENUCREATE(int x1, int y1, int x2, int y2, int scheme, int style,
                            const char* border, const char* title) {
  return create_menu(x1, y1, x2, y2, scheme, style, border, title);
}
// The menu number is cut to a signed 16-bit value, so 65535 becomes -1 and is refused as no menu.
BRAMBLE_API int WMENUITEM(int menu, int x, int y, const char* text, int hot_key, int value,
                          int flags, WMENUACTION action) {
  return add_menu_item(static_cast<std::int16_t>(menu), x, y, text, hot_key, value, flags, action);
}
BRAMBLE_API int WMENUSETFUNC(int menu, WMENUITEMFUNC on_select, WMENUITEMFUNC on_leave,
                             WMENUKEYFILTER key_filter) {
  return set_menu_callbacks(static_cast<std::int16_t>(menu), on_select, on_leave, key_filter);
}
BRAMBLE_API int WMENUSHOW(int menu) {
  return show_menu(static_cast<std::int16_t>(menu));
}
BRAMBLE_API int WMENUHIDE(int menu) {
  return hide_menu(static_cast<std::int16_t>(menu));
}
BRAMBLE_API int WMENUGET(int menu, int start) {
  return run_menu(static_cast<std::int16_t>(menu), start);
}
BRAMBLE_API int WMENURELEASE(int menu) {
  return release_menu(static_cast<std::int16_t>(menu));
}
BRAMBLE_API int WMENUGETITEM(int menu, int value, char* buffer, int size) {
  return get_menu_item(static_cast<std::int16_t>(menu), value, buffer, size);
}
BRAMBLE_API int WMENUPUTITEM(int menu, int value, const char* text) {
  return put_menu_item(static_cast<std::int16_t>(menu), value, text);
}

}  // extern "C"
