// Message records of the open packet or message directory, and the collection they form.
#pragma once
#include <bramble.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "model/packet_header.h"
#include "model/text_arena.h"

namespace satchel {

constexpr int kPreviewLines = 5;
// Longest names and subject kept from a packed message.
constexpr size_t kMaxNameLength = 36;
constexpr size_t kMaxSubjectLength = 72;
constexpr size_t kMaxDateLength = 20;

// One message. Its text stays in the file and is read again by offset when needed.
struct Message {
  char mark = ' ';  // ' ', '*' marked, '>' the subject of a single-message operation
  char saved_mark = ' ';
  uint16_t attributes = 0;
  int charset = 0;       // declared by its CHRS (or CODEPAGE) control line; 0 none
  long text_length = 0;  // packet: text bytes without the NUL; stored message: file size
  std::string from;
  std::string to;
  std::string subject;
  std::string date_time;            // as stored
  std::optional<std::string> area;  // none for netmail
  FidoAddress orig{};
  FidoAddress dest{};
  long location = 0;          // packet: offset of the originating-node field
  std::string location_path;  // stored message: path of the .msg file
  long text_offset = 0;       // packet: offset of the text; stored message: its number
  int preview_count = 0;
  std::array<HeldText, kPreviewLines> preview_lines;  // texts in `preview_text`
  std::array<int, kPreviewLines> preview_kinds{};
  Message* next = nullptr;
};

// The loaded messages and the file they came from (one instance).
struct MessageCollection {
  Message* head = nullptr;
  Message* tail = nullptr;
  unsigned message_count = 0;
  std::vector<Message*> file_order;  // the messages in file order; empty when there is none
  std::FILE* stream = nullptr;       // the open message file
  std::string path;                  // its path
  bool packet_damaged = false;       // a structure error stopped the scan
  bool read_only = false;            // the file could only be opened for reading
  Message* current = nullptr;
  PacketHeader header;  // of the open packet
  std::vector<char> stream_buffer;
  TextArena preview_text;  // the preview lines of every message
};

MessageCollection& collection();

// Adds a message (owned by the collection from then on) at the end of the list.
void append_message(Message* message);
// Relinks the list in the order given; `order` holds every message once.
void relink_messages(const std::vector<Message*>& order);
// The list in its current order.
std::vector<Message*> message_order();

// Frees every message and the file-order index; the list is empty afterwards.
void free_messages();

}  // namespace satchel
