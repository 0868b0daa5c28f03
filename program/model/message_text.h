// Reaching a message's bytes in its file: the text for the writers, the whole packed message
// for byte-exact copies.
#pragma once
#include <cstdio>
#include <string>

#include "model/message.h"

namespace satchel {

// Where a message's text lies: `limit` bytes from `start` (-1: up to the NUL or the end of the
// file) of the open message file.
struct TextRange {
  long start = 0;
  long limit = -1;
};

// Makes `file` deliver the message's text: a packet is already open; a stored message's file
// is opened (close it with close_message_file) and its 190-byte header read into the file's
// `stored_header`. The line reader is set at the text and `range` (may be null)
// gets its extent. 0, 30 after "Error read file '%s'" (short header), or
// open_message_file's result.
int position_message_text(MailFile& file, const Message& message, TextRange* range = nullptr);

// Whether `file` is a packet (else a message directory).
bool source_is_packet(const MailFile& file);

// Copies the text of `range` from `in` to `out` as it stands, up to (not with) the NUL that
// ends it. 0, 29 when a write fails, 30 when a read fails.
int copy_text_bytes(std::FILE* in, const TextRange& range, std::FILE* out);

// Copies `count` bytes from `offset` of `in` to `out`. False on a short read or write.
bool copy_bytes(std::FILE* in, long offset, long count, std::FILE* out);

}  // namespace satchel
