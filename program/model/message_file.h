// Opening the stream of a mail file (packet or stored message) and writing the packet header
// back.
#pragma once
#include <cstdio>
#include <string>

#include "model/message.h"

namespace satchel {

// Stream buffer of the open message file: the scan seeks twice per message, and seeks that
// land inside the buffer need no new read.
constexpr size_t kStreamBufferSize = 65536;

// Opens `path` with `mode` and an advisory lock of `lock_type` (F_RDLCK, F_WRLCK) over the
// whole file, keeping other writers out; nullptr when either fails.
std::FILE* open_locked(const std::string& path, const char* mode, short lock_type);

// Opens `path` as the stream of `file` for reading and writing, holding a write lock for as
// long as it is open; failing that, for reading only (`read_only` set) with a read lock, or
// with none when another program writes it (`held_by_other` set too). Keeps the file's
// identity. 0, or 110 after "Can't open file '%s'" when it cannot be read at all.
int open_message_file(MailFile& file, const std::string& path);
void close_message_file(MailFile& file);
// Forgets what was loaded into `file`: its messages and the flags of its damage, locks and
// changes. The screens showing it are the caller's to clear.
void reset_loaded_file(MailFile& file);

// The head of a refusal to write `file`, opened for reading only: "File '%s' is
// read-only.", or "File '%s'\nis in use by another program." when another program holds it.
std::string read_only_text(const MailFile& file, const std::string& path);
// 0 when the path of `file` still names it as it was read (or last written here);
// otherwise 1 after "File '%s' was changed by another program. ...".
int check_open_file_unchanged(const MailFile& file);
// Takes the identity of `file` again after writing it in place.
void refresh_open_file_identity(MailFile& file);

// Writes the 58 header bytes of `file` at offset 0 and flushes them: 0 (its `header_changed`
// cleared), or 29 after "Error write to file '%s'", or after refusing a read-only, damaged or
// changed packet.
int write_packet_header(MailFile& file, const std::string& path);
// When the header was changed, asks whether to write it: the write's result, or 0 when
// nothing was written.
int offer_header_save(MailFile& file, const std::string& path);

}  // namespace satchel
