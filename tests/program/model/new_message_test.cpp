// Composing new messages: the control lines a netmail and an echomail carry, the text in the
// chosen set (and the character it cannot hold named), the packed bytes as the reader reads
// them back, and MSGID serials that never repeat, in one run, across runs and between runs at
// the same time.
#include "model/new_message.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "model/msgid_serial.h"
#include "packet_fixture.h"

namespace satchel {
namespace {

FidoAddress address(const char* text) {
  FidoAddress a{};
  EXPECT_EQ(1, FIDOSTR2ADDR(text, &a, nullptr)) << text;
  return a;
}

std::string utf8(int charset, const std::string& bytes) {
  std::string out(bytes.size() * 4 + 1, '\0');
  out.resize(CHRSTOUTF8(charset, bytes.data(), bytes.size(), 0, out.data(), out.size()));
  return out;
}

// The text's lines (CR-ended), for comparing.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1)
    lines.push_back(text.substr(start, cr - start));
  EXPECT_EQ(text.size(), start) << "text not ended by CR";
  return lines;
}

// Runs the test body under a time zone of its own.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

DraftHeader point_netmail() {
  DraftHeader h;
  h.from = "Ivan Petrov";
  h.from_address = address("2:5020/2.7");
  h.to = "Boss";
  h.to_address = address("2:5020/1");
  h.subject = "Привет";
  h.attributes = kAttributePrivate | kAttributeCrash;
  h.charset = 866;
  return h;
}

class NewMessage : public PacketFixture {};

TEST_F(NewMessage, PointNetmailCarriesItsControlLinesAndReadsBack) {
  TimeZone zone("MSK-3");
  DraftSettings s;
  s.serial = 0x1234abcd;
  s.now = 1798967265;  // 2027-01-03 09:07:45 UTC
  s.tear = "Satchel";
  ComposedMessage m;
  char32_t bad = 0;
  ASSERT_TRUE(compose_message(point_netmail(), "Hello,\nтекст как набран\r\n\n\tindented\n",
                              s, m, bad));
  const std::vector<std::string> expected = {
      "\x01INTL 2:5020/1 2:5020/2", "\x01" "FMPT 7", "\x01MSGID: 2:5020/2.7 1234abcd",
      "\x01PID: Satchel 0.24",      "\x01TZUTC: 0300", "\x01" "CHRS: CP866 2",
      "Hello,",                    "текст как набран", "", "\tindented", "--- Satchel"};
  std::vector<std::string> got = lines_of(m.text);
  for (std::string& line : got) line = utf8(866, line);
  EXPECT_EQ(expected, got);
  EXPECT_EQ(kAttributeLocal | kAttributePrivate | kAttributeCrash, m.attributes);
  EXPECT_EQ("03 Jan 27  12:07:45", m.date_time);

  // The packet reader takes the addresses from the control lines.
  const std::string packet = test_packets::build_packet({}).substr(0, 58) +
                             packed_message_bytes(m) + std::string(2, '\0');
  ASSERT_EQ(0, load(packet));
  ASSERT_EQ(1u, messages().size());
  const Message& read = *messages()[0];
  EXPECT_EQ("2:5020/2.7", address_text(read.orig));
  EXPECT_EQ("2:5020/1", address_text(read.dest));
  EXPECT_EQ("Ivan Petrov", std::string(read.from));
  EXPECT_EQ("Привет", utf8(866, std::string(read.subject)));
  EXPECT_EQ(m.attributes, read.attributes);
  EXPECT_EQ(866, read.charset);

  // A recipient that is a point gets TOPT; the stored message holds the same text.
  DraftHeader to_point = point_netmail();
  to_point.to_address = address("2:5020/1.3");
  ASSERT_TRUE(compose_message(to_point, "x", s, m, bad));
  EXPECT_NE(std::string::npos, m.text.find("\x01" "FMPT 7\r\x01TOPT 3\r"));
  const std::string stored = stored_message_bytes(m);
  EXPECT_EQ(std::string(FIDOMSG_HEADER_SIZE, '\0').size() + m.text.size() + 1, stored.size());
  EXPECT_EQ("Ivan Petrov", std::string(stored.c_str() + FIDOMSG_FROM));
  EXPECT_EQ(m.text + '\0', stored.substr(FIDOMSG_HEADER_SIZE));
}

TEST_F(NewMessage, EchomailCarriesAreaTearOriginAndSeenByForALink) {
  DraftHeader h;
  h.from = "Sam Sysop";
  h.from_address = address("2:5020/5");
  h.to = "All";
  h.subject = "Hi";
  h.area = "RU.TEST";
  h.charset = 65001;
  DraftSettings s;
  s.serial = 7;
  s.now = 1798967265;
  s.tear = "Satchel";
  s.origin = std::string(90, 'o');  // longer than the line holds
  s.reply = "2:5020/9 0000beef";
  s.link = address("2:5020/1");
  ComposedMessage m;
  char32_t bad = 0;
  ASSERT_TRUE(compose_message(h, "Text", s, m, bad));
  std::vector<std::string> lines = lines_of(m.text);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ("AREA:RU.TEST", lines[0]);
  EXPECT_EQ("\x01MSGID: 2:5020/5 00000007", lines[1]);
  EXPECT_EQ("\x01REPLY: 2:5020/9 0000beef", lines[2]);
  EXPECT_EQ("\x01" "CHRS: UTF-8 4", lines[5]);
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  const std::string origin = " * Origin: " + std::string(79 - 11 - 11, 'o') + " (2:5020/5)";
  EXPECT_EQ((std::vector<std::string>{"Text", "--- Satchel", origin, "SEEN-BY: 5020/1 5",
                                      "\x01PATH: 5020/5"}),
            tail);
  EXPECT_EQ(79u, origin.size());
  EXPECT_EQ(0, m.attributes);  // echomail carries no Local bit
  EXPECT_EQ("2:5020/1", address_text(m.dest));  // the packed header names the link

  // Not straight to a link, or written by a point: no SEEN-BY and PATH.
  for (const char* from : {"2:5020/5", "2:5020/5.1"}) {
    SCOPED_TRACE(from);
    DraftSettings no_link = s;
    if (std::string(from).find('.') == std::string::npos) no_link.link = FidoAddress{};
    h.from_address = address(from);
    ASSERT_TRUE(compose_message(h, "Text", no_link, m, bad));
    EXPECT_EQ(std::string::npos, m.text.find("SEEN-BY")) << m.text;
    EXPECT_EQ(std::string::npos, m.text.find("PATH")) << m.text;
  }
}

TEST(NewMessageText, EncodesIntoTheSetOrNamesTheCharacterItCannotHold) {
  struct Case {
    int charset;
    std::string text;
    bool written;
    char32_t unwritable;  // the character named when not written
  } cases[] = {
      {866, "Привет, ёж №1", true, 0},
      {1251, "Привет, ёж №1", true, 0},
      {20866, "Привет", true, 0},
      {437, "Grüße ½ ░▒", true, 0},
      {850, "Ça coûte ©", true, 0},
      {28591, "Ça coûte ©", true, 0},
      {65001, "€ 😀 ж", true, 0},
      {1125, "Їжак ґанок", true, 0},
      {21866, "Їжак ґанок", true, 0},
      {20866, "Їжак", false, 0x0407},
      {1252, "Œuvre €5", true, 0},
      {852, "Łódź", true, 0},
      {437, "Grüße Привет", false, 0x041F},
      {28591, "5 €", false, 0x20AC},
      {866, "ok \xF0\x9F\x98\x80", false, 0x1F600},
      {65001, std::string("a\0b", 3), false, 0},  // a NUL would end the message
      {866, std::string("a\0b", 3), false, 0},
      {65001, "bad \xFF byte", false, 0xFFFD},  // input that is not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.charset) + " " + c.text);
    std::string encoded;
    char32_t bad = 0;
    ASSERT_EQ(c.written, encode_text(c.charset, c.text, encoded, bad));
    if (c.written)
      EXPECT_EQ(c.text, utf8(c.charset, encoded));
    else
      EXPECT_EQ(c.unwritable, bad);
  }
  EXPECT_EQ("'П' (U+041F)", character_name(0x041F));
  EXPECT_EQ("U+0000", character_name(0));

  // A header field that cannot be written refuses the whole message.
  DraftHeader h = point_netmail();
  h.charset = 437;
  ComposedMessage m;
  char32_t bad = 0;
  EXPECT_FALSE(compose_message(h, "text", DraftSettings{}, m, bad));
  EXPECT_EQ(U'П', bad);
  // Fields are cut to what a packet holds, never inside a character.
  h.charset = 65001;
  h.from.clear();
  std::string kept;
  for (int i = 0; i < 20; ++i) h.from += "ж";  // 40 bytes
  for (int i = 0; i < 17; ++i) kept += "ж";
  ASSERT_TRUE(compose_message(h, "text", DraftSettings{}, m, bad));
  EXPECT_EQ(kept, m.from);
}

TEST(NewMessageText, TzutcAndSetNames) {
  const std::time_t now = 1798967265;
  struct Case {
    const char* zone;
    const char* text;
  } cases[] = {{"UTC0", "TZUTC: 0000"}, {"EST5", "TZUTC: -0500"}, {"IST-5:30", "TZUTC: 0530"},
               {"NST3:30", "TZUTC: -0330"}};
  for (const Case& c : cases) {
    TimeZone zone(c.zone);
    EXPECT_EQ(c.text, tzutc_text(now)) << c.zone;
  }
  EXPECT_EQ(866, charset_for_writing("cp866"));
  EXPECT_EQ(65001, charset_for_writing("utf-8"));
  EXPECT_EQ(28591, charset_for_writing("ISO-8859-1"));
  EXPECT_EQ(0, charset_for_writing("EBCDIC"));
  EXPECT_EQ(0, charset_for_writing(""));
}

TEST(MsgidSerial, TenThousandMessagesCarryTenThousandMsgids) {
  test_files::TempDir dir;
  const std::string state = dir.file("cache/msgid-serial");
  DraftHeader h = point_netmail();
  DraftSettings s;
  s.now = 1798967265;
  std::set<std::string> msgids;
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(0, reserve_msgid_serial(state, s.now, s.serial));
    ComposedMessage m;
    char32_t bad = 0;
    ASSERT_TRUE(compose_message(h, "x", s, m, bad));
    const std::size_t at = m.text.find("\x01MSGID: ");
    msgids.insert(m.text.substr(at, m.text.find('\r', at) - at));
  }
  EXPECT_EQ(10000u, msgids.size());
}

TEST(MsgidSerial, RunsAtTheSameTimeNeverShareOneAndALostStateStartsPastTheClock) {
  test_files::TempDir dir;
  const std::string state = dir.file("msgid-serial");
  constexpr int kRuns = 4, kEach = 300;
  int pipe_ends[2];
  ASSERT_EQ(0, pipe(pipe_ends));
  std::vector<pid_t> children;
  for (int run = 0; run < kRuns; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      for (int i = 0; i < kEach; ++i) {
        std::uint32_t serial = 0;
        if (reserve_msgid_serial(state, 1000, serial) != 0 ||
            write(pipe_ends[1], &serial, sizeof serial) != sizeof serial)
          _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(pipe_ends[1]);
  std::set<std::uint32_t> serials;
  std::uint32_t serial = 0;
  while (read(pipe_ends[0], &serial, sizeof serial) == sizeof serial) serials.insert(serial);
  close(pipe_ends[0]);
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(static_cast<std::size_t>(kRuns * kEach), serials.size());
  EXPECT_EQ(1000u, *serials.begin());

  // A state file lost or garbled: the clock gives a serial past those handed out before.
  test_files::write_file(state, "garbage");
  ASSERT_EQ(0, reserve_msgid_serial(state, 5000, serial));
  EXPECT_EQ(5000u, serial);
  ASSERT_EQ(0, reserve_msgid_serial(state, 4000, serial));
  EXPECT_EQ(5001u, serial);
  // Where nothing can be kept, no serial is given.
  test_files::write_file(dir.file("file"), "");
  EXPECT_NE(0, reserve_msgid_serial(dir.file("file/msgid-serial"), 5000, serial));
}

}  // namespace
}  // namespace satchel
