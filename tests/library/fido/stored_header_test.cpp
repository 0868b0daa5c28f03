// The stored-message header codec: each field at its place in the 190 bytes, texts cut at
// their width, and a real header written back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "bramble.h"
#include "fido/stored_header.h"
#include "test_paths.h"

namespace {

using Header = std::array<unsigned char, FIDOMSG_HEADER_SIZE>;

void put_word(Header& header, std::size_t at, std::uint16_t value) {
  header[at] = static_cast<unsigned char>(value & 0xFF);
  header[at + 1] = static_cast<unsigned char>(value >> 8);
}

// The words of the header by their offsets as the format draws them, each with its own value.
struct WordField {
  std::size_t offset;
  std::uint16_t bramble::StoredHeader::*field;
  std::uint16_t value;
};
const WordField kWords[] = {
    {164, &bramble::StoredHeader::times_read, 0x0102},
    {166, &bramble::StoredHeader::dest_node, 0x0304},
    {168, &bramble::StoredHeader::orig_node, 0x0506},
    {170, &bramble::StoredHeader::cost, 0x0708},
    {172, &bramble::StoredHeader::orig_net, 0x090A},
    {174, &bramble::StoredHeader::dest_net, 0x0B0C},
    {176, &bramble::StoredHeader::dest_zone, 0x0D0E},
    {178, &bramble::StoredHeader::orig_zone, 0x0F10},
    {180, &bramble::StoredHeader::dest_point, 0x1112},
    {182, &bramble::StoredHeader::orig_point, 0x1314},
    {184, &bramble::StoredHeader::reply_to, 0x1516},
    {186, &bramble::StoredHeader::attributes, 0x1718},
    {188, &bramble::StoredHeader::next_reply, 0xFFFE},
};

TEST(StoredHeader, EveryFieldAtItsOffsetBothWays) {
  Header drawn{};
  const std::string from = "Alice", to = "Bob", subject = "Hello", date = "05 Mar 01  14:07:09";
  std::copy(from.begin(), from.end(), drawn.begin() + 0);
  std::copy(to.begin(), to.end(), drawn.begin() + 36);
  std::copy(subject.begin(), subject.end(), drawn.begin() + 72);
  std::copy(date.begin(), date.end(), drawn.begin() + 144);
  for (const WordField& word : kWords) put_word(drawn, word.offset, word.value);

  const bramble::StoredHeader fields = bramble::decode_stored_header(drawn.data());
  EXPECT_EQ(fields.from, from);
  EXPECT_EQ(fields.to, to);
  EXPECT_EQ(fields.subject, subject);
  EXPECT_EQ(fields.date, date);
  for (const WordField& word : kWords)
    EXPECT_EQ(fields.*word.field, word.value) << "word at " << word.offset;

  Header written;
  written.fill(0xEE);  // every byte must be written, padding included
  bramble::encode_stored_header(fields, written.data());
  EXPECT_EQ(written, drawn);
}

// A text as wide as its field has no NUL and ends where the next field starts; a longer one
// is cut there and leaves the next field alone.
TEST(StoredHeader, TextsKeepToTheirWidth) {
  struct TextField {
    std::string_view bramble::StoredHeader::*field;
    std::size_t offset, width;
  };
  const TextField texts[] = {
      {&bramble::StoredHeader::from, 0, 36},
      {&bramble::StoredHeader::to, 36, 36},
      {&bramble::StoredHeader::subject, 72, 72},
      {&bramble::StoredHeader::date, 144, 20},
  };
  for (const TextField& text : texts) {
    SCOPED_TRACE(text.offset);
    Header full;
    full.fill('x');
    for (std::size_t i = 0; i < text.width; ++i) full[text.offset + i] = 'a' + i % 26;
    const bramble::StoredHeader read = bramble::decode_stored_header(full.data());
    ASSERT_EQ((read.*text.field).size(), text.width);
    EXPECT_EQ((read.*text.field).front(), 'a');

    const std::string longer(text.width + 10, 'z');
    bramble::StoredHeader fields;
    fields.*text.field = longer;
    Header written;
    written.fill(0xEE);
    bramble::encode_stored_header(fields, written.data());
    for (std::size_t i = 0; i < FIDOMSG_HEADER_SIZE; ++i) {
      const bool inside = i >= text.offset && i < text.offset + text.width;
      ASSERT_EQ(written[i], inside ? 'z' : 0) << "byte " << i;
    }
  }
}

// Another program's stored message, dates in the zone and point words: decoded as stored
// and written back unchanged.
TEST(StoredHeader, RealHeaderComesBackByteForByte) {
  const std::string path = test_paths::fixture("opus-layout-1.msg");
  if (path.empty()) GTEST_SKIP() << "shared fixtures missing";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), FIDOMSG_HEADER_SIZE);
  Header original;
  std::copy(bytes.begin(), bytes.begin() + FIDOMSG_HEADER_SIZE, original.begin());

  const bramble::StoredHeader fields = bramble::decode_stored_header(original.data());
  EXPECT_EQ(fields.to, "");
  EXPECT_EQ(fields.subject, "Removing link 2:345/678");
  EXPECT_EQ(fields.date, "05 Nov 20  16:27:54");
  EXPECT_EQ(fields.orig_net, 5020);
  EXPECT_EQ(fields.orig_node, 1042);
  EXPECT_EQ(fields.attributes, 0x0101);

  Header written{};
  bramble::encode_stored_header(fields, written.data());
  EXPECT_EQ(written, original);
}

}  // namespace
