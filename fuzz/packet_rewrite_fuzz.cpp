// Fuzz target: the packet writers over a file written from the input. The input is read as a
// packet; every other message is written to a new packet, and where the rewrite is allowed the
// input is written again without them; it is also the target of an append. Whatever a writer
// reports as done must read back as a sound packet holding the messages it was given.
// Seeds: packets made with crashmail's tool, as for read_packet_fuzz.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "base/program_state.h"
#include "base/user_prompts.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "operations/message_commands.h"
#include "operations/packet_writer.h"
#include "scratch_root.h"
#include "screen/open_file.h"
#include "startup/browse_loop.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The directory of the scratch files, removed at exit; its name is in static storage, which
// outlives the exit handlers.
std::string scratch_directory() {
  static char name[64];
  static const bool made = [] {
    std::snprintf(name, sizeof name, "%s/satchel-fuzz-rewrite-XXXXXX",
                  fuzz_scratch::root().c_str());
    check(mkdtemp(name) != nullptr);
    std::atexit([] { std::system(("rm -rf '" + std::string(name) + "'").c_str()); });
    return true;
  }();
  (void)made;
  return name;
}

// Writes a new file: the old one is removed first, since truncating a file in place can cost a
// write-back on close.
void write(const std::string& path, const uint8_t* data, size_t size) {
  unlink(path.c_str());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  check(file != nullptr);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

// What a message must keep through a write: its fixed fields, names and text length.
using Kept = std::tuple<std::string, std::string, std::string, std::string, unsigned, long>;

std::vector<Kept> loaded(char mark) {
  std::vector<Kept> list;
  for (const satchel::Message* m = satchel::collection().head; m != nullptr; m = m->next)
    if (m->mark == mark)
      list.emplace_back(m->to, m->from, m->subject, m->date_time, m->attributes, m->text_length);
  std::sort(list.begin(), list.end());
  return list;
}

// The packet at `path` reads back whole and holds exactly `expected` (in any order).
void check_reads_back(const std::string& path, const std::vector<Kept>& expected) {
  satchel::close_message_file(satchel::collection());
  satchel::reset_file_state();
  check(satchel::read_packet(satchel::collection(), path, satchel::configured_read_options()) == 0);
  check(!satchel::collection().packet_damaged);
  check(loaded(' ') == expected);
  satchel::close_message_file(satchel::collection());
  satchel::reset_file_state();
}

// A small packet of one message.
const std::string kWork = [] {
  std::string bytes(58, '\0');
  bytes[18] = 2;
  bytes += std::string("\x02\x00", 2) + std::string(32, '\0') + "To" + '\0' + "From" + '\0' +
           "Subj" + '\0' + "Text\r" + '\0' + std::string(2, '\0');
  return bytes;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static satchel::SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  const std::string path = scratch_directory() + "/input.pkt";
  const std::string copy = scratch_directory() + "/copy.pkt";

  write(path, data, size);
  satchel::reset_file_state();
  if (satchel::read_packet(satchel::collection(), path, satchel::configured_read_options()) == 0) {
    bool odd = false;
    for (satchel::Message* m = satchel::collection().head; m != nullptr; m = m->next) {
      m->mark = odd ? '*' : ' ';
      odd = !odd;
    }
    const std::vector<Kept> marked = loaded('*');
    const std::vector<Kept> kept = loaded(' ');
    satchel::collection().kind = satchel::FileKind::kPacket;
    unlink(copy.c_str());
    const bool copied = satchel::write_packet_file(copy, 0) == 0;
    const bool rewritten = satchel::remove_chosen(path) == 0;
    if (copied) check_reads_back(copy, marked);
    if (rewritten) check_reads_back(path, kept);
  }
  satchel::close_message_file(satchel::collection());
  satchel::reset_file_state();

  // The one message of a small packet, appended to the input.
  write(path, data, size);
  const std::string work = scratch_directory() + "/work.pkt";
  write(work, reinterpret_cast<const uint8_t*>(kWork.data()), kWork.size());
  check(satchel::read_packet(satchel::collection(), work, satchel::configured_read_options()) ==
            0 &&
        satchel::collection().head != nullptr);
  satchel::collection().head->mark = '*';
  satchel::collection().kind = satchel::FileKind::kPacket;
  if (satchel::append_packet(path) == 0) {
    satchel::close_message_file(satchel::collection());
    satchel::reset_file_state();
    check(satchel::read_packet(satchel::collection(), path, satchel::configured_read_options()) ==
          0);
    check(!satchel::collection().packet_damaged);
    bool found = false;
    for (const satchel::Message* m = satchel::collection().head; m != nullptr; m = m->next)
      found = found || m->subject == "Subj";
    check(found);
  }
  satchel::close_message_file(satchel::collection());
  satchel::reset_file_state();
  return 0;
}
