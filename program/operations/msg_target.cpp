// Writing the chosen messages as a series of numbered stored messages (*.msg).
#include "operations/msg_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "fido/stored_header.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_text.h"
#include "model/stored_messages.h"
#include "operations/held_target.h"
#include "operations/progress_display.h"
#include "operations/save_dialogs.h"
#include "operations/target_paths.h"
#include "operations/work_file.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// A packed message's record as a stored-message header; the fields a record lacks stay 0.
std::array<unsigned char, FIDOMSG_HEADER_SIZE> header_from_record(const Message& m) {
  bramble::StoredHeader fields;
  fields.from = m.from;
  fields.to = m.to;
  fields.subject = m.subject;
  fields.date = m.date_time;
  fields.dest_node = m.dest.node;
  fields.orig_node = m.orig.node;
  fields.orig_net = m.orig.net;
  fields.dest_net = m.dest.net;
  fields.attributes = m.attributes;
  std::array<unsigned char, FIDOMSG_HEADER_SIZE> header{};
  bramble::encode_stored_header(fields, header.data());
  return header;
}

// Writes one message as a stored message into `work`: the header (a stored message's own,
// byte for byte; from the record for a packed message) and the text as it stands, then the
// NUL. 0 or a reported result.
int write_stored_message(const Message& message, WorkFile& work) {
  TextRange range;
  int result = position_message_text(collection(), message, &range);
  if (result != 0) return result;
  const bool packet = source_is_packet(collection());
  const auto header = packet ? header_from_record(message) : collection().stored_header;
  std::FILE* out = work.stream();
  if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) result = 29;
  if (result == 0)
    result =
        copy_text_bytes(collection().stream,
                        packet ? TextRange{message.text_offset, message.text_length} : range, out);
  if (result == 0 && std::fputc(0, out) == EOF) result = 29;
  const int error = errno;
  if (!packet) close_message_file(collection());
  if (result == 30) {
    show_error("Error read file '%s'",
               shorten_path(packet ? collection().path : message.location_path, 50).c_str());
    return result;
  }
  if (result != 0) {
    show_error("Error write to file '%s':\n%s", shorten_path(work.target(), 50).c_str(),
               reason_text(error).c_str());
    return result;
  }
  return work.finish();
}

// Writes one message to `path`: a new file, or in place of the existing one, which is held
// from before the write until the new file is in its place.
int write_one_target(const Message& message, const std::string& path) {
  HeldTarget replaced;
  const bool overwrite = file_exists(path);
  int result = overwrite ? replaced.hold(path) : 0;
  if (result == 0 && overwrite) result = replaced.check_replaceable();
  WorkFile work;
  if (result == 0) result = work.create(path);
  if (result == 0) result = write_stored_message(message, work);
  if (result == 0) result = work.commit(overwrite ? &replaced.identity() : nullptr);
  return result;
}

// Steps the name past the files of the loaded messages: they are never written over.
bool skip_loaded(std::string& path) {
  while (is_loaded_file(path))
    if (!next_msg_name(path, NameStep::kOnce)) return false;
  return true;
}

}  // namespace

int write_msg_target(std::string& path, const std::string& title) {
  // A directory: the messages go to the numbers after the highest one there, free names all.
  int answer = msg_directory_target(path) ? kExistingNextFree : kExistingNone;
  int result = 0;
  int written = 0;
  for (const Message* m = collection().head; m != nullptr; m = m->next) {
    if (m->mark == ' ') continue;
    show_progress(written++);
    if (!skip_loaded(path)) {
      result = 1;
      break;
    }
    if (answer != kExistingAll && answer != kExistingNextFree && file_exists(path)) {
      answer = save_dialogs().ask_existing(kTargetStored, path, title);
      if (answer < 0) {
        result = answer;
        break;
      }
    }
    if (answer == kExistingNextFree) {
      bool free = false;
      while (!free) {
        if (!next_msg_name(path, NameStep::kUntilFree) || !skip_loaded(path)) break;
        free = !file_exists(path);
      }
      if (!free) {
        result = 1;
        break;
      }
    }
    result = write_one_target(*m, path);
    if (result != 0) break;
    if (!next_msg_name(path, NameStep::kOnce)) {
      result = m->next != nullptr ? 1 : 0;
      break;
    }
  }
  if (written > 0) show_progress(-1);
  return result;
}

int write_next_stored_message(const std::string& directory, const std::string& bytes,
                              std::string& path) {
  path = directory;
  if (!msg_directory_target(path)) return 1;
  // Tossers keep 1.msg of a netmail folder as their high-water mark and never send it.
  if (stored_message_number(path.substr(path.rfind('/') + 1)) == 1 &&
      !next_msg_name(path, NameStep::kOnce))
    return 1;
  // Another program writing the folder may take numbers meanwhile; a few tries step past them.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (file_exists(path)) {
      if (!next_msg_name(path, NameStep::kUntilFree)) return 1;
      continue;
    }
    WorkFile work;
    int result = work.create(path);
    if (result != 0) return result;
    if (std::fwrite(bytes.data(), 1, bytes.size(), work.stream()) != bytes.size()) {
      show_error("Error write to file '%s':\n%s", shorten_path(path, 50).c_str(),
                 reason_text(errno).c_str());
      return 29;
    }
    result = work.finish();
    if (result == 0) result = work.commit(nullptr);
    return result;
  }
  return 1;
}

}  // namespace satchel
