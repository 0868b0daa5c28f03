// satchel --dump and --list on the real program: every shared fixture, messages in their own
// character sets, a damaged packet and a missing file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "encoded_text.h"
#include "packet_builder.h"
#include "temp_dir.h"
#include "test_paths.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;

// What one run of satchel left behind. The two streams are kept apart so that a test can require a
// failure to write nothing to stdout. The code stays -1 when there is no normal exit to report.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

class TextDump : public ::testing::Test {
 protected:
  // Runs satchel with `args` (no quoting needed) and an optional environment assignment.
  Result satchel(const std::string& args, const std::string& env = "") {
    // Each call writes the same two files again, so the results are read into strings before the
    // next run can replace them.
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    // The run starts in /, so paths in `args` must be absolute. `env` stands unquoted right before
    // the program: an assignment there holds for this run alone, and a wrapper command such as
    // "timeout 10" works in the same place. Input comes from /dev/null, so a run cannot wait for
    // the keyboard.
    const std::string command = "cd / && " + env + " '" + test_paths::bin_dir() + "/satchel' " +
                                args + " >'" + out + "' 2>'" + err + "' </dev/null";
    int status = std::system(command.c_str());
    Result run;
    // std::system gives a wait status, not an exit code: an exit with 2 has to be unpacked by
    // WEXITSTATUS before it compares equal to 2.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = test_files::read_file(out);
    run.err = test_files::read_file(err);
    return run;
  }

  // Builds the packet and returns its full path, ready for satchel(). A second packet under the
  // same name replaces the first, so a test that needs both must name one of them.
  std::string write_packet(const PacketPlan& plan, const std::string& name = "mail.pkt") {
    const std::string path = dir.file(name);
    test_files::write_file(path, test_packets::build_packet(plan));
    return path;
  }

  // Google Test makes a new fixture object for each test, so files written here are not shared
  // between tests.
  test_files::TempDir dir;
};

// Sets three fields and leaves the others at their defaults, which the tests below see as the
// addressee All and the address 5020/1. The strings go in as raw bytes: the caller supplies them
// already in the message's character set, with \r as the line end.
MessageFields message(std::string from, std::string subject, std::string text) {
  MessageFields m;
  m.from = std::move(from);
  m.subject = std::move(subject);
  m.text = std::move(text);
  return m;
}

// Runs both modes on each fixture and ties exit code, stderr and output together. Files that hold
// no packet or message must give code 1 and an empty list.
TEST_F(TextDump, EveryFixtureDumpsAndLists) {
  if (test_paths::fixture("0d73f767.pkt").empty()) GTEST_SKIP() << "no shared fixtures";
  struct Case {
    const char* name;
    int code;
    std::vector<const char*> dump_has;  // lines of --dump
    // nullptr leaves the list unchecked, while "" demands that nothing was written.
    const char* list;                   // --list, whole
  } cases[] = {
      {"0d73f767.pkt",
       0,
       {"Password: RUSHPKT", "Messages: 1", "Area: TEST", "@TID: Mystic BBS 1.12 A45",
        "SEEN-BY: 1/1 2"},
       "1\trushfan\tAll\tTEST\ttest 4\n"},
      {"0e7c5b69.pkt", 0, {"Messages: 3", "Message: 3", "Subject: test 7", "@PATH: 1/2"}, nullptr},
      {"15bba400.pkt",
       0,
       {"From: Test User, 99:99/99", "Area: testarea"},
       "1\tTest User\tTest Sysop\ttestarea\tDupe check\n"},
      // The zeros after the end word are padding, no damage.
      {"trailing-zeros.pkt",
       0,
       {"To: Someone Else, 99:99/99", "Area: <Netmail>", "@INTL 99:99/99 1:322/761",
        "This is a sample message."},
       "1\tLars\tSomeone Else\t<Netmail>\tThis is a sample message.\n"},
      {"opus-layout-1.msg",
       0,
       {"Message: 0", "From: rmLink Robot, 2:5020/1042", "Attributes: Pvt Loc",
        "@MSGID: 2:5020/1042 5fa3fdda"},
       "0\trmLink Robot\t\t<Netmail>\tRemoving link 2:345/678\n"},
      // 179 bytes, shorter than a stored message's header: no stored message at all.
      {"packed-message-not-stored.msg", 1, {}, ""},
      {"00000001.we0", 1, {}, ""},
      {"rar-unicode.rar", 1, {}, ""},
      {"rar4-solid.rar", 1, {}, ""},
      {"rar2-two-members.rar", 1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = test_paths::fixture(c.name);
    Result dump = satchel("--dump " + path);
    EXPECT_EQ(c.code, dump.code) << dump.err;
    // Each entry must match a whole line. The line end put before the output lets its very first
    // line match too, and the order of the entries is not checked.
    for (const char* line : c.dump_has)
      EXPECT_NE(std::string::npos, ("\n" + dump.out).find(std::string("\n") + line + "\n"))
          << dump.out;
    // Stderr must hold something exactly when the run failed: a warning on a good fixture fails
    // the test just as a silent error does.
    EXPECT_EQ(c.code != 0, !dump.err.empty()) << dump.err;
    Result list = satchel("--list " + path);
    EXPECT_EQ(c.code, list.code);
    if (c.list) {
      EXPECT_EQ(c.list, list.out);
    }
  }
}

// One packet mixes six messages in different sets, so a set carried over from one message to the
// next would spoil the lines expected below.
TEST_F(TextDump, EachMessageIsDecodedByItsOwnCharset) {
  PacketPlan plan;
  // The literals are split after an escape because \x takes as many hex digits as follow:
  // "\x01CHRS" would read the C as part of the number, and "\xFFb" the b.
  plan.messages = {
      message("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "UTF-8 \xE2\x94\x80 \xF0\x9F\x98\x80",
              "\x01"
              "CHRS: UTF-8 4\rCaf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r"),
      message("\x88\xA2\xA0\xAD", "\x8F\xE0\xA8\xA2\xA5\xE2",
              "\x01"
              "CHRS: CP866 2\r\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r"),
      message("Jos\xE9", "Latin",
              "\x01"
              "CHRS: LATIN-1 2\rse\xF1or\r"),
      message("Ivan", "KOI8",
              "\x01"
              "CODEPAGE: 866\r\x01"
              "CHRS: KOI8-R 2\r\xF0\xD2\xC9\r"),
      message("Box", "\xC9\xCD\xBB",
              "\xC9\xCD\xBB\r\x01"
              "CHRS: VIK 2\r"),  // unknown: 437
      message("Bad", "bytes",
              "\x01"
              "CHRS: UTF-8 4\ra\xFF"
              "b\xE2\x82\r"),
  };
  const std::string path = write_packet(plan);
  Result run = satchel("--dump " + path);
  EXPECT_EQ(0, run.code) << run.err;
  // In the fourth message CHRS wins over the CODEPAGE line before it: F0 D2 C9 is "При" in KOI8-R.
  // In the last one each byte that fits no UTF-8 sequence becomes its own U+FFFD, so the cut-off
  // E2 82 gives two.
  for (const char* line :
       {"From: Иван, 5020/1", "Subject: UTF-8 ─ 😀", "@CHRS: UTF-8 4", "Café Привет",
        "From: Иван, 5020/1", "Subject: Привет", "Привет, мир!", "From: José, 5020/1", "señor",
        "При", "Subject: ╔═╗", "╔═╗", "a\uFFFDb\uFFFD\uFFFD"})
    EXPECT_NE(std::string::npos, run.out.find(std::string("\n") + line + "\n")) << line << "\n"
                                                                                << run.out;

  Result list = satchel("--list " + path);
  EXPECT_EQ(0, list.code);
  EXPECT_NE(std::string::npos, list.out.find("2\tИван\tAll\t<Netmail>\tПривет\n")) << list.out;

  // Without a CHRS line the bytes decide, unless SATCHEL_CODEPAGE names the page.
  plan.messages = {message("\x88\xA2\xA0\xAD", "\x8F\xE0\xA8\xA2\xA5\xE2", "text\r")};
  const std::string plain = write_packet(plan, "plain.pkt");
  // Nothing is declared or set here, so 88 A2 A0 AD is read as CP866 "Иван" from the bytes alone.
  EXPECT_EQ("1\tИван\tAll\t<Netmail>\tПривет\n", satchel("--list " + plain).out);
  EXPECT_EQ("1\tИван\tAll\t<Netmail>\tПривет\n",
            satchel("--list " + plain, "SATCHEL_CODEPAGE=866").out);
  // The same bytes under 437: 88 is ê there and И in 866. The variable therefore overrules the
  // guess and does not merely fill in when guessing fails.
  EXPECT_EQ("1\têóá¡\tAll\t<Netmail>\tÅα¿óÑΓ\n",
            satchel("--list " + plain, "SATCHEL_CODEPAGE=437").out);
}

// Real mail without a CHRS line, from a 2011 inbound bundle: its CP866 text reads as Cyrillic
// with nothing set.
TEST_F(TextDump, RealUndeclaredMailReadsAsCyrillic) {
  const std::string path = test_paths::fixture("gecho-cp866-no-chrs.pkt");
  if (path.empty()) GTEST_SKIP() << "no shared fixtures";
  const Result dump = satchel("--dump " + path);
  EXPECT_EQ(0, dump.code) << dump.err;
  for (const char* line : {" KS> И по емэйл, и по аське, и по джабберу, и голосом...",
                           " KS> Просто привожу свои координаты. IMHO это нормально."})
    EXPECT_NE(std::string::npos, dump.out.find(std::string("\n") + line + "\n")) << dump.out;
  // With 437 forced the Cyrillic word must disappear, which shows that the reading above came from
  // the guess and not from a fixed default.
  EXPECT_EQ(std::string::npos,
            satchel("--dump " + path, "SATCHEL_CODEPAGE=437").out.find("Просто"));
  // Find folds the guessed set's letters as the list shows them.
  EXPECT_EQ(0u, satchel("--list --find КООРДИНАТЫ " + path).out.find("1\tAlexey Haritonov\t"));
  // A gateway's CHRS name for 866.
  const std::string gateway = test_paths::fixture("gateway-fido7.pkt");
  EXPECT_NE(std::string::npos,
            satchel("--dump " + gateway).out.find("\n@CHRS: FIDO7 2\nтестовое сообщение\n"));
}

// satchel.conf names the set of undeclared mail by area or originating address; a declared
// set still wins, the first matching line decides, and a line it cannot use is told.
TEST_F(TextDump, SettingsNameTheSetOfUndeclaredMail) {
  // All four messages carry these same bytes, so any difference in the decoded text comes from the
  // set chosen for each.
  const std::string hello866 = "\x8F\xE0\xA8\xA2\xA5\xE2, \xA2\xE1\xA5\xAC!\r";  // Привет, всем!
  // The AREA line comes first in the text and makes the message area mail. The node completes the
  // originating address that an address line in the settings is matched against.
  auto echo = [](const std::string& area, uint16_t node, const std::string& text) {
    MessageFields m = message("Sysop", "Hi", "AREA:" + area + "\r" + text);
    m.orig_node = node;
    return m;
  };
  PacketPlan plan;
  plan.messages = {
      echo("R50.SYSOP", 1, hello866),                        // area r50.* names 1251
      echo("OTHER", 77, hello866),                           // address 2:5020/77 names KOI8-R
      echo("r50.local", 1, "\x01" "CHRS: CP866 2\r" + hello866),  // declared
      echo("OTHER", 1, hello866),                            // nothing named: the bytes tell
  };
  const std::string path = write_packet(plan);
  // mkdir makes one level at a time, so both directories are created in turn. XDG_CONFIG_HOME
  // names the outer one, and the settings are found in satchel/satchel.conf below it.
  ASSERT_EQ(0, mkdir(dir.file("config").c_str(), 0700));
  ASSERT_EQ(0, mkdir(dir.file("config/satchel").c_str(), 0700));
  test_files::write_file(dir.file("config/satchel/satchel.conf"),
                         "# sets of mail that declares none\n"
                         "[charsets]\n"
                         "area R50.* = CP1251\n"
                         "address 2:5020/77 = KOI8-R\n"
                         "area OTHER = MARTIAN\n"
                         "[later]\n"
                         "area OTHER = CP437\n");
  const std::string env = "XDG_CONFIG_HOME='" + dir.file("config") + "'";
  const Result list = satchel("--list " + path, env);
  EXPECT_EQ(0, list.code);
  EXPECT_EQ("1\tSysop\tAll\tR50.SYSOP\tHi\n"
            "2\tSysop\tAll\tOTHER\tHi\n"
            "3\tSysop\tAll\tr50.local\tHi\n"
            "4\tSysop\tAll\tOTHER\tHi\n",
            list.out);
  // MARTIAN stands on the fifth line, counting the comment and the section line. The bad line is
  // reported, yet the run still exits 0 and lists every message. The CP437 line for the same area
  // is under [later], so it does not apply.
  EXPECT_NE(std::string::npos, list.err.find("line 5: unknown character set \"MARTIAN\""))
      << list.err;
  // The first text line of each message (with the CHRS line before it).
  auto texts = [&](const std::string& extra_env) {
    const std::string out = satchel("--dump " + path, env + " " + extra_env).out;
    std::vector<std::string> found;
    // `at` is the line end before an AREA line. The next line end closes that line, and the text
    // starts one past it. When this next line starts with @, as the third message's CHRS line
    // does, the end moves on by one line and both are returned together. Each message must
    // therefore have a line after its AREA line.
    for (std::size_t at = out.find("\nAREA:"); at != std::string::npos;
         at = out.find("\nAREA:", at + 1)) {
      const std::size_t start = out.find('\n', at + 1) + 1;
      std::size_t end = out.find('\n', start);
      if (out.compare(start, 1, "@") == 0) end = out.find('\n', end + 1);
      found.push_back(out.substr(start, end - start));
    }
    return found;
  };
  // The first byte, 8F, is Џ in CP1251, ▐ in KOI8-R and П in CP866. The third message also matches
  // the area pattern R50.*, but its declared CP866 wins.
  const std::vector<std::string> expected = {"ЏаЁўҐв, ўбҐ¬!", "▐Ю╗╒╔Б, ╒А╔╛!",
                                             "@CHRS: CP866 2\nПривет, всем!", "Привет, всем!"};
  EXPECT_EQ(expected, texts(""));
  // SATCHEL_CODEPAGE decides for what the settings leave open.
  const std::vector<std::string> with_437 = {expected[0], expected[1], expected[2],
                                             "Åα¿óÑΓ, óßÑ¼!"};
  EXPECT_EQ(with_437, texts("SATCHEL_CODEPAGE=437"));
  // -c alone reads no file of settings: the bytes decide.
  const std::string plain = satchel("--dump -c " + path, env).out;
  EXPECT_NE(std::string::npos, plain.find("\nAREA:R50.SYSOP\nПривет, всем!\n")) << plain;
}

// One message in its character set, declared by its CHRS line; `raw` follows as it stands.
MessageFields message_in(const char* charset, const char* chrs, const std::string& from,
                         const std::string& text, const std::string& raw = "") {
  using test_text::encode;
  // `charset` is the set the bytes are really encoded in, and `chrs` is the name declared for it;
  // the two may differ, as CP437 and "IBMPC 2" do. `raw` skips the encoding, so a message can hold
  // bytes that mean something else in its own set.
  return message(encode(from, charset), encode("Mail", charset),
                 "\x01" "CHRS: " + std::string(chrs) + "\r" + encode(text, charset) + raw + "\r");
}

TEST_F(TextDump, FindMatchesDecodedCharactersInEveryCharacterSet) {
  PacketPlan plan;
  plan.messages = {
      message_in("CP437", "IBMPC 2", "Joe", "The new nodelist is out. Greetings from Koln."),
      message_in("CP866", "CP866 2", "Сергей", "Вышел новый нодлист."),
      // The CP866 bytes of the word, in a KOI8-R message, are other letters.
      message_in("KOI8-R", "KOI8-R 2", "Ольга", "Старый список: ",
                 test_text::encode("нодлист", "CP866")),
      message_in("ISO-8859-1", "LATIN-1 2", "Jürgen", "Grüße aus Köln"),
      // The Latin-1 bytes of the place, in a UTF-8 message, are no characters.
      message_in("UTF-8", "UTF-8 4", "Иван", "Обновлён нодлист, ", "K\xF6ln"),
  };
  const std::string path = write_packet(plan);
  struct Case {
    const char* find;
    // Rows keep their packet numbers, so "2 5" means that the messages between were skipped.
    // Message 3 holds the CP866 bytes of the word and message 5 the Latin-1 bytes of the place; a
    // search on raw bytes would get both wrong. "koln" finds only row 1: case is folded, but ö
    // does not count as o. "mail" is in every subject.
    const char* rows;  // the numbers of the rows written
  } cases[] = {
      {"НОДЛИСТ", "2 5"}, {"KÖLN", "4"}, {"köln", "4"}, {"koln", "1"},
      {"nodelist", "1"},  {"Ольга", "3"}, {"mail", "1 2 3 4 5"}, {"absent", ""},
  };
  for (const Case& c : cases) {
    Result run = satchel("--list --find '" + std::string(c.find) + "' " + path);
    // Finding nothing is no failure: "absent" also exits 0, with empty output.
    EXPECT_EQ(0, run.code) << run.err;
    std::string rows;
    // Collects what stands before the first tab of each row, so rows 2 and 5 give "2 5". The loop
    // ends because the last row closes with a line end, which puts `at` at the size of the output.
    for (std::size_t at = 0; at < run.out.size(); at = run.out.find('\n', at) + 1)
      rows += (rows.empty() ? "" : " ") + run.out.substr(at, run.out.find('\t', at) - at);
    EXPECT_EQ(c.rows, rows) << c.find << "\n" << run.out;
  }
  // The whole message with --dump, and the text is searched there too.
  Result dump = satchel("--dump --find 'СПИСОК' " + path);
  EXPECT_EQ(0, dump.code);
  // The packet's own header is still written when a search leaves messages out, and the message
  // found keeps its number 3.
  EXPECT_EQ(0u, dump.out.find("Packet: ")) << dump.out;
  EXPECT_NE(std::string::npos, dump.out.find("\nMessage: 3\nFrom: Ольга, ")) << dump.out;
  EXPECT_EQ(std::string::npos, dump.out.find("\nMessage: 2\n")) << dump.out;

  // --find comes last here with nothing after it. The path before it is good, but the run must
  // stop without listing anything.
  Result no_text = satchel("--list " + path + " --find");
  EXPECT_EQ(1, no_text.code);
  EXPECT_EQ("satchel: --find needs a text\n", no_text.err);
  EXPECT_EQ("", no_text.out);
}

TEST_F(TextDump, LineStructureIsPlainTextAndOtherControlsAreGlyphs) {
  PacketPlan plan;
  // Covers each kind of line end: \r\n, a lone \n, \n\r and a lone \r must each give one line
  // break, with no blank line from the pairs.
  plan.messages = {message("A", "S",
                           "one\r\ntwo\nthree\n\rcol\tumn\r\x01"
                           "KLUDGE\r\x1B[2Jbell\x07\r")};
  Result run = satchel("--dump " + write_packet(plan));
  EXPECT_EQ(0, run.code);
  // The tab stays a tab, byte 01 at the start of a line becomes @, and escape and bell become the
  // glyphs ← and •.
  EXPECT_NE(std::string::npos, run.out.find("\n\none\ntwo\nthree\ncol\tumn\n@KLUDGE\n←[2Jbell•\n"))
      << run.out;
  // A raw escape followed by [2J would clear the terminal of whoever dumps the message.
  EXPECT_EQ(std::string::npos, run.out.find('\x1B'));
}

TEST_F(TextDump, DamagedPacketWritesWhatWasRead) {
  PacketPlan plan;
  plan.messages = {message("First", "one", "read\r"), message("Second", "two", "cut")};
  // The second message's text has no closing NUL and the packet no end word, so the reader runs
  // into the end of the file inside that message.
  plan.messages[1].text_nul = false;
  plan.end_word = false;
  std::string bytes = test_packets::build_packet(plan);
  bytes += "\x02";  // half a separator
  const std::string path = dir.file("cut.pkt");
  test_files::write_file(path, bytes);
  Result run = satchel("--dump " + path);
  // Code 2 stands for a packet read in part: the first message comes out whole and the second is
  // begun. Code 1, in the tests below, goes with no output at all.
  EXPECT_EQ(2, run.code);
  EXPECT_NE(std::string::npos,
            run.out.find("\nSubject: one\nArea: <Netmail>\nAttributes:\n\nread\n\nMessage: 2\n"))
      << run.out;
  EXPECT_EQ("satchel: Error structure in '" + path +
                "' Incomplete pkt. Rest of packet ignored. Alt-R in the list or satchel "
                "--salvage reads past the damage.\n",
            run.err);
}

TEST_F(TextDump, FilesThatAreNoPacketOrMessageExitOne) {
  std::string random(4096, '\0');
  // The fixed seed gives the same bytes on every run with the same C library, so a failure can be
  // repeated.
  unsigned seed = 35;
  for (char& ch : random) ch = static_cast<char>(rand_r(&seed));
  // The type word is stored low byte first, so 07 at offset 18 makes it xx07 whatever the random
  // byte after it is.
  random[18] = 7;  // whatever the bytes, the type word is not 2
  test_files::write_file(dir.file("junk.pkt"), random);
  test_files::write_file(dir.file("short.pkt"), std::string(30, 'x'));
  test_files::write_file(dir.file("short.msg"), std::string(179, 'x'));
  struct Case {
    const char* name;
    const char* told;
  } cases[] = {
      {"junk.pkt", "is't PKT"}, {"short.pkt", "Error read file"}, {"short.msg", "Error read file"}};
  for (const Case& c : cases) {
    for (const char* mode : {"--dump ", "--list "}) {
      Result run = satchel(mode + dir.file(c.name));
      EXPECT_EQ(1, run.code) << mode << c.name;
      EXPECT_EQ("", run.out) << mode << c.name;
      EXPECT_NE(std::string::npos, run.err.find(c.told)) << mode << c.name << ": " << run.err;
    }
  }
  // A FIFO or device is refused before it is read: nothing could block.
  ASSERT_EQ(0, mkfifo(dir.file("fifo.pkt").c_str(), 0600));
  // Opening a FIFO for reading waits until there is a writer, and /dev/zero never ends. A check by
  // reading would hang on either one.
  for (const std::string& path : {dir.file("fifo.pkt"), std::string("/dev/zero")}) {
    for (const char* mode : {"--dump ", "--list "}) {
      // The place for the environment carries a command here. Should satchel hang, timeout ends it
      // after ten seconds and exits with 124, so the check for 1 fails and the test run goes on.
      Result run = satchel(mode + path, "timeout 10");
      EXPECT_EQ(1, run.code) << mode << path;
      EXPECT_EQ("satchel: '" + path + "' is not a regular file\n", run.err) << mode << path;
    }
  }
}

TEST_F(TextDump, ListFieldsKeepFiveColumnsWhateverTheyHold) {
  // A packet's names end at a line end, so the stored message's fixed fields carry those.
  const std::string mail = dir.file("netmail");
  ASSERT_EQ(0, mkdir(mail.c_str(), 0700));
  // A stored message opens with 190 bytes of fixed fields: sender at 0, addressee at 36, subject
  // at 72. Each replacement below is exactly as long as the bytes it takes out, 8, 10 and 16, so
  // the later offsets and the total length hold.
  std::string header(190, '\0');
  header.replace(0, 8, "Tab\tName");
  header.replace(36, 10, "Two\r\nLines");
  header.replace(72, 16, "Line\rend\nand\ttab");
  test_files::write_file(mail + "/1.msg", header + "AREA:TEST\rtext\r" + std::string(1, '\0'));
  PacketPlan plan;
  plan.messages = {message("Tab\tName", "Sub\tject", "text\r")};
  for (const std::string& path : {mail, write_packet(plan)}) {
    Result run = satchel("--list " + path);
    EXPECT_EQ(0, run.code) << run.err;
    // Each tab, \r or \n in a field becomes one space, so \r\n leaves two, as in "Two  Lines". A
    // row then has just the four tabs that part its columns.
    EXPECT_EQ(path == mail ? "1\tTab Name\tTwo  Lines\tTEST\tLine end and tab\n"
                           : "1\tTab Name\tAll\t<Netmail>\tSub ject\n",
              run.out);
  }
}

// A short file given by itself exits 1, but inside a directory it costs only its own entry: the
// run reports it, goes on and exits 0.
TEST_F(TextDump, ShortFileInADirectoryIsReportedAndLeftOut) {
  const std::string mail = dir.file("netmail");
  ASSERT_EQ(0, mkdir(mail.c_str(), 0700));
  std::string header(190, '\0');
  header.replace(0, 3, "Two");
  test_files::write_file(mail + "/2.msg", header + "two\r" + std::string(1, '\0'));
  test_files::write_file(mail + "/1.msg", std::string(179, 'x'));
  for (const char* mode : {"--list ", "--dump "}) {
    Result run = satchel(mode + mail);
    EXPECT_EQ(0, run.code) << mode;
    // 1.msg would come first by number, so output that starts with message 2 shows that nothing
    // was written for it. A directory's dump opens with the message itself, without the packet
    // header.
    EXPECT_EQ(0u, run.out.find(std::string(mode) == "--list " ? "2\tTwo\t" : "Message: 2\n"))
        << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("Message: 1\n")) << run.out;
    EXPECT_EQ(0u, run.err.find("satchel: Error read file '")) << mode << run.err;
    EXPECT_NE(std::string::npos, run.err.find("/1.msg'\n")) << mode << run.err;
  }
}

TEST_F(TextDump, MissingFileExitsOne) {
  for (const char* mode : {"--dump", "--list"}) {
    Result run = satchel(std::string(mode) + " " + dir.file("none.pkt"));
    EXPECT_EQ(1, run.code);
    EXPECT_EQ("", run.out);
    // The whole line is compared, including the system's own words for the error.
    EXPECT_EQ("satchel: cannot open '" + dir.file("none.pkt") + "': No such file or directory\n",
              run.err);
  }
  // The option without any path must fail too; only the program's prefix on stderr is checked.
  Result run = satchel("--dump");
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("satchel:"));
}

TEST_F(TextDump, MessageDirectoryInNumberOrder) {
  const std::string mail = dir.file("netmail");
  ASSERT_EQ(0, system(("mkdir '" + mail + "'").c_str()));
  std::string header(190, '\0');
  // Works on a copy of the zeroed header, so no message inherits another's fields. `from` must
  // stay under 36 bytes or it would run into the addressee.
  auto stored = [&](const std::string& from, const std::string& text) {
    std::string h = header;
    h.replace(0, from.size(), from);
    h.replace(36, 3, "All");
    h.replace(72, 4, "Subj");
    return h + text + std::string(1, '\0');
  };
  // 10.msg is written first and also sorts before 2.msg as text, so only a comparison by number
  // gives the order expected below.
  test_files::write_file(mail + "/10.msg", stored("Ten",
                                                  "\x01"
                                                  "MSGID: 2:5020/10 1\rten\r"));
  test_files::write_file(mail + "/2.msg", stored("Two", "two\r"));
  Result list = satchel("--list " + mail);
  EXPECT_EQ(0, list.code) << list.err;
  EXPECT_EQ("2\tTwo\tAll\t<Netmail>\tSubj\n10\tTen\tAll\t<Netmail>\tSubj\n", list.out);
  Result dump = satchel("--dump " + mail);
  // The header's bytes after the subject are all zero, so the address 2:5020/10 can only come from
  // the MSGID line.
  EXPECT_NE(std::string::npos, dump.out.find("Message: 10\nFrom: Ten, 2:5020/10\n")) << dump.out;
  EXPECT_EQ(0u, dump.out.find("Message: 2\n")) << dump.out;
}

}  // namespace
