// The salvage reader over crafted damage: each case names the pieces it must find, and every
// message the damage did not touch comes back as its own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bramble.h"
#include "fido/packet_salvage.h"
#include "packet_builder.h"

namespace {

using bramble::Piece;
using bramble::PieceKind;

struct Found {
  PieceKind kind;
  std::size_t offset;
  std::size_t length;
  std::size_t nuls = 0;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
  out << "{" << static_cast<int>(f.kind) << ", " << f.offset << ", " << f.length;
  if (f.nuls != 0) out << ", nuls " << f.nuls;
  return out << "}";
}

std::vector<Found> salvage(const std::string& bytes, int* result = nullptr) {
  std::vector<Found> found;
  const int r = bramble::salvage_packet(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), [&](const Piece& piece) {
        found.push_back({piece.kind, piece.offset, piece.length, piece.closing_nuls});
        return 0;
      });
  if (result != nullptr) *result = r;
  return found;
}

// Only the subject and text vary; the other fields keep the defaults of MessageFields.
test_packets::MessageFields message(const std::string& subject, const std::string& text) {
  test_packets::MessageFields m;
  m.subject = subject;
  m.text = text;
  return m;
}

// These strings are built in order of declaration, which matters because k1 below takes its value
// from kFirst.size().
const std::string kHeader = test_packets::header_bytes({});
const std::string kFirst = test_packets::message_bytes(message("First", "One.\rTwo.\r"));
const std::string kSecond = test_packets::message_bytes(message("Second", "Middle text.\r"));
const std::string kThird = test_packets::message_bytes(message("Third", "Last one.\r"));
const std::string kEnd(2, '\0');

// Must equal kHeader.size(), as it is the offset expected for the first message in every case.
constexpr std::size_t kH = 58;
const std::size_t k1 = kH + kFirst.size();  // where the second message starts when whole

// Damaged packet bytes and the pieces expected from them, in file order.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Found> pieces;
};

constexpr PieceKind M = PieceKind::kMessage;
constexpr PieceKind R = PieceKind::kRecovered;

std::vector<Case> cases() {
  const std::size_t n1 = kFirst.size(), n2 = kSecond.size(), n3 = kThird.size();
  std::string bad_type = kSecond;
  bad_type[0] = 0x03;
  bad_type[1] = 0x01;
  // The subject's last byte and its NUL are lost: the subject runs into the text, where a
  // plain reader ends it at the line end.
  std::string cut_subject = kSecond;
  const std::size_t subject_end = cut_subject.find(std::string("Second") + '\0');
  cut_subject.erase(subject_end + 5, 2);
  // The text's NUL is lost: the text runs on into the next message's type word.
  std::string no_text_nul = kSecond.substr(0, n2 - 1);
  const std::string junk = "\x1A\xFFgarbage\r\n";
  test_packets::MessageFields node_2 = message("Node two", "Text.\r");
  node_2.orig_node = 2;
  const std::string from_node_2 = test_packets::message_bytes(node_2);
  // Past damage, odd messages in a row: a date that does not read as a whole one makes a
  // message recovered, never dropped; dates in other forms and a TAB pass.
  test_packets::MessageFields no_date = message("No\tdate", "Text.\r");
  no_date.date = "";
  test_packets::MessageFields iso_date = message("ISO\tdate", "Text.\r");
  iso_date.date = "2026-12-16 12:00:00";
  test_packets::MessageFields utc_date = message("UTC date", "Text.\r");
  utc_date.date = "16-Dec-26 12:00 UTC";
  const std::string odd = test_packets::message_bytes(no_date) +
                          test_packets::message_bytes(iso_date) +
                          test_packets::message_bytes(utc_date);
  const std::size_t o1 = test_packets::message_bytes(no_date).size();
  const std::size_t o2 = test_packets::message_bytes(iso_date).size();
  // Twenty date characters and no NUL: the date may have run into the names.
  test_packets::MessageFields full_date = message("Full date", "Text.\r");
  full_date.date = "[16 Dec 26  07:11:28";
  const std::string full = test_packets::message_bytes(full_date);
  // A zeroed block inside the second message's text.
  std::string zeroed = kSecond;
  const std::size_t text_at = zeroed.find("Middle");
  zeroed.replace(text_at + 2, 4, std::string(4, '\0'));
  return {
      {"sound",
       kHeader + kFirst + kSecond + kThird + kEnd,
       {{M, kH, n1}, {M, k1, n2}, {M, k1 + n2, n3}}},
      // A range right after a message makes it a recovered one: its end may be the damage.
      {"junk before a message",
       kHeader + kFirst + junk + kSecond + kThird + kEnd,
       {{R, kH, n1},
        {PieceKind::kJunk, k1, junk.size()},
        {M, k1 + junk.size(), n2},
        {M, k1 + junk.size() + n2, n3}}},
      {"broken type word",
       kHeader + kFirst + bad_type + kThird + kEnd,
       {{R, kH, n1}, {PieceKind::kBadType, k1, 2}, {R, k1, n2}, {M, k1 + n2, n3}}},
      // Read as the plain reader reads it, but its subject held a line end.
      {"cut subject",
       kHeader + kFirst + cut_subject + kThird + kEnd,
       {{M, kH, n1}, {R, k1, n2 - 2}, {M, k1 + n2 - 2, n3}}},
      {"cut subject before a message from node 2",
       kHeader + kFirst + cut_subject + from_node_2 + kEnd,
       {{M, kH, n1}, {R, k1, n2 - 2}, {M, k1 + n2 - 2, from_node_2.size()}}},
      // The second message as it stands, with the byte of the third's type word that ended
      // it, then the third whole.
      {"text without its NUL",
       kHeader + kFirst + no_text_nul + kThird + kEnd,
       {{M, kH, n1}, {R, k1, n2 + 1}, {M, k1 + n2 - 1, n3}}},
      {"zeroed block in a text",
       kHeader + kFirst + zeroed + kThird + kEnd,
       {{M, kH, n1},
        {R, k1, text_at + 3},
        {PieceKind::kJunk, k1 + text_at + 3, n2 - text_at - 3},
        {M, k1 + n2, n3}}},
      {"odd dates and a TAB past damage",
       kHeader + kFirst + junk + odd + kEnd,
       {{R, kH, n1},
        {PieceKind::kJunk, k1, junk.size()},
        {R, k1 + junk.size(), o1},
        {M, k1 + junk.size() + o1, o2},
        {M, k1 + junk.size() + o1 + o2, odd.size() - o1 - o2}}},
      // The type word lost after junk: two bytes on, the originating node 2 reads as one, and
      // the fields from there are those of the message two bytes on (its date cut at the
      // front): recovered, not sound.
      {"a start two bytes into a message",
       kHeader + kFirst + junk + "xx" + from_node_2.substr(2) + kEnd,
       {{R, kH, n1},
        {PieceKind::kJunk, k1, junk.size() + 2},
        {R, k1 + junk.size() + 2, from_node_2.size() - 2}}},
      {"a date without its NUL past damage",
       kHeader + kFirst + junk + full + kEnd,
       {{R, kH, n1}, {PieceKind::kJunk, k1, junk.size()}, {R, k1 + junk.size(), full.size()}}},
      {"missing end word",
       kHeader + kFirst + kSecond,
       {{M, kH, n1}, {M, k1, n2}, {PieceKind::kMissingEnd, k1 + n2, 0}}},
      // The file ends in the subject: the plain reader lists the message, closed by a NUL
      // for the subject and one for the text.
      {"cut in the middle of a message",
       kHeader + kFirst + kSecond.substr(0, 45),
       {{M, kH, n1}, {R, k1, 45, 2}, {PieceKind::kMissingEnd, k1 + 45, 0}}},
      {"cut in the last text",
       kHeader + kFirst + kSecond.substr(0, n2 - 4),
       {{M, kH, n1}, {R, k1, n2 - 4, 1}, {PieceKind::kMissingEnd, k1 + n2 - 4, 0}}},
      {"cut inside the type word",
       kHeader + kFirst + "\x02",
       {{R, kH, n1}, {PieceKind::kMissingEnd, k1, 1}}},
      {"cut inside the fixed fields",
       kHeader + kFirst + kSecond.substr(0, 20),
       {{R, kH, n1}, {PieceKind::kMissingEnd, k1, 20}}},
      // The end word may be a zeroed block inside the last text.
      {"bytes after the end word",
       kHeader + kFirst + kEnd + junk,
       {{R, kH, n1}, {PieceKind::kJunk, k1 + 2, junk.size()}}},
      {"NUL padding after the end word",
       kHeader + kFirst + kEnd + std::string(18, '\0'),
       {{M, kH, n1}}},
      // Padding may be a zeroed block that took the end of the last text and the end word.
      {"NUL padding after a text cut short",
       kHeader + kFirst.substr(0, n1 - 4) + std::string(20, '\0'),
       {{R, kH, n1 - 3}}},
      {"Ctrl-Z padding after the end word",
       kHeader + kFirst + kEnd + std::string("\x1A\x1A\0\x1A", 4),
       {{M, kH, n1}}},
      {"an end word between messages",
       kHeader + kFirst + kEnd + kSecond + kEnd,
       {{R, kH, n1}, {PieceKind::kJunk, k1, 2}, {M, k1 + 2, n2}}},
      {"junk to the end",
       kHeader + kFirst + junk,
       {{R, kH, n1}, {PieceKind::kJunk, k1, junk.size()}}},
      {"empty packet", kHeader + kEnd, {}},
  };
}

TEST(PacketSalvage, FindsEveryPieceOfCraftedDamage) {
  for (const Case& c : cases()) {
    // Starting at -1 proves that the 0 was really returned: damage found in a packet is not a
    // failure of the call.
    int result = -1;
    EXPECT_EQ(c.pieces, salvage(c.bytes, &result)) << c.name;
    EXPECT_EQ(0, result) << c.name;
  }
}

TEST(PacketSalvage, UntouchedMessagesComeBackByteIdentical) {
  const std::string junk(300, '\x55');
  const std::string bytes = kHeader + kFirst + junk + kSecond + "\x07\x07" + kThird;
  std::vector<std::string> messages;
  for (const Found& f : salvage(bytes))
    if (f.kind == M || f.kind == R) messages.push_back(bytes.substr(f.offset, f.length));
  EXPECT_EQ((std::vector<std::string>{kFirst, kSecond, kThird}), messages);
}

// Up to the damage every message the plain reader takes is taken, whatever its date; one
// whose name runs on past 36 characters may hold the next field: recovered.
TEST(PacketSalvage, OddMessagesBeforeTheDamageAreTaken) {
  test_packets::MessageFields odd = message("Odd", "Text.\r");
  odd.date = "yesterday";
  const std::string odd_date = test_packets::message_bytes(odd);
  odd.from = std::string(40, 'F');
  const std::string long_name = test_packets::message_bytes(odd);
  const std::vector<Found> pieces = salvage(kHeader + odd_date + odd_date + long_name + kEnd);
  EXPECT_EQ((std::vector<Found>{{M, kH, odd_date.size()},
                                {M, kH + odd_date.size(), odd_date.size()},
                                {R, kH + 2 * odd_date.size(), long_name.size()}}),
            pieces);
}

// Three refusals: no data, a header one byte short of 58, and packet type 3 in front of otherwise
// sound content. Each returns 11 before any piece is reported.
TEST(PacketSalvage, RefusesWhatIsNoPacket) {
  test_packets::HeaderFields type3;
  type3.packet_type = 3;
  for (const std::string& bytes :
       {std::string(), kHeader.substr(0, 57), test_packets::header_bytes(type3) + kFirst + kEnd}) {
    int result = -1;
    EXPECT_TRUE(salvage(bytes, &result).empty());
    EXPECT_EQ(11, result);
  }
}

TEST(PacketSalvage, TheCallerStopsTheWalkThroughTheExport) {
  const std::string bytes = kHeader + kFirst + kSecond + kThird + kEnd;
  int calls = 0;
  // The lambda captures nothing so that it can convert to a plain function pointer; the counter
  // therefore travels through the context argument.
  auto stop_at_second = [](const FidoPktPiece* piece, void* context) {
    int& seen = *static_cast<int*>(context);
    ++seen;
    // The first message is at 58 and gets 0, so the walk goes on. The second lies beyond 58 and
    // gets 8, which the export hands back unchanged. The third is never reported, so the count
    // stays at 2.
    return piece->offset > 58 ? 8 : 0;
  };
  EXPECT_EQ(8, FIDOPKTSALVAGE(bytes.data(), bytes.size(), stop_at_second, &calls));
  EXPECT_EQ(2, calls);
}

}  // namespace
