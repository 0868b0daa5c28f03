// The later parts of a large packet read on a second thread while the caller reads from the
// start. The file is cut into parts, each starting at a message found just past its cut; the
// second thread reads them from the last part backwards, and the caller, reading forwards,
// takes a part's messages only when its own reading arrives exactly at that part's start. So
// the list is the one a single reading of the whole file gives, whatever the bytes at the cuts
// are, and the two threads meet wherever their speeds put them.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/file_window.h"
#include "model/message.h"

namespace satchel {

class LaterPartsReader {
 public:
  // Starts the second thread when the stream of `file` (a packet whose header it holds) is a
  // regular file of at least `least_size` bytes. With `caller_waits` the first meet() waits
  // until the second thread has read every part, as tests want it.
  LaterPartsReader(MailFile& file, long least_size, bool caller_waits = false);
  // Stops the second thread if it still runs; the messages it read go with it.
  ~LaterPartsReader();
  LaterPartsReader(const LaterPartsReader&) = delete;
  LaterPartsReader& operator=(const LaterPartsReader&) = delete;

  // Whether meet() wants to see the caller's reading at offset `at`.
  bool waiting_at(long at) const { return running_ && at >= next_cut_; }
  // The caller's reading has come to the separator word at `at`. Where a part read by the
  // second thread starts there, its messages (and those of the parts that follow on from it)
  // go to the end of the caller's file, and the offset where they end, for the caller
  // to read on from, is returned; otherwise -1. Parts whose start the caller has passed are
  // dropped.
  long meet(long at);

 private:
  enum class PartState { kFree, kReading, kRead, kFailed, kCallers, kDropped };
  struct Part {
    long cut = 0;     // where the search for its start began
    long start = -1;  // its first separator word; -1 when none was found
    long limit = 0;   // the next part's start: its reading ends there
    PartState state = PartState::kFree;
    std::atomic<bool> stop{false};
    long stopped_at = -1;
    MailFile messages;  // filled on the second thread, taken over by meet()
  };

  void read_parts();
  void find_starts();
  // Reads `part` on the second thread through `window`; false when memory ran out.
  bool read_part(Part& part, FileWindow& window);
  void stop();

  MailFile& file_;
  int fd_ = -1;
  bool running_ = false;
  long next_cut_ = 0;     // meet() is called from here on
  std::size_t next_ = 0;  // the first part the caller has not met
  std::vector<std::unique_ptr<Part>> parts_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool starts_known_ = false;
  bool caller_waits_ = false;
  bool parts_done_ = false;  // the second thread took its last part
  bool stop_all_ = false;
  std::thread thread_;
};

}  // namespace satchel
