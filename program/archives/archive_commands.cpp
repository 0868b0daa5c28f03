// View, Unpack and Delete of stored files through the archivers (and the library's unzip).
#include "archives/archive_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "archives/command_template.h"
#include "archives/extract_directory.h"
#include "archives/level_directories.h"
#include "archives/unpack_dialog.h"
#include "base/config.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "browser/message_list.h"
#include "model/message_file.h"
#include "screen/directory_view.h"
#include "screen/main_screen.h"
#include "screen/screen_text.h"
#include "screen/shown_text.h"
#include "screen/wait_window.h"

namespace satchel {

namespace {

FileOpener member_opener = nullptr;

constexpr std::size_t kMaxDirectory = 259;

// The directory of the last Unpack dialog, used by Delete for its directory placeholder.
std::string& last_unpack_directory() {
  static std::string directory;
  return directory;
}

const std::string& archiver_command(const ArchiveView& view, ArchiverCommand which) {
  return live_config().command_sets[0].archivers[view.archiver][which];
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The marked entries in list order, or the current one when none is marked.
std::vector<ListNode*> chosen_entries(const ArchiveView& view) {
  std::vector<ListNode*> chosen;
  for (ListNode* node = view.entries; node != nullptr; node = node->next)
    if (node->kind == kMarkedEntry) chosen.push_back(node);
  if (chosen.empty()) {
    if (ListNode* current = entry_at(view, view.current)) chosen.push_back(current);
  }
  return chosen;
}

// Said when one refused name among several stops the whole batch.
const char* nothing_done(const std::vector<ListNode*>& entries) {
  return entries.size() > 1 ? "\nNothing was done." : "";
}

// Archivers read '*', '?' and '[' in a member name as a pattern, which could reach other
// members: such names are refused before anything runs.
bool refuse_patterns(const std::vector<ListNode*>& entries, const char* action) {
  for (const ListNode* node : entries) {
    const char* name = node->text != nullptr ? node->text : "";
    if (std::strpbrk(name, "*?[") != nullptr) {
      show_error("Can't %s '%s':\nthe name holds a wildcard (*, ? or [)%s", action,
                 boxed_name(name, 50).c_str(), nothing_done(entries));
      return true;
    }
  }
  return false;
}

// The part of a listed name before its first NUL (written 0xC0 0x80).
std::string before_nul(const std::string& name) {
  return name.substr(0, name.find("\xC0\x80"));
}

// A name that held a NUL cannot be given to an archiver, and one that equals another's part
// before its NUL would be taken by the archiver for both: such entries are refused.
bool refuse_nul_names(const ArchiveView& view, const std::vector<ListNode*>& entries,
                      const char* action) {
  if (view.nul_named.empty()) return false;
  for (const ListNode* node : entries) {
    const std::string name = node->text != nullptr ? node->text : "";
    const char* why = nullptr;
    if (view.nul_named.count(node) != 0) {
      why = "the name holds a NUL byte, which no archiver can be given";
    } else {
      for (const ListNode* other : view.nul_named)
        if (other->text != nullptr && before_nul(other->text) == name)
          why = "a name holding a NUL byte starts with it:\nthe archiver would take both";
    }
    if (why != nullptr) {
      show_error("Can't %s '%s':\n%s%s", action, boxed_entry_name(view, *node, 50).c_str(), why,
                 nothing_done(entries));
      return true;
    }
  }
  return false;
}

// True when the internal unzip cannot tell the entry from another: two entries listed alike,
// one of them through a NUL in its name.
bool listed_alike(const ArchiveView& view, const ListNode& entry) {
  if (view.nul_named.empty() || entry.text == nullptr) return false;
  for (const ListNode* node = view.entries; node != nullptr; node = node->next) {
    if (node == &entry || node->text == nullptr || std::strcmp(node->text, entry.text) != 0)
      continue;
    if (view.nul_named.count(node) != 0 || view.nul_named.count(&entry) != 0) return true;
  }
  return false;
}

// What a failure of the internal unzip means, as the box says it.
const char* unzip_failure(int result) {
  switch (result) {
    case 2:
      return "it is not in the bundle, or is a directory";
    case 8:
      return "not enough memory";
    case 11:
      return "the bundle is damaged: its data or CRC does not match";
    case 29:
      return "writing it failed (is the disk full?)";
    case 30:
      return "reading the bundle failed";
    case 110:
      return "its file can't be made (a name too long, or no room?)";
    default:
      return "it failed";
  }
}

void clear_mark_and_redraw(const ArchiveView& view, ListNode* node) {
  if (node->kind != kMarkedEntry) return;
  node->kind = 0;
  if (view.list_id != 0) WPSHOW(view.list_id, 0, 1, -1, -1);
}

std::string file_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extracted file is: the directory and the stored name's last part, or, for an
// archiver that keeps the stored directories, under those. Empty when neither exists.
std::string find_extracted(const std::string& directory, const std::string& stored) {
  const std::string flat = directory + "/" + stored_base_name(stored);
  if (file_exists(flat)) return flat;
  std::string nested = stored;
  for (char& c : nested)
    if (c == '\\') c = '/';
  if (nested.find("..") != std::string::npos) return "";
  nested = directory + "/" + nested;
  return file_exists(nested) ? nested : "";
}

// A fresh private directory for this level's viewed file; empty after an error was shown.
std::string fresh_level_directory(ArchiveView& view) {
  leave_level_directory(view);
  const std::optional<std::string> temp =
      prepare_temp_directory(live_config().command_sets[0].temp_dir);
  if (!temp) return "";
  const std::optional<std::string> level = make_level_directory(*temp);
  if (!level) {
    show_error("Can't create a directory in '%s'", boxed_name(*temp, 50).c_str());
    return "";
  }
  view.level_directory = *level;
  return *level;
}

// After a viewed file: the changes made to it are lost with it.
void forget_viewed_file(ArchiveView& view, const std::string& path) {
  ProgramState& state = program_state();
  if (state.file_modified || state.header_changed || state.packet_rewritten)
    show_error("File '%s' deleting!\nChanging is lost!", boxed_name(path, 50).c_str());
  reset_file_state();
  state.header_changed = false;
  leave_level_directory(view);
}

}  // namespace

void set_member_opener(FileOpener opener) {
  member_opener = opener;
}

void draw_archive_frame(const ArchiveView& view) {
  const MainScreen& screen = main_screen();
  show_key_bar(archive_browser_keys);
  for (const ScreenWindow* w : {&screen.browser_header, &screen.browser_columns,
                                &screen.browser_list, &screen.browser_status, &screen.key_bar}) {
    WACTIVE(w->handle);
  }
  write_archive_frame(view);
}

void write_archive_frame(const ArchiveView& view) {
  const MainScreen& screen = main_screen();
  put_text(screen.browser_columns.handle, 0, 0, 0, fit(view.heading, view.width));
  const int room = view.width - static_cast<int>(view.kind_prefix.size()) - 2;
  const std::string name =
      shorten_path(view.display_name, static_cast<std::size_t>(room > 1 ? room : 1));
  put_text(screen.browser_header.handle, 0, 0, 0, view.kind_prefix);
  put_shown_name(screen.browser_header.handle, static_cast<int>(view.kind_prefix.size()), 0, 0,
                 name, room);
}

int run_archiver(const std::string& command, const ArchiveView& view, const ListNode& entry,
                 const std::string& directory) {
  if (command.empty()) {
    show_error("No archiver command is set up for this.");
    return kCommandNotStarted;
  }
  std::string stored = entry.text != nullptr ? entry.text : "";
  // RAR archives keep DOS separators; the unpacker names their members with '/'.
  if (view.archiver == kRar) {
    for (char& c : stored)
      if (c == '\\') c = '/';
  }
  const std::optional<std::string> expanded =
      expand_archiver_template(command, view.path, stored, directory);
  if (!expanded) {
    show_error("Can't hand '%s' to the archiver:\nits command has no '--' before the name",
               boxed_name(stored, 40).c_str());
    return kCommandNotStarted;
  }
  if (expanded->size() > kCommandLimit) {
    show_error("Command too long, not run:\n'%s'",
               boxed_name(expanded->substr(0, 120), 120).c_str());
    return kCommandNotStarted;
  }
  const int result = run_command(*expanded, CommandTerminal::kDetached);
  if (result != 0)
    show_error("Unpacker return code: %ld\nCommand: '%s'", static_cast<long>(result),
               boxed_name(*expanded, expanded->size()).c_str());
  return result;
}

std::int32_t view_current_entry(ArchiveView& view) {
  ListNode* entry = entry_at(view, view.current);
  if (entry == nullptr || entry->text == nullptr) return MKEY_NONE;
  if (stored_base_name(entry->text).empty()) {
    show_error("Can't view '%s': no file name", boxed_name(entry->text, 50).c_str());
    return MKEY_NONE;
  }
  const std::string directory = fresh_level_directory(view);
  if (directory.empty()) return MKEY_NONE;

  if (listed_alike(view, *entry)) {
    show_error("Can't view '%s':\nanother member is listed under the same name",
               boxed_entry_name(view, *entry, 50).c_str());
    leave_level_directory(view);
    return MKEY_NONE;
  }
  if (view.continued.count(entry) != 0)
    show_error("'%s' is split across volumes:\nonly its part in this one is here.",
               boxed_name(entry->text, 50).c_str());

  show_wait(true);
  int result = 1;
  if (live_config().internal_unzip != 0 && view.archiver == kZip)
    result = FUNZIP(view.path.c_str(), entry->text, directory.c_str());
  show_wait(false);
  if (result != 0 && result != 1) {
    show_error("Internal unzip return code: %d\nCan't unzip '%s':\n%s", result,
               boxed_entry_name(view, *entry, 50).c_str(), unzip_failure(result));
  }
  if (result == 1) {
    if (refuse_patterns({entry}, "view") || refuse_nul_names(view, {entry}, "view")) {
      leave_level_directory(view);
      return MKEY_NONE;
    }
    show_wait(true);
    result = run_archiver(archiver_command(view, kUnpack), view, *entry, directory);
    show_wait(false);
  }
  std::string path = result == 0 ? find_extracted(directory, entry->text) : "";
  if (result == 0 && path.empty())
    show_error("Can't find '%s' after unpacking", boxed_name(entry->text, 50).c_str());
  if (path.empty()) {
    leave_level_directory(view);
    return MKEY_NONE;
  }

  std::string& prefix = nesting_prefix();
  const std::size_t kept = prefix.size();
  prefix += (prefix.empty() ? view.display_name : file_part(view.path)) + "/";
  const int opened = member_opener != nullptr ? member_opener(path) : 0;
  prefix.resize(kept);
  ProgramState& state = program_state();
  if (opened == BRAMBLE_NO_MEMORY) {
    close_message_file();
    reset_file_state();
    show_error("Not enough memory.");
  }
  forget_viewed_file(view, path);
  draw_archive_frame(view);
  if (view.list_id != 0) WPSHOW(view.list_id, 1, 1, -1, -1);
  if (state.quit_requested || state.choose_file_requested) return MKEY_ESC;
  return MKEY_NONE;
}

std::int32_t unpack_entries(ArchiveView& view) {
  ListNode* current = entry_at(view, view.current);
  if (current == nullptr) return MKEY_NONE;
  std::vector<char> cwd(PATH_MAX + 1);
  std::string directory = getcwd(cwd.data(), cwd.size()) != nullptr ? cwd.data() : "";
  if (directory.size() > kMaxDirectory) directory.resize(kMaxDirectory);
  const std::string prompt =
      "Extract " + stored_base_name(current->text != nullptr ? current->text : "") + " to";
  const bool accepted = run_unpack_dialog(prompt, directory);
  show_key_bar(archive_browser_keys);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  last_unpack_directory() = directory;
  if (!accepted) return MKEY_NONE;

  const std::vector<ListNode*> entries = chosen_entries(view);
  if (refuse_patterns(entries, "unpack") || refuse_nul_names(view, entries, "unpack"))
    return MKEY_NONE;
  show_wait(true);
  for (ListNode* node : entries) {
    run_archiver(archiver_command(view, kExtract), view, *node, directory);
    clear_mark_and_redraw(view, node);
  }
  show_wait(false);
  mark_stale_if_shown(view.path);
  mark_stale_if_shown(directory + "/");
  return MKEY_NONE;
}

std::int32_t delete_entries(ArchiveView& view) {
  std::vector<ListNode*> entries = chosen_entries(view);
  if (entries.empty()) return MKEY_NONE;
  unsigned marked = 0;
  for (ListNode* node = view.entries; node != nullptr; node = node->next)
    if (node->kind == kMarkedEntry) ++marked;
  char text[64];
  if (marked > 1) {
    std::snprintf(text, sizeof text, "Selected %u files.", marked);
  } else {
    std::snprintf(text, sizeof text, "Selected 1 file.");
  }
  const int answer = ask_question(text, "Delete?");
  show_key_bar(archive_browser_keys);
  if (answer != kAnswerOk) return MKEY_NONE;
  if (refuse_patterns(entries, "delete") || refuse_nul_names(view, entries, "delete"))
    return MKEY_NONE;

  show_wait(true);
  for (ListNode* node : entries) {
    run_archiver(archiver_command(view, kDelete), view, *node, last_unpack_directory());
    clear_mark_and_redraw(view, node);
  }
  show_wait(false);
  mark_stale_if_shown(view.path);
  archive_changed() = true;
  return MKEY_ESC;
}

}  // namespace satchel
