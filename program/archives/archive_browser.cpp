// The archive list: its pick list, the keys and the frame it is shown in.
#include "archives/archive_browser.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "archives/archive_commands.h"
#include "archives/archive_sort.h"
#include "base/config.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "base/utf8_text.h"
#include "screen/help_viewer.h"
#include "screen/main_screen.h"
#include "screen/open_screens.h"
#include "screen/screen_text.h"
#include "screen/setup_dialog.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

// After the name of a file split across volumes, in the status line.
const char kContinuedNote[] = "  (continued: split across volumes)";

// Runs an archive's entries as a pick list and keeps the name line of the current entry up to
// date. open_archive reads the list and hands the view to browse_archive, which prepares and sorts
// the rows, pushes the view on the view stack and stays in WPACTIVE until the list is left. The
// list callbacks get no view and work on the top of the stack, so a view must be pushed before its
// list is shown and popped after. Delete sets archive_changed, which makes open_archive read the
// archive again.
ArchiveView& top_view() {
  return *view_stack().back();
}

void show_current_name() {
  ArchiveView& view = top_view();
  const ListNode* node = entry_at(view, view.current);
  const ScreenWindow& status = main_screen().browser_status;
  std::string shown = node != nullptr ? shown_entry_name(view, *node) : "";
  if (node != nullptr && view.continued.count(node) != 0) shown += kContinuedNote;
  put_shown_text(status.handle, 0, 0, 0, fit_chars(shown, view.width - 2));
}

void on_current(int index) {
  // Stored first, because show_current_name looks the entry up through view.current.
  top_view().current = index;
  show_current_name();
}

// The rows in UTF-8: the name column, the last field of each display line, becomes the name
// as shown_entry_name gives it, cut and padded by characters; a file split across volumes
// shows "cont" in its ratio column. A row whose copy cannot be made keeps its bytes.
void show_names_in_rows(const ArchiveView& view) {
  constexpr std::size_t kRatioColumn = 24;
  for (ListNode* node = view.entries; node != nullptr; node = node->next) {
    const char* line = static_cast<const char*>(node->data);
    if (line == nullptr || node->text == nullptr) continue;
    const std::size_t length = std::strlen(line);
    const std::size_t columns = kArchiveNameColumns;
    const std::size_t fixed = length > columns ? length - columns : 0;
    std::string start(line, fixed);
    if (view.continued.count(node) != 0 && start.size() >= kRatioColumn + 4)
      start.replace(kRatioColumn, 4, "cont");
    const std::string row = start + fit_chars(shown_entry_name(view, *node), kArchiveNameColumns);
    if (char* copy = strdup(row.c_str())) {
      std::free(node->data);
      node->data = copy;
    }
  }
}

const char* row_text(int index) {
  const ListNode* node = entry_at(top_view(), index);
  return node != nullptr && node->data != nullptr ? static_cast<const char*>(node->data) : "";
}

std::int32_t sort_list(ArchiveView& view) {
  if (live_config().sort_enabled == 0 || view.count == 0) return MKEY_NONE;
  BrowserListing listing{archive_sort_table(), &view.entries, &view.file_order, view.list_id};
  view.rows.clear();  // the dialog relinks the chain
  run_browser_sort_dialog(listing);
  index_rows(view);
  show_key_bar(archive_browser_keys);
  show_current_name();
  return MKEY_NONE;
}

std::int32_t key_filter(std::int32_t key) {
  ArchiveView& view = top_view();
  ProgramState& state = program_state();
  switch (MKEY_LOW(static_cast<std::uint32_t>(key))) {
    case MKEY_F1:
      show_help("ArcView");
      show_key_bar(archive_browser_keys);
      return MKEY_NONE;
    case MKEY_SPACE:
    case MKEY_INS:
      if (ListNode* node = entry_at(view, view.current)) {
        node->kind = node->kind == kMarkedEntry ? 0 : kMarkedEntry;
        WPSHOW(view.list_id, 0, 1, -1, -1);
      }
      return MKEY_DOWN;
    case MKEY_ALT_S:
    case 's':
    case 'S':
      return sort_list(view);
    case MKEY_ENTER:
    case MKEY_KEYPAD_ENTER:
    case MKEY_F3:
      return view_current_entry(view);
    case MKEY_F4:
    case MKEY_ALT_F4:
      return unpack_entries(view);
    case MKEY_F8:
    case MKEY_DEL:
      return delete_entries(view);
    case MKEY_F9:
      run_setup();
      if (state.quit_requested) return MKEY_ESC;
      show_key_bar(archive_browser_keys);
      return MKEY_NONE;
    case MKEY_SHIFT_F9:
      save_configuration();
      return MKEY_NONE;
    case MKEY_F10:
      return MKEY_ESC;
    case MKEY_ALT_X:
    case 'x':
    case 'X':
      state.quit_requested = true;
      return MKEY_ESC;
    default:
      return key;
  }
}

// After the terminal changed size: the frame texts, the rows and the current name.
void repaint_archive(ArchiveView& view) {
  // Updated first, since write_archive_frame cuts its texts to view.width.
  view.width = main_screen().browser_list.width;
  write_archive_frame(view);
  WPSHOW(view.list_id, 0, 1, -1, -1);
  // Stacked views share one status window, so only the top one may write its name there.
  if (&view == &top_view()) show_current_name();
}

// The entries in archive order, kept so that "Unsorted" brings that order back.
void sort_on_load(ArchiveView& view) {
  BrowserSortEntry* table = archive_sort_table();
  if (live_config().sort_enabled == 0) return;
  try {
    view.file_order.clear();
    for (ListNode* node = view.entries; node != nullptr; node = node->next)
      view.file_order.push_back(node);
  } catch (const std::bad_alloc&) {
    // Half an order would be wrong for "Unsorted", so a failed allocation leaves none at all.
    view.file_order.clear();
  }
  sort_browser_listing(BrowserListing{table, &view.entries, &view.file_order, 0});
}

}  // namespace

int browse_archive(ArchiveView& view) {
  if (view.count == 0) {
    show_error("Archive '%s' is empty.", boxed_name(view.path, 50).c_str());
    return 0;
  }
  show_names_in_rows(view);
  sort_on_load(view);
  index_rows(view);
  view.current = 0;
  view.list_id = WPDEFINE(main_screen().browser_list.handle, view.entries, 1);
  WPSETUTF8(view.list_id, 1);
  WPSETFUNC(view.list_id, on_current, nullptr, key_filter, row_text);
  view_stack().push_back(&view);
  draw_archive_frame(view);
  WPSHOW(view.list_id, 1, 1, 0, 0);
  {
    OpenScreen open([&view] { repaint_archive(view); });
    WPACTIVE(view.list_id);
  }
  WPRELEASE(view.list_id, 0);
  view.list_id = 0;
  view_stack().pop_back();
  if (!view_stack().empty()) {
    ArchiveView& outer = top_view();
    draw_archive_frame(outer);
    show_current_name();
  }
  return 0;
}

int open_archive(const std::string& path, FileKind kind) {
  ArchiveView view;
  archive_changed() = false;
  do {
    // An archiver may remove an archive that its Delete left empty.
    if (archive_changed() && access(path.c_str(), F_OK) != 0) {
      archive_changed() = false;
      show_error("The archiver removed '%s'\nwith the last file it held.",
                 boxed_name(path, 50).c_str());
      break;
    }
    archive_changed() = false;
    if (read_archive_list(view, path, kind) == 0) browse_archive(view);
  } while (archive_changed());
  return 0;
}

}  // namespace satchel
