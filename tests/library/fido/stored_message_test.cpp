// Stored messages: numbering, date text, kludges, and reading back what was written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bramble.h"
#include "fido/stored_message.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own, named after the test.
class StoredMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("msgs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Message numbers depend on the files present, so a 1.msg left by an interrupted run would
    // push the first message to 2.msg.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps CRs and NULs as stored. A file that cannot be opened gives an empty string.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // A stored message with the given nets/nodes and text (CR-ended lines, closing NUL).
  std::string write_raw(const std::string& name, const std::string& text) {
    // Zero filling ends both names and leaves every unset field at 0. The nets and nodes are below
    // 256, so writing the low byte of each word is enough.
    std::string header(FIDOMSG_HEADER_SIZE, '\0');
    header.replace(0, 5, "Alice");
    header.replace(36, 3, "Bob");
    header[172] = 33;  // orig net
    header[168] = 44;  // orig node
    header[174] = 55;  // dest net
    header[166] = 66;  // dest node
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << header << text << '\0';
    return (dir_ / name).string();
  }

  fs::path dir_;
};

// The empty braces zero whatever else the structure holds before the four parts are set.
FidoAddress address(int zone, int net, int node, int point) {
  FidoAddress a{};
  a.zone = zone;
  a.net = net;
  a.node = node;
  a.point = point;
  return a;
}

TEST_F(StoredMessage, NumbersFollowTheHighestExistingOne) {
  FidoAddress orig = address(3, 33, 44, 0), dest = address(3, 33, 45, 0);
  ASSERT_EQ(FIDOWRITEMSG(dir_.c_str(), "A", "B", &orig, &dest, "s", 0, nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(fs::exists(dir_ / "1.msg"));

  // With 1.msg gone, the highest of 3 and 17 decides, so the next is 18: gaps are not filled and
  // files are not counted. The extension matches in either case, and 99.txt is ignored.
  fs::remove(dir_ / "1.msg");
  std::ofstream(dir_ / "3.msg") << "x";
  std::ofstream(dir_ / "17.MSG") << "x";
  std::ofstream(dir_ / "99.txt") << "x";
  ASSERT_EQ(FIDOWRITEMSG(dir_.c_str(), "A", "B", &orig, &dest, "s", 0, nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(fs::exists(dir_ / "18.msg"));

  // Names that begin with a sign or hold more digits than fit do not stop the numbering.
  fs::remove(dir_ / "18.msg");
  // Removing 18.msg makes 17 the highest again, and "-1.msg" must not alter that.
  std::ofstream(dir_ / "-1.msg") << "x";
  ASSERT_EQ(FIDOWRITEMSG(dir_.c_str(), "A", "B", &orig, &dest, "s", 0, nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(fs::exists(dir_ / "18.msg"));
  // A number of 23 digits is held at the 32-bit maximum, and the new message is numbered
  // 4294967295 instead of wrapping round to a low number.
  std::ofstream(dir_ / "99999999999999999999999.msg") << "x";
  ASSERT_EQ(FIDOWRITEMSG(dir_.c_str(), "A", "B", &orig, &dest, "s", 0, nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(fs::exists(dir_ / "4294967295.msg"));
  EXPECT_EQ(
      FIDOWRITEMSG("/nonexistent/dir", "A", "B", &orig, &dest, "s", 0, nullptr, nullptr, nullptr),
      1);
}

TEST(StoredMessageDate, DayMonthYearAndTime) {
  // With the zone set to UTC, local time equals the time given to timegm, so the expected hour
  // holds on any machine.
  setenv("TZ", "UTC", 1);
  tzset();
  std::tm t{};
  t.tm_year = 101;  // 2001
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  // The text is always 19 characters, with two blanks between date and time, and the NUL fills the
  // array.
  char text[20];
  bramble::format_message_date(timegm(&t), text);
  EXPECT_STREQ(text, "05 Mar 01  14:07:09");
}

TEST_F(StoredMessage, KludgesTearAndOriginAreWritten) {
  // The sender is a point and the receiver a node, so FMPT must appear and TOPT must not. The
  // second message swaps them to check the reverse.
  FidoAddress point = address(3, 33, 44, 5), node = address(2, 22, 11, 0);
  ListNode* lines = nullptr;
  MLISTADD(&lines, 0, "Hello there.", nullptr);
  ASSERT_EQ(FIDOWRITEMSG(dir_.c_str(), "Alice", "Bob", &point, &node, "Subject", 0x0101, "Tool 1",
                         "My station", lines),
            0);
  // The list still belongs to the caller after the write.
  MLISTFREE(&lines);
  std::string text = read("1.msg").substr(FIDOMSG_HEADER_SIZE);
  // INTL opens the text and names the destination first. It carries no points, which is why the 5
  // needs its own FMPT line.
  EXPECT_EQ(text.find("\x01INTL 2:22/11 3:33/44\r"), 0u) << text;
  EXPECT_NE(text.find("\x01MSGID: 3:33/44.5 "), std::string::npos);
  // The literal is split because F is a hex digit: in one piece, the escape would swallow it.
  EXPECT_NE(text.find("\x01"
                      "FMPT 5\r"),
            std::string::npos);
  EXPECT_EQ(text.find("TOPT"), std::string::npos);
  EXPECT_NE(text.find("Hello there.\r\r--- Tool 1\r * Origin: My station (3:33/44.5)\r"),
            std::string::npos);
  EXPECT_EQ(text.back(), '\0');

  // A node gets no FMPT line; no tear text gives a bare tear line.
  ASSERT_EQ(
      FIDOWRITEMSG(dir_.c_str(), "Bob", "Alice", &node, &point, "Re", 0, nullptr, nullptr, nullptr),
      0);
  // The second file is 2.msg because 1.msg is still there. A null origin text leaves the Origin
  // line out altogether.
  std::string second = read("2.msg").substr(FIDOMSG_HEADER_SIZE);
  EXPECT_EQ(second.find("FMPT"), std::string::npos);
  EXPECT_NE(second.find("\x01TOPT 5\r"), std::string::npos);
  EXPECT_NE(second.find("\r---\r"), std::string::npos);
  EXPECT_EQ(second.find("Origin"), std::string::npos);
}

// Both messages have the same sender and the same time, 1000, so the MSGID lines can differ only
// through the serial.
TEST_F(StoredMessage, SerialsDifferWithinOneSecond) {
  FidoAddress orig = address(1, 2, 3, 0);
  bramble::StoredMessageIn in;
  in.orig = orig;
  ASSERT_EQ(bramble::write_stored_message(dir_.c_str(), in, 1000), 0);
  ASSERT_EQ(bramble::write_stored_message(dir_.c_str(), in, 1000), 0);
  // Cuts from "MSGID:" up to the CR, so that the rest of the files plays no part in the
  // comparison.
  auto msgid = [&](const std::string& name) {
    std::string t = read(name);
    std::size_t at = t.find("MSGID:");
    return t.substr(at, t.find('\r', at) - at);
  };
  EXPECT_NE(msgid("1.msg"), msgid("2.msg"));
}

TEST_F(StoredMessage, ReadsBackWhatWasWritten) {
  FidoAddress orig = address(3, 33, 44, 5), dest = address(2, 22, 11, 7);
  ListNode* lines = nullptr;
  MLISTADD(&lines, 0, "First line", nullptr);
  ASSERT_EQ(FIDOWRITEMSG(dir_.c_str(), "Alice", "Bob", &orig, &dest, "Subject", 0x0181, nullptr,
                         "Somewhere", lines),
            0);
  MLISTFREE(&lines);

  // The reader allocates the four strings and the line list; the caller releases the strings with
  // free and the list with MLISTFREE.
  char *from = nullptr, *to = nullptr, *subject = nullptr, *date = nullptr;
  FidoAddress o{}, d{};
  uint16_t attributes = 0;
  ListNode* read_lines = nullptr;
  std::string path = (dir_ / "1.msg").string();
  ASSERT_EQ(
      FIDOREADMSG(path.c_str(), &from, &to, &o, &d, &subject, &date, &attributes, &read_lines), 0);
  EXPECT_STREQ(from, "Alice");
  EXPECT_STREQ(to, "Bob");
  EXPECT_STREQ(subject, "Subject");
  EXPECT_EQ(std::strlen(date), 19u);
  EXPECT_EQ(attributes, 0x0181);
  char text[40];
  EXPECT_STREQ(FIDOADDR2STR(&o, text), "3:33/44.5");  // from the MSGID
  EXPECT_STREQ(FIDOADDR2STR(&d, text), "2:22/11.7");  // INTL zone, TOPT point
  int count = 0;
  for (ListNode* n = read_lines; n; n = n->next) ++count;
  // The control lines are returned as ordinary lines. The tear line is there even though no tear
  // text was given.
  EXPECT_EQ(count, 8);  // INTL, MSGID, FMPT, TOPT, text, blank, tear, origin
  std::free(from);
  std::free(to);
  std::free(subject);
  std::free(date);
  MLISTFREE(&read_lines);
}

// The header from write_raw supplies 33/44 and 55/66 without zone or point, so anything more in a
// result came from the text.
TEST_F(StoredMessage, AddressesFromControlLines) {
  struct Case {
    const char* text;
    const char* orig;
    const char* dest;
  };
  // INTL and MSGID take precedence over the Origin line, and an unreadable MSGID still keeps
  // Origin from being used. The zone of a MSGID also passes to the destination, giving 4:55/66,
  // whereas that of an Origin does not. Words before the address in the brackets are skipped, and
  // a later Origin without an address does not undo an earlier one.
  const Case cases[] = {
      {"Hi\r * Origin: Home (3:33/44.1)\r", "3:33/44.1", "55/66"},
      {"Hi\r * Origin: Home (node 3:33/44)\r", "3:33/44", "55/66"},
      {"\x01MSGID: 4:44/55.6 abcd\r * Origin: Home (3:33/44)\r", "4:44/55.6", "4:55/66"},
      {"\x01INTL 5:55/66 7:33/44\r\x01"
       "FMPT 2\r * Origin: x (3:33/44)\r",
       "7:33/44.2", "5:55/66"},
      {"\x01MSGID: garbage\r * Origin: x (3:33/44)\r", "33/44", "55/66"},
      {"Hi\r * Origin: no address\r", "33/44", "55/66"},
      // The rules the program's packet scanner shares: blanks or a tab between the INTL
      // addresses, an unreadable INTL address leaves its zone, points after blanks.
      {"\x01INTL  5:55/66\t7:33/44\r\x01"
       "FMPT  2\r",
       "7:33/44.2", "5:55/66"},
      {"\x01INTL garbage 7:33/44\r", "7:33/44", "55/66"},
      {"Hi\r * Origin: x (3:33/44)\r * Origin: y (no address)\r", "3:33/44", "55/66"},
  };
  for (const auto& c : cases) {
    std::string path = write_raw("5.msg", c.text);
    FidoAddress o{}, d{};
    // Outputs that are not wanted are passed as null.
    ASSERT_EQ(
        FIDOREADMSG(path.c_str(), nullptr, nullptr, &o, &d, nullptr, nullptr, nullptr, nullptr), 0);
    char text[40];
    EXPECT_STREQ(FIDOADDR2STR(&o, text), c.orig) << c.text;
    EXPECT_STREQ(FIDOADDR2STR(&d, text), c.dest) << c.text;
  }
}

// A line of 4094 is kept whole, 4095 loses one character and 5000 loses 906. The excess is
// dropped, not carried into a further line, so three lines stay three. The last one ends at the
// NUL instead of a CR.
TEST_F(StoredMessage, LongLinesKeepTheirFirst4094Characters) {
  const std::string text =
      std::string(4094, 'a') + "\r" + std::string(4095, 'b') + "\r" + std::string(5000, 'c');
  std::string path = write_raw("6.msg", text);
  ListNode* lines = nullptr;
  ASSERT_EQ(FIDOREADMSG(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        &lines),
            0);
  std::vector<std::string> got;
  for (ListNode* n = lines; n; n = n->next) got.push_back(n->text);
  MLISTFREE(&lines);
  EXPECT_EQ(got, (std::vector<std::string>{std::string(4094, 'a'), std::string(4094, 'b'),
                                           std::string(4094, 'c')}));
}

TEST_F(StoredMessage, OpenAndHeaderFailures) {
  EXPECT_EQ(FIDOREADMSG((dir_ / "none.msg").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr),
            12);
  // One byte short of the 190-byte header: the file opens but cannot be a message, so the code is
  // 30, not the 12 of a missing file.
  std::ofstream(dir_ / "short.msg") << std::string(189, 'x');
  EXPECT_EQ(FIDOREADMSG((dir_ / "short.msg").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr),
            30);
}

TEST(StoredMessageFixtures, OtherLayoutsLoadWithoutHarm) {
  for (const char* name : {"opus-layout-1.msg", "packed-message-not-stored.msg"}) {
    std::string path = test_paths::fixture(name);
    // Skipping leaves the whole test, so one absent fixture ends the loop.
    if (path.empty()) GTEST_SKIP() << "no shared fixtures";
    char* from = nullptr;
    FidoAddress o{}, d{};
    ListNode* lines = nullptr;
    int rc = FIDOREADMSG(path.c_str(), &from, nullptr, &o, &d, nullptr, nullptr, nullptr, &lines);
    if (std::string(name) == "packed-message-not-stored.msg") {
      EXPECT_EQ(rc, 30);  // shorter than a stored-message header
    } else {
      // This is the file whose text lacks its closing NUL; it must still load and give its lines.
      EXPECT_EQ(rc, 0);
      EXPECT_NE(lines, nullptr);
    }
    // Both pointers start as null, so the same clean-up serves the refused file too; free accepts
    // null.
    std::free(from);
    MLISTFREE(&lines);
  }
}

}  // namespace
