// The open message file (packet or stored message) and writing the packet header back.
#pragma once
#include <cstdio>
#include <string>

namespace satchel {

// Stream buffer of the open message file: the scan seeks twice per message, and seeks that
// land inside the buffer need no new read.
constexpr size_t kStreamBufferSize = 65536;

// Opens `path` with `mode` and an advisory lock of `lock_type` (F_RDLCK, F_WRLCK) over the
// whole file, keeping other writers out; nullptr when either fails.
std::FILE* open_locked(const std::string& path, const char* mode, short lock_type);

// Opens `path` for reading and writing, holding a write lock; failing that, for reading only
// (read lock, `read_only` set). 0, or 110 after "Can't open file '%s'" when neither works.
int open_message_file(const std::string& path);
void close_message_file();

// Writes the 58 header bytes at offset 0 and flushes them: 0 (header_changed cleared), or 29
// after "Error write to file '%s'", or after refusing a read-only or damaged packet.
int write_packet_header(const std::string& path);
// When the header was changed, asks whether to write it: the write's result, or 0 when
// nothing was written.
int offer_header_save(const std::string& path);

}  // namespace satchel
