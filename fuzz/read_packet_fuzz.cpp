// Fuzz target: read_packet over a file written from the input, then every record checked
// against the file's size; the file read again by two threads (the second reading parts of it
// from the end), as the program does and with every part taken from the second, must give the
// same list.
// Seeds in corpus/read_packet_fuzz were made with crashmail's tool, e.g.
//   crashwrite DIR out TEXT body.txt FROMADDR 2:201/329.7 TOADDR 2:201/330 AREA TEST.AREA

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/user_prompts.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "model/preview_lines.h"
#include "scratch_root.h"

namespace {

// The packet each input is read into.
satchel::MailFile& file() {
  static satchel::MailFile read;
  return read;
}

// A fresh file holding the input, removed again once the input is done: rewriting one file in
// place would cost a truncation, which some file systems follow with a write-back on close.
std::string scratch_file(const uint8_t* data, size_t size) {
  std::string name = fuzz_scratch::root() + "/satchel-fuzz-packet-XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) std::abort();
  if (write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  close(fd);
  return name;
}

// Every field of the loaded list that reading sets, as text.
std::string loaded_list() {
  const satchel::MailFile& c = file();
  std::ostringstream out;
  out << c.message_count << ' ' << c.packet_damaged << ' ' << std::ftell(c.stream) << '\n';
  for (const satchel::Message* m = c.head; m != nullptr; m = m->next) {
    const FidoAddress orig = m->orig, dest = m->dest;
    out << (m == c.cut_before_text) << m->location << ' ' << m->text_offset << ' ' << m->text_length
        << ' ' << m->attributes << ' ' << m->charset << ' ' << m->to << '|' << m->from << '|'
        << m->subject << '|' << m->date_time << '|' << m->area.value_or("-") << '|' << orig.zone
        << ':' << orig.net << '/' << orig.node << '.' << orig.point << '@' << orig.domain << ' '
        << dest.zone << ':' << dest.net << '/' << dest.node << '.' << dest.point << '@'
        << dest.domain << '\n';
  }
  return out.str();
}

// Reads the packet at `path` with two threads from `split_size` bytes on; its list, or
// nothing when it was not read.
std::string read_with(const std::string& path, long split_size, bool taking_turns = false) {
  satchel::reset_loaded_file(file());
  satchel::ReadOptions options;
  options.split_scan_size = split_size;
  options.split_scan_waits = taking_turns;
  std::string list;
  if (satchel::read_packet(file(), path, options) == 0) list = loaded_list();
  satchel::close_message_file(file());
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static satchel::SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  const std::string path = scratch_file(data, size);

  satchel::reset_loaded_file(file());
  if (satchel::read_packet(file(), path, satchel::ReadOptions{}) == 0) {
    long total = static_cast<long>(size);
    for (const satchel::Message* m = file().head; m != nullptr; m = m->next) {
      if (m->text_offset < 0 || m->text_length < 0 || m->text_offset + m->text_length > total ||
          m->to.size() > 36 || m->from.size() > 36 || m->subject.size() > 72 ||
          m->date_time.size() > 20 ||
          satchel::message_preview(file(), *m).count > satchel::kPreviewLines)
        std::abort();
    }
  }
  satchel::close_message_file(file());
  const std::string one_thread = read_with(path, 1L << 40);
  if (one_thread != read_with(path, 1) || one_thread != read_with(path, 1, true)) std::abort();
  satchel::reset_loaded_file(file());
  unlink(path.c_str());
  return 0;
}
