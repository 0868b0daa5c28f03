// Message records of an open packet, stored message or message directory, and the open file
// that holds them.
#pragma once
#include <bramble.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/program_state.h"
#include "model/damaged_range.h"
#include "model/file_guard.h"
#include "model/large_blocks.h"
#include "model/message_address.h"
#include "model/packet_header.h"
#include "model/record_blocks.h"
#include "model/text_arena.h"

namespace satchel {

constexpr int kPreviewLines = 5;
// Longest names and subject kept from a packed message.
constexpr size_t kMaxNameLength = 36;
constexpr size_t kMaxSubjectLength = 72;
constexpr size_t kMaxDateLength = 20;

struct Message;
// Messages in an order; large ones take huge pages (large_blocks.h).
using MessageOrder = BlockVector<Message*>;

// One message. Its text stays in the file and is read again by offset when needed. Its short
// texts are views of the open file's arena, set through keep_text(): a field is given a new
// copy when it changes, never written in place (area tags are shared between messages).
struct Message {
  char mark = ' ';  // ' ', '*' marked, '>' the subject of a single-message operation
  char saved_mark = ' ';
  uint16_t attributes = 0;
  int charset = 0;       // declared by its CHRS (or CODEPAGE) control line; 0 none
  long text_length = 0;  // packet: text bytes without the NUL; stored message: file size
  HeldText from;
  HeldText to;
  HeldText subject;
  HeldText date_time;     // as stored
  OptionalHeldText area;  // none for netmail
  MessageAddress orig;
  MessageAddress dest;
  long location = 0;       // packet: offset of the originating-node field
  HeldText location_path;  // stored message: path of the .msg file
  long text_offset = 0;    // packet: offset of the text; stored message: its number
  // Without a declared set: the one satchel.conf names for it or its bytes tell
  // (undeclared_charset.h); 0 for the run's code page.
  int undeclared_charset = 0;
  bool recovered = false;  // found past the damage of a damaged packet
  // undeclared_charset was told from its bytes
  bool charset_guessed = false;
  Message* next = nullptr;
};

// The set the texts of `message` are decoded from: the one it declares, else the one chosen
// for it when it was read, else `fallback` (the run's code page). The list, the viewer, Find,
// the sort and the text modes all decode by it.
inline int decoded_charset(const Message& message, int fallback) {
  if (message.charset != 0) return message.charset;
  return message.undeclared_charset != 0 ? message.undeclared_charset : fallback;
}

// One open mail file: a packet, a stored message or a message directory, with the messages read
// from it. A value: the readers fill one from a path, and whoever shows or changes the file keeps
// it (the screens keep the one they show; a second reading thread fills one of its own that the
// first takes over). Nothing in it refers to another.
struct MailFile {
  FileKind kind = FileKind::kOther;  // what was read into it last
  Message* head = nullptr;
  Message* tail = nullptr;
  unsigned message_count = 0;
  MessageOrder file_order;           // the messages in file order, as add_message() adds them
  bool listed_in_file_order = true;  // the list's links follow file_order
  std::FILE* stream = nullptr;       // the open message file
  std::string path;                  // its path
  bool packet_damaged = false;       // a structure error stopped the scan
  bool salvaged = false;             // ... and the packet was read past the damage since
  std::vector<DamagedRange> damaged_ranges;  // found by that reading, in file order
  // The last message of a damaged packet when the file ended before its text began (inside
  // its names or subject); nullptr when there is none.
  const Message* cut_before_text = nullptr;
  bool read_only = false;      // the file could only be opened for reading
  bool held_by_other = false;  // ... because another program holds it
  FileIdentity identity;       // of the open file as read (and as written in place since)
  // Of each stored message's own file as read (and as written here since).
  std::unordered_map<const Message*, FileIdentity> stored_identities;
  Message* current = nullptr;
  PacketHeader header;  // of the open packet
  bool header_changed = false;    // the header was edited and not written back yet
  bool file_modified = false;     // the file was changed in place
  bool packet_rewritten = false;  // the packet was written again without some messages
  // The header of the stored message read last, for the commands that write it again.
  std::array<unsigned char, FIDOMSG_HEADER_SIZE> stored_header{};
  std::vector<char> stream_buffer;
  TextArena texts;  // the short texts of every message
  RecordBlocks<Message> records;
  std::unordered_set<std::string_view> shared_texts;  // in `texts`, each once
  // Shared texts met lately, each in a slot chosen by a few of its bytes: a packet's messages
  // name few areas and domains, and finding one here is cheaper than hashing it.
  std::array<HeldText, 64> recent_shared_texts{};
};

// Moves the messages of `from`, which follow those of `into` in the file, to the end of
// `into`'s list and file order, with the records and texts that hold them; `from` keeps its
// header and file. False, with nothing moved, when memory ran out.
bool append_messages(MailFile& into, MailFile& from);

// A new, empty message at the end of the list and of the file order, its record owned by
// `file`; nullptr when memory ran out. The caller counts it in `message_count` once it is
// filled.
Message* add_message(MailFile& file);
// A lasting copy of `text` for a message's field, valid until free_messages(); throws
// std::bad_alloc when memory runs out.
HeldText keep_text(MailFile& file, std::string_view text);
// The same for a text many messages share, such as an area tag or a domain: one copy serves
// them all.
HeldText keep_shared_text(MailFile& file, std::string_view text);
// Relinks the list in the order given; `order` holds every message once. The caller sets
// `listed_in_file_order` where the order is the file order.
void relink_messages(MailFile& file, const MessageOrder& order);
// The list in its current order (a copy of the file order while the list follows it).
MessageOrder message_order(const MailFile& file);

// Frees every message, their texts and the file-order index; the list is empty afterwards.
void free_messages(MailFile& file);

}  // namespace satchel
