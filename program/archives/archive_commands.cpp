// View, Unpack and Delete of stored files through the archivers (and the library's unzip).
#include "archives/archive_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "archives/command_template.h"
#include "archives/extract_directory.h"
#include "archives/level_directories.h"
#include "archives/staged_unpack.h"
#include "archives/unpack_dialog.h"
#include "base/config.h"
#include "base/private_folders.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "browser/message_list.h"
#include "model/message_file.h"
#include "screen/directory_view.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/screen_text.h"
#include "screen/shown_text.h"
#include "screen/wait_window.h"

namespace satchel {

namespace {

// Carries out View, Unpack and Delete for an archive list by running the archiver command
// configured for the archive's type; View can use FUNZIP for zip archives instead. Names with
// wildcards are refused before an archiver starts, and run_archiver builds the command, runs it
// and reports failures. View extracts into a fresh directory, opens the file through the callback
// from set_member_opener and then drops the directory. Unpack remembers its target directory for
// Delete. The results are keys for the list: MKEY_ESC closes it, MKEY_NONE keeps it open.
FileOpener member_opener = nullptr;

constexpr std::size_t kMaxDirectory = 259;

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The directory of the last Unpack dialog, used by Delete for its directory placeholder.
std::string& last_unpack_directory() {
  static std::string directory;
  return directory;
}

const std::string& archiver_command(const ArchiveView& view, ArchiverCommand which) {
  return live_config().command_sets[0].archivers[view.archiver][which];
}

// The marked entries in list order, or the current one when none is marked.
std::vector<ListNode*> chosen_entries(const ArchiveView& view) {
  std::vector<ListNode*> chosen;
  for (ListNode* node = view.entries; node != nullptr; node = node->next)
    if (node->kind == kMarkedEntry) chosen.push_back(node);
  // Marks win over the cursor: with rows 2 and 5 marked and the cursor on 7, only 2 and 5 are
  // taken. The result is empty only when there is no current entry either.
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

// The name a member is handed to its archiver under. LHA level-0 and RAR headers keep DOS
// names, '\\' between directories, which lha and unar take as '/'.
std::string handed_name(const ArchiveView& view, const char* stored) {
  std::string name = stored != nullptr ? stored : "";
  if (view.archiver == kLha || view.archiver == kRar) {
    for (char& c : name)
      if (c == '\\') c = '/';
  }
  return name;
}

// Whether a stored name starts at the root or climbs out through "..".
bool leads_out(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// Names the archiver would take for another member, or that would write outside the folder
// (`writes`), are refused after saying why. zip, unzip and arj read a backslash as a pattern
// escape or a separator of their own, so "mail\\.pkt" would stand for "mail.pkt"; lha and unar
// get it as '/', and a name that two members then share is refused for both.
bool refuse_unsafe_names(const ArchiveView& view, const std::vector<ListNode*>& entries,
                         const char* action, bool writes) {
  std::unordered_map<std::string, const char*> first_with;  // handed name -> a stored name
  bool counted = false;
  for (const ListNode* node : entries) {
    const char* name = node->text != nullptr ? node->text : "";
    const char* problem = nullptr;
    const bool dos_names = view.archiver == kLha || view.archiver == kRar;
    if (!dos_names && std::strchr(name, '\\') != nullptr) {
      problem = "the name holds a backslash (\\)";
    } else if (dos_names) {
      if (!counted) {
        counted = true;
        for (const ListNode* other = view.entries; other != nullptr; other = other->next) {
          if (other->text == nullptr) continue;
          auto [at, fresh] = first_with.emplace(handed_name(view, other->text), other->text);
          if (!fresh && at->second != nullptr && std::strcmp(at->second, other->text) != 0)
            at->second = nullptr;
        }
      }
      const auto found = first_with.find(handed_name(view, name));
      if (found != first_with.end() && found->second == nullptr)
        problem = "another member has this name with '/' for '\\'";
    }
    if (problem == nullptr && writes && leads_out(name))
      problem = "the name leads out of the folder";
    if (problem != nullptr) {
      show_error("Can't %s '%s':\n%s%s", action, boxed_entry_name(view, *node, 50).c_str(), problem,
                 nothing_done(entries));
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
  // An entry taken only because the cursor was on it has no mark, so nothing needs redrawing.
  if (node->kind != kMarkedEntry) return;
  node->kind = 0;
  if (view.list_id != 0) WPSHOW(view.list_id, 0, 1, -1, -1);
}

// The folder holding an archive, links resolved; "" when it cannot be told.
std::string directory_of_archive(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char buffer[PATH_MAX];
  return realpath(directory.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

std::string file_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extracted file is: the directory and the stored name's last part, or, for an
// archiver that keeps the stored directories, under those. Empty when neither is a regular
// file reached without a link: a link the archiver made from a member leads nowhere.
std::string find_extracted(const std::string& directory, const std::string& stored) {
  const std::string flat = find_plain_file(directory, stored_base_name(stored));
  if (!flat.empty()) return flat;
  std::string nested = stored;
  for (char& c : nested)
    if (c == '\\') c = '/';
  return find_plain_file(directory, nested);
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

// Whether the open file was changed since it was opened.
bool file_changed() {
  return collection().file_modified || collection().header_changed || collection().packet_rewritten;
}

// After a viewed file: the changes made to it are lost with it.
void forget_viewed_file(ArchiveView& view, const std::string& path, bool changed) {
  if (changed) show_error("File '%s' deleting!\nChanging is lost!", boxed_name(path, 50).c_str());
  reset_file_state();
  collection().header_changed = false;
  leave_level_directory(view);
}

// How often each stored name occurs in the archive at `path`; false when it cannot be read.
bool count_names(const ArchiveView& view, const std::string& path,
                 std::unordered_map<std::string, int>& counts) {
  using Reader = int (*)(ListNode**, const char*, const char*, FREADPROGRESS);
  static const Reader readers[] = {FREADZIP, FREADARJ, FREADLHA, FREADRAR};
  if (view.archiver < 0 || view.archiver > 3) return false;
  ListNode* list = nullptr;
  const int result = readers[view.archiver](&list, path.c_str(), nullptr, nullptr);
  for (const ListNode* node = list; node != nullptr; node = node->next)
    if (node->text != nullptr) ++counts[node->text];
  MLISTFREE(&list);
  return result == 0;
}

bool same_file_state(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Names for a message: the first in quotes, and how many more.
std::string some_names(const std::vector<std::string>& names) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely on the joined form.
  std::string text = "'";
  text += boxed_name(names[0], 40);
  text += "'";
  if (names.size() > 1) text += " and " + std::to_string(names.size() - 1) + " more";
  return text;
}

// Delete runs the archiver on a copy of the archive in a private folder, and the copy
// replaces the archive only once it has been read back: the chosen members gone (an archiver
// may end with 0 after doing nothing, as lha does on a read-only archive), every other one
// still there, and the archive not changed by another program meanwhile. An archiver killed
// halfway, or one that leaves backups beside the archive, never touches the real one. True when
// the archive was replaced (or removed, emptied).
bool delete_through_copy(const ArchiveView& view, const std::vector<ListNode*>& entries) {
  const std::size_t slash = view.path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : view.path.substr(0, slash + 1);
  const std::string name = file_part(view.path);
  struct stat original {};
  if (lstat(view.path.c_str(), &original) != 0 || !S_ISREG(original.st_mode)) {
    show_error("Can't delete from '%s':\nit is not a plain file",
               shorten_path(view.path, 50).c_str());
    return false;
  }
  const std::optional<std::string> temp =
      prepare_temp_directory(live_config().command_sets[0].temp_dir);
  if (!temp) return false;
  const std::optional<std::string> work = make_level_directory(*temp);
  if (!work) {
    show_error("Can't create a directory in '%s'", shorten_path(*temp, 50).c_str());
    return false;
  }
  const std::string copy = *work + "/" + name;
  std::unordered_map<std::string, int> before;
  bool replaced = false;
  if (const int error = put_file_in_place(folder, *work, name, true)) {
    show_error("Can't copy '%s':\n%s", shorten_path(view.path, 50).c_str(), std::strerror(error));
  } else if (!count_names(view, copy, before)) {
    show_error("Error read file '%s'", shorten_path(view.path, 50).c_str());
  } else {
    // Chosen names, 1 once their archiver ended with 0 (a failure is shown when it happens).
    std::unordered_map<std::string, int> chosen;
    for (ListNode* node : entries) {
      const int result =
          run_archiver(archiver_command(view, kDelete), view, *node, last_unpack_directory(), copy);
      if (node->text != nullptr && (result == 0 || chosen.count(node->text) == 0))
        chosen[node->text] = result == 0 ? 1 : 0;
      clear_mark_and_redraw(view, node);
    }
    // An archiver may remove the archive it emptied.
    const bool emptied = access(copy.c_str(), F_OK) != 0;
    std::unordered_map<std::string, int> after;
    const bool readable = emptied || count_names(view, copy, after);
    std::vector<std::string> kept;
    std::vector<std::string> taken;
    for (const auto& [stored, count] : before) {
      const auto found = after.find(stored);
      const int now = found == after.end() ? 0 : found->second;
      const auto wanted = chosen.find(stored);
      if (wanted != chosen.end()) {
        if (now >= count && wanted->second == 1) kept.push_back(stored);
      } else if (now < count) {
        taken.push_back(stored);
      }
    }
    std::sort(kept.begin(), kept.end());
    std::sort(taken.begin(), taken.end());
    struct stat now {};
    if (!readable) {
      show_error("Nothing deleted: the archiver left an archive\nthat cannot be read");
    } else if (!taken.empty()) {
      show_error("Nothing deleted: the archiver took %s\nas well", some_names(taken).c_str());
    } else if (after == before) {
      if (!kept.empty())
        show_error("Not deleted: %s\nthe archive still holds it", some_names(kept).c_str());
    } else if (lstat(view.path.c_str(), &now) != 0 || !same_file_state(original, now)) {
      show_error("Nothing deleted: '%s'\nwas changed by another program meanwhile",
                 shorten_path(view.path, 50).c_str());
    } else {
      int error = 0;
      if (emptied) {
        if (unlink(view.path.c_str()) != 0) error = errno;
      } else {
        chmod(copy.c_str(), original.st_mode & 07777);
        error = put_file_in_place(*work, folder, name, false);
      }
      if (error != 0) {
        show_error("Can't write file '%s':\n%s", shorten_path(view.path, 50).c_str(),
                   std::strerror(error));
      } else {
        replaced = true;
        if (!kept.empty())
          show_error("Not deleted: %s\nthe archive still holds it", some_names(kept).c_str());
      }
    }
  }
  remove_level_directory(*work);
  return replaced;
}

}  // namespace

// With no opener set, View still extracts the file but opens nothing and then drops it.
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

// Writes the texts only and activates no window, so the repaint after a size change can use it
// without altering the window order.
void write_archive_frame(const ArchiveView& view) {
  const MainScreen& screen = main_screen();
  put_text(screen.browser_columns.handle, 0, 0, 0, fit(view.heading, view.width));
  // A width of 78 with a 5-character prefix leaves 71. The limit of 1 below keeps a negative room
  // from turning into a huge size_t.
  const int room = view.width - static_cast<int>(view.kind_prefix.size()) - 2;
  const std::string name =
      shorten_path(view.display_name, static_cast<std::size_t>(room > 1 ? room : 1));
  put_text(screen.browser_header.handle, 0, 0, 0, view.kind_prefix);
  put_shown_name(screen.browser_header.handle, static_cast<int>(view.kind_prefix.size()), 0, 0,
                 name, room);
}

int run_archiver(const std::string& command, const ArchiveView& view, const ListNode& entry,
                 const std::string& directory, const std::string& archive) {
  if (command.empty()) {
    show_error("No archiver command is set up for this.");
    return kCommandNotStarted;
  }
  const std::string stored = handed_name(view, entry.text);
  const std::optional<std::string> expanded =
      expand_archiver_template(command, archive.empty() ? view.path : archive, stored, directory);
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
    if (refuse_patterns({entry}, "view") || refuse_nul_names(view, {entry}, "view") ||
        refuse_unsafe_names(view, {entry}, "view", true)) {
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

  // Files made from this one are offered beside the outermost bundle, not in a private folder.
  if (nesting_prefix().empty()) bundle_home() = directory_of_archive(view.path);
  std::string& prefix = nesting_prefix();
  const std::size_t kept = prefix.size();
  prefix += (prefix.empty() ? view.display_name : file_part(view.path)) + "/";
  ProgramState& state = program_state();
  // A packet written again (Move, Delete) is opened again with what it holds now, as one on
  // disk is; its changes are lost only when it is left.
  bool changed = false;
  int opened = 0;
  for (;;) {
    state.reload_requested = false;
    collection().header_changed = false;
    opened = member_opener != nullptr ? member_opener(path) : 0;
    changed = changed || file_changed();
    if (opened == BRAMBLE_NO_MEMORY || !state.reload_requested || state.quit_requested ||
        state.choose_file_requested || !is_regular_file(path))
      break;
  }
  state.reload_requested = false;
  prefix.resize(kept);
  if (prefix.empty()) bundle_home().clear();
  if (opened == BRAMBLE_NO_MEMORY) {
    close_message_file(collection());
    reset_file_state();
    show_error("Not enough memory.");
  }
  forget_viewed_file(view, path, changed);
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

  // A private folder goes with its bundle, and what is unpacked there with it.
  if (inside_private_folder(directory)) {
    show_error("Can't unpack to '%s':\nit is a temporary folder that goes with the bundle.",
               boxed_name(directory, 50).c_str());
    return MKEY_NONE;
  }
  const std::vector<ListNode*> entries = chosen_entries(view);
  if (refuse_patterns(entries, "unpack") || refuse_nul_names(view, entries, "unpack") ||
      refuse_unsafe_names(view, entries, "unpack", true))
    return MKEY_NONE;
  const std::optional<std::string> temp =
      prepare_temp_directory(live_config().command_sets[0].temp_dir);
  if (!temp) return MKEY_NONE;
  // Each member is unpacked alone into a fresh private folder and its regular files are moved
  // out: a link one member makes is never there for the next one to write through.
  std::vector<NotMoved> left;
  show_wait(true);
  for (ListNode* node : entries) {
    const std::optional<std::string> staging = make_level_directory(*temp);
    if (!staging) {
      show_wait(false);
      show_error("Can't create a directory in '%s'", boxed_name(*temp, 50).c_str());
      break;
    }
    const std::string name = node->text != nullptr ? node->text : "";
    if (run_archiver(archiver_command(view, kExtract), view, *node, *staging) == 0) {
      const MoveOutcome moved = move_out_files(*staging, directory);
      const bool folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
      if (moved.left.empty() && (folder ? moved.directories : moved.files) == 0)
        left.push_back({name, "the archiver unpacked nothing"});
      left.insert(left.end(), moved.left.begin(), moved.left.end());
    }
    remove_level_directory(*staging);
    clear_mark_and_redraw(view, node);
  }
  show_wait(false);
  if (left.size() == 1) {
    show_error("Not unpacked: '%s'\n%s", boxed_name(left[0].path, 50).c_str(),
               left[0].reason.c_str());
  } else if (left.size() > 1) {
    show_error("%u files were not unpacked, the first: '%s'\n%s",
               static_cast<unsigned>(left.size()), boxed_name(left[0].path, 40).c_str(),
               left[0].reason.c_str());
  }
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
  if (refuse_patterns(entries, "delete") || refuse_nul_names(view, entries, "delete") ||
      refuse_unsafe_names(view, entries, "delete", false))
    return MKEY_NONE;

  show_wait(true);
  const bool replaced = delete_through_copy(view, entries);
  show_wait(false);
  if (!replaced) return MKEY_NONE;
  mark_stale_if_shown(view.path);
  archive_changed() = true;
  return MKEY_ESC;
}

}  // namespace satchel
