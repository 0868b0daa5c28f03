// The message text line reader: line ends, block boundaries, long lines and truncated files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bramble.h"
#include "fido/line_reader.h"
#include "test_paths.h"

namespace {

using bramble::kEndOfData;
using bramble::kLineBlockSize;
using bramble::LineReader;

// A temporary file holding the given bytes, positioned at its start.
class TempStream {
 public:
  // Writes every byte as given, NULs included, because the length comes from the string. The
  // rewind is what lets the stream be read at all after writing, since C requires a repositioning
  // call between output and input on the same stream.
  explicit TempStream(const std::string& bytes) : file_(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }
  // Closing a tmpfile stream also deletes the file, so nothing is left on disk.
  ~TempStream() { std::fclose(file_); }
  // A copy would hold the same FILE pointer, and the second destructor would close it again.
  TempStream(const TempStream&) = delete;
  TempStream& operator=(const TempStream&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// One get_line result: the text, the byte reported as its end, and reader.tell() straight after
// the call. Equality covers all three, so a right text with a wrong offset still fails.
struct Line {
  std::string text;
  char terminator;
  long tell;
  bool operator==(const Line&) const = default;
};

// The terminator is printed as a number from 0 to 255, because NUL and CR would be unreadable in a
// failure message.
std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << '"' << line.text << "\" ended by "
             << int(static_cast<unsigned char>(line.terminator)) << " tell " << line.tell;
}

// Every line up to the call that returns nothing; that call's terminator goes to *last.
std::vector<Line> read_all(LineReader& reader, std::FILE* stream, int size = 8191,
                           char* last = nullptr) {
  std::vector<Line> lines;
  // At least one byte is allocated even for a size of zero or less, so that data() is a real
  // address.
  std::vector<char> buffer(size > 0 ? size : 1);
  // The seek lets one reader or one stream serve several calls: each starts again at offset 0,
  // whatever was read before.
  reader.seek(stream, 0, 0);
  char terminator;
  // The text is copied into a Line before the next call reuses the buffer. The terminator is also
  // set by the call that returns null, and that value is what *last receives.
  while (reader.get_line(buffer.data(), size, stream, &terminator))
    lines.push_back({buffer.data(), terminator, reader.tell()});
  if (last) *last = terminator;
  return lines;
}

// The explicit length keeps embedded NULs; building a string from the bare literal would stop at
// the first one.
std::string bytes(const char* text, std::size_t n) {
  return std::string(text, n);
}

// One input with the lines it must give. For "a\r\nb\0", the line a ends at offset 3 with '\n',
// and b ends at offset 5 with NUL.
struct LineEndCase {
  const char* name;
  std::string input;
  std::vector<Line> lines;
};

std::ostream& operator<<(std::ostream& out, const LineEndCase& c) {
  return out << c.name;
}

class LineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, GiveTheLinesTheirTerminatorsAndOffsets) {
  const LineEndCase& c = GetParam();
  TempStream stream(c.input);
  LineReader reader;
  EXPECT_EQ(read_all(reader, stream.get()), c.lines);
}

// The same input gives the same lines whatever the block size, so every line end also
// lands split across two blocks.
TEST_P(LineEnds, DoNotDependOnTheBlockSize) {
  const LineEndCase& c = GetParam();
  TempStream stream(c.input);
  // Size 1 splits every two-byte line end, and the larger sizes move the boundary through the
  // input. A fresh reader is made for each size, while the stream is shared and repositioned by
  // read_all.
  for (std::size_t block = 1; block <= 6; ++block) {
    LineReader reader(block);
    EXPECT_EQ(read_all(reader, stream.get()), c.lines) << "block size " << block;
  }
}

const char E = kEndOfData;

// The table fixes the pairing rule: CR and LF in either order make one end, reported as its second
// byte, while the same byte twice makes two ends with an empty line between. A NUL closes a line,
// and data that runs out gives kEndOfData. The last lambda turns the case names into test names,
// so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Reader, LineEnds,
    testing::Values(
        LineEndCase{"CrLfThenNul", bytes("a\r\nb\0", 5), {{"a", '\n', 3}, {"b", 0, 5}}},
        LineEndCase{"LfCrIsOneEnd", "a\n\rb", {{"a", '\r', 3}, {"b", E, 4}}},
        LineEndCase{"CrCrIsTwoEnds", "a\r\rb", {{"a", '\r', 2}, {"", '\r', 3}, {"b", E, 4}}},
        LineEndCase{"LfLfIsTwoEnds", "a\n\nb", {{"a", '\n', 2}, {"", '\n', 3}, {"b", E, 4}}},
        LineEndCase{"CrAlone", "a\rb\r", {{"a", '\r', 2}, {"b", '\r', 4}}},
        LineEndCase{"LfAlone", "a\nb\n", {{"a", '\n', 2}, {"b", '\n', 4}}},
        LineEndCase{"CrThenNulGivesAnEmptyLastLine",
                    bytes("a\r\0\2", 4),
                    {{"a", '\r', 2}, {"", 0, 3}, {"\2", E, 4}}},
        LineEndCase{"TwoMessages",
                    bytes("x\r\0y\r\0z", 7),
                    {{"x", '\r', 2}, {"", 0, 3}, {"y", '\r', 5}, {"", 0, 6}, {"z", E, 7}}},
        LineEndCase{"TruncatedLineEndsAtTheData", "abc", {{"abc", E, 3}}},
        LineEndCase{"LoneCrAtTheEnd", "a\r", {{"a", '\r', 2}}}, LineEndCase{"EmptyFile", "", {}}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

// A line end whose first byte is the last byte of a full block pairs with the next block.
TEST(LineReader, PairsALineEndAcrossTwoFullBlocks) {
  // With B for kLineBlockSize, the head fills B - 1 bytes, so the first end byte is the last of
  // block one and the second opens block two. A pair leaves "b" and its NUL ending at B + 3; a
  // doubled CR adds an empty line ending at B + 1.
  struct {
    const char* end;
    std::vector<Line> tail;
  } cases[] = {
      {"\r\n", {{"b", 0, long(kLineBlockSize) + 3}}},
      {"\n\r", {{"b", 0, long(kLineBlockSize) + 3}}},
      {"\r\r", {{"", '\r', long(kLineBlockSize) + 1}, {"b", 0, long(kLineBlockSize) + 3}}},
  };
  for (const auto& c : cases) {
    std::string head(kLineBlockSize - 1, 'a');
    TempStream stream(head + c.end + "b" + std::string(1, '\0'));
    LineReader reader;
    // A pair reports its second byte and offset B + 1, since both bytes are consumed. A doubled
    // byte ends the head alone, at offset B.
    std::vector<Line> expected = {{head, c.end[0] == c.end[1] ? c.end[0] : c.end[1],
                                   long(kLineBlockSize) + (c.end[0] == c.end[1] ? 0 : 1)}};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(read_all(reader, stream.get(), 8191), expected) << "line end " << int(c.end[1]);
  }
}

// A buffer of 8191 keeps 8190 characters and a NUL. The dropped 1810 still count in the offset:
// 10000 plus the CR is 10001, and "next" with its NUL brings it to 10006.
TEST(LineReader, CutsALongLineAtTheBufferAndDropsTheRest) {
  std::string long_line(10000, 'x');
  // A distinct first byte shows that the start of the line is kept, not its end.
  long_line[0] = 'A';
  TempStream stream(long_line + "\rnext" + std::string(1, '\0'));
  LineReader reader;
  std::vector<Line> lines = read_all(reader, stream.get(), 8191);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Line{long_line.substr(0, 8190), '\r', 10001}));
  EXPECT_EQ(lines[1], (Line{"next", 0, 10006}));
}

// Size 1 has room for the NUL alone, yet the line still counts, with its terminator and offset 5.
// Size 5 fits "abcd" exactly. For the second line only the offset is compared, because its text
// also depends on the size.
TEST(LineReader, KeepsSizeMinusOneBytes) {
  struct {
    int size;
    const char* line;
  } cases[] = {{1, ""}, {2, "a"}, {4, "abc"}, {5, "abcd"}, {6, "abcd"}};
  for (const auto& c : cases) {
    TempStream stream("abcd\nz");
    LineReader reader;
    std::vector<Line> lines = read_all(reader, stream.get(), c.size);
    ASSERT_EQ(lines.size(), 2u) << "size " << c.size;
    EXPECT_EQ(lines[0], (Line{c.line, '\n', 5})) << "size " << c.size;
    EXPECT_EQ(lines[1].tell, 6) << "size " << c.size;
  }
}

// A truncated file must not report a message as complete, even when the block still holds a
// NUL from an earlier read just past the end of the data.
TEST(LineReader, NeverTakesAStaleByteForTheClosingNul) {
  // The first call consumes one NUL and returns an empty line, as more bytes follow it. The
  // reader's block is then full of zeros when the shorter file is read.
  TempStream zeros(std::string(kLineBlockSize, '\0'));
  TempStream truncated("From a cut message");
  LineReader reader;
  char buffer[64];
  char terminator;
  reader.seek(zeros.get(), 0, 0);
  ASSERT_NE(reader.get_line(buffer, sizeof buffer, zeros.get(), &terminator), nullptr);
  EXPECT_EQ(terminator, 0);

  reader.seek(truncated.get(), 0, 0);
  ASSERT_NE(reader.get_line(buffer, sizeof buffer, truncated.get(), &terminator), nullptr);
  EXPECT_STREQ(buffer, "From a cut message");
  EXPECT_EQ(terminator, kEndOfData);
  EXPECT_EQ(reader.tell(), 18);
  // Asking again at the end changes nothing: null, kEndOfData and the same offset.
  EXPECT_EQ(reader.get_line(buffer, sizeof buffer, truncated.get(), &terminator), nullptr);
  EXPECT_EQ(terminator, kEndOfData);
  EXPECT_EQ(reader.tell(), 18);
}

// The data stops exactly where the block does, so a full block alone must not be taken for a line
// end or for more text.
TEST(LineReader, TruncatedAtAFullBlock) {
  std::string text(kLineBlockSize, 'q');
  TempStream stream(text);
  LineReader reader;
  EXPECT_EQ(read_all(reader, stream.get()), (std::vector<Line>{{text, E, long(kLineBlockSize)}}));
}

// Contrast with CrThenNulGivesAnEmptyLastLine, where one byte after the NUL is enough to make the
// empty line count.
TEST(LineReader, AnEmptyLineAtTheEndOfTheFileIsNothing) {
  TempStream stream(bytes("a\r\0", 3));
  LineReader reader;
  // Starts as a value the reader would not give here, so an unset terminator shows.
  char terminator = 'x';
  EXPECT_EQ(read_all(reader, stream.get(), 100, &terminator), (std::vector<Line>{{"a", '\r', 2}}));
  // The NUL was consumed, and says so, but the file has nothing after it.
  EXPECT_EQ(terminator, 0);
  EXPECT_EQ(reader.tell(), 3);
}

TEST(LineReader, SeekStartsAfreshAndLeavesTellAlone) {
  TempStream stream(bytes("one\0two\0three", 13));
  LineReader reader;
  char buffer[16];
  char terminator;
  reader.seek(stream.get(), 0, 0);
  ASSERT_NE(reader.get_line(buffer, sizeof buffer, stream.get(), &terminator), nullptr);
  EXPECT_EQ(reader.tell(), 4);

  // tell() reports the end of the last line read, so it stays at 4 after the seek and moves to 13
  // once "three" is read.
  EXPECT_EQ(reader.seek(stream.get(), 8, 0), 0);
  EXPECT_EQ(reader.tell(), 4);
  ASSERT_NE(reader.get_line(buffer, sizeof buffer, stream.get(), &terminator), nullptr);
  EXPECT_STREQ(buffer, "three");
  EXPECT_EQ(reader.tell(), 13);

  // Nine bytes back from the end of 13 is offset 4, where "two" starts.
  EXPECT_EQ(reader.seek(stream.get(), -9, 2), 0);
  ASSERT_NE(reader.get_line(buffer, sizeof buffer, stream.get(), &terminator), nullptr);
  EXPECT_STREQ(buffer, "two");
  EXPECT_EQ(terminator, 0);

  // From the stream's own position, as after the caller read a record itself.
  reader.seek(stream.get(), 0, 0);
  // Reading the 'o' directly also shows that seek positions the stream itself and reads nothing
  // ahead.
  ASSERT_EQ(std::fgetc(stream.get()), 'o');
  EXPECT_EQ(reader.seek(stream.get(), 0, 1), 0);
  ASSERT_NE(reader.get_line(buffer, sizeof buffer, stream.get(), &terminator), nullptr);
  EXPECT_STREQ(buffer, "ne");

  // An unknown origin, a position before the start and a null stream are each refused with -1.
  EXPECT_EQ(reader.seek(stream.get(), 0, 7), -1);
  EXPECT_EQ(reader.seek(stream.get(), -1, 0), -1);
  EXPECT_EQ(reader.seek(nullptr, 0, 0), -1);
}

// The terminator starts at 0 so that the change to kEndOfData is visible. The other two calls pass
// no terminator pointer, which must be tolerated.
TEST(LineReader, RefusesBadArguments) {
  TempStream stream("abc");
  LineReader reader;
  char buffer[4];
  char terminator = 0;
  EXPECT_EQ(reader.get_line(buffer, 0, stream.get(), &terminator), nullptr);
  EXPECT_EQ(terminator, kEndOfData);
  EXPECT_EQ(reader.get_line(nullptr, 4, stream.get(), nullptr), nullptr);
  EXPECT_EQ(reader.get_line(buffer, 4, nullptr, nullptr), nullptr);
}

// The exported calls take no reader, so the position carries over between them inside the library.
// The seek comes first to put that shared state on this stream.
TEST(LineReaderExports, ShareOneReader) {
  TempStream stream(bytes("Hi\r\nthere\0", 10));
  char buffer[32];
  char terminator;
  ASSERT_EQ(FIDOMSGGETSTRSEEK(stream.get(), 0, 0), 0);
  ASSERT_EQ(FIDOMSGGETSTR(buffer, sizeof buffer, stream.get(), &terminator), buffer);
  EXPECT_STREQ(buffer, "Hi");
  EXPECT_EQ(terminator, '\n');
  EXPECT_EQ(FIDOMSGGETSTRTELL(), 4);
  ASSERT_NE(FIDOMSGGETSTR(buffer, sizeof buffer, stream.get(), &terminator), nullptr);
  EXPECT_EQ(terminator, 0);
  EXPECT_EQ(FIDOMSGGETSTRTELL(), 10);
  EXPECT_EQ(FIDOMSGGETSTR(buffer, sizeof buffer, stream.get(), &terminator), nullptr);
  EXPECT_EQ(terminator, FIDOMSG_END_OF_DATA);
}

// A packed message from another system's packet: the three header strings, then text lines
// up to the NUL, which sits just before the packet's closing word.
TEST(LineReaderFixtures, ReadsAPackedMessage) {
  std::string path = test_paths::fixture("0d73f767.pkt");
  if (path.empty()) GTEST_SKIP() << "shared fixtures absent";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  LineReader reader;
  char buffer[8191];
  char terminator;
  // 0x5C is 92: the 58-byte packet header plus the 34 fixed bytes that open a packed message.
  ASSERT_EQ(reader.seek(file, 0x5C, 0), 0);
  for (const char* header : {"All", "rushfan", "test 4"}) {
    ASSERT_NE(reader.get_line(buffer, sizeof buffer, file, &terminator), nullptr);
    EXPECT_STREQ(buffer, header);
    EXPECT_EQ(terminator, 0);
  }
  std::vector<std::string> text;
  // The line closed by NUL ends the loop without being stored. The check after it tells that
  // normal end from data that ran out.
  while (reader.get_line(buffer, sizeof buffer, file, &terminator) && terminator != 0)
    text.push_back(buffer);
  EXPECT_EQ(terminator, 0);
  EXPECT_EQ(reader.tell(), 0x13E);
  ASSERT_EQ(text.size(), 12u);
  EXPECT_EQ(text.front(), "AREA:TEST");
  EXPECT_EQ(text.back(), "\x01PATH: 1/2");
  std::fclose(file);
}

// A stored message written without its closing NUL ends as a truncated text.
TEST(LineReaderFixtures, ATextWithoutItsNulNeverLooksComplete) {
  std::string path = test_paths::fixture("opus-layout-1.msg");
  if (path.empty()) GTEST_SKIP() << "shared fixtures absent";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  LineReader reader;
  char buffer[8191];
  char terminator;
  std::string last;
  // The text starts right after the 190-byte message header.
  reader.seek(file, 190, 0);
  while (reader.get_line(buffer, sizeof buffer, file, &terminator)) {
    EXPECT_NE(terminator, 0) << "after " << buffer;
    last = buffer;
  }
  // This value comes from the call that returned null, after the last line had been stored.
  EXPECT_EQ(terminator, kEndOfData);
  EXPECT_EQ(last, "--- Rmfiles.pm v.1.1");
  EXPECT_EQ(reader.tell(), 1040);
  std::fclose(file);
}

// The text must be a writable array. The round trip is lossy: an underscore already present is
// left by encoding, then becomes a blank on decoding, so "To All_" comes back as "To All ".
TEST(BlankCoding, SwapsBlanksAndUnderscoresInPlace) {
  char text[] = "To All_";
  EXPECT_EQ(FIDOENCODESTR(text), text);
  EXPECT_STREQ(text, "To_All_");
  EXPECT_EQ(FIDODECODESTR(text), text);
  EXPECT_STREQ(text, "To All ");
  EXPECT_EQ(FIDOENCODESTR(nullptr), nullptr);
  EXPECT_EQ(FIDODECODESTR(nullptr), nullptr);
}

}  // namespace
