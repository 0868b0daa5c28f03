// The file browser: the current directory as a pick list and the commands of its keys.
#include "files/file_browser.h"

#include <bramble.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "browser/message_list.h"
#include "files/directory_path.h"
#include "files/directory_reader.h"
#include "files/drive_dialog.h"
#include "files/file_sort.h"
#include "model/message.h"
#include "model/stored_messages.h"
#include "screen/directory_view.h"
#include "screen/help_viewer.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/open_screens.h"
#include "screen/screen_text.h"
#include "screen/setup_dialog.h"
#include "screen/shown_text.h"

namespace satchel {
namespace {

// Shows the working directory as a pick list and goes round until a file is taken or the user
// leaves. Each round frees the old listing, finds and reads the directory, builds the list and
// waits in WPACTIVE, while key_filter turns keys into other keys or commands. A command that needs
// another round sets a flag in the directory view and returns MKEY_ESC; the loop reads the flag to
// tell this from leaving. The entries, their order and the chain sit in one shared listing whose
// parts point into each other, so they are built and freed together.
constexpr std::uint16_t kCtrlBackslash = 0x001C;

constexpr std::int16_t kFileKind = 0;
constexpr std::int16_t kDirectoryKind = 1;
// Takes the place of kFileKind in the node only; the entry's directory flag still tells that the
// row is a file.
constexpr std::int16_t kMarkedKind = 2;

constexpr int kLeft = 1;

// The listing on screen: the entries as read, their order, and the pick list's chain.
struct Listing {
  // Both the order and the nodes' data point at elements of this vector, so it must not grow or be
  // reordered once they are set.
  std::vector<FileEntry> entries;
  std::vector<const FileEntry*> order;
  ListNode* chain = nullptr;
  std::vector<ListNode*> nodes;       // the chain's nodes by row
  std::vector<ListNode*> file_order;  // the nodes in the order the directory was read
  int list_id = 0;
  int current = 0;
};

Listing listing;

const FileEntry* current_entry() {
  // An empty listing ends here too: row 0 is already past an order of size 0.
  if (listing.current < 0 || static_cast<std::size_t>(listing.current) >= listing.order.size())
    return nullptr;
  return listing.order[static_cast<std::size_t>(listing.current)];
}

bool current_is_file() {
  const FileEntry* entry = current_entry();
  return entry != nullptr && !entry->directory;
}

void free_listing() {
  // The pick list was defined on the chain, so it goes before the chain is freed. The id 0 then
  // tells the repainting code that there is no list.
  if (listing.list_id != 0) WPRELEASE(listing.list_id, 0);
  listing.list_id = 0;
  MLISTFREE(&listing.chain);
  listing.nodes.clear();
  listing.file_order.clear();
  listing.order.clear();
  listing.entries.clear();
  listing.current = 0;
}

void show_heading() {
  const ScreenWindow& columns = main_screen().browser_columns;
  put_text(columns.handle, 0, 0, 0, fit(fitted_heading(columns.width), columns.width));
}

void show_browser_windows() {
  const MainScreen& screen = main_screen();
  for (const ScreenWindow* w : {&screen.browser_header, &screen.browser_columns,
                                &screen.browser_list, &screen.browser_status, &screen.key_bar}) {
    WACTIVE(w->handle);
  }
  show_key_bar(file_browser_keys);
  show_heading();
}

void show_directory_name(const std::string& directory) {
  const ScreenWindow& header = main_screen().browser_header;
  // One column stays free. A header of width 0 gives -1 here, which without the max below would
  // become a huge size_t.
  const int width = header.width - 1;
  put_shown_name(header.handle, 0, 0, 0,
                 shorten_path(directory, static_cast<std::size_t>(std::max(width, 1))),
                 header.width);
}

// The pick list calls this as its cursor moves, and the dialogs' callers call it to restore the
// status line. The key commands rely on the row stored here to know which entry they act on.
void on_current(int index) {
  listing.current = index;
  const ScreenWindow& status = main_screen().browser_status;
  const FileEntry* entry = current_entry();
  put_shown_name(status.handle, 0, 0, 0, entry != nullptr ? entry->name : "", status.width);
}

// The rows' texts for the list window's width; a row whose new text finds no memory keeps
// its old one.
void fit_rows() {
  const int width = main_screen().browser_list.width;
  for (ListNode* node = listing.chain; node != nullptr; node = node->next) {
    const std::string line = fitted_line(*static_cast<const FileEntry*>(node->data), width);
    char* text = static_cast<char*>(std::malloc(line.size() + 1));
    if (text == nullptr) continue;
    std::memcpy(text, line.c_str(), line.size() + 1);
    std::free(node->text);
    node->text = text;
  }
}

// After the terminal changed size: the heading, the directory, the rows and the status line.
void repaint_file_browser() {
  fit_rows();
  show_heading();
  show_directory_name(directory_view().shown);
  if (listing.list_id != 0) WPSHOW(listing.list_id, 0, 1, -1, -1);
  on_current(listing.current);
}

// Goes to the first existing directory of `directory` and its parents; the levels climbed
// come off the depth.
void climb_to_existing(std::string directory) {
  DirectoryView& view = directory_view();
  for (;;) {
    // With "/a/b/c" shown and "/a/b" removed, the first two tries fail and "/a" succeeds, so a
    // depth of 3 becomes 1.
    if (chdir(directory.c_str()) == 0) return;
    // The root is its own parent, so without this test a failing chdir would repeat forever.
    if (directory == "/") return;
    directory = parent_directory(directory);
    view.depth = std::max(0, view.depth - 1);
  }
}

// The working directory to list: the one shown before if it vanished is left for its
// nearest existing parent, and one too long for the program is left for a parent that fits.
std::string locate_directory() {
  DirectoryView& view = directory_view();
  std::optional<std::string> directory = working_directory();
  if (!directory) {
    climb_to_existing(view.shown.empty() ? "/" : view.shown);
    directory = working_directory();
  }
  if (directory && directory->size() > kMaxPathLength) {
    show_error("Directory name too long: '%s'", shorten_path(*directory, 50).c_str());
    // The step up is relative because a path over the limit cannot be handed to chdir as a whole.
    while (directory && directory->size() > kMaxPathLength && chdir("..") == 0) {
      view.depth = std::max(0, view.depth - 1);
      directory = working_directory();
    }
  }
  if (!directory || directory->size() > kMaxPathLength) {
    // The last resort. The depth is cleared only if the change worked, but "/" is listed either
    // way.
    if (chdir("/") == 0) view.depth = 0;
    return "/";
  }
  return *directory;
}

// Reads and sorts the directory and builds the chain; false when memory ran out.
bool read_listing(const std::string& directory) {
  const int error = read_directory(directory, listing.entries);
  if (error != 0) {
    show_error("Can't read directory '%s': %s", shorten_path(directory, 50).c_str(),
               std::strerror(error));
  }
  listing.order.clear();
  for (const FileEntry& entry : listing.entries) listing.order.push_back(&entry);
  if (live_config().sort_enabled != 0) sort_file_entries(listing.order, current_file_sort());
  ListNode** end = &listing.chain;  // appending at the end keeps building linear
  for (const FileEntry* entry : listing.order) {
    // The node's data leads the sort dialog's comparisons to the entry.
    ListNode* node = MLISTADD(end, entry->directory ? kDirectoryKind : kFileKind,
                              fitted_line(*entry, main_screen().browser_list.width).c_str(),
                              const_cast<FileEntry*>(entry));
    if (node == nullptr) return false;
    listing.nodes.push_back(node);
    end = &node->next;
  }
  // The entries lie in read order, so their places give the nodes' read order.
  listing.file_order = listing.nodes;
  std::sort(listing.file_order.begin(), listing.file_order.end(),
            [](const ListNode* a, const ListNode* b) { return a->data < b->data; });
  return true;
}

// Alt-S: the sort dialog over the listing; the order chosen stays for the directories
// listed afterwards.
std::int32_t sort_listing() {
  if (live_config().sort_enabled == 0 || listing.order.empty()) return MKEY_NONE;
  BrowserListing sortable{file_sort_table(), &listing.chain, &listing.file_order, listing.list_id};
  if (run_browser_sort_dialog(sortable) == 0) {
    current_file_sort() = file_sort_chosen_in_table();
    // After a 0 the chain holds the new row order, so both vectors indexed by row are rebuilt from
    // it; otherwise the cursor row would lead to another row's entry. The read order does not
    // change, so file_order stays.
    listing.nodes.clear();
    listing.order.clear();
    for (ListNode* node = listing.chain; node != nullptr; node = node->next) {
      listing.nodes.push_back(node);
      listing.order.push_back(static_cast<const FileEntry*>(node->data));
    }
  }
  show_key_bar(file_browser_keys);
  on_current(listing.current);
  return MKEY_NONE;
}

void redraw_rows() {
  if (listing.list_id != 0) WPSHOW(listing.list_id, 0, 1, -1, -1);
}

void toggle_mark() {
  if (!current_is_file()) return;
  // Nodes and order have the same rows, so the range check in current_is_file covers this index
  // too.
  ListNode* node = listing.nodes[static_cast<std::size_t>(listing.current)];
  node->kind = node->kind == kMarkedKind ? kFileKind : kMarkedKind;
  redraw_rows();
}

// Alt-L: every stored message of the working directory as one message list.
std::int32_t load_directory_messages() {
  ProgramState& state = program_state();
  std::optional<std::string> directory = working_directory();
  if (!directory) return MKEY_NONE;
  if (directory->back() != '/') *directory += '/';
  program_state().reload_requested = false;
  int result = load_message_directory(collection(), *directory, configured_read_options());
  if (result == 0 && collection().message_count > 0) result = run_message_list("");
  reset_file_state();
  state.choose_file_requested = false;
  if (result == BRAMBLE_NO_MEMORY) show_error("Not enough memory.");
  if (state.quit_requested) return MKEY_ESC;
  // The browser's windows go back over the list's, also when the directory is read again.
  show_browser_windows();
  if (directory_view().directory_stale) return MKEY_ESC;
  on_current(listing.current);
  if (listing.list_id != 0) WPSHOW(listing.list_id, 1, 1, -1, -1);
  return MKEY_NONE;
}

std::int32_t choose_drive_key() {
  const int chosen = choose_drive();
  show_key_bar(file_browser_keys);
  // With 0 (a single root) or a negative value (cancelled) the directory is unchanged, so the
  // present list stays open.
  if (chosen <= 0) return MKEY_NONE;
  DirectoryView& view = directory_view();
  // choose_drive has already changed the directory. The depth counts from the new root, and
  // position_reset makes browse_files drop the old cursor position and go round again.
  view.depth = 0;
  view.position_reset = true;
  return MKEY_ESC;
}

std::int32_t key_filter(std::int32_t key) {
  ProgramState& state = program_state();
  DirectoryView& view = directory_view();
  switch (MKEY_LOW(static_cast<std::uint32_t>(key))) {
    case MKEY_ENTER:
    case MKEY_KEYPAD_ENTER:
      return listing.order.empty() ? MKEY_NONE : key;
    case MKEY_F1:
      show_help("TreeView");
      show_key_bar(file_browser_keys);
      return MKEY_NONE;
    case MKEY_F2:
    case MKEY_ALT_F1:
    case MKEY_ALT_F2:
      return choose_drive_key();
    case MKEY_F3:
      return current_is_file() ? MKEY_ENTER : MKEY_NONE;
    case MKEY_SPACE:
    case MKEY_INS:
      if (!current_is_file()) return MKEY_NONE;
      toggle_mark();
      return MKEY_DOWN;
    case MKEY_ALT_L:
    case 'l':
    case 'L':
      return load_directory_messages();
    case MKEY_CTRL('R'):
      view.directory_stale = true;
      return MKEY_ESC;
    case kCtrlBackslash:
      if (chdir("/") != 0) return MKEY_NONE;
      view.depth = 0;
      view.position_reset = true;
      return MKEY_ESC;
    case MKEY_LEFT:
      return MKEY_HOME;
    case MKEY_RIGHT:
      return MKEY_END;
    case MKEY_SHIFT_F9:
      save_configuration();
      return MKEY_NONE;
    case MKEY_F9:
      run_setup();
      if (state.quit_requested) return MKEY_ESC;
      show_key_bar(file_browser_keys);
      return MKEY_NONE;
    case MKEY_ALT_X:
    case 'x':
    case 'X':
      state.quit_requested = true;
      return MKEY_ESC;
    case MKEY_ALT_S:
    case 's':
    case 'S':
      return sort_listing();
    default:
      return key;
  }
}

// Changes into `target` when it can be read; otherwise says why and stays.
bool enter_directory(const std::string& target) {
  // Entering needs only search permission, but listing needs read permission, so the directory is
  // opened first to find out before the working directory changes.
  DIR* probe = opendir(target.c_str());
  if (probe == nullptr || chdir(target.c_str()) != 0) {
    // Saved at once, since closedir may change errno before the message is built.
    const int error = errno;
    if (probe != nullptr) closedir(probe);
    show_error("Can't enter directory '%s': %s", shorten_path(target, 50).c_str(),
               std::strerror(error));
    return false;
  }
  closedir(probe);
  return true;
}

void go_up() {
  DirectoryView& view = directory_view();
  if (!enter_directory(parent_directory(view.shown))) return;
  // The depth counts the levels entered through go_down. Above the starting level there is no
  // position to come back to, so the parent opens with an empty one.
  if (view.depth > 0) {
    --view.depth;
  } else {
    remember_position({});
  }
}

void go_down(const std::string& name) {
  DirectoryView& view = directory_view();
  std::optional<std::string> target = join_path(view.shown, name);
  if (!target) {
    show_error("Path too long: '%s'", shorten_path(view.shown + "/" + name, 50).c_str());
    return;
  }
  if (!enter_directory(*target)) return;
  // The new level counts as one deeper and starts with an empty position, not with the row chosen
  // in the parent.
  ++view.depth;
  remember_position({});
}

// The full path of the chosen file into `path` when it is a regular file that can be read
// and the path fits; otherwise says why and returns false.
bool take_file(const std::string& name, char* path, std::size_t size) {
  const std::string& directory = directory_view().shown;
  // One byte is kept for the NUL: a buffer of 80 takes at most 79 characters. The size is at least
  // 1, as browse_files checks, so the subtraction cannot wrap.
  std::optional<std::string> full = join_path(directory, name, std::min(size - 1, kMaxPathLength));
  if (!full) {
    show_error("Path too long: '%s'", shorten_path(directory + "/" + name, 50).c_str());
    return false;
  }
  // Opened without waiting: a FIFO or device must not hang the browser.
  const int fd = open(full->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    show_error("Can't open file '%s': %s", shorten_path(*full, 50).c_str(), std::strerror(errno));
    return false;
  }
  struct stat info {};
  // Asking the open descriptor tests the very file that was opened, even if the name has since
  // been given to another.
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!regular) {
    show_error("'%s' is not a regular file", shorten_path(*full, 50).c_str());
    return false;
  }
  // The limit given to join_path guarantees room for the text and its NUL.
  std::memcpy(path, full->c_str(), full->size() + 1);
  return true;
}

void remember_shown(const std::string& directory) {
  DirectoryView& view = directory_view();
  view.shown = directory;
  struct stat info {};
  if (stat(directory.c_str(), &info) == 0) {
    view.device = info.st_dev;
    view.inode = info.st_ino;
  }
}

}  // namespace

int browse_files(char* path, std::size_t size) {
  if (path == nullptr || size == 0) return kLeft;
  DirectoryView& view = directory_view();
  if (!view.sort_chosen) {
    current_file_sort() = file_sort_from_config(live_config().file_sort);
    view.sort_chosen = true;
  }
  show_browser_windows();
  const ScreenWindow& window = main_screen().browser_list;
  OpenScreen open(repaint_file_browser);
  for (;;) {
    free_listing();
    const std::string directory = locate_directory();
    remember_shown(directory);
    show_directory_name(directory);
    if (!read_listing(directory)) {
      free_listing();
      return BRAMBLE_NO_MEMORY;
    }
    listing.list_id = WPDEFINE(window.handle, listing.chain, 1);
    WPSETUTF8(listing.list_id, 1);
    WPSETFUNC(listing.list_id, on_current, nullptr, key_filter, nullptr);
    view.position_reset = false;
    view.directory_stale = false;
    const int count = static_cast<int>(listing.order.size());
    const ListPosition at = clamp_position(remembered_position(), count, window.height);
    WPSHOW(listing.list_id, 1, 1, at.top, at.row);
    const int chosen = WPACTIVE(listing.list_id);
    ListPosition left{};
    WPGETINFO32(listing.list_id, &left.top, &left.row);
    remember_position(left);

    if (chosen >= 0 && chosen < count) {
      const FileEntry entry = *listing.order[static_cast<std::size_t>(chosen)];
      // An error about the file shows over the whole listing, which a new size draws again.
      const bool taken = !entry.directory && take_file(entry.name, path, size);
      free_listing();
      if (taken) return 0;
      if (entry.directory && entry.name == "..") {
        go_up();
      } else if (entry.directory) {
        go_down(entry.name);
      }
      continue;
    }
    free_listing();
    if (program_state().quit_requested) return kLeft;
    if (view.directory_stale) continue;
    if (view.position_reset) {
      remember_position({});
      continue;
    }
    if (chosen < 0) return kLeft;
  }
}

}  // namespace satchel
