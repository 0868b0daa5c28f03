// Writing one message of an open mail file as a packed message.
#include "model/packed_message_writer.h"

#include <bramble.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "model/message_file.h"
#include "model/message_text.h"
#include "model/text_lines.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

// A packed message: the separator word 2, then
//   0 orig node   2 dest node   4 orig net   6 dest net   8 attributes   10 cost
//  12 date and time, 20 bytes NUL-padded
// then the to-name, from-name, subject and text, each ended by a NUL.
constexpr std::size_t kFixedWithSeparator = 34;
constexpr std::size_t kDateSize = 20;
// A name field of a packet holds 36 bytes with its NUL, the subject 72.
constexpr std::size_t kPacketNameKeep = 35;
constexpr std::size_t kPacketSubjectKeep = 71;
constexpr char kSeparator[2] = {2, 0};

enum Failure { kNone = 0, kWriteFault = 29, kReadFault = 30 };

bool put(std::FILE* out, const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, out) == size;
}

bool put_text(std::FILE* out, const std::string& text, std::size_t keep) {
  const std::string field = text.substr(0, std::min(keep, std::strlen(text.c_str())));
  return put(out, field.c_str(), field.size() + 1);  // with its NUL
}

// A message of the open packet exactly as it stands there: the separator word 2 (a message
// read past damage may have had a broken one), the rest through its text, then the NUL that
// ends it (supplied when the file ended inside the text).
Failure copy_packed_message(const MailFile& file, const Message& message, std::FILE* out) {
  std::FILE* in = file.stream;
  const long start = message.location;
  const long end = message.text_offset + message.text_length;
  if (in == nullptr || start < 2 || end < start) return kReadFault;
  if (!put(out, kSeparator, sizeof kSeparator)) return kWriteFault;
  if (!copy_bytes(in, start, end - start, out)) return std::ferror(out) ? kWriteFault : kReadFault;
  return put(out, "", 1) ? kNone : kWriteFault;
}

// A stored message as a packed message: the fixed fields and names from its record, each text
// line ended by one CR, the last piece as it is, then the NUL.
Failure convert_stored_message(const MailFile& file, const Message& message, const TextRange& range,
                               std::FILE* out) {
  unsigned char fixed[kFixedWithSeparator] = {};
  bramble::put_le16(fixed + 0, 2);
  bramble::put_le16(fixed + 2, message.orig.node);
  bramble::put_le16(fixed + 4, message.dest.node);
  bramble::put_le16(fixed + 6, message.orig.net);
  bramble::put_le16(fixed + 8, message.dest.net);
  bramble::put_le16(fixed + 10, message.attributes);
  std::memcpy(fixed + 14, message.date_time.data(), std::min(message.date_time.size(), kDateSize));
  if (!put(out, fixed, sizeof fixed) || !put_text(out, message.to, kPacketNameKeep) ||
      !put_text(out, message.from, kPacketNameKeep) ||
      !put_text(out, message.subject, kPacketSubjectKeep))
    return kWriteFault;
  TextLines lines(file.stream, range.start, range.limit);
  std::string line;
  char terminator = 0;
  while (lines.next(line, terminator)) {
    if (!put(out, line.data(), line.size())) return kWriteFault;
    if (terminator != '\r' && terminator != '\n') break;
    if (!put(out, "\r", 1)) return kWriteFault;
  }
  if (lines.read_error()) return kReadFault;
  return put(out, "", 1) ? kNone : kWriteFault;
}

}  // namespace

// Writes one message; a stored message's file is opened and closed again. 0, 29, 30 (to be
// reported with `failed_path`), or the result of reaching the stored message, which was
// reported there (`reported` set).
int write_packed_message(MailFile& file, const Message& message, std::FILE* out,
                         std::string& failed_path, bool& reported) {
  if (source_is_packet(file)) {
    failed_path = file.path;
    return copy_packed_message(file, message, out);
  }
  TextRange range;
  int result = position_message_text(file, message, &range);
  reported = result != 0;
  if (result != 0) return result;
  failed_path = message.location_path;
  result = convert_stored_message(file, message, range, out);
  close_message_file(file);
  return result;
}

}  // namespace satchel
