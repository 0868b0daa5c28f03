// Copy, Move and Delete of the current or the marked messages.
#include "operations/message_commands.h"

#include <bramble.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "base/private_folders.h"
#include "base/program_paths.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/file_guard.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_text.h"
#include "model/packet_header.h"
#include "model/stored_messages.h"
#include "operations/move_record.h"
#include "operations/msg_target.h"
#include "operations/new_packet_settings.h"
#include "operations/packet_writer.h"
#include "operations/save_dialogs.h"
#include "operations/target_paths.h"
#include "operations/text_target.h"
#include "operations/written_targets.h"
#include "screen/directory_view.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

unsigned count_marked() {
  unsigned count = 0;
  for (const Message* m = collection().head; m != nullptr; m = m->next)
    if (m->mark != ' ') ++count;
  return count;
}

void redraw_list() {
  if (list_state().list_id != 0) WPSHOW(list_state().list_id, 0, 1, -1, -1);
}

void show_marks() {
  if (main_screen().subject.handle != 0) show_marked_count();
}

void blank_key_bar() {
  if (main_screen().key_bar.handle != 0) show_key_bar(dialog_keys);
}

// Keeps the user's marks in saved_mark; for the current-message source only that message is
// chosen (mark '>').
void choose_messages(int source) {
  for (Message* m = collection().head; m != nullptr; m = m->next) m->saved_mark = m->mark;
  if (source != kSourceCurrent) return;
  for (Message* m = collection().head; m != nullptr; m = m->next) m->mark = ' ';
  if (list_state().current_message != nullptr) list_state().current_message->mark = '>';
  list_state().marked_count = 1;
  show_marks();
}

void restore_marks() {
  for (Message* m = collection().head; m != nullptr; m = m->next) m->mark = m->saved_mark;
  list_state().marked_count = count_marked();
}

void clear_marks() {
  for (Message* m = collection().head; m != nullptr; m = m->next) m->mark = ' ';
  list_state().marked_count = 0;
}

// The file whose directory the default target goes to: the packet shown, or the current
// stored message's own file (a single .msg in the viewer has no list path of its own).
std::string default_directory_source(const std::string& open_path) {
  if (source_is_packet(collection())) return open_path;
  const Message* m = list_state().current_message;
  if (m == nullptr) m = collection().head;
  return m != nullptr ? m->location_path : std::string();
}

// The file whose directory the default target goes to. A file taken out of a bundle lies in a
// private folder that goes when the bundle is left: its targets are offered beside the
// outermost bundle instead, or in the start directory.
std::string default_target_source(const std::string& open_path) {
  const std::string source = default_directory_source(open_path);
  if (!inside_private_folder(source)) return source;
  std::string directory = bundle_home();
  if (directory.empty()) directory = program_state().start_directory;
  if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  return directory;
}

// A target inside a private folder would be deleted with it, unasked: refused.
bool refuse_private_target(const std::string& target) {
  if (!inside_private_folder(target)) return false;
  show_error("Can't write to file '%s':\nit is in a temporary folder that goes with the bundle.",
             shorten_path(target, 50).c_str());
  return true;
}

// Asks for the source when messages are marked: kSourceMarked, kSourceCurrent or negative.
int ask_source(const char* heading) {
  if (count_marked() == 0) return kSourceCurrent;
  return save_dialogs().choose_source(heading);
}

// A target that is the file being read (or one of the loaded messages) is refused.
bool refuse_loaded_target(const std::string& target) {
  if (!is_loaded_file(target)) return false;
  show_error("Can't write to file '%s':\nit is open.", shorten_path(target, 50).c_str());
  return true;
}

int write_to_target(int kind, std::string& target, const char* title) {
  if (kind != kTargetStored && refuse_loaded_target(target)) return 1;
  if (refuse_private_target(target)) return 1;
  if (kind != kTargetStored && names_directory(target)) {
    show_error("Can't create file '%s':\n%s", shorten_path(target, 50).c_str(),
               reason_text(EISDIR).c_str());
    return 1;
  }
  int answer = kExistingNone;
  if ((kind == kTargetPacket || kind == kTargetText) && file_exists(target)) {
    answer = save_dialogs().ask_existing(kind, target, title);
    if (answer < 0) return 1;
  }
  switch (kind) {
    case kTargetPacket:
      return write_packet_target(target, answer);
    case kTargetStored:
      return write_msg_target(target, title);
    case kTargetText:
      return write_text_target(target, answer);
    default:
      return 1;
  }
}

// Whether the messages could be taken out of the source now: 0, or 1 after a message. A
// packet must be rewritable; the files of stored messages must be in directories this user
// may delete files from, and once the chosen ones are known (`chosen`), each must be one this
// user may delete there (a sticky directory keeps other users' files).
int check_removable(const std::string& open_path, bool chosen = false) {
  if (source_is_packet(collection())) return check_packet_rewritable(open_path);
  std::string checked;
  for (const Message* m = collection().head; m != nullptr; m = m->next) {
    const std::string path = m->location_path;
    const bool file_counts = chosen && m->mark != ' ';
    if (!file_counts && directory_of(path) == checked) continue;
    checked = directory_of(path);
    if (const int error = directory_write_error(path, !file_counts))
      return report_directory_refusal(path, error);
  }
  return 0;
}

// Copy or Move.
int transfer_messages(const std::string& open_path, bool move) {
  const char* name = move ? "Move" : "Copy";
  const char* title = move ? " Move " : " Copy ";
  if (move && check_removable(open_path) != 0) return 1;
  // What the Move writes is watched until the source has lost the messages.
  std::optional<TargetWatch> watch;
  if (move) watch.emplace();
  if (source_is_packet(collection())) offer_header_save(collection(), open_path);
  blank_key_bar();
  const unsigned marked = count_marked();
  const int source = ask_source(name);
  if (source < 0) return source;
  choose_messages(source);
  char prompt[96];
  if (source == kSourceCurrent)
    std::snprintf(prompt, sizeof prompt, "%s current message to", name);
  else
    std::snprintf(prompt, sizeof prompt, marked == 1 ? "%s %u message to" : "%s %u messages to",
                  name, marked);
  redraw_list();

  std::string target = default_target_name(default_target_source(open_path));
  const int kind = save_dialogs().choose_target(title, prompt, target);
  int result = kind < 0 ? 1 : 0;
  // Whatever the removal needs is checked again before the target is written: the source
  // may have changed while the dialogs were open.
  if (result == 0 && move) result = check_removable(open_path, true);
  // From the moment the target may hold the messages until the source has lost them, they
  // may be in both files: a record says so should the Move be cut short.
  MoveRecord record;
  if (result == 0 && move)
    record.begin(user_cache_directory(),
                 source_is_packet(collection()) ? open_path
                                                : directory_of(default_directory_source(open_path)),
                 target);
  if (result == 0) result = write_to_target(kind, target, title);
  if (result != 0) record.finish();  // the target was left as it was
  if (move && result == 0) {
    result = remove_chosen(open_path);
    if (result == 0) record.finish();
    if (result != 0 && !watch->lost()) {
      const std::string from = source_is_packet(collection())
                                   ? open_path
                                   : directory_of(default_directory_source(open_path));
      show_error("The messages were copied to '%s'\nbut not removed from '%s'.",
                 shorten_path(target, 40).c_str(), shorten_path(from, 40).c_str());
    }
  }
  if (result != 0 || source == kSourceCurrent)
    restore_marks();
  else
    clear_marks();
  show_marks();
  return result;
}

// Takes a message of a directory out of the list and the file-order index; its record goes
// with the others when the list is freed.
void drop_message(Message* message) {
  MailFile& c = collection();
  auto& order = c.file_order;
  order.erase(std::remove(order.begin(), order.end(), message), order.end());
  Message* previous = nullptr;
  for (Message* m = c.head; m != nullptr; previous = m, m = m->next) {
    if (m != message) continue;
    (previous != nullptr ? previous->next : c.head) = m->next;
    if (c.tail == m) c.tail = previous;
    break;
  }
  if (c.current == message) c.current = nullptr;
  if (list_state().current_message == message) list_state().current_message = nullptr;
  --c.message_count;
}

// Deletes the files of the chosen messages and takes them out of the list. A file that
// cannot be deleted stays, and so does its message: 1 after "Can't delete file" for the
// first of them, else 0.
int remove_stored_messages() {
  std::vector<Message*> chosen;
  for (Message* m = collection().head; m != nullptr; m = m->next)
    if (m->mark != ' ') chosen.push_back(m);
  // A Move's targets must still hold the messages before the first file goes.
  if (!chosen.empty() && check_written_targets(directory_of(chosen.front()->location_path)) != 0)
    return 1;
  int result = 0;
  for (Message* m : chosen) {
    struct stat info {};
    const std::string path = m->location_path;
    // Only the file that was read goes: another program may have put a new one under its name.
    const bool found = stat(path.c_str(), &info) == 0;
    if (found && !stored_file_unchanged(collection(), *m, identity_of(path))) {
      if (result == 0)
        show_error("File '%s' was changed by another program.\nIt was not deleted.",
                   shorten_path(path, 50).c_str());
      result = 1;
      continue;
    }
    // A read-only file goes too.
    if (found) chmod(path.c_str(), info.st_mode | S_IWUSR);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      if (found) chmod(path.c_str(), info.st_mode);
      if (result == 0)
        show_error("Can't delete file '%s':\n%s", shorten_path(path, 50).c_str(),
                   reason_text(error).c_str());
      result = 1;
      continue;
    }
    mark_stale_if_shown(path);
    drop_message(m);
  }
  refresh_list_rows();
  return result;
}

}  // namespace

int write_packet_target(const std::string& target, int answer) {
  if (answer != kExistingAppend) {
    NewPacketSettings& settings = new_packet_settings();
    if (source_is_packet(collection())) {
      const PacketHeader& header = collection().header;
      settings.orig = packet_orig_address(header);
      settings.dest = packet_dest_address(header);
      settings.password = packet_password(header);
    } else {
      settings.password.clear();
    }
    if (save_dialogs().edit_new_header(settings) < 0) return 1;
  }
  return write_packet_file(target, answer);
}

int remove_chosen(const std::string& open_path) {
  if (!source_is_packet(collection())) return remove_stored_messages();
  // Read again whatever happens: a failed rename may have closed the packet.
  program_state().reload_requested = true;
  return rewrite_packet(open_path);
}

int copy_messages(const std::string& open_path) {
  return transfer_messages(open_path, false);
}

int move_messages(const std::string& open_path) {
  return transfer_messages(open_path, true);
}

int delete_messages(const std::string& open_path) {
  if (check_removable(open_path) != 0) return 1;
  if (source_is_packet(collection())) offer_header_save(collection(), open_path);
  blank_key_bar();
  const unsigned marked = count_marked();
  const int source = ask_source("Delete");
  if (source < 0) return source;
  choose_messages(source);
  char text[64];
  if (source == kSourceCurrent)
    std::snprintf(text, sizeof text, "Current message");
  else
    std::snprintf(text, sizeof text,
                  marked == 1 ? "Selected %hu message." : "Selected %hu messages.",
                  static_cast<unsigned short>(marked));
  redraw_list();
  int result = ask_question(text, "Delete?") == kAnswerOk ? 0 : 1;
  if (result == 0) result = check_removable(open_path, true);
  if (result == 0) result = remove_chosen(open_path);
  restore_marks();
  show_marks();
  return result;
}

}  // namespace satchel
