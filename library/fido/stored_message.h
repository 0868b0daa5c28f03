// Stored messages: the 190-byte header of a *.msg file, reading one and writing a new one.
#pragma once

#include <cstdint>
#include <ctime>

#include "bramble.h"

namespace bramble {

// Offsets of the stored-message header fields (little-endian words).
namespace msg_header {
inline constexpr int size = 190;
inline constexpr int from = 0;      // 36 bytes, NUL-padded, not always terminated
inline constexpr int to = 36;       // 36 bytes
inline constexpr int subject = 72;  // 72 bytes
inline constexpr int date = 144;    // 20 bytes: "05 Mar 01  14:07:09"
inline constexpr int times_read = 164;
inline constexpr int dest_node = 166;
inline constexpr int orig_node = 168;
inline constexpr int cost = 170;
inline constexpr int orig_net = 172;
inline constexpr int dest_net = 174;
inline constexpr int dest_zone = 176;
inline constexpr int orig_zone = 178;
inline constexpr int dest_point = 180;
inline constexpr int orig_point = 182;
inline constexpr int reply_to = 184;
inline constexpr int attributes = 186;
inline constexpr int next_reply = 188;
}  // namespace msg_header

// What read_stored_message hands back; each output pointer may be null (then skipped).
struct StoredMessageOut {
  char** from = nullptr;
  char** to = nullptr;
  char** subject = nullptr;
  char** date = nullptr;
  FidoAddress* orig = nullptr;
  FidoAddress* dest = nullptr;
  std::uint16_t* attributes = nullptr;
  ListNode** lines = nullptr;
};

// 0, 12 (cannot open) or 30 (header cannot be read). Texts are malloc'd for the caller.
int read_stored_message(const char* path, const StoredMessageOut& out);

struct StoredMessageIn {
  const char* from = nullptr;
  const char* to = nullptr;
  const char* subject = nullptr;
  FidoAddress orig{};
  FidoAddress dest{};
  std::uint16_t attributes = 0;
  const char* tear = nullptr;    // null: a bare "---"
  const char* origin = nullptr;  // null: no origin line
  const ListNode* lines = nullptr;
};

// Writes the message under the next free number of directory; 0, or 1 when it cannot be
// created. `now` is the time stamped into the date and the MSGID serial.
int write_stored_message(const char* directory, const StoredMessageIn& in, std::time_t now);

// Largest number among the directory's *.msg names (read as decimal numbers), 0 when none.
unsigned long highest_message_number(const char* directory);

// "05 Mar 01  14:07:09" for the local time t.
void format_message_date(std::time_t t, char out[20]);

}  // namespace bramble
