// The message text line reader over a stdio stream, read in blocks.
#include "fido/line_reader.h"

#include <new>

namespace bramble {

int LineReader::seek(std::FILE* stream, long offset, int origin) {
  pos_ = 0;
  length_ = 0;
  if (!stream) return -1;
  int whence;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  return std::fseek(stream, offset, whence) == 0 ? 0 : -1;
}

bool LineReader::fill(std::FILE* stream) {
  if (pos_ < length_) return true;
  long here = std::ftell(stream);
  // Streams that cannot tell (pipes) go on from where the last block ended.
  block_start_ = here >= 0 ? here : block_start_ + static_cast<long>(length_);
  length_ = std::fread(block_.get(), 1, block_size_, stream);
  pos_ = 0;
  return length_ > 0;
}

char* LineReader::get_line(char* buffer, int size, std::FILE* stream, char* terminator) {
  char ended_by = kEndOfData;
  if (terminator) *terminator = ended_by;
  if (!buffer || size < 1 || !stream || block_size_ == 0) return nullptr;
  if (!block_) {
    block_.reset(new (std::nothrow) char[block_size_]);
    if (!block_) return nullptr;
  }

  const std::size_t room = static_cast<std::size_t>(size) - 1;
  std::size_t kept = 0;
  bool any = false;
  bool end_of_data = false;
  for (;;) {
    // The end of the data is checked before the byte is looked at: a stale byte left in the
    // block past a short read must never pass for the message's NUL.
    if (!fill(stream)) {
      end_of_data = true;
      break;
    }
    char c = block_[pos_++];
    ended_by = c;
    if (c == '\0') break;
    if (c == '\r' || c == '\n') {
      // CR LF and LF CR are one line end; any other byte stays for the next line.
      if (fill(stream)) {
        char d = block_[pos_];
        if ((d == '\r' || d == '\n') && d != c) {
          ++pos_;
          ended_by = d;
        }
      }
      break;
    }
    any = true;
    if (kept < room) buffer[kept++] = c;
  }

  tell_ = block_start_ + static_cast<long>(pos_);
  buffer[kept] = '\0';
  if (terminator) *terminator = end_of_data ? kEndOfData : ended_by;
  if (any) return buffer;
  // An empty line counts only while the file goes on past it.
  if (end_of_data || !fill(stream)) return nullptr;
  return buffer;
}

LineReader& shared_line_reader() {
  static LineReader reader;
  return reader;
}

char* encode_blanks(char* text) {
  if (!text) return nullptr;
  for (char* p = text; *p; ++p)
    if (*p == ' ') *p = '_';
  return text;
}

char* decode_blanks(char* text) {
  if (!text) return nullptr;
  for (char* p = text; *p; ++p)
    if (*p == '_') *p = ' ';
  return text;
}

}  // namespace bramble
