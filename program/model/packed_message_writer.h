// Writing one message of an open mail file as a packed message, for the packet writers.
#pragma once
#include <cstdio>
#include <string>

#include "model/message.h"

namespace satchel {

// Writes `message` of `file` to `out` as a packed message from its separator word on: a
// message of a packet exactly as it stands there (the separator word 2, the rest through its
// text, then the NUL that ends it, supplied when the file ended inside the text); a stored
// message from its record and its text, each line ended by one CR, its own file opened and
// closed again. 0, 29 a write failed or 30 a read failed (to be reported with `failed_path`),
// or the result of reaching the stored message, which was reported there (`reported` set).
int write_packed_message(MailFile& file, const Message& message, std::FILE* out,
                         std::string& failed_path, bool& reported);

}  // namespace satchel
