// Fuzz target: the packet writers over a file written from the input. The input is read as a
// packet and, where the rewrite is allowed, written again without every other message; it is
// also the target of an append. Each result must read back as a sound packet.
// Seeds: the packets of corpus/read_packet_fuzz serve here too.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/program_state.h"
#include "base/user_prompts.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "operations/message_commands.h"
#include "operations/packet_writer.h"
#include "startup/browse_loop.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string scratch_directory() {
  static std::string name = [] {
    char pattern[] = "/tmp/satchel-fuzz-rewrite-XXXXXX";
    check(mkdtemp(pattern) != nullptr);
    std::string made = pattern;
    std::atexit([] { std::system(("rm -rf '" + scratch_directory() + "'").c_str()); });
    return made;
  }();
  return name;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  check(file != nullptr);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

// A small packet of one message, appended to the input.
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

  write(path, data, size);
  satchel::reset_file_state();
  if (satchel::read_packet(path) == 0) {
    unsigned kept = 0;
    bool odd = false;
    for (satchel::Message* m = satchel::collection().head; m != nullptr; m = m->next) {
      m->mark = odd ? '*' : ' ';
      if (!odd) ++kept;
      odd = !odd;
    }
    satchel::program_state().current_kind = satchel::FileKind::kPacket;
    if (satchel::remove_chosen(path) == 0) {
      satchel::close_message_file();
      satchel::reset_file_state();
      check(satchel::read_packet(path) == 0);
      check(!satchel::collection().packet_damaged);
      check(satchel::collection().message_count == kept);
    }
  }
  satchel::close_message_file();
  satchel::reset_file_state();

  write(path, data, size);
  const std::string work = scratch_directory() + "/work.pkt";
  write(work, reinterpret_cast<const uint8_t*>(kWork.data()), kWork.size());
  if (satchel::append_packet(work, path) == 0) {
    check(satchel::read_packet(path) == 0);
    check(!satchel::collection().packet_damaged);
    bool found = false;
    for (const satchel::Message* m = satchel::collection().head; m != nullptr; m = m->next)
      found = found || m->subject == "Subj";
    check(found);
  }
  satchel::close_message_file();
  satchel::reset_file_state();
  return 0;
}
