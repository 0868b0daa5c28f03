// satchel --salvage: a new packet of what a damaged packet still holds.
#include "startup/salvage_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/user_prompts.h"
#include "startup/error_lines.h"
#include "model/packet_salvage.h"
#include "operations/work_file.h"
#include "startup/open_check.h"

namespace satchel {

namespace {

// Reads a damaged packet whole, lets find_salvage locate the messages in it, reports the findings
// on standard output and writes a new packet from them. The names are checked before anything is
// read, and the target is written only after the report, when at least one message was found.
// Errors go to standard error, and the exit code tells a saved packet (0) from a failure (1) and
// from a packet that held no message to save (2).
constexpr int kExitSaved = 0;
constexpr int kExitFailed = 1;
constexpr int kExitNothingSaved = 2;
constexpr std::size_t kHeaderBytes = 58;

// Zero takes the plural: "0 bytes".
const char* plural(std::size_t count, const char* one, const char* more) {
  return count == 1 ? one : more;
}

bool read_file(const std::string& path, std::string& bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  const bool read = read_whole_stream(in, bytes);
  std::fclose(in);
  return read;
}

// The header as the damaged packet has it, then each message as salvaged_message() gives it,
// then the end word.
int write_packet(const std::string& bytes, const SalvageFindings& findings,
                 const std::string& target) {
  // `bytes` must hold at least kHeaderBytes, since the header is copied from its front without a
  // length test.
  WorkFile work;
  int result = work.create(target);
  if (result != 0) return result;
  std::FILE* out = work.stream();
  bool ok = std::fwrite(bytes.data(), 1, kHeaderBytes, out) == kHeaderBytes;
  for (const FoundMessage& m : findings.messages) {
    const std::string message = salvaged_message(bytes, m);
    // After one failed write `ok` stays false and the short circuit skips every later fwrite.
    ok = ok && std::fwrite(message.data(), 1, message.size(), out) == message.size();
  }
  // The length is given as 2 because the bytes are zeros, which a string function would take for
  // the end.
  ok = ok && std::fwrite("\0\0", 1, 2, out) == 2;
  if (!ok) {
    std::fprintf(stderr, "satchel: Error write to file '%s': %s\n", target.c_str(),
                 std::strerror(errno));
    // Leaves before finish and commit, so a partly written packet is never committed to the
    // target. The caller only tests for nonzero.
    return 29;
  }
  result = work.finish();
  // Commit runs only once finish has succeeded; otherwise the error from finish is what the caller
  // gets.
  if (result == 0) result = work.commit(nullptr);
  return result;
}

}  // namespace

int run_salvage(const std::string& damaged, const std::string& target) {
  if (damaged.empty() || target.empty()) {
    std::fputs("satchel: --salvage needs the damaged packet and the name of the new one\n", stderr);
    return kExitFailed;
  }
  // Any existing target is refused, which also covers naming the damaged packet as its own target.
  if (access(target.c_str(), F_OK) == 0) {
    std::fprintf(stderr, "satchel: '%s' exists; --salvage writes a new packet only\n",
                 target.c_str());
    return kExitFailed;
  }
  // A FIFO, socket or device is never read.
  if (!check_file_opens(damaged)) return kExitFailed;
  std::string bytes;
  SalvageFindings findings;
  // The whole packet is held in memory, so running out here ends as an ordinary failure before any
  // output is started.
  try {
    if (!read_file(damaged, bytes)) {
      std::fprintf(stderr, "satchel: Can't read file '%s': %s\n", damaged.c_str(),
                   std::strerror(errno));
      return kExitFailed;
    }
    if (find_salvage(bytes, findings) != 0) {
      std::fprintf(stderr, "satchel: File '%s' is't PKT\n", damaged.c_str());
      return kExitFailed;
    }
  } catch (const std::bad_alloc&) {
    std::fputs("satchel: Not enough memory.\n", stderr);
    return kExitFailed;
  }

  std::printf("Packet: %s\n", damaged.c_str());
  long damaged_bytes = 0;
  for (const DamagedRange& range : findings.ranges) {
    std::printf("Damaged: %s\n", damaged_range_text(range).c_str());
    damaged_bytes += range.length;
  }
  for (const FoundMessage& m : findings.messages)
    if (m.recovered) std::printf("Recovered: %s\n", recovered_message_text(findings, m).c_str());
  // The sound count is the remainder: 10 messages with 3 recovered print as 7 sound and 3
  // recovered.
  const std::size_t recovered = recovered_count(findings);
  std::printf("Sound messages: %zu\nRecovered messages: %zu\nDamaged ranges: %zu (%ld %s)\n",
              findings.messages.size() - recovered, recovered, findings.ranges.size(),
              damaged_bytes, plural(static_cast<std::size_t>(damaged_bytes), "byte", "bytes"));
  // Standard error is not buffered; without the flush its lines could come ahead of the report
  // when both go to one place.
  std::fflush(stdout);
  if (findings.messages.empty()) {
    std::fputs("satchel: no message could be saved; nothing was written\n", stderr);
    return kExitNothingSaved;
  }
  ErrorLines errors;
  UserPrompts* previous = set_user_prompts(&errors);
  const int written = write_packet(bytes, findings, target);
  // `errors` is a local object, so the earlier prompts must be back in place before any return
  // below.
  set_user_prompts(previous);
  if (written != 0) return kExitFailed;
  std::printf("Written: %s (%zu %s)\n", target.c_str(), findings.messages.size(),
              plural(findings.messages.size(), "message", "messages"));
  return kExitSaved;
}

}  // namespace satchel
