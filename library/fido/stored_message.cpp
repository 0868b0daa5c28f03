// Stored messages: the 190-byte header of a *.msg file, reading one and writing a new one.
#include "fido/stored_message.h"

#include <dirent.h>
#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fido/address.h"
#include "fido/control_line_addresses.h"
#include "fido/line_reader.h"
#include "fido/stored_header.h"
#include "util/list.h"

namespace bramble {
namespace {

constexpr int kReadLineSize = 4095;  // keeps lines of up to 4094 characters
// Message numbers stay below this, so that the next one always has a name.
constexpr unsigned long kLargestNumber = 0xFFFFFFFEul;

// MSGID serials written by this process, added to the time so two messages of one second differ.
std::uint16_t msgid_counter = 0;

// The copy is made with malloc because the caller releases it with free. When memory runs out the
// result is null, which read_stored_message passes on in that output.
char* copy_field(std::string_view field) {
  char* text = static_cast<char*>(std::malloc(field.size() + 1));
  if (!text) return nullptr;
  std::memcpy(text, field.data(), field.size());
  text[field.size()] = '\0';
  return text;
}

// Only the last dot counts and case is ignored: "12.MSG" passes, "12.msg.bak" does not.
bool is_message_name(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && strcasecmp(dot, ".msg") == 0;
}

}  // namespace

int read_stored_message(const char* path, const StoredMessageOut& out) {
  std::FILE* f = std::fopen(path, "rb+");
  if (!f) f = std::fopen(path, "rb");
  if (!f) return 12;
  unsigned char header[FIDOMSG_HEADER_SIZE];
  // A file shorter than the header ends here, before any output is touched.
  if (std::fread(header, 1, sizeof header, f) != sizeof header) {
    std::fclose(f);
    return 30;
  }

  const StoredHeader fields = decode_stored_header(header);
  // Only nets and nodes are taken from the header; zones and points start at 0 and are left to the
  // control lines scanned below.
  FidoAddress orig{}, dest{};
  orig.net = fields.orig_net;
  orig.node = fields.orig_node;
  dest.net = fields.dest_net;
  dest.node = fields.dest_node;
  if (out.attributes) *out.attributes = fields.attributes;
  if (out.from) *out.from = copy_field(fields.from);
  if (out.to) *out.to = copy_field(fields.to);
  if (out.subject) *out.subject = copy_field(fields.subject);
  if (out.date) *out.date = copy_field(fields.date);

  ControlLineAddresses control;
  LineReader& reader = shared_line_reader();
  // The shared reader may still hold a block of another stream. Seeking by 0 from the current
  // place drops it and starts at the first byte after the header.
  reader.seek(f, 0, SEEK_CUR);
  std::unique_ptr<char[]> line(new char[kReadLineSize]);
  char ended = 0;
  while (reader.get_line(line.get(), kReadLineSize, f, &ended)) {
    if (out.lines) list_add(out.lines, 0, line.get(), nullptr);
    control.scan(line.get(), orig, dest);
    // Tested only after the line is stored and scanned, so a last line closed by the NUL or cut
    // off by the end of the file still counts.
    if (ended == 0 || ended == kEndOfData) break;
  }
  control.finish(orig, dest, true);
  std::fclose(f);
  if (out.orig) *out.orig = orig;
  if (out.dest) *out.dest = dest;
  return 0;
}

unsigned long highest_message_number(const char* directory) {
  unsigned long highest = 0;
  DIR* dir = opendir(directory);
  if (!dir) return 0;
  while (const dirent* entry = readdir(dir)) {
    if (!is_message_name(entry->d_name)) continue;
    // Only the leading digits count: a sign in a name must not turn it into a huge number
    // that leaves no next one.
    unsigned long number = 0;
    // Numbers stick at the limit instead of wrapping: after 429496729 a digit 4 gives 4294967294,
    // while a 5 would pass it and gives the limit too.
    for (const char* p = entry->d_name; *p >= '0' && *p <= '9'; ++p)
      number =
          number > (kLargestNumber - (*p - '0')) / 10 ? kLargestNumber : number * 10 + (*p - '0');
    if (number > highest) highest = number;
  }
  closedir(dir);
  return highest;
}

void format_message_date(std::time_t t, char out[20]) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&t, &local);
  char text[48];
  std::snprintf(text, sizeof text, "%02d %3s %02d  %02d:%02d:%02d", local.tm_mday,
                months[local.tm_mon % 12], local.tm_year % 100, local.tm_hour, local.tm_min,
                local.tm_sec);
  // The text is exactly 19 characters, as in "05 Mar 01  14:07:09", so with its NUL it fills the
  // 20-byte date field.
  std::memcpy(out, text, 19);
  out[19] = '\0';
}

int write_stored_message(const char* directory, const StoredMessageIn& in, std::time_t now) {
  auto text = [](const char* given) {
    return given ? std::string_view(given) : std::string_view{};
  };
  char date[20];
  format_message_date(now, date);
  StoredHeader fields;
  fields.from = text(in.from);
  fields.to = text(in.to);
  fields.subject = text(in.subject);
  // A view of the local buffer, which must live until encode_stored_header has copied it.
  fields.date = date;
  fields.dest_node = in.dest.node;
  fields.orig_node = in.orig.node;
  fields.orig_net = in.orig.net;
  fields.dest_net = in.dest.net;
  fields.attributes = in.attributes;
  unsigned char header[FIDOMSG_HEADER_SIZE];
  encode_stored_header(fields, header);

  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += std::to_string(highest_message_number(directory) + 1) + ".msg";
  // Never write over a message that appeared in the meantime.
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  // Mode "x" refuses an existing file; the call then gives up rather than trying the next number.
  if (!f) return 1;

  char orig_text[kAddressTextSize];
  format_address(&in.orig, orig_text);
  // Serials stay 32 bits wide, as every MSGID reader expects.
  std::uint32_t serial = static_cast<std::uint32_t>(now << 4) + msgid_counter++;
  std::fwrite(header, 1, sizeof header, f);
  std::fprintf(f, "\x01INTL %d:%d/%d %d:%d/%d\r", in.dest.zone, in.dest.net, in.dest.node,
               in.orig.zone, in.orig.net, in.orig.node);
  // The shift leaves 16 serials to each second: at time 1000 a first message gets 16000, written
  // 3e80, and a second one 16001.
  std::fprintf(f, "\x01MSGID: %s %lx\r", orig_text, static_cast<unsigned long>(serial));
  // The literal is split because F is a hex digit and would otherwise be read as part of the \x01
  // escape.
  if (in.orig.point)
    std::fprintf(f,
                 "\x01"
                 "FMPT %d\r",
                 in.orig.point);
  if (in.dest.point) std::fprintf(f, "\x01TOPT %d\r", in.dest.point);
  for (const ListNode* n = in.lines; n; n = n->next)
    std::fprintf(f, "%s\r", n->text ? n->text : "");
  // The leading CR puts an empty line before the tear line, as the text lines above already end in
  // their own CR.
  if (in.tear)
    std::fprintf(f, "\r--- %s\r", in.tear);
  else
    std::fputs("\r---\r", f);
  if (in.origin) std::fprintf(f, " * Origin: %s (%s)\r", in.origin, orig_text);
  std::fputc('\0', f);
  // The stream remembers any failed write, so one check covers them all; fclose can still fail
  // while flushing the buffer.
  bool ok = !std::ferror(f);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    // Removes the partial message, which also frees its number for the next attempt.
    std::remove(path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace bramble
