// Writing a message's attribute word back into its file.
#pragma once

#include "model/message.h"

namespace satchel {

// Writes `message.attributes` into the file it came from: the attribute field of the packed
// message's fixed header (offset 8 from `location`) in the packet open in `file`, or offset 186 of
// the stored message's 190-byte header. The bytes reach the file before it returns. Results: 0; 1
// refused (the packet was opened read-only, is damaged or was changed by another program, or the
// stored message's file can only be read); 30 after "Error read file '%s'"; 29 after "Error write
// to file '%s'"; 110 when the stored message cannot be opened (reported by the open).
int write_message_attributes(MailFile& file, const Message& message);

}  // namespace satchel
