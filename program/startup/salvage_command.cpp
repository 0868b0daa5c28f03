// satchel --salvage: a new packet of what a damaged packet still holds.
#include "startup/salvage_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "model/packet_salvage.h"
#include "operations/work_file.h"
#include "startup/open_check.h"

namespace satchel {

namespace {

// Rebuilds a packet from the messages that can still be found in a damaged one. The whole file is
// read into memory, find_salvage fills the findings with message positions and damaged ranges, the
// report is printed from them, and write_packet copies the pieces out of the same bytes. The
// findings hold offsets into those bytes, so the buffer must stay unchanged until writing is done.
// Arguments and the target are checked before anything is read, and the exit code tells a failure
// from a packet with nothing to save.
constexpr int kExitSaved = 0;
constexpr int kExitFailed = 1;
constexpr int kExitNothingSaved = 2;
constexpr std::size_t kHeaderBytes = 58;

bool read_file(const std::string& path, std::string& bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  const bool read = read_whole_stream(in, bytes);
  std::fclose(in);
  return read;
}

// The header as the damaged packet has it, then each message with the type word 2 (its own
// may be the damage) and the rest of its bytes as they stand, then the end word.
int write_packet(const std::string& bytes, const SalvageFindings& findings,
                 const std::string& target) {
  // The packet is built in a work file and reaches the target's name only through commit, after
  // every write and finish have succeeded.
  WorkFile work;
  int result = work.create(target);
  if (result != 0) return result;
  std::FILE* out = work.stream();
  bool ok = std::fwrite(bytes.data(), 1, kHeaderBytes, out) == kHeaderBytes;
  for (const FoundMessage& m : findings.messages) {
    const char* rest = bytes.data() + m.offset + 2;
    // Offset and length include the message's own type word, which is replaced: a message of 200
    // bytes gives 2 new bytes and 198 copied ones. A length below 2 would wrap around here.
    const std::size_t size = static_cast<std::size_t>(m.length) - 2;
    // Once ok is false no further write is tried, so errno still belongs to the write that failed.
    ok = ok && std::fwrite("\x02\x00", 1, 2, out) == 2 && std::fwrite(rest, 1, size, out) == size;
  }
  ok = ok && std::fwrite("\0\0", 1, 2, out) == 2;
  if (!ok) {
    std::fprintf(stderr, "satchel: Error write to file '%s': %s\n", target.c_str(),
                 std::strerror(errno));
    return 29;
  }
  result = work.finish();
  if (result == 0) result = work.commit(nullptr);
  return result;
}

}  // namespace

int run_salvage(const std::string& damaged, const std::string& target) {
  if (damaged.empty() || target.empty()) {
    std::fputs("satchel: --salvage needs the damaged packet and the name of the new one\n", stderr);
    return kExitFailed;
  }
  // Checked before the damaged packet is read, so an existing file, including the damaged packet
  // itself, is refused as the target.
  if (access(target.c_str(), F_OK) == 0) {
    std::fprintf(stderr, "satchel: '%s' exists; --salvage writes a new packet only\n",
                 target.c_str());
    return kExitFailed;
  }
  // A FIFO, socket or device is never read.
  if (!check_file_opens(damaged)) return kExitFailed;
  std::string bytes;
  SalvageFindings findings;
  // The whole packet is held in memory, so a very large one can run out of it; that ends in a
  // message and exit code 1.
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
  std::size_t recovered = 0;
  // Each message found past damage adds one. With 10 messages, 3 of them past damage, the report
  // says 7 sound and 3 recovered.
  for (const FoundMessage& m : findings.messages)
    recovered += found_past_damage(findings, m.offset);
  std::printf("Sound messages: %zu\nRecovered messages: %zu\nDamaged ranges: %zu (%ld bytes)\n",
              findings.messages.size() - recovered, recovered, findings.ranges.size(),
              damaged_bytes);
  // The report is flushed first so that it comes before the messages on standard error when both
  // go to one place.
  std::fflush(stdout);
  if (findings.messages.empty()) {
    std::fputs("satchel: no message could be saved; nothing was written\n", stderr);
    return kExitNothingSaved;
  }
  if (write_packet(bytes, findings, target) != 0) return kExitFailed;
  std::printf("Written: %s (%zu messages)\n", target.c_str(), findings.messages.size());
  return kExitSaved;
}

}  // namespace satchel
