// Stored messages: the 190-byte header of a *.msg file, reading one and writing a new one.
#pragma once

#include <cstdint>
#include <ctime>

#include "bramble.h"

namespace bramble {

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
