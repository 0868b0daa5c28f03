// Reading an archive's list and the state shared by the archive browser's levels.
#include "archives/archive_view.h"

#include <cstdlib>
#include <new>

#include "archives/level_directories.h"
#include "base/file_names.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "base/utf8_text.h"
#include "screen/main_screen.h"

namespace satchel {

namespace {

// The heading's columns line up with kLineFormat. archive_sort.cpp reads the size from a line's
// first 11 characters and the date from offset 30, so a change of widths here must be matched
// there.
const char kHeading[] = "   Original     Packet  Ratio   Date      Time    Name";
const char kLineFormat[] = "%s %s  %3d%%  %02d-%02d-%02d  %02d:%02d:%02d  %-29.29s";

// Passed to FREADARCHIVE as its callback: it shows the count and answers 1 once the user has asked
// to stop.
int report_progress(std::uint32_t count) {
  user_prompts().scan_progress(count);
  return user_prompts().scan_stop_asked() ? 1 : 0;
}

// The reader's marks move from the nodes' kinds (which carry the user's marks from here on)
// into the view.
void take_entry_notes(ArchiveView& view) {
  // The count is raised before unmarked nodes are skipped, so it covers the whole chain. It adds
  // to view.count, which free_archive_view must have set to 0 first.
  for (ListNode* node = view.entries; node != nullptr; node = node->next) {
    ++view.count;
    if (node->kind == 0) continue;
    if (node->kind & FENTRY_CONTINUED) view.continued.insert(node);
    if (node->kind & FENTRY_NUL_IN_NAME) view.nul_named.insert(node);
    // Without this reset a leftover reader flag could be taken for a user's mark such as
    // kMarkedEntry.
    node->kind = 0;
  }
}

// The last part of a path: the archive's name and extension.
std::string file_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ArchiveView::~ArchiveView() {
  // free_archive_view leaves level_directory alone, so the directory needs its own call.
  free_archive_view(*this);
  leave_level_directory(*this);
}

void leave_level_directory(ArchiveView& view) {
  remove_level_directory(view.level_directory);
  view.level_directory.clear();
}

void free_archive_view(ArchiveView& view) {
  // The display lines are reached only through their nodes, so they are freed before the chain is.
  for (ListNode* node = view.entries; node != nullptr; node = node->next) {
    std::free(node->data);
    node->data = nullptr;
  }
  MLISTFREE(&view.entries);
  // These containers hold bare node pointers, which dangle once the chain is freed.
  view.file_order.clear();
  view.continued.clear();
  view.nul_named.clear();
  view.rows.clear();
  view.count = 0;
  view.current = 0;
}

int read_archive_list(ArchiveView& view, const std::string& path, FileKind kind) {
  free_archive_view(view);
  static const char* const prefixes[] = {"ZIP: ", "ARJ: ", "LZH: ", "RAR: "};
  // This relies on the four archive kinds having consecutive values from kZip on. Any other kind
  // returns 11 with no message, the view already emptied.
  view.archiver = static_cast<int>(kind) - static_cast<int>(FileKind::kZip);
  if (view.archiver < 0 || view.archiver > 3) return 11;
  view.kind_prefix = prefixes[view.archiver];
  view.heading = kHeading;
  view.path = path;
  view.width = main_screen().browser_list.width;
  // With the prefix "a.zip/", a nested archive at "/tmp/x/b.arj" is shown as "a.zip/b.arj", which
  // hides its temporary directory.
  view.display_name = nesting_prefix().empty() ? path : nesting_prefix() + file_part(path);

  user_prompts().scan_begin();
  const int result = FREADARCHIVE(&view.entries, path.c_str(), static_cast<std::int32_t>(kind),
                                  kLineFormat, report_progress);
  user_prompts().scan_end();
  // A stopped listing may have left part of a chain, which is dropped before the notice appears.
  if (result == kListingStopped) {
    free_archive_view(view);
    user_prompts().show_notice("Listing stopped.");
    return result;
  }
  if (result != 0) {
    show_error("Error read file '%s'", boxed_name(path, 50).c_str());
    free_archive_view(view);
    return result;
  }
  take_entry_notes(view);
  return 0;
}

std::string& nesting_prefix() {
  static std::string prefix;
  return prefix;
}

bool& archive_changed() {
  static bool changed = false;
  return changed;
}

// The stack does not own its views, so a view must be taken off before it is destroyed.
std::vector<ArchiveView*>& view_stack() {
  static std::vector<ArchiveView*> stack;
  return stack;
}

ListNode* entry_at(const ArchiveView& view, int index) {
  // Filled rows are trusted without a look at the chain, so code that relinks the chain must clear
  // or refill them.
  if (index >= 0 && !view.rows.empty())
    return static_cast<std::size_t>(index) < view.rows.size() ? view.rows[index] : nullptr;
  ListNode* node = view.entries;
  for (int i = 0; node != nullptr && i < index; ++i) node = node->next;
  return index < 0 ? nullptr : node;
}

std::string shown_entry_name(const ArchiveView& view, const ListNode& node) {
  const std::string name = node.text != nullptr ? node.text : "";
  if (view.nul_named.count(&node) == 0) return shown_name(name);
  // The reader wrote each NUL as 0xC0 0x80; the pieces between are shown as names are.
  static const char kLongNul[] = "\xC0\x80";
  std::string shown;
  std::size_t at = 0;
  // For "a", 0xC0, 0x80, "b" the mark is found at 1, the search resumes at 3, and the tail "b" is
  // added after the loop.
  for (std::size_t nul; (nul = name.find(kLongNul, at)) != std::string::npos; at = nul + 2)
    shown += shown_name(name.substr(at, nul - at)) + "\xE2\x90\x80";
  return shown + shown_name(name.substr(at));
}

std::string boxed_name(const std::string& name, std::size_t width) {
  std::string boxed = shorten_path(name, width);
  // A name without folders to leave out is cut, and says so.
  if (width > 3 && shown_name_length(boxed) > width) {
    // A length that differs from the byte count means multibyte characters, which a cut by bytes
    // could split. At width 50, 47 characters and the dots remain.
    boxed = shown_name_length(boxed) != boxed.size() ? std::string(first_chars(boxed, width - 3))
                                                     : boxed.substr(0, width - 3);
    boxed += "...";
  }
  // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from passing as
  // control bytes.
  for (char& c : boxed)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return boxed;
}

std::string boxed_entry_name(const ArchiveView& view, const ListNode& node, std::size_t width) {
  const std::string text = node.text != nullptr ? node.text : "";
  if (view.nul_named.count(&node) == 0) return boxed_name(text, width);
  // Each 0xC0 0x80 back to the NUL it stands for, which boxed_name shows as '?'.
  std::string name;
  // The four bytes "a", 0xC0, 0x80, "b" become three, so a NUL takes one column of the width. The
  // bounds test covers a name ending in 0xC0.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool nul = text[i] == '\xC0' && i + 1 < text.size() && text[i + 1] == '\x80';
    name.push_back(nul ? '\0' : text[i]);
    if (nul) ++i;
  }
  return boxed_name(name, width);
}

void index_rows(ArchiveView& view) {
  view.rows.clear();
  try {
    // Reserving for the full count puts the allocation ahead of the loop.
    view.rows.reserve(static_cast<std::size_t>(view.count));
    for (ListNode* node = view.entries; node != nullptr; node = node->next)
      view.rows.push_back(node);
  } catch (const std::bad_alloc&) {
    // Empty rows are a valid state: entry_at then walks the chain, slower but with the same
    // result.
    view.rows.clear();
  }
}

}  // namespace satchel
