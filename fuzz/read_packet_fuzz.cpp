// Fuzz target: read_packet over a file written from the input, then every record checked
// against the file's size.
// Seeds in corpus/read_packet_fuzz were made with crashmail's tool, e.g.
//   crashwrite DIR out TEXT body.txt FROMADDR 2:201/329.7 TOADDR 2:201/330 AREA TEST.AREA
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/user_prompts.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"

namespace {

// The file the inputs are written to, removed at exit.
const char* packet_path() {
  static char name[] = "/tmp/satchel-fuzz-packet-XXXXXX";
  static const bool made = [] {
    int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    std::atexit([] { unlink(name); });
    return true;
  }();
  return made ? name : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static satchel::SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  const char* path = packet_path();
  std::FILE* file = path != nullptr ? std::fopen(path, "wb") : nullptr;
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  satchel::reset_loaded_file();
  if (satchel::read_packet(path) == 0) {
    long total = static_cast<long>(size);
    for (const satchel::Message* m = satchel::collection().head; m != nullptr; m = m->next) {
      if (m->text_offset < 0 || m->text_length < 0 || m->text_offset + m->text_length > total ||
          m->to.size() > 36 || m->from.size() > 36 || m->subject.size() > 72 ||
          m->date_time.size() > 20 || m->preview_count > satchel::kPreviewLines)
        std::abort();
    }
  }
  satchel::close_message_file();
  satchel::reset_loaded_file();
  return 0;
}
