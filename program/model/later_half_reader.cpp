// The second thread of a packet's reading. It gives up, leaving the rest to the caller, at
// whatever is not a plain message: the end word, damage, a message cut off by the end of the
// file. The caller then meets that spot itself and handles it as a single reading would.
#include "model/later_half_reader.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <new>
#include <system_error>

#include "model/file_window.h"
#include "model/packed_message_reader.h"
#include "model/packet_header.h"
#include "util/little_endian.h"

namespace satchel {
namespace {

constexpr long kDateAt = 12;
constexpr long kDateSize = 20;
// How far past the middle a message start is looked for.
constexpr long kSearchReach = 1 << 20;

// The 20 bytes of a date field as a writer leaves them: printable characters ended by a NUL.
bool looks_like_date(const unsigned char* date) {
  for (long i = 0; i < kDateSize; ++i) {
    if (date[i] == 0) return true;
    if (date[i] < 0x20 || date[i] > 0x7E) return false;
  }
  return false;
}

// The offset of the first separator word after `from` that follows a NUL (the end of the text
// before it) and comes with a date field that looks like one; -1 when none is near.
long find_message_start(FileWindow& window, long from) {
  for (long nul = window.find('\0', from); nul >= 0 && nul < from + kSearchReach;
       nul = window.find('\0', nul + 1)) {
    window.keep_from(nul);
    const long separator = nul + 1;
    if (!window.reach(separator + 2 + static_cast<long>(kPackedFixedSize))) return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(window.at(separator));
    if (bramble::get_le16(bytes) == 2 && looks_like_date(bytes + 2 + kDateAt)) return separator;
  }
  return -1;
}

// Takes back the last message read, which the caller is to read itself.
void drop_last_message(MessageCollection& c) {
  c.file_order.pop_back();
  --c.message_count;
  c.tail = c.file_order.empty() ? nullptr : c.file_order.back();
  if (c.tail != nullptr)
    c.tail->next = nullptr;
  else
    c.head = nullptr;
}

}  // namespace

LaterHalfReader::LaterHalfReader(std::FILE* stream, long least_size) {
  struct stat status;
  const int fd = stream != nullptr ? fileno(stream) : -1;
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  const long size = static_cast<long>(status.st_size);
  const long first = static_cast<long>(kPacketHeaderSize);
  if (size < least_size || size <= first) return;
  fd_ = fd;
  middle_ = first + (size - first) / 2;
  messages_.header = collection().header;
  start_future_ = start_promise_.get_future();
  // Signals are for the thread that handles the terminal.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  try {
    thread_ = std::thread([this] { read_later_half(); });
    running_ = true;
  } catch (const std::system_error&) {
    // Without a second thread the caller reads the whole file.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

LaterHalfReader::~LaterHalfReader() {
  stop();
}

void LaterHalfReader::stop() {
  stop_requested_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

void LaterHalfReader::read_later_half() {
  CollectionOnThisThread into(messages_);
  bool start_told = false;
  try {
    FileWindow window(fd_, middle_);
    const long start = find_message_start(window, middle_);
    start_promise_.set_value(start);
    start_told = true;
    if (start < 0) return;
    std::unique_ptr<char[]> buffer(new char[kPackedLineBufferSize]);
    long at = start;
    while (!stop_requested_) {
      window.keep_from(at);
      if (!window.reach(at + 2 + static_cast<long>(kPackedFixedSize))) break;
      if (bramble::get_le16(reinterpret_cast<const unsigned char*>(window.at(at))) != 2) break;
      const PackedMessageRead read = read_packed_message(window, at + 2, buffer.get());
      if (read.result != 0) {
        failed_ = true;
        break;
      }
      if (!read.whole) {
        drop_last_message(messages_);
        break;
      }
      at = read.next;
    }
    stopped_at_ = at;
  } catch (const std::bad_alloc&) {
    failed_ = true;
    if (!start_told) start_promise_.set_value(-1);
  }
}

long LaterHalfReader::meet(long at) {
  if (!start_known_) {
    start_ = start_future_.get();
    start_known_ = true;
  }
  if (start_ < 0 || at > start_) {
    stop();
    return -1;
  }
  if (at < start_) return -1;
  thread_.join();
  running_ = false;
  if (failed_ || !append_messages(collection(), messages_)) return -1;
  return stopped_at_;
}

}  // namespace satchel
