// Fuzz target: read_config over a file written from the input; a file it accepts must
// survive a write and a second read unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/config.h"
#include "scratch_root.h"

namespace {

// mkstemp creates the file and writes its unique suffix into name's own buffer, so the string
// returned is the real path. The descriptor is closed at once because later steps reopen the file
// by name.
std::string temp_path(const char* pattern) {
  std::string name = fuzz_scratch::root() + pattern;
  int fd = mkstemp(name.data());
  if (fd >= 0) close(fd);
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = temp_path("/satchel-fuzz-cfg-XXXXXX");
  static const std::string output = temp_path("/satchel-fuzz-cfg-out-XXXXXX");
  // Registered after both strings are constructed, so at exit the handler runs before their
  // destructors and c_str() is still valid. As a static it registers once, not per input.
  static const bool cleanup = std::atexit([] {
                                unlink(input.c_str());
                                unlink(output.c_str());
                              }) == 0;
  (void)cleanup;
  std::FILE* file = std::fopen(input.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  // The live configuration outlasts an input, so defaults go in first to keep one input's settings
  // out of the next.
  satchel::load_defaults(satchel::live_config());
  if (satchel::read_config(input) == 0) {
    satchel::Config first;
    satchel::copy_config(first, satchel::live_config());
    if (satchel::write_config(output) != 0) std::abort();
    // Starting again from defaults keeps values of the first reading from hiding a setting that
    // write_config left out.
    satchel::load_defaults(satchel::live_config());
    if (satchel::read_config(output) != 0) std::abort();
    for (int i = 0; i < satchel::kConfigTexts; ++i)
      if (satchel::config_text(first, i) != satchel::config_text(satchel::live_config(), i))
        std::abort();
    if (first.colours != satchel::live_config().colours ||
        first.message_sort != satchel::live_config().message_sort)
      std::abort();
  }
  return 0;
}
