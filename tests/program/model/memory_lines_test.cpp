// Lines split in memory against the library's line reader over the same bytes as a file:
// every line, terminator and position must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bramble.h"
#include "model/memory_lines.h"

namespace satchel {
namespace {

struct Step {
  bool got;
  std::string text;
  char terminator;
  long position;  // just after what the line consumed
  bool operator==(const Step&) const = default;
};

// GoogleTest finds this by its name and parameter types and uses it when the step lists differ.
// The terminator goes out as a number, so a NUL or a carriage return stays readable.
void PrintTo(const Step& step, std::ostream* out) {
  *out << (step.got ? "line \"" + step.text + "\"" : std::string("none")) << " ended by "
       << static_cast<int>(static_cast<unsigned char>(step.terminator)) << " at " << step.position;
}

constexpr int kSize = 8;  // as the reader's size argument: seven bytes of a line kept

// The write leaves the file at its end, so the reader is first sent back to offset 0. Each step
// then records the position the reader reports after that call.
std::vector<Step> reader_steps(const std::string& bytes) {
  std::vector<Step> steps;
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  FIDOMSGGETSTRSEEK(file, 0, 0);
  char buffer[kSize];
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    char terminator = 0;
    const char* line = FIDOMSGGETSTR(buffer, kSize, file, &terminator);
    steps.push_back({line != nullptr, line ? line : "", terminator, FIDOMSGGETSTRTELL()});
    // A null line alone does not end the loop: the terminator must also say end of data. The loop
    // bound allows one step more than there are bytes, so even "" yields its closing step, and a
    // reader that never reported the end would still stop.
    if (line == nullptr && terminator == FIDOMSG_END_OF_DATA) break;
  }
  std::fclose(file);
  return steps;
}

std::vector<Step> memory_steps(const std::string& bytes) {
  std::vector<Step> steps;
  std::size_t pos = 0;
  char buffer[kSize];
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    TextLine line;
    const bool got = read_memory_line(bytes.data(), bytes.size(), false, pos, line);
    steps.push_back({got, got ? copy_line(bytes.data(), line, buffer, kSize) : "", line.terminator,
                     static_cast<long>(pos)});
    if (!got && line.terminator == FIDOMSG_END_OF_DATA) break;
  }
  return steps;
}

TEST(MemoryLines, SplitAsTheLineReaderDoes) {
  // Cases with a NUL inside give their length, because construction from a plain literal would
  // stop at the first NUL.
  const std::string cases[] = {
      std::string("one\rtwo\r\0", 9),
      "crlf\r\nlfcr\n\rcrcr\r\rlflf\n\n",
      "no end",
      std::string("\0\0", 2),
      std::string("last\r\0", 6),
      std::string("a\r\0b", 4),
      "\r",
      "\n\r",
      std::string("much longer than seven\0next", 27),
      "",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(reader_steps(bytes), memory_steps(bytes));
  }
}

}  // namespace
}  // namespace satchel
