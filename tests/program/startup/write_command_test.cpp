// satchel --write on the real program: a netmail from a point and an echomail reply to a real
// packet's message, each tossed by crashmail into its area with nothing in the bad one; a
// netmail written into a netmail folder and exported by crashmail's SCAN; runs at the same
// time that never share a MSGID; and bad input refused with nothing written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>

#include "../model/packet_fixture.h"
#include "model/message_search.h"
#include "model/packet_header.h"
#include "model/stored_messages.h"
#include "screen/open_file.h"
#include "test_paths.h"

namespace satchel {
namespace {

// Each test runs the program through a shell in its own temporary directory, with the standard
// streams in files, and gets back the exit code and both outputs. What was written is then checked
// in one of two ways: a crashmail home takes the packet and its message folder is loaded, or the
// packet is read directly. Both ways fill the one collection behind collection() and messages(),
// so a test that loads a second time calls reset_file_state() first and copies what it still
// needs.
struct WriteRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Leaves room for four UTF-8 bytes per input byte plus a terminator, so 10 bytes get a buffer of
// 41, then cuts the string to the length the conversion returns.
std::string decoded(int charset, const std::string& bytes) {
  std::string out(bytes.size() * 4 + 1, '\0');
  out.resize(CHRSTOUTF8(charset, bytes.data(), bytes.size(), 0, out.data(), out.size()));
  return out;
}

class WriteCommand : public PacketFixture {
 protected:
  void SetUp() override {
    PacketFixture::SetUp();
    // A skip in SetUp keeps the test body from running, so without crashmail even the tests that
    // never toss anything are skipped.
    if (std::system("command -v crashmail >/dev/null") != 0)
      GTEST_SKIP() << "crashmail (Debian package crashmail) is not installed";
  }

  // satchel --write ARGS with `input` on standard input, in the test's directory and with
  // its own cache (the MSGID serial).
  WriteRun satchel(const std::string& args, const std::string& input) {
    // The input goes through a file instead of the command line, so a NUL or bytes that are not
    // UTF-8 reach the program unchanged.
    const std::string in = dir.file("stdin"), out = dir.file("stdout"), err = dir.file("stderr");
    test_files::write_file(in, input);
    // The arguments are pasted in as they are: a test must quote values with spaces itself, and a
    // relative packet name lands in the test's directory because of the cd.
    const std::string command = "cd '" + dir.path() + "' && XDG_CACHE_HOME='" + dir.file("cache") + "' XDG_CONFIG_HOME='" + dir.file("config") +
                                "' '" + test_paths::bin_dir() + "/satchel' --write " + args +
                                " >'" + out + "' 2>'" + err + "' <'" + in + "'";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code. When the shell did not exit normally the
    // code is -1, which no test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test_files::read_file(out),
            test_files::read_file(err)};
  }

  // A crashmail system in its own directory.
  std::string crashmail_home(const std::string& name) {
    const std::string home = dir.file(name);
    // The empty entry comes first because it makes the home itself; create_directory makes one
    // level only, so the others need it to exist.
    for (const char* sub : {"", "/in", "/out", "/tmp", "/netmail", "/echo", "/bad"})
      std::filesystem::create_directory(home + sub);
    return home;
  }

  // Tosses `packet` in crashmail `system`; the texts of the messages that reached `area`
  // (netmail or echo) in number order, nothing when anything went to the bad area.
  std::vector<Message> toss(const std::string& packet, const CrashmailSystem& system,
                            const std::string& area, std::vector<std::string>& texts) {
    // The counter gives each toss a fresh home, so messages of an earlier toss cannot be counted
    // again.
    const std::string home = crashmail_home("toss-" + std::to_string(tosses++));
    std::filesystem::copy_file(packet, home + "/in/00000001.pkt");
    // EXPECT is used here because ASSERT needs a function that returns void. The callers check the
    // number of messages before they index the result.
    EXPECT_EQ(0, run_crashmail(home, system, "TOSS"));
    EXPECT_TRUE(std::filesystem::is_empty(home + "/bad")) << "crashmail found it bad";
    return read_folder(home + "/" + area, texts);
  }

  // Copies the records out of the shared collection, so they can be compared after the next load.
  // The text at an index belongs to the record at the same index.
  std::vector<Message> read_folder(const std::string& folder, std::vector<std::string>& texts) {
    reset_file_state();
    std::vector<Message> records;
    texts.clear();
    // A folder that fails to load gives an empty list, which the callers' size checks then report.
    if (load_message_directory(collection(), folder, configured_read_options()) != 0)
      return records;
    for (const Message* m : messages()) {
      std::string text;
      EXPECT_TRUE(read_message_text(collection(), *m, text));
      records.push_back(*m);
      texts.push_back(text);
    }
    return records;
  }

  int tosses = 0;
};

// Cyrillic, an empty line and a leading tab are here because conversion or reformatting could lose
// them. The text is UTF-8, whatever charset the message is written in.
const char kTyped[] = "Hello boss,\nтекст, как набран\n\n\tBye\n";

TEST_F(WriteCommand, PointNetmailIsTossedIntoTheNetmailAreaAsTyped) {
  const std::string args =
      "--from 'Ivan Petrov' --from-address 2:5020/2.7 --to Boss --to-address 2:5020/1 "
      "--subject 'Link problem' --charset cp866 --attributes pvt,crash --password secret";
  WriteRun run = satchel("out.pkt " + args, kTyped);
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("Written: out.pkt\n", run.out);
  std::vector<std::string> texts;
  // Here crashmail plays the boss, 2:5020/1, and the point 2:5020/2.7 is its link. The password
  // has to be the one given in the arguments.
  const std::vector<Message> tossed =
      toss(dir.file("out.pkt"), {"2:5020/1", "2:5020/2.7", "secret", "", false}, "netmail", texts);
  ASSERT_EQ(1u, tossed.size());
  EXPECT_EQ("Ivan Petrov", std::string(tossed[0].from));
  EXPECT_EQ("Link problem", std::string(tossed[0].subject));
  const std::string text = texts[0];
  // INTL holds the addresses without the point, so 2:5020/2.7 shows up as 2:5020/2 there and as 7
  // in FMPT. The literals are split after \x01 where the next letter is a hex digit, as F and C
  // are; joined, it would become part of the escape.
  for (const char* line : {"\x01INTL 2:5020/1 2:5020/2\r", "\r\x01" "FMPT 7\r",
                           "\r\x01MSGID: 2:5020/2.7 ", "\r\x01TZUTC: ", "\r\x01" "CHRS: CP866 2\r",
                           "\r\x01PID: Satchel 0.24\r"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << " in " << text;
  // Each typed line feed is stored as a carriage return, so the empty line shows as two in a row.
  // The text is in CP866 and must be decoded before it is compared with this UTF-8 source.
  EXPECT_NE(std::string::npos,
            decoded(866, text).find("\rHello boss,\rтекст, как набран\r\r\tBye\r--- Satchel\r"))
      << text;

  // The same into the netmail folder of the point's own crashmail, which SCAN sends on to its
  // boss: 1.msg, the tossers' high-water mark, is left alone.
  const std::string home = crashmail_home("point");
  run = satchel(home + "/netmail " + args, kTyped);
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("Written: " + home + "/netmail/2.msg\n", run.out);
  // The roles are swapped from the toss above: crashmail is now the point, and the boss is its
  // link.
  ASSERT_EQ(0, run_crashmail(home, {"2:5020/2.7", "2:5020/1", "secret", "", true}, "SCAN"));
  std::vector<std::string> sent;
  for (const auto& entry : std::filesystem::directory_iterator(home + "/out"))
    sent.push_back(entry.path().string());
  // Exactly one file may have been sent; this also guards the use of sent[0] below.
  ASSERT_EQ(1u, sent.size());
  // The collection still holds the folder read by the toss, so it is reset before the packet is
  // loaded.
  reset_file_state();
  ASSERT_EQ(0, read_packet(collection(), sent[0], configured_read_options()));
  ASSERT_EQ(1u, messages().size());
  std::string exported;
  ASSERT_TRUE(read_message_text(collection(), *messages()[0], exported));
  EXPECT_EQ("2:5020/2.7", address_text(messages()[0]->orig));
  EXPECT_EQ("2:5020/1", address_text(messages()[0]->dest));
  EXPECT_NE(std::string::npos, decoded(866, exported).find("текст, как набран\r"));
}

TEST_F(WriteCommand, EchomailRepliesToARealPacketAreTossedIntoTheArea) {
  const std::string fixture = test_paths::fixture("0d73f767.pkt");
  if (fixture.empty()) GTEST_SKIP() << "shared fixtures absent";
  // No recipient, subject or area is given, so all three have to come from the message replied to.
  // The toss below finds the replies only if they carry the area TEST.
  const std::string args = "--from 'Sam Sysop' --from-address 21:1/5 --packet-to 21:1/1 "
                           "--password pw --charset utf-8 --reply-to '" + fixture + ":1'";
  // The second reply is appended to the packet the first one made.
  for (const char* typed : {"I agree.\n", "Ещё раз.\n"}) {
    const WriteRun run = satchel("reply.pkt " + args, typed);
    ASSERT_EQ(0, run.code) << run.err;
  }
  std::vector<std::string> texts;
  const std::vector<Message> tossed = toss(dir.file("reply.pkt"),
                                           {"21:1/1", "21:1/5", "pw", "TEST", false}, "echo", texts);
  ASSERT_EQ(2u, tossed.size());
  for (std::size_t i = 0; i < tossed.size(); ++i) {
    EXPECT_EQ("Re: test 4", std::string(tossed[i].subject));
    EXPECT_EQ("rushfan", std::string(tossed[i].to));
    EXPECT_EQ("Sam Sysop", std::string(tossed[i].from));
    // 65001 is the code page number of UTF-8, the charset these replies were written in.
    const std::string text = decoded(65001, texts[i]);
    // The quote prefix is made from the name rushfan, and empty lines stay without a prefix. No
    // origin text is set in this test, so the sender's name stands in the origin line.
    for (const char* part :
         {"\x01REPLY: 21:1/2 43fa10eb\r", "\r R> this is test #4.\r\r R> Rushfan\r\r",
          "\r--- Satchel\r * Origin: Sam Sysop (21:1/5)\r", "\x01MSGID: 21:1/5 "})
      EXPECT_NE(std::string::npos, text.find(part)) << part << " in " << text;
    // Messages come back in number order, so index 0 is the first reply and index 1 the appended
    // one.
    EXPECT_NE(std::string::npos, text.find(i == 0 ? "\rI agree.\r" : "\rЕщё раз.\r")) << text;
  }
}

TEST_F(WriteCommand, NetmailReplyToAStoredMessageOfAnotherSystem) {
  const std::string fixture = test_paths::fixture("opus-layout-1.msg");
  if (fixture.empty()) GTEST_SKIP() << "shared fixtures absent";
  // The destination is left out as well, so 2:5020/1042 must be taken from the stored message.
  const WriteRun run = satchel("reply.pkt --from Me --from-address 2:5020/5 --reply-to '" +
                                   fixture + ":1'",
                               "Thanks.\n");
  ASSERT_EQ(0, run.code) << run.err;
  ASSERT_EQ(0, read_packet(collection(), dir.file("reply.pkt"), configured_read_options()));
  ASSERT_EQ(1u, messages().size());
  const Message& reply = *messages()[0];
  EXPECT_EQ("rmLink Robot", std::string(reply.to));
  EXPECT_EQ("Re: Removing link 2:345/678", std::string(reply.subject));
  EXPECT_EQ("2:5020/1042", address_text(reply.dest));
  std::string text;
  ASSERT_TRUE(read_message_text(collection(), reply, text));
  // The robot's list keeps its lines.
  for (const char* part : {"\x01INTL 2:5020/1042 2:5020/5\r", "\r\x01REPLY: 2:5020/1042 5fa3fdda\r",
                           "\r RR> 2:345/678 was unsubscribed from all echos\r"
                           " RR> 2:345/678 was unsubscribed from all fileechos\r",
                           "\r\rThanks.\r--- Satchel\r"})
    EXPECT_NE(std::string::npos, text.find(part)) << part << " in " << text;
}

TEST_F(WriteCommand, IdentityOfSatchelConfFillsWhatTheArgumentsLeaveOut) {
  // Two addresses are listed so the test can tell which is the default: the first, 2:5020/2.7. The
  // password is filed under the link the netmail is sent to.
  test_files::write_file(dir.file("satchel.conf"),
                         "[identity]\nname = Ivan Petrov\naddresses = 2:5020/2.7, 2:5020/2.8\n"
                         "origin = Point of no return\ncharset = CP866\ntear = My tear\n"
                         "[links]\n2:5020/1 = SECRET\n");
  WriteRun run = satchel("net.pkt --to Boss --to-address 2:5020/1 --subject Hi", "Привет\n");
  ASSERT_EQ(0, run.code) << run.err;
  ASSERT_EQ(0, read_packet(collection(), dir.file("net.pkt"), configured_read_options()));
  EXPECT_EQ("SECRET", packet_password(collection().header));
  ASSERT_EQ(1u, messages().size());
  EXPECT_EQ("Ivan Petrov", std::string(messages()[0]->from));
  EXPECT_EQ("2:5020/2.7", address_text(messages()[0]->orig));
  std::string text;
  ASSERT_TRUE(read_message_text(collection(), *messages()[0], text));
  EXPECT_NE(std::string::npos, text.find("\x01" "CHRS: CP866 2\r"));
  EXPECT_NE(std::string::npos, decoded(866, text).find("\rПривет\r--- My tear\r")) << text;

  // Arguments win; an echomail takes the origin.
  run = satchel("echo.pkt --from Other --from-address 2:5020/2.8 --area TEST --to All "
                "--packet-to 2:5020/1 --subject Hi --charset utf-8",
                "x\n");
  ASSERT_EQ(0, run.code) << run.err;
  reset_file_state();
  ASSERT_EQ(0, read_packet(collection(), dir.file("echo.pkt"), configured_read_options()));
  ASSERT_EQ(1u, messages().size());
  EXPECT_EQ("Other", std::string(messages()[0]->from));
  ASSERT_TRUE(read_message_text(collection(), *messages()[0], text));
  EXPECT_NE(std::string::npos, text.find("\r * Origin: Point of no return (2:5020/2.8)\r")) << text;
  EXPECT_NE(std::string::npos, text.find("\x01" "CHRS: UTF-8 4\r"));

  // A value there that cannot be used is named when it is needed, and only then.
  test_files::write_file(dir.file("satchel.conf"),
                         "[identity]\nname = Ivan\naddresses = 2:50x0/2\ncharset = EBCDIC\n");
  // The charset argument makes the bad charset in the file irrelevant, but the sender's address is
  // still missing, so the addresses line is the one reported. The next run turns this around.
  run = satchel("bad.pkt --to Boss --to-address 2:5020/1 --subject Hi --charset cp437", "x");
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("satchel.conf: [identity] addresses: '2:50x0/2'"))
      << run.err;
  run = satchel("bad.pkt --to Boss --to-address 2:5020/1 --subject Hi --from-address 2:5020/5",
                "x");
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("satchel.conf: [identity] charset: 'EBCDIC'"))
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.pkt")));
  // With both address and charset given, neither bad value is needed and the run succeeds.
  run = satchel("good.pkt --to Boss --to-address 2:5020/1 --subject Hi --from-address 2:5020/5 "
                "--charset cp437",
                "x");
  EXPECT_EQ(0, run.code) << run.err;
}

TEST_F(WriteCommand, RunsAtTheSameTimeCarryDifferentMsgids) {
  constexpr int kLoops = 4, kEach = 20;
  std::string script;
  // Four background loops of 20 runs share one cache directory. The quote closes before $i so that
  // the shell expands it, giving names such as m0-1.pkt.
  for (int loop = 0; loop < kLoops; ++loop)
    script += "(for i in $(seq " + std::to_string(kEach) + "); do echo text | XDG_CACHE_HOME='" +
              dir.file("cache") + "' '" + test_paths::bin_dir() + "/satchel' --write '" +
              dir.file("m" + std::to_string(loop)) + "-'$i.pkt --from A --from-address 2:5020/5 " +
              "--to B --to-address 2:5020/1 --subject S >/dev/null || exit 1; done) &\n";
  // Waiting for each job by its number passes on its exit status; a bare wait would return 0 even
  // after a failed loop.
  test_files::write_file(dir.file("runs.sh"), script + "for run in $(jobs -p); do wait $run || exit 1; done\n");
  ASSERT_EQ(0, std::system(("bash '" + dir.file("runs.sh") + "'").c_str()));
  std::set<std::string> msgids;
  for (int loop = 0; loop < kLoops; ++loop)
    for (int i = 1; i <= kEach; ++i) {
      reset_file_state();
      ASSERT_EQ(0,
                read_packet(collection(),
                            dir.file("m" + std::to_string(loop) + "-" + std::to_string(i) + ".pkt"),
                            configured_read_options()));
      ASSERT_EQ(1u, messages().size());
      std::string text;
      ASSERT_TRUE(read_message_text(collection(), *messages()[0], text));
      const std::size_t at = text.find("\x01MSGID: ");
      ASSERT_NE(std::string::npos, at);
      msgids.insert(text.substr(at, text.find('\r', at) - at));
    }
  // The set merges equal lines, so it reaches 4 * 20 = 80 only when no two runs share a MSGID.
  EXPECT_EQ(static_cast<std::size_t>(kLoops * kEach), msgids.size());
}

TEST_F(WriteCommand, BadInputIsRefusedWithNothingWritten) {
  // Keeps just the 58-byte packet header, so each file below can put its own bytes where the
  // messages would start.
  const std::string header = test_packets::build_packet({}).substr(0, 58);
  // The length 9 is spelled out (two bytes and the seven of "garbage") because the string would
  // otherwise end at the NUL.
  test_files::write_file(dir.file("damaged.pkt"), header + std::string("\x02\x00garbage", 9));
  test_files::write_file(dir.file("junk-after-end.pkt"), header + std::string(2, '\0') + "mail?");
  test_files::write_file(dir.file("text.pkt"), std::string(80, 'x'));
  const std::string from = " --from A --from-address 2:5020/5 --subject S --to B ";
  struct Case {
    std::string args;
    std::string input;
    // Bad arguments or input give 1; an existing file that cannot be extended as a packet gives 2.
    int code;
    std::string said;  // in the message on standard error
  } cases[] = {
      {"new.pkt" + from + "--to-address 2:50x0/1", "x", 1, "--to-address: '2:50x0/1'"},
      {"new.pkt --from A --from-address 5020/5 --to B --to-address 2:5020/1 --subject S", "x", 1,
       "--from-address: '5020/5'"},
      {"new.pkt" + from + "--to-address 2:5020/1 --charset EBCDIC", "x", 1, "--charset: 'EBCDIC'"},
      {"new.pkt" + from + "--to-address 2:5020/1 --charset cp437", "Привет", 1,
       "'П' (U+041F) cannot be written in CP437"},
      {"new.pkt" + from + "--to-address 2:5020/1 --charset utf-8", "a\xFF", 1,
       "standard input: bytes that are not UTF-8"},
      {"new.pkt" + from + "--to-address 2:5020/1", std::string("a\0b", 3), 1,
       "standard input: a NUL"},
      {"new.pkt" + from + "--to-address 2:5020/1 --cc X", "x", 1, "--cc: unknown"},
      {"new.pkt" + from + "--to-address 2:5020/1 --attributes pvt,loud", "x", 1, "'loud'"},
      {"new.pkt" + from + "--area TEST", "x", 1, "--packet-to"},
      {"new.pkt" + from + "--to-address 2:5020/1 --reply-to text.pkt:x", "x", 1, "--reply-to"},
      {"new.pkt --from A --from-address 2:5020/5", "x", 1, "--to:"},
      {"damaged.pkt" + from + "--to-address 2:5020/1", "x", 2, "is damaged"},
      {"junk-after-end.pkt" + from + "--to-address 2:5020/1", "x", 2, "is damaged"},
      {"text.pkt" + from + "--to-address 2:5020/1", "x", 2, "is't PKT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Takes a copy of each regular file before the run, so a refused run that still touched an
    // existing packet is noticed.
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.is_regular_file()) before[entry.path().string()] = test_files::read_file(entry.path());
    const WriteRun run = satchel(c.args, c.input);
    EXPECT_EQ(c.code, run.code);
    EXPECT_NE(std::string::npos, run.err.find(c.said)) << run.err;
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.pkt")));
    // The stdin, stdout and stderr files are rewritten by each run, so paths containing "std" are
    // left out of the comparison.
    for (const auto& [path, bytes] : before)
      if (path.find("std") == std::string::npos) {
        EXPECT_EQ(bytes, test_files::read_file(path)) << path;
      }
  }
}

}  // namespace
}  // namespace satchel
