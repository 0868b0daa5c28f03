// Loading stored messages (*.msg files): one file for the viewer, or a whole directory for
// the message list.
#pragma once
#include <bramble.h>

#include <array>
#include <optional>
#include <string>

#include "model/file_guard.h"
#include "model/message.h"
#include "model/read_options.h"

namespace satchel {

// Whether `now` (of the file open for it, or at its path) is still the file a stored message
// was read from, unchanged: another program may have renamed it away and put a new file under
// its name. False too when the message's file was never read.
bool stored_file_unchanged(const MailFile& file, const Message& message,
                           const std::optional<FileIdentity>& now);
// Keeps `now` as the message's file after this program wrote it.
void keep_stored_identity(MailFile& file, const Message& message,
                          const std::optional<FileIdentity>& now);

// The number a .msg name stands for: the value of its leading decimal digits, 0 without any.
long stored_message_number(const std::string& name);

// Whether a file name ends in ".msg", in any case.
bool has_msg_extension(const char* name);

// Loads the stored message at `path` into `file` as its only message, current there, its
// header kept as the file's `stored_header`; its text is read by whoever shows it. 0, 8 out of
// memory, 30 after "Error read file '%s'" (the header is short), 110 after "Can't open file '%s'".
int load_stored_message(MailFile& file, const std::string& path);

// Adds the stored message at `path` to the message list as its directory scan would (the
// header and the first text lines read), without the viewer's text. 0, 8 out of memory, or
// 110 after "Can't open file '%s'" or, for a file shorter than the header, "Error read file
// '%s'".
int load_stored_message_entry(MailFile& file, const std::string& path, const ReadOptions& options);

// Loads every "*.msg" regular file of `directory` (extension in any case) into the list of
// `file`, which is emptied first, sorted by number with `options.number_order`. A file that cannot
// be opened, or is shorter than the header, is reported and left out. 0 (also when none was found:
// the list is empty), or 8 out of memory.
int load_message_directory(MailFile& file, const std::string& directory,
                           const ReadOptions& options);

}  // namespace satchel
