// Whole lines of a message text read straight from its file, however long they are.
#include "model/text_lines.h"

namespace satchel {

namespace {
// Splits a stretch of a file into lines, reading it a block at a time. next() takes bytes one by
// one and calls fill() before each, which loads another block once the current one is used up, so
// a line or a CR LF pair may span two blocks. After the NUL or the end of the data, done_ makes
// every further call return false.
constexpr std::size_t kBlockSize = 8192;
}

TextLines::TextLines(std::FILE* stream, long start, long limit)
    : stream_(stream), next_offset_(start), left_(limit), block_(kBlockSize) {}

bool TextLines::fill() {
  if (pos_ < length_) return true;
  if (left_ == 0 || stream_ == nullptr) return false;
  std::size_t want = block_.size();
  if (left_ > 0 && static_cast<unsigned long>(left_) < want) want = static_cast<std::size_t>(left_);
  // Seeks before every block, because other code may have moved the shared stream since the last
  // read.
  if (std::fseek(stream_, next_offset_, SEEK_SET) != 0) {
    read_error_ = true;
    return false;
  }
  length_ = std::fread(block_.data(), 1, want, stream_);
  if (length_ < want && std::ferror(stream_)) read_error_ = true;
  pos_ = 0;
  next_offset_ += static_cast<long>(length_);
  if (left_ > 0) left_ -= static_cast<long>(length_);
  // An empty read ends the data even without a limit, where left_ stays -1.
  if (length_ == 0) left_ = 0;
  return length_ > 0;
}

bool TextLines::next(std::string& line, char& terminator) {
  line.clear();
  terminator = FIDOMSG_END_OF_DATA;
  if (done_) return false;
  bool any = false;
  for (;;) {
    if (!fill()) {
      done_ = true;
      return any;
    }
    const char c = block_[pos_++];
    if (c == '\0') {
      terminator = 0;
      done_ = true;
      return true;
    }
    if (c == '\r' || c == '\n') {
      terminator = c;
      // CR LF and LF CR are one line end.
      if (fill()) {
        const char d = block_[pos_];
        if ((d == '\r' || d == '\n') && d != c) {
          ++pos_;
          terminator = d;
        }
      }
      return true;
    }
    any = true;
    line.push_back(c);
  }
}

}  // namespace satchel
