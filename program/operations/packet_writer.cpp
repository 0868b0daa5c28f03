// Writing packets: new packets of the chosen messages, appending to an existing packet, and
// the open packet again without the removed messages.
#include "operations/packet_writer.h"

#include <bramble.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "base/version.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_text.h"
#include "model/packed_message_writer.h"
#include "operations/held_target.h"
#include "operations/new_packet_settings.h"
#include "operations/progress_display.h"
#include "operations/save_dialogs.h"
#include "operations/target_append.h"
#include "model/text_lines.h"
#include "operations/work_file.h"
#include "operations/written_targets.h"
#include "screen/open_file.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

using namespace packet_field;

// A packed message: the separator word 2, then
//   0 orig node   2 dest node   4 orig net   6 dest net   8 attributes   10 cost
//  12 date and time, 20 bytes NUL-padded
// then the to-name, from-name, subject and text, each ended by a NUL.
constexpr std::size_t kPackedFixedSize = 34;  // with the separator
constexpr char kEndWord[2] = {0, 0};

enum Failure { kNone = 0, kWriteFault = 29, kReadFault = 30 };

bool chosen_for(const Message& message, PacketMode mode) {
  return mode == PacketMode::kMarked ? message.mark != ' ' : message.mark == ' ';
}

bool put(std::FILE* out, const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, out) == size;
}

long file_size(std::FILE* stream) {
  struct stat info {};
  return stream != nullptr && fstat(fileno(stream), &info) == 0 ? static_cast<long>(info.st_size)
                                                                : -1;
}

// Where the scan of the open packet stopped: past the last message it read (and the NUL that
// would close it), or past the header when there was none.
long scanned_end() {
  long end = static_cast<long>(kPacketHeaderSize);
  for (const Message* m = collection().head; m != nullptr; m = m->next)
    end = std::max(end, m->text_offset + m->text_length + 1);
  return end;
}

int write_header(PacketMode mode, std::FILE* out) {
  PacketHeader header;
  if (mode == PacketMode::kMarked) {
    const NewPacketSettings& settings = new_packet_settings();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    header = new_packet_header(settings.orig, settings.dest, settings.password, local);
  } else {
    // The header as it stands in the file (an unsaved edit was offered for saving before).
    std::FILE* in = collection().stream;
    if (in == nullptr || std::fseek(in, 0, SEEK_SET) != 0 ||
        std::fread(header.bytes.data(), 1, kPacketHeaderSize, in) != kPacketHeaderSize)
      return kReadFault;
  }
  return put(out, header.bytes.data(), kPacketHeaderSize) ? kNone : kWriteFault;
}

// Whether writing the messages `mode` selects from the open packet would give a damaged packet:
// a message the file cut off before its text would take the bytes written after it as its
// names; and a rewrite of a packet whose scan stopped before the end of the file would drop
// what no message holds. A missing end word or a last text cut off by the end loses nothing.
bool source_damaged_for(PacketMode mode) {
  const MailFile& c = collection();
  if (!source_is_packet(collection()) || !c.packet_damaged) return false;
  if (mode == PacketMode::kUnmarked)
    return c.salvaged || c.cut_before_text != nullptr || file_size(c.stream) > scanned_end();
  return c.cut_before_text != nullptr && chosen_for(*c.cut_before_text, mode);
}

// Shows why when source_damaged_for(mode).
bool refuse_damaged_source(PacketMode mode, const std::string& path) {
  if (!source_damaged_for(mode)) return false;
  show_error(mode == PacketMode::kUnmarked
                 ? "Packet '%s' is damaged.\nMessages can't be moved or deleted."
                 : "Packet '%s' is damaged.\nIts last message can't be written.",
             shorten_path(path, 50).c_str());
  return true;
}

// A write fault names the user's target and the system's reason; a read fault the source.
void report(int failure, int error, const std::string& target, const std::string& source_path) {
  if (failure == kWriteFault)
    show_error("Error write to file '%s':\n%s", shorten_path(target, 50).c_str(),
               reason_text(error).c_str());
  else if (failure == kReadFault)
    show_error("Error read file '%s'", shorten_path(source_path, 50).c_str());
}

// The messages the mode selects, in the order they are written: list order for a new packet,
// file order for the open packet written again (a sorted list is only a view of it).
std::vector<const Message*> messages_to_write(PacketMode mode) {
  std::vector<const Message*> chosen;
  for (const Message* m = collection().head; m != nullptr; m = m->next)
    if (chosen_for(*m, mode)) chosen.push_back(m);
  if (mode == PacketMode::kUnmarked && source_is_packet(collection()))
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Message* a, const Message* b) { return a->location < b->location; });
  return chosen;
}

// Writes the messages the mode selects and the end word. 0 or a reported result.
int write_messages(PacketMode mode, std::FILE* out, const std::string& target) {
  std::string failed_path = collection().path;
  int result = kNone;
  int error = 0;
  int written = 0;
  bool reported = false;
  for (const Message* m : messages_to_write(mode)) {
    show_progress(written++);
    result = write_packed_message(collection(), *m, out, failed_path, reported);
    if (result != kNone) {
      error = errno;
      break;
    }
  }
  if (result == kNone &&
      (!put(out, kEndWord, sizeof kEndWord) || std::fflush(out) != 0 || std::ferror(out))) {
    error = errno;
    result = kWriteFault;
  }
  if (written > 0) show_progress(-1);
  if (!reported) report(result, error, target, failed_path);
  return result;
}

// Whether the bytes from the current position to the end of the file are only what a
// transfer may pad a file with (NULs, Ctrl-Z): anything else after an end word is mail a
// reader stopped before (a stray end word) or damage, and an append would bury it.
bool only_padding_follows(std::FILE* in) {
  int c;
  while ((c = std::fgetc(in)) != EOF)
    if (c != 0 && c != 0x1A) return false;
  return !std::ferror(in);
}

// Bytes at the end of an existing packet's last complete message, and how many NULs close a
// message the file cut off (0 when none). False when the packet is damaged: a separator is
// wrong, a fixed block is cut short, or data follows the end word.
bool find_packet_end(std::FILE* in, long& end, int& missing_nuls) {
  missing_nuls = 0;
  if (std::fseek(in, static_cast<long>(kPacketHeaderSize), SEEK_SET) != 0) return false;
  for (;;) {
    end = std::ftell(in);
    unsigned char word[2];
    const std::size_t got = std::fread(word, 1, 2, in);
    if (got < 2) return !std::ferror(in);  // no end word: the messages end here
    if (bramble::get_le16(word) == 0) return only_padding_follows(in);  // new messages replace it
    if (bramble::get_le16(word) != 2) return false;  // no reader would find messages put after this
    unsigned char fixed[kPackedFixedSize - 2];
    if (std::fread(fixed, 1, sizeof fixed, in) != sizeof fixed) return false;
    // To-name, from-name and subject, each ended as the reader ends a line (by a NUL, CR, LF,
    // CR LF or LF CR), then the text, ended by a NUL.
    for (int field = 0; field < 4; ++field) {
      const bool name = field < 3;
      int c;
      while ((c = std::fgetc(in)) != EOF && c != 0 && !(name && (c == '\r' || c == '\n'))) {
      }
      if (c == EOF) {
        end = std::ftell(in);
        missing_nuls = 4 - field;
        return !std::ferror(in);
      }
      if (c != 0) {
        const int pair = std::fgetc(in);
        if (pair != EOF && !((pair == '\r' || pair == '\n') && pair != c)) std::ungetc(pair, in);
      }
    }
  }
}

}  // namespace

PacketHeader new_packet_header(const FidoAddress& orig, const FidoAddress& dest,
                               const std::string& password, const std::tm& now) {
  PacketHeader h;
  h.set_word(kOrigNode, orig.node);
  h.set_word(kDestNode, dest.node);
  h.set_word(kYear, static_cast<uint16_t>(now.tm_year + 1900));
  h.set_word(kMonth, static_cast<uint16_t>(now.tm_mon));
  h.set_word(kDay, static_cast<uint16_t>(now.tm_mday));
  h.set_word(kHour, static_cast<uint16_t>(now.tm_hour));
  h.set_word(kMinute, static_cast<uint16_t>(now.tm_min));
  h.set_word(kSecond, static_cast<uint16_t>(now.tm_sec));
  h.set_word(kBaud, 0);
  h.set_word(kPacketType, 2);
  h.set_word(kOrigNet, orig.point != 0 ? 0xFFFF : orig.net);
  h.set_word(kDestNet, dest.net);
  h.bytes[kProductLow] = 0xFE;
  h.bytes[kRevisionMajor] = static_cast<unsigned char>(satchel_version_major);
  std::memcpy(h.bytes.data() + kPassword, password.data(),
              std::min(password.size(), kPasswordSize));
  h.set_word(kOrigZoneCopy, orig.zone);
  h.set_word(kDestZoneCopy, dest.zone);
  h.set_word(kAuxNet, orig.point != 0 ? orig.net : 0);
  h.set_word(kCapabilityCopy, 0x0100);
  h.bytes[kProductHigh] = 0;
  h.bytes[kRevisionMinor] = static_cast<unsigned char>(satchel_version_minor);
  h.set_word(kCapability, 0x0001);
  h.set_word(kOrigZone, orig.zone);
  h.set_word(kDestZone, dest.zone);
  h.set_word(kOrigPoint, orig.point);
  h.set_word(kDestPoint, dest.point);
  std::memcpy(h.bytes.data() + kProductData, "SCHL", 4);
  return h;
}

int write_packet(PacketMode mode, std::FILE* out, const std::string& target) {
  if (refuse_damaged_source(mode, collection().path)) return 1;
  const int result = write_header(mode, out);
  if (result != kNone) {
    report(result, errno, target, collection().path);
    return result;
  }
  return write_messages(mode, out, target);
}

int write_packet_file(const std::string& target, int answer) {
  if (answer == kExistingAppend) return append_packet(target);
  // An existing target is held from here until the new file is in its place.
  HeldTarget replaced;
  const bool overwrite = answer == kExistingOverwrite;
  int result = overwrite ? replaced.hold(target) : 0;
  if (result == 0 && overwrite) result = replaced.check_replaceable();
  WorkFile work;
  if (result == 0) result = work.create(target);
  if (result == 0) result = write_packet(PacketMode::kMarked, work.stream(), target);
  if (result == 0) result = work.finish();
  if (result == 0) result = work.commit(overwrite ? &replaced.identity() : nullptr);
  return result;
}

int append_packet(const std::string& target) {
  if (refuse_damaged_source(PacketMode::kMarked, collection().path)) return 1;
  return append_to_packet(target, [&](std::FILE* out) {
    return write_messages(PacketMode::kMarked, out, target);
  });
}

int append_to_packet(const std::string& target, const std::function<int(std::FILE*)>& write) {
  HeldTarget held;
  int result = held.hold(target);
  if (result != 0) return result;
  std::FILE* in = held.stream();
  unsigned char header[kPacketHeaderSize];
  long end = 0;
  int missing_nuls = 0;
  if (std::fread(header, 1, sizeof header, in) != sizeof header) {
    show_error("Error read file '%s'", shorten_path(target, 50).c_str());
    return 30;
  }
  if (bramble::get_le16(header + kPacketType) != 2) {
    show_error("File '%s' is't PKT", shorten_path(target, 50).c_str());
    return 11;
  }
  if (!find_packet_end(in, end, missing_nuls)) {
    if (std::ferror(in)) {
      show_error("Error read file '%s'", shorten_path(target, 50).c_str());
      return 30;
    }
    show_error("Packet '%s' is damaged.\nMessages can't be appended to it.",
               shorten_path(target, 50).c_str());
    return 11;
  }
  TargetAppend append;
  result = append.begin(held, end);
  if (result != 0) return result;
  // A message the file cut off is closed first; the new messages and the end word follow.
  const std::string nuls(static_cast<std::size_t>(missing_nuls), '\0');
  if (!put(append.stream(), nuls.data(), nuls.size())) {
    report(kWriteFault, errno, target, target);
    return kWriteFault;
  }
  result = write(append.stream());
  if (result == 0) result = append.finish();
  return result;
}

int write_packed_messages(std::FILE* out, const std::string& messages,
                          const std::string& target) {
  if (!put(out, messages.data(), messages.size()) || !put(out, kEndWord, sizeof kEndWord) ||
      std::fflush(out) != 0 || std::ferror(out)) {
    report(kWriteFault, errno, target, target);
    return kWriteFault;
  }
  return 0;
}

int write_new_packet(const std::string& target, const PacketHeader& header,
                     const std::string& messages) {
  WorkFile work;
  int result = work.create(target);
  if (result == 0 && !put(work.stream(), header.bytes.data(), kPacketHeaderSize)) {
    report(kWriteFault, errno, target, target);
    result = kWriteFault;
  }
  if (result == 0) result = write_packed_messages(work.stream(), messages, target);
  if (result == 0) result = work.finish();
  if (result == 0) result = work.commit(nullptr);
  return result;
}

int check_packet_rewritable(const std::string& path) {
  MailFile& c = collection();
  if (c.read_only) {
    show_error("%s\nMessages can't be moved or deleted.",
               read_only_text(collection(), path).c_str());
    return 1;
  }
  // Read past its damage, a packet holds damaged ranges between its messages: a rewrite would
  // drop them.
  if (refuse_damaged_source(PacketMode::kUnmarked, path)) return 1;
  if (check_open_file_unchanged(collection()) != 0) {
    program_state().reload_requested = true;  // the list shows what is no longer there
    return 1;
  }
  // The packet written again takes the place of one name: its other names (hard links) would
  // keep every message.
  struct stat info {};
  if (c.stream != nullptr && fstat(fileno(c.stream), &info) == 0 && info.st_nlink > 1) {
    show_error("Packet '%s' has %u names (hard links).\nMessages can't be moved or deleted.",
               shorten_path(path, 50).c_str(), static_cast<unsigned>(info.st_nlink));
    return 1;
  }
  // The new packet is made beside the old one and renamed over it.
  if (const int error = directory_write_error(path)) return report_directory_refusal(path, error);
  return 0;
}

int rewrite_packet(const std::string& path) {
  int result = check_packet_rewritable(path);
  if (result != 0) return result;
  WorkFile work;
  result = work.create(path);
  if (result == 0) result = write_packet(PacketMode::kUnmarked, work.stream(), path);
  if (result == 0) result = work.finish();
  if (result != 0) return result;
  // The last moment before the messages leave: a Move's targets must still hold them.
  if (check_written_targets(path) != 0) return 1;
  // The old packet stays open, and locked, until the new one is in its place.
  result = work.commit(&collection().identity);
  close_message_file(collection());
  if (result == 0) collection().packet_rewritten = true;
  return result;
}

}  // namespace satchel
