// Whole lines of a message text read straight from its file, however long they are.
#pragma once
#include <bramble.h>

#include <cstdio>
#include <string>
#include <vector>

namespace satchel {

// Splits the bytes from `start` (at most `limit` of them, -1: up to the end of the file) into
// lines by the rules of the message line reader: CR, LF, CR LF and LF CR end a line, the NUL
// ends the text. A line is never cut. The stream's position is its own while it reads.
class TextLines {
 public:
  TextLines(std::FILE* stream, long start, long limit);

  // The next line and what ended it (0 the NUL, CR or LF, FIDOMSG_END_OF_DATA the data ran
  // out); false when nothing is left: after the NUL, or at the end of the data (where an empty
  // last piece is no line). `read_error` tells a failed read from the end of the data.
  bool next(std::string& line, char& terminator);
  bool read_error() const { return read_error_; }

 private:
  bool fill();  // a byte at pos_; false at the end of the data

  std::FILE* stream_;
  long next_offset_;
  long left_;  // bytes still to be read, -1 without limit
  std::vector<char> block_;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  bool done_ = false;
  bool read_error_ = false;
};

}  // namespace satchel
