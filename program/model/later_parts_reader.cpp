// The second thread of a packet's reading. Within a part it gives up, leaving the rest to the
// caller, at whatever is not a plain message: the end word, damage, a message cut off by the
// end of the file. The caller then meets that spot itself and handles it as a single reading
// would.
#include "model/later_parts_reader.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <climits>
#include <new>
#include <system_error>

#include "model/file_window.h"
#include "model/packed_message_reader.h"
#include "model/packet_header.h"
#include "util/little_endian.h"

namespace satchel {
namespace {

// Parts of the file after the first: small enough that the caller, arriving at a part the
// second thread is still reading, takes over little of it; few enough that the partly filled
// blocks each part's records and texts start (huge pages, cleared whole) cost little.
constexpr int kParts = 7;
// How far past its cut a part's start is looked for.
constexpr long kSearchReach = 1 << 20;

// The bytes of a date field as a writer leaves them: printable characters ended by a NUL.
bool looks_like_date(const unsigned char* date) {
  for (std::size_t i = 0; i < kMaxDateLength; ++i) {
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
    if (bramble::get_le16(bytes) == 2 && looks_like_date(bytes + 2 + kPackedDateAt))
      return separator;
  }
  return -1;
}

// Takes back the last message read, which the caller is to read itself.
void drop_last_message(MailFile& c) {
  c.file_order.pop_back();
  --c.message_count;
  c.tail = c.file_order.empty() ? nullptr : c.file_order.back();
  if (c.tail != nullptr)
    c.tail->next = nullptr;
  else
    c.head = nullptr;
}

}  // namespace

LaterPartsReader::LaterPartsReader(MailFile& file, long least_size, bool caller_waits)
    : file_(file), caller_waits_(caller_waits) {
  std::FILE* stream = file.stream;
  struct stat status;
  const int fd = stream != nullptr ? fileno(stream) : -1;
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  const long size = static_cast<long>(status.st_size);
  const long first = static_cast<long>(kPacketHeaderSize);
  if (size < least_size || size <= first) return;
  fd_ = fd;
  for (int i = 1; i <= kParts; ++i) {
    auto part = std::make_unique<Part>();
    part->cut =
        first + static_cast<long>((static_cast<long double>(size - first) * i) / (kParts + 1));
    part->messages.kind = FileKind::kPacket;
    part->messages.header = file.header;
    parts_.push_back(std::move(part));
  }
  next_cut_ = parts_.front()->cut;
  // Signals are for the thread that handles the terminal.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  try {
    thread_ = std::thread([this] { read_parts(); });
    running_ = true;
  } catch (const std::system_error&) {
    // Without a second thread the caller reads the whole file.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

LaterPartsReader::~LaterPartsReader() {
  stop();
}

void LaterPartsReader::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_all_ = true;
    for (auto& part : parts_) part->stop = true;
  }
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

void LaterPartsReader::find_starts() {
  std::vector<long> starts;
  long last = -1;
  for (const auto& part : parts_) {
    long start = -1;
    try {
      FileWindow window(fd_, part->cut);
      start = find_message_start(window, part->cut);
    } catch (const std::bad_alloc&) {
      start = -1;
    }
    // Two cuts within one message find the same start: the later part has none.
    if (start <= last) start = -1;
    if (start >= 0) last = start;
    starts.push_back(start);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  long limit = LONG_MAX;
  for (std::size_t i = parts_.size(); i-- > 0;) {
    parts_[i]->start = starts[i];
    parts_[i]->limit = limit;
    if (starts[i] >= 0) limit = starts[i];
  }
  starts_known_ = true;
}

void LaterPartsReader::read_parts() {
  try {
    find_starts();
  } catch (const std::bad_alloc&) {
    // No part has a start: the caller reads the whole file.
    std::lock_guard<std::mutex> lock(mutex_);
    starts_known_ = true;
  }
  changed_.notify_all();
  // One window for every part: its buffer is taken once.
  FileWindow window(fd_, 0);
  for (;;) {
    Part* part = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The last part not yet taken: the caller reads towards it from the front.
      for (std::size_t i = parts_.size(); i-- > 0 && part == nullptr && !stop_all_;)
        if (parts_[i]->start >= 0 && parts_[i]->state == PartState::kFree) part = parts_[i].get();
      if (part == nullptr) {
        parts_done_ = true;
        break;
      }
      part->state = PartState::kReading;
    }
    const bool read = read_part(*part, window);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      part->state = read ? PartState::kRead : PartState::kFailed;
    }
    changed_.notify_all();
  }
  changed_.notify_all();
}

bool LaterPartsReader::read_part(Part& part, FileWindow& window) {
  MessageScan scan(part.messages);
  try {
    window.restart_at(fd_, part.start);
    std::unique_ptr<char[]> buffer(new char[kPackedLineBufferSize]);
    long at = part.start;
    while (at < part.limit && !part.stop) {
      window.keep_from(at);
      if (!window.reach(at + 2 + static_cast<long>(kPackedFixedSize))) break;
      if (bramble::get_le16(reinterpret_cast<const unsigned char*>(window.at(at))) != 2) break;
      const PackedMessageRead read = read_packed_message(scan, window, at + 2, buffer.get());
      if (read.result != 0) return false;
      if (!read.whole) {
        drop_last_message(part.messages);
        break;
      }
      at = read.next;
    }
    part.stopped_at = at;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

long LaterPartsReader::meet(long at) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return starts_known_ && (parts_done_ || !caller_waits_); });
  long jump = -1;
  for (; next_ < parts_.size(); ++next_) {
    Part& part = *parts_[next_];
    if (part.start < 0) continue;
    if (at < part.start) break;
    if (at > part.start) {
      // The caller's reading went past: that start lay inside a message.
      part.stop = true;
      if (part.state == PartState::kFree) part.state = PartState::kDropped;
      continue;
    }
    if (part.state == PartState::kFree) {
      part.state = PartState::kCallers;
      continue;
    }
    // A part still being read ends at its next message; the caller reads on from there.
    part.stop = true;
    changed_.wait(lock, [&part] {
      return part.state == PartState::kRead || part.state == PartState::kFailed;
    });
    if (part.state == PartState::kFailed || !append_messages(file_, part.messages)) {
      ++next_;
      break;
    }
    at = jump = part.stopped_at;
  }
  while (next_ < parts_.size() && parts_[next_]->start < 0) ++next_;
  if (next_ < parts_.size())
    next_cut_ = parts_[next_]->start;
  else
    running_ = false;
  return jump;
}

}  // namespace satchel
