// The later half of a large packet read on a second thread while the caller reads the first
// half. The second thread starts at a message it finds just past the middle of the file; its
// messages are taken only when the caller's reading arrives exactly there, so the list is the
// one a single reading of the whole file gives, whatever the bytes at the middle are.
#pragma once
#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

#include "model/message.h"

namespace satchel {

class LaterHalfReader {
 public:
  // Starts the second thread when `stream` (a packet whose header the program's collection
  // holds) is a regular file of at least `least_size` bytes.
  LaterHalfReader(std::FILE* stream, long least_size);
  // Stops the second thread if it still runs; its messages go with it.
  ~LaterHalfReader();
  LaterHalfReader(const LaterHalfReader&) = delete;
  LaterHalfReader& operator=(const LaterHalfReader&) = delete;

  // Whether meet() wants to see the caller's reading at offset `at`.
  bool waiting_at(long at) const { return running_ && at >= middle_; }
  // The caller's reading has come to the separator word at `at`. When the second thread
  // started there, its messages go to the end of the program's collection and the offset
  // where it stopped (for the caller to read on from) is returned; otherwise -1, and once the
  // caller has passed that start, the second thread's work is dropped.
  long meet(long at);

 private:
  void read_later_half();
  void stop();

  int fd_ = -1;
  long middle_ = 0;
  bool running_ = false;
  std::thread thread_;
  std::atomic<bool> stop_requested_{false};
  std::promise<long> start_promise_;
  std::future<long> start_future_;
  long start_ = -1;  // where the second thread started, once known; -1 nowhere
  bool start_known_ = false;
  // Written by the second thread, read after it is joined.
  MessageCollection messages_;
  long stopped_at_ = -1;
  bool failed_ = false;
};

}  // namespace satchel
