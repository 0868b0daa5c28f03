// Fuzz target: a stored message written from the input, loaded as a single message for the
// viewer and as the only file of a message directory; every record checked against the file.
// The seeds in corpus/load_stored_message_fuzz are crashwrite packets tossed by crashmail into
// *.msg areas (an echomail and a netmail).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/user_prompts.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/preview_lines.h"
#include "model/read_options.h"
#include "model/stored_messages.h"
#include "model/view_lines.h"
#include "scratch_root.h"
#include "util/charset.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A scratch directory for one input; the fuzzer may end without running exit handlers, so
// each input removes its own.
std::string make_scratch_directory() {
  std::string name = fuzz_scratch::root() + "/satchel-fuzz-msg-XXXXXX";
  check(mkdtemp(name.data()) != nullptr);
  return name;
}

void check_message(const satchel::MailFile& file, const satchel::Message& m, long size) {
  check(m.text_length == size);
  check(m.from.size() <= 36 && m.to.size() <= 36);
  check(m.subject.size() <= 72 && m.date_time.size() <= 20);
  const satchel::MessagePreview preview = satchel::message_preview(file, m);
  check(preview.count >= 0 && preview.count <= satchel::kPreviewLines);
}

// Builds the display lines of `message` as the viewer of an 80-column screen does: each row is
// UTF-8 of at most 80 characters (a byte of code page 437 may take two or three).
void check_view_text(satchel::MailFile& file, satchel::Message& message) {
  satchel::ViewText text;
  // A file too short for its header is listed but cannot be opened: 30.
  int result = satchel::load_view_lines(file, message, true, 79, bramble::kCharsetCp437, text);
  check(result == 0 || result == 8 || result == 30);
  for (const satchel::ViewLine& line : text.lines) {
    check(bramble::decode_to_utf8(bramble::kCharsetUtf8, line.text) == line.text);
    check(bramble::utf8_length(line.text) <= 80);
  }
  check(file.stream == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static satchel::SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  const std::string directory = make_scratch_directory();
  const std::string path = directory + "/17.msg";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  check(file != nullptr);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const long total = static_cast<long>(size);

  {
    satchel::MailFile single;
    int result = satchel::load_stored_message(single, path);
    check(result == 0 || result == 8 || result == 30);
    check(single.stream == nullptr);
    if (result == 0) {
      check(single.message_count == 1 && single.current == single.head);
      check_message(single, *single.head, total);
      check_view_text(single, *single.head);
    }
  }

  satchel::MailFile listed_file;
  satchel::ReadOptions options;
  options.code_page = bramble::kCharsetCp437;
  const int result = satchel::load_message_directory(listed_file, directory, options);
  check(result == 0 || result == 8);
  // A file shorter than a stored message's header is told and left out of the directory.
  const bool listed = size >= FIDOMSG_HEADER_SIZE;
  if (result == 0) check(listed_file.message_count == (listed ? 1u : 0u));
  if (result == 0 && listed) {
    satchel::Message& m = *listed_file.head;
    check_message(listed_file, m, total);
    check(m.text_offset == 17);
    check_view_text(listed_file, m);
  }
  std::filesystem::remove_all(directory);
  return 0;
}
