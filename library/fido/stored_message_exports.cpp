// C exports of the stored-message reader and writer.
#include <ctime>

#include "bramble.h"
#include "fido/stored_message.h"

extern "C" {

int FIDOREADMSG(const char* path, char** from, char** to, FidoAddress* orig, FidoAddress* dest,
                char** subject, char** date, uint16_t* attributes, ListNode** lines) {
  // A null path gives the same code as a file that cannot be opened.
  if (!path) return 12;
  bramble::StoredMessageOut out;
  // Null outputs are passed on unchecked, since the reader tests each one before storing.
  out.from = from;
  out.to = to;
  out.orig = orig;
  out.dest = dest;
  out.subject = subject;
  out.date = date;
  out.attributes = attributes;
  out.lines = lines;
  return bramble::read_stored_message(path, out);
}

int FIDOWRITEMSG(const char* directory, const char* from, const char* to,
                 const FidoAddress* orig, const FidoAddress* dest, const char* subject,
                 uint16_t attributes, const char* tear, const char* origin,
                 const ListNode* lines) {
  if (!directory) return 1;
  bramble::StoredMessageIn in;
  in.from = from;
  in.to = to;
  in.subject = subject;
  // A null address leaves the zeroed default, so the message is written with 0:0/0 on that side.
  if (orig) in.orig = *orig;
  if (dest) in.dest = *dest;
  in.attributes = attributes;
  in.tear = tear;
  in.origin = origin;
  in.lines = lines;
  // The clock is read once, so the header date and the MSGID serial come from the same moment.
  return bramble::write_stored_message(directory, in, std::time(nullptr));
}

}  // extern "C"
