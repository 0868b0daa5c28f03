// Control lines: line kinds with their look-ahead, and the addresses completed from kludges,
// origin lines and the packet header.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "model/control_lines.h"

using namespace std::string_literals;
#include "packet_fixture.h"
#include "screen/open_file.h"

using namespace satchel;
using test_packets::MessageFields;
using test_packets::PacketPlan;

namespace {

// The rows pin the limits of the kinds. "SEEN-BY:" needs a blank after its colon, a colon quotes
// after six blanks but not after seven, and four letters before ">" make a quote where six make
// plain text. The default LinePlace gives no stream, so the text and the index alone decide.
TEST(LineKind, WithoutLookingAhead) {
  struct Row {
    int index;
    const char* line;
    int kind;
  } rows[] = {
      {0, "\x01MSGID: 1:2/3 abcd", kLineKludge},
      {3, "\x01PATH: 5020/1", kLineKludge},
      {0, "AREA:FIDO.TEST", kLineArea},
      {1, "AREA:FIDO.TEST", kLineText},  // only the first line names the area
      {2, "SEEN-BY: 5020/1 2", kLineSeenBy},
      {2, "SEEN-BY:5020/1", kLineText},
      {2, "----------", kLineText},
      {2, "---x", kLineText},
      {2, "  : quoted with blanks", kLineQuote},
      {2, ":colon first", kLineQuote},
      {2, "\t\t:", kLineQuote},
      {2, "      :six blanks", kLineQuote},
      {2, "       :seven blanks", kLineText},
      {2, "AB> quoted", kLineQuote},
      {2, "  JD> quoted", kLineQuote},
      {2, "ABCD> five", kLineQuote},
      {2, "ABCDEF> six letters", kLineText},
      {2, "a: not a quote", kLineText},
      {2, "", kLineText},
      {2, "plain text", kLineText},
      // No file to look at: tear and origin lines count as closing.
      {2, "---", kLineClosing},
      {2, "--- tear", kLineClosing},
      {2, " * Origin: x (1:2/3)", kLineClosing},
  };
  for (const Row& row : rows) {
    // Names the row in a failure, since the whole table goes through the same check.
    SCOPED_TRACE(row.line);
    EXPECT_EQ(row.kind, line_kind(row.index, row.line, LinePlace{}));
  }
}

// A text in a file, read line by line through the library's reader.
class TextFile {
 public:
  // Binary mode lets "\r" and NUL reach the reader as written. FIDOMSGGETSTRTELL takes no stream,
  // so the reading position lives outside this object: finish with one TextFile before
  // constructing another, or their positions would mix.
  explicit TextFile(const std::string& bytes) {
    path_ = dir_.file("text");
    test_files::write_file(path_, bytes);
    file_ = std::fopen(path_.c_str(), "rb");
    FIDOMSGGETSTRSEEK(file_, 0, 0);
  }
  // The body runs before the members are destroyed, so the file is closed before dir_ goes.
  ~TextFile() { std::fclose(file_); }

  // Reads the next line; `place` says where it was.
  std::string next(LinePlace& place) {
    place.stream = file_;
    // Must come before the read: start_ still holds the offset where this line begins, 0 at first
    // and then the position left by the previous call. In "a\r--- t\r" the second line starts at
    // 2.
    place.start = start_;
    char terminator = 0;
    const char* line = FIDOMSGGETSTR(buffer_, sizeof buffer_, file_, &terminator);
    // A line is the last of its text when a NUL or the end of the data stops it; one stopped by
    // "\r" is not. The initial 0 also counts as last if the reader leaves the terminator
    // untouched.
    place.last = terminator == 0 || terminator == FIDOMSG_END_OF_DATA;
    start_ = FIDOMSGGETSTRTELL();
    // A null result becomes a visible word, so two readers that both find no further line still
    // compare equal.
    return line ? line : "<none>";
  }

 private:
  test_files::TempDir dir_;
  std::string path_;
  std::FILE* file_;
  long start_ = 0;
  char buffer_[8192];
};

// Row: the text, the index of the line asked about, its kind.
TEST(LineKind, TearAndOriginLinesLookAheadAndPutTheReaderBack) {
  struct Row {
    const char* name;
    // The s suffix keeps the NULs inside the literals, the final one included. The row without it
    // converts from a plain C string, so its file stops at the parenthesis with no NUL.
    std::string text;
    int index;
    int kind;
  } rows[] = {
      {"origin then text", "a\r * Origin: x (1:2/3)\rmore text\rend\0"s, 1, kLineText},
      {"origin then SEEN-BY", "a\r * Origin: x (1:2/3)\rSEEN-BY: 1/2\rb\0"s, 1, kLineClosing},
      {"origin then kludge", "a\r * Origin: x (1:2/3)\r\x01PATH: 2/3\rb\0"s, 1, kLineClosing},
      {"origin then the last line", "a\r * Origin: x (1:2/3)\r\0"s, 1, kLineClosing},
      {"origin at the end of the data", "a\r * Origin: x (1:2/3)", 1, kLineClosing},
      {"tear alone then origin then SEEN-BY", "a\r---\r * Origin: x (1:2/3)\rSEEN-BY: 1/2\rb\0"s, 1,
       kLineClosing},
      {"tear then origin then text", "a\r--- t\r * Origin: x (1:2/3)\rtext\rb\0"s, 1, kLineText},
      {"tear then text", "a\r--- t\rtext\rmore\0"s, 1, kLineText},
      {"tear then the last line", "a\r--- t\rlast\0"s, 1, kLineClosing},
      {"tear then kludge", "a\r--- t\r\x01Via x\rb\0"s, 1, kLineClosing},
      {"tear then origin ending the text", "a\r--- t\r * Origin: x (1:2/3)\0next message\rtext\r"s,
       1, kLineClosing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string expected_next;
    {
      // A first pass without line_kind learns which line should come next. The block closes this
      // reader before the second one opens, as both use the same reading position.
      TextFile plain(row.text);
      LinePlace p;
      // Reads index + 2 lines: for index 1 the third line is the one left in expected_next.
      for (int i = 0; i <= row.index + 1; ++i) expected_next = plain.next(p);
    }
    TextFile file(row.text);
    LinePlace place;
    std::string line;
    for (int i = 0; i <= row.index; ++i) line = file.next(place);
    // Looking ahead moves the reader, so its position is noted first and must be the same after
    // line_kind.
    long tell = FIDOMSGGETSTRTELL();
    EXPECT_EQ(row.kind, line_kind(row.index, line.c_str(), place));
    EXPECT_EQ(tell, FIDOMSGGETSTRTELL());
    // The reader goes on with the line after, as if nothing had been read ahead.
    LinePlace after;
    EXPECT_EQ(expected_next, file.next(after));
  }
}

// A tear or origin line that ends its text with the NUL closes the message; what follows the
// NUL belongs to the next message and is not looked at.
TEST(LineKind, ALineEndingTheTextIsNotReadPast) {
  // The words after the NUL would turn these lines into kLineText if they were looked at, as the
  // rows with ordinary text in the table above show.
  const std::string texts[] = {
      "a\r--- tear\0ordinary text\rmore\r"s,
      "a\r * Origin: x (1:2/3)\0ordinary text\rmore\r"s,
  };
  for (const std::string& text : texts) {
    // Skips "a\r" so that the trace starts with the line under test.
    SCOPED_TRACE(text.substr(2, 10));
    TextFile file(text);
    LinePlace place;
    file.next(place);
    std::string line = file.next(place);
    // If the NUL were not reported as the end, the checks below would be about another case, so
    // the test stops here.
    ASSERT_TRUE(place.last);
    long tell = FIDOMSGGETSTRTELL();
    EXPECT_EQ(kLineClosing, line_kind(1, line.c_str(), place));
    EXPECT_EQ(tell, FIDOMSGGETSTRTELL());
    LinePlace next;
    // The reader itself can go on past the NUL, so running out of data cannot explain the kind
    // found above.
    EXPECT_EQ("ordinary text", file.next(next));
  }
}

// Each row is one message in a packet from 7:5020/1 to 8:5020/2.4; the packed message itself
// says 5020/1 -> 5020/2.
TEST_F(PacketFixture, AddressesAreCompletedFromControlLinesAndThePacket) {
  // Echomail rows fall back to the packet's addresses, 7:5020/1 and 8:5020/2.4. Netmail rows fall
  // back to the bare 5020/1 and 5020/2 and take no zone from the packet. INTL lends its zones but
  // not its nets: "3:33/44 5:55/66" gives destination 3:5020/2 and origin 5:5020/1. For the
  // origin, MSGID goes before INTL, and INTL before the origin line.
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    const char* orig;
    const char* dest;
    const char* area;  // nullptr: netmail
  } rows[] = {
      {"MSGID wins over the origin line",
       {"AREA:X", "\x01MSGID: 3:33/44.5 abcd1234", "hi", " * Origin: elsewhere (1:1/1)"},
       "3:33/44.5",
       "8:5020/2.4",
       "X"},
      {"origin line with a zone",
       {"AREA:X", "hi", "--- t", " * Origin: here (3:33/44)", "SEEN-BY: 33/44"},
       "3:33/44",
       "8:5020/2.4",
       "X"},
      {"origin line without a zone: the packet's",
       {"AREA:X", "hi", " * Origin: here (33/44)"},
       "7:33/44",
       "8:5020/2.4",
       "X"},
      {"the last parenthesis counts",
       {"AREA:X", " * Origin: My (old) BBS (2:5020/9.1)"},
       "2:5020/9.1",
       "8:5020/2.4",
       "X"},
      {"origin line without an address",
       {"AREA:X", " * Origin: nothing here"},
       "7:5020/1",
       "8:5020/2.4",
       "X"},
      {"origin line without closing parenthesis",
       {"AREA:X", " * Origin: here (3:33/44"},
       "7:5020/1",
       "8:5020/2.4",
       "X"},
      {"unparsable MSGID: origin lines after it are not looked at",
       {"AREA:X", "\x01MSGID: <abc@host> 1", " * Origin: here (3:33/44)"},
       "7:5020/1",
       "8:5020/2.4",
       "X"},
      {"echomail takes the packet's destination point over TOPT",
       {"AREA:X", "\x01TOPT 9", "hi"},
       "7:5020/1",
       "8:5020/2.4",
       "X"},
      {"netmail with INTL and FMPT",
       {"\x01INTL 3:33/44 5:55/66",
        "\x01"
        "FMPT 7",
        "hi"},
       "5:5020/1.7",
       "3:5020/2",
       nullptr},
      {"netmail MSGID gives the destination its zone and domain",
       {"\x01MSGID: 2:5020/1.3@fidonet 1234", "hi"},
       "2:5020/1.3@fidonet",
       "2:5020/2@fidonet",
       nullptr},
      {"netmail with TOPT and no zone anywhere",
       {"\x01TOPT 9", "hi"},
       "5020/1",
       "5020/2.9",
       nullptr},
      {"netmail INTL and MSGID",
       {"\x01INTL 3:33/44 5:55/66", "\x01MSGID: 4:44/4 1"},
       "4:44/4",
       "3:5020/2",
       nullptr},
      {"netmail INTL hides the origin line",
       {"\x01INTL 3:33/44 5:55/66", " * Origin: here (9:9/9)"},
       "5:5020/1",
       "3:5020/2",
       nullptr},
      {"netmail origin line", {"hi", " * Origin: here (3:33/44)"}, "3:33/44", "5020/2", nullptr},
      {"INTL addresses apart by a tab, FMPT after two blanks",
       {"\x01INTL 3:33/44\t5:55/66",
        "\x01"
        "FMPT  7"},
       "5:5020/1.7",
       "3:5020/2",
       nullptr},
      {"a later origin line without an address keeps the earlier one",
       {"hi", " * Origin: here (3:33/44)", " * Origin: there (nothing)"},
       "3:33/44",
       "5020/2",
       nullptr},
      {"AREA with blanks before the tag",
       {"AREA:  \tFIDO.TEST", "hi"},
       "7:5020/1",
       "8:5020/2.4",
       "FIDO.TEST"},
      {"AREA with nothing after it is netmail", {"AREA:   ", "hi"}, "5020/1", "5020/2", nullptr},
      {"AREA: on a later line names no area", {"hi", "AREA:X"}, "5020/1", "5020/2", nullptr},
      {"a kludge ends the scan of nothing: lower case is not a kludge",
       {"\x01msgid: 3:33/44 1", "hi"},
       "5020/1",
       "5020/2",
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PacketPlan plan;
    // No control line in the table uses zone 7 or 8 or point 4, so these values in a result can
    // have come only from the packet header.
    plan.header.orig_zone = 7;
    plan.header.dest_zone = 8;
    plan.header.dest_point = 4;
    MessageFields m;
    m.text = test_packets::text_of(row.lines);
    plan.messages = {m, m};  // the scanner starts afresh for the second
    ASSERT_EQ(0, load(plan));
    for (const Message* message : messages()) {
      EXPECT_EQ(row.orig, address_text(message->orig));
      EXPECT_EQ(row.dest, address_text(message->dest));
      EXPECT_EQ(row.area != nullptr, message->area.has_value());
      // A null row.area cannot be compared as text. The check before this one does not stop the
      // test, so value_or keeps a missing area from being dereferenced.
      if (row.area) {
        EXPECT_EQ(row.area, message->area.value_or(""));
      }
    }
    // The rows share one fixture, and with it one collection, so the message file is closed and
    // the file state reset before the next row loads.
    close_message_file(collection());
    reset_file_state();
  }
}

TEST_F(PacketFixture, AreaTagKeepsSixtyFourCharacters) {
  PacketPlan plan;
  MessageFields m;
  // Seventy characters go in and 64 remain: a tag that is too long is cut, and the packet still
  // loads.
  m.text = test_packets::text_of({"AREA:" + std::string(70, 'A')});
  plan.messages = {m};
  ASSERT_EQ(0, load(plan));
  EXPECT_EQ(std::string(64, 'A'), collection().head->area.value_or(""));
}

// The packet's originating point uses the auxiliary net when its net is 0xFFFF.
TEST(PacketHeaderValues, AddressesProductAndType) {
  test_packets::HeaderFields plan;
  plan.orig_point = 3;
  // 0xFFFF in the net field sends the reader to aux_net, so the origin comes out as 2:5020/1.3 and
  // not with net 65535.
  plan.orig_net = 0xFFFF;
  plan.aux_net = 5020;
  // The two bytes join as high then low: 0x12 and 0x34 give 0x1234.
  plan.product_high = 0x12;
  plan.product_low = 0x34;
  // Eight characters fill the password field of a type 2 header completely, leaving no NUL behind
  // them, so the reader has to stop by length.
  plan.password = "SECRETPW";
  std::string bytes = test_packets::header_bytes(plan);
  PacketHeader header;
  // The source must hold at least kPacketHeaderSize bytes, because the copy takes that many
  // whatever the string's length.
  std::memcpy(header.bytes.data(), bytes.data(), kPacketHeaderSize);
  EXPECT_EQ("2:5020/1.3", address_text(packet_orig_address(header)));
  EXPECT_EQ("2:5020/2", address_text(packet_dest_address(header)));
  EXPECT_EQ(0x1234u, packet_product_code(header));
  EXPECT_EQ("SECRETPW", packet_password(header));
  EXPECT_STREQ("Type 2+ (FSC-0048)", packet_type_name(header));
  EXPECT_TRUE(packet_capability_valid(header));

  plan.orig_net = 100;  // a point without 0xFFFF keeps its own net
  // The origin keeps zone 2 although this copy is zero. With this and the next change together the
  // header is named Type 2 (FSC-0039) and its capability no longer counts as valid.
  plan.orig_zone_copy = 0;
  plan.capability_copy = 0x0001;
  bytes = test_packets::header_bytes(plan);
  // Overwrites the whole header, so nothing of the first case is left in it.
  std::memcpy(header.bytes.data(), bytes.data(), kPacketHeaderSize);
  EXPECT_EQ("2:100/1.3", address_text(packet_orig_address(header)));
  EXPECT_STREQ("Type 2 (FSC-0039)", packet_type_name(header));
  EXPECT_FALSE(packet_capability_valid(header));
}

}  // namespace
