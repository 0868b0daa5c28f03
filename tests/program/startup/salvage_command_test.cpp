// satchel --salvage on the real program: packets of messages written by crashwrite, damaged
// in the ways transfers and tossers damage them. What the damage did not touch comes back
// byte for byte, the report names the damaged offsets, the damaged packet stays as it was and
// the new packet tosses in crashmail with nothing in the bad area. Odd but sound packets and
// crafted damage are read the same by the plain reader, by Alt-R and by --salvage.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "../model/packet_fixture.h"
#include "model/packet_salvage.h"
#include "model/stored_messages.h"
#include "screen/open_file.h"
#include "test_paths.h"

namespace satchel {
namespace {

struct SalvageRun {
  int code = -1;
  std::string out;
  std::string err;
};

std::string hex_offset(std::size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08zX", offset);
  return text;
}

class SalvageRunner : public PacketFixture {
 protected:
  SalvageRun satchel(const std::string& args) {
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    const std::string command = "cd '" + dir.path() + "' && '" + test_paths::bin_dir() +
                                "/satchel' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test_files::read_file(out),
            test_files::read_file(err)};
  }
};

class Salvage : public SalvageRunner {
 protected:
  void SetUp() override {
    SalvageRunner::SetUp();
    if (std::system("command -v crashwrite >/dev/null && command -v crashmail >/dev/null") != 0)
      GTEST_SKIP() << "crashwrite and crashmail (Debian package crashmail) are not installed";
  }

  // Three messages written by crashwrite (21:1/2 to All in TEST, subjects One, Two and
  // Three), without their packets' headers and end words; `header` is the first packet's.
  std::vector<std::string> crashwrite_messages() {
    test_files::write_file(dir.file("body.txt"), "Hello world\nSecond line\n");
    std::vector<std::string> bodies;
    for (const char* subject : {"One", "Two", "Three"}) {
      const std::string made = dir.file(std::string("made-") + subject);
      std::filesystem::create_directory(made);
      const std::string command = crashwrite_command(
          made, dir.file("body.txt"),
          std::string("FROMNAME 'Ann Able' FROMADDR 21:1/2 TONAME All TOADDR 21:1/1 AREA TEST ") +
              "ORIGIN 'Somewhere' SUBJECT " + subject);
      EXPECT_EQ(0, std::system(command.c_str())) << command;
      for (const auto& entry : std::filesystem::directory_iterator(made)) {
        const std::string bytes = test_files::read_file(entry.path().string());
        if (header.empty()) header = bytes.substr(0, 58);
        bodies.push_back(bytes.substr(58, bytes.size() - 60));
      }
    }
    return bodies;
  }

  // Tosses `packet` in a crashmail of its own directory; the messages of the echo area, or -1
  // when anything went to the bad area.
  int toss(const std::string& packet, const std::string& name) {
    const std::string home = dir.file("toss-" + name);
    for (const char* sub : {"", "/in", "/out", "/tmp", "/netmail", "/echo", "/bad"})
      std::filesystem::create_directory(home + sub);
    std::filesystem::copy_file(packet, home + "/in/00000001.pkt");
    EXPECT_EQ(0, run_crashmail(home, {"21:1/1", "21:1/2", "", "TEST", true}, "TOSS"));
    if (!std::filesystem::is_empty(home + "/bad")) return -1;
    reset_file_state();
    if (load_message_directory(collection(), home + "/echo", configured_read_options()) != 0)
      return 0;
    const int count = static_cast<int>(collection().message_count);
    reset_file_state();
    return count;
  }

  std::string header;
};

TEST_F(Salvage, SavesWhatTheDamageLeftOfCrashwriteMessages) {
  const std::vector<std::string> b = crashwrite_messages();
  ASSERT_EQ(3u, b.size());
  const std::string end(2, '\0');
  const std::size_t second = 58 + b[0].size();
  std::string bad_type = b[1];
  bad_type[0] = '\x03';
  bad_type[1] = '\x01';
  // The subject's NUL and last letter are lost: it runs into the text, where the plain
  // reader ends it at the AREA line's end. That message comes back as the reader read it,
  // recovered, its subject ended by a NUL for every other reader, and tosses as a netmail.
  std::string cut_subject = b[1];
  cut_subject.erase(cut_subject.find(std::string("Two") + '\0') + 2, 2);
  std::string subject_ended = cut_subject;
  subject_ended[subject_ended.find("TwAREA:TEST\r") + 11] = '\0';
  const std::string cut_text = b[2].substr(0, 80);
  struct Case {
    const char* name;
    std::string damaged;
    std::string saved;   // the new packet
    std::string report;  // a line of the report
    int echo_messages;   // tossed into the echo area
  } cases[] = {
      {"junk", header + b[0] + "\x1A\x1A junk \xFF" + b[1] + b[2] + end,
       header + b[0] + b[1] + b[2] + end, "Damaged: " + hex_offset(second), 3},
      {"type", header + b[0] + bad_type + b[2] + end, header + b[0] + b[1] + b[2] + end,
       "Damaged: " + hex_offset(second) + "  2 bytes  bad type word", 3},
      {"subject", header + b[0] + cut_subject + b[2] + end,
       header + b[0] + subject_ended + b[2] + end, "Recovered: " + hex_offset(second), 2},
      {"end", header + b[0] + b[1] + b[2], header + b[0] + b[1] + b[2] + end,
       "Damaged: " + hex_offset(second + b[1].size() + b[2].size()) + "  no end word", 3},
      // The file ends inside the third text: what is there is kept, closed by its NUL.
      {"cut", header + b[0] + b[1] + cut_text, header + b[0] + b[1] + cut_text + '\0' + end,
       "Recovered: " + hex_offset(second + b[1].size()) +
           "  80 bytes  cut off by the end of the file",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = dir.file(std::string(c.name) + ".pkt");
    const std::string saved = dir.file(std::string(c.name) + "-saved.pkt");
    test_files::write_file(damaged, c.damaged);
    const SalvageRun run = satchel("--salvage " + damaged + " " + saved);
    EXPECT_EQ(0, run.code) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(c.report)) << run.out;
    EXPECT_EQ(c.damaged, test_files::read_file(damaged));
    EXPECT_EQ(c.saved, test_files::read_file(saved));
    EXPECT_EQ(c.echo_messages, toss(saved, c.name));
  }
}

TEST_F(Salvage, ReportsAndExitCodes) {
  const std::vector<std::string> b = crashwrite_messages();
  ASSERT_EQ(3u, b.size());
  test_files::write_file(dir.file("junk.pkt"),
                         header + b[0] + "JUNK" + b[1] + std::string(2, '\0'));
  SalvageRun run = satchel("--salvage junk.pkt new.pkt");
  EXPECT_EQ(0, run.code);
  EXPECT_EQ("Packet: junk.pkt\nDamaged: " + hex_offset(58 + b[0].size()) +
                "  4 bytes  junk\nRecovered: 0x0000003A  " + std::to_string(b[0].size()) +
                " bytes  damage follows\nSound messages: 1\nRecovered messages: 1\n"
                "Damaged ranges: 1 (4 bytes)\nWritten: new.pkt (2 messages)\n",
            run.out);

  // The new packet is never written over an existing file.
  run = satchel("--salvage junk.pkt new.pkt");
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("exists")) << run.err;
  EXPECT_EQ(header + b[0] + b[1] + std::string(2, '\0'),
            test_files::read_file(dir.file("new.pkt")));

  // One message, cut in its subject: closed and kept, in the singular.
  test_files::write_file(dir.file("cut.pkt"), header + b[0].substr(0, 50));
  run = satchel("--salvage cut.pkt one.pkt");
  EXPECT_EQ(0, run.code);
  EXPECT_NE(std::string::npos, run.out.find("Written: one.pkt (1 message)\n")) << run.out;
  EXPECT_EQ(header + b[0].substr(0, 50) + std::string(2, '\0') + std::string(2, '\0'),
            test_files::read_file(dir.file("one.pkt")));

  // Nothing to save: exit 2, and no file.
  test_files::write_file(dir.file("short.pkt"), header + b[0].substr(0, 20));
  run = satchel("--salvage short.pkt none.pkt");
  EXPECT_EQ(2, run.code);
  EXPECT_NE(std::string::npos, run.out.find("Damaged: 0x0000003A  20 bytes  missing end"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.pkt")));

  // A new packet that cannot be made is reported on one line, after the program's name.
  run = satchel("--salvage junk.pkt nowhere/new.pkt");
  EXPECT_EQ(1, run.code);
  EXPECT_EQ("satchel: Can't create file 'nowhere/new.pkt': No such file or directory\n", run.err);

  // No packet at all, or no file: exit 1.
  test_files::write_file(dir.file("text.pkt"), std::string(100, 'x'));
  EXPECT_EQ(1, satchel("--salvage text.pkt none.pkt").code);
  EXPECT_EQ(1, satchel("--salvage missing.pkt none.pkt").code);
  EXPECT_EQ(1, satchel("--salvage junk.pkt").code);
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.pkt")));
}

// The plain reader, Alt-R and --salvage over one packet each. Whatever the plain reader takes
// is kept by both as it stands; past damage every message comes back, each one sound or
// recovered as the case says; an undamaged packet salvages whole.
class SalvageCases : public SalvageRunner {};

struct Taken {
  std::string bytes;  // as --salvage writes it, from its type word 2
  bool recovered;
  std::string listed = "";  // as it stands in the packet, when --salvage writes it otherwise
};

test_packets::MessageFields echo_message(int n) {
  test_packets::MessageFields m;
  m.from = "Writer " + std::to_string(n);
  m.subject = "Subject " + std::to_string(n);
  m.text = test_packets::echomail_text("TEST", "2:5020/1 " + std::to_string(n),
                                       {"Text of message " + std::to_string(n)}, "2:5020/1");
  return m;
}

std::string bytes_of(const test_packets::MessageFields& m) {
  return test_packets::message_bytes(m);
}

// The bytes of `m` as the list holds it: from its type word to its text's NUL (or the end of
// `file`), with the type word 2.
std::string list_bytes(const std::string& file, const Message& m) {
  const std::size_t from = static_cast<std::size_t>(m.location) - 2;
  const std::size_t end = std::min(file.size(), static_cast<std::size_t>(m.text_offset) +
                                                    static_cast<std::size_t>(m.text_length) + 1);
  return std::string("\x02\x00", 2) + file.substr(from + 2, end - from - 2);
}

// `taken` without the NULs --salvage adds to close a message the file ends inside.
bool same_message(const std::string& listed, const std::string& taken) {
  return taken.compare(0, listed.size(), listed) == 0 &&
         taken.find_first_not_of('\0', listed.size()) == std::string::npos;
}

TEST_F(SalvageCases, PlainReadAltRAndSalvageAgree) {
  const std::string h = test_packets::header_bytes({});
  const std::string end(2, '\0');
  const std::string e1 = bytes_of(echo_message(1)), e2 = bytes_of(echo_message(2)),
                    e3 = bytes_of(echo_message(3));
  auto with = [](int n, auto change) {
    test_packets::MessageFields m = echo_message(n);
    change(m);
    return bytes_of(m);
  };
  auto dated = [&](int n, const char* date) {
    return with(n, [&](test_packets::MessageFields& m) { m.date = date; });
  };
  const std::string d1 = dated(1, "2026-12-16 12:00:00"), d2 = dated(2, "16-Dec-26 12:00:00"),
                    d3 = dated(3, "16 Dec 26 12:00 UTC"),
                    d4 = dated(4, "16 \x84\xA5\xAA 26  12:00:00"),  // CP866 month name
      d5 = dated(5, ""), d6 = dated(6, "");
  const std::string t1 = with(1, [](auto&m) { m.subject = "One\tTwo"; }),
                    t2 = with(2, [](auto&m) { m.subject = "\tLead"; });
  // Names past 35 characters (the field's 36 bytes with the NUL) may hold the next field:
  // recovered, and written as the field holds them.
  const std::string l1 = with(1, [](auto&m) { m.from = std::string(40, 'F'); }),
                    l2 = with(2, [](auto&m) { m.to = std::string(40, 'T'); });
  const std::string k1 = with(1, [](auto&m) { m.from = std::string(35, 'F'); }),
                    k2 = with(2, [](auto&m) { m.to = std::string(35, 'T'); });
  // An empty date past damage makes a message recovered: written as 19 blanks, as every
  // reader reads a date of the format.
  const std::string d5_blank = with(5, [](auto& m) { m.date = std::string(19, ' '); });
  // Four bytes of the second text zeroed: the plain reader ends the text at the first.
  std::string zeroed = e2;
  const std::size_t text_at = zeroed.find("Text of message 2");
  zeroed.replace(text_at + 4, 4, std::string(4, '\0'));
  // Fifteen printable bytes inside the second date: its names, subject and text are read
  // one field on, the text being the real subject.
  std::string shifted = e2;
  shifted.insert(14 + 7, "F$(6 junk junk ");
  const std::size_t shifted_end = shifted.find(std::string("Subject 2") + '\0') + 10;
  // Written with its date ended in the field, as readers that read a date up to its NUL need.
  std::string shifted_written = shifted.substr(0, shifted_end);
  shifted_written[14 + 19] = '\0';
  const std::string junk = "\x1A\xFFgarbage\r\n";
  const std::string cut = e3.substr(0, e3.size() - 10);

  struct Case {
    const char* name;
    std::string packet;
    bool damaged;  // as the plain reader finds it
    std::vector<Taken> taken;
  } cases[] = {
      {"odd dates",
       h + d1 + d2 + d3 + d4 + d5 + d6 + end,
       false,
       {{d1, false}, {d2, false}, {d3, false}, {d4, false}, {d5, false}, {d6, false}}},
      {"TABs in subjects", h + t1 + t2 + end, false, {{t1, false}, {t2, false}}},
      {"long names", h + l1 + l2 + end, false, {{k1, true, l1}, {k2, true, l2}}},
      {"zero padding",
       h + e1 + e2 + end + std::string(18, '\0'),
       false,
       {{e1, false}, {e2, false}}},
      {"Ctrl-Z padding", h + e1 + end + std::string(100, '\x1A'), false, {{e1, false}}},
      {"zeroed block in a text",
       h + e1 + zeroed + e3 + end,
       true,
       {{e1, false}, {zeroed.substr(0, text_at + 5), true}, {e3, false}}},
      {"junk in a date",
       h + e1 + shifted + e3 + end,
       true,
       {{e1, false}, {shifted_written, true, shifted.substr(0, shifted_end)}, {e3, false}}},
      {"cut in the last text",
       h + e1 + e2 + cut,
       true,
       {{e1, false}, {e2, false}, {cut + '\0', true}}},
      // Past damage an empty date makes a message recovered, never dropped; the other forms
      // of dates and a TAB pass.
      {"odd messages after junk",
       h + e1 + junk + d5 + t1 + d1 + d2 + d3 + d4 + end,
       true,
       {{e1, true},
        {d5_blank, true, d5},
        {t1, false},
        {d1, false},
        {d2, false},
        {d3, false},
        {d4, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, load(c.packet, std::string(c.name) + ".pkt"));
    EXPECT_EQ(c.damaged, collection().packet_damaged);
    // The plain read: its messages come first, as they stand.
    const std::vector<Message*> plain = messages();
    ASSERT_LE(plain.size(), c.taken.size());
    auto as_listed = [&](std::size_t i) {
      return c.taken[i].listed.empty() ? c.taken[i].bytes : c.taken[i].listed;
    };
    for (std::size_t i = 0; i < plain.size(); ++i)
      EXPECT_TRUE(same_message(list_bytes(c.packet, *plain[i]), as_listed(i))) << i;

    // Alt-R: every message, the recovered ones marked.
    ASSERT_EQ(0, read_past_damage(collection(), configured_read_options()));
    const std::vector<Message*> list = messages();
    ASSERT_EQ(c.taken.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_TRUE(same_message(list_bytes(c.packet, *list[i]), as_listed(i))) << i;
      EXPECT_EQ(c.taken[i].recovered, list[i]->recovered) << i;
    }
    EXPECT_EQ(c.damaged, !collection().damaged_ranges.empty());
    close_message_file(collection());
    reset_file_state();

    // --salvage: the same messages in a new packet, counted alike.
    const std::string saved = dir.file(std::string(c.name) + "-saved.pkt");
    const SalvageRun run = satchel("--salvage '" + path + "' '" + saved + "'");
    EXPECT_EQ(0, run.code) << run.err;
    std::string expected = h;
    std::size_t recovered = 0;
    for (const Taken& t : c.taken) {
      expected += t.bytes;
      recovered += t.recovered ? 1 : 0;
    }
    EXPECT_EQ(expected + end, test_files::read_file(saved));
    EXPECT_NE(std::string::npos,
              run.out.find("Sound messages: " + std::to_string(c.taken.size() - recovered) +
                           "\nRecovered messages: " + std::to_string(recovered) + "\n"))
        << run.out;
    EXPECT_EQ(!c.damaged, run.out.find("Damaged ranges: 0 (0 bytes)") != std::string::npos)
        << run.out;
  }
}

// Packets of other systems, trailing-zeros.pkt with its 18 NULs after the end word among them,
// salvage whole: every message sound and as it stands, no damaged range.
TEST_F(SalvageCases, RealPacketsSalvageWhole) {
  int found = 0;
  for (const char* name : {"0d73f767.pkt", "0e7c5b69.pkt", "15bba400.pkt", "gateway-fido7.pkt",
                           "gecho-cp866-no-chrs.pkt", "trailing-zeros.pkt"}) {
    SCOPED_TRACE(name);
    const std::string packet = test_files::read_file(test_paths::fixture(name));
    if (packet.empty()) continue;
    ++found;
    const std::string saved = dir.file(std::string(name) + "-saved.pkt");
    const SalvageRun run = satchel("--salvage '" + test_paths::fixture(name) + "' '" + saved + "'");
    EXPECT_EQ(0, run.code) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Recovered messages: 0\nDamaged ranges: 0 (0 bytes)"))
        << run.out;
    const std::size_t end = packet.find_last_not_of('\0') + 1;  // past the text's NUL
    EXPECT_EQ(packet.substr(0, end + 1) + std::string(2, '\0'), test_files::read_file(saved));
  }
  if (found == 0) GTEST_SKIP() << "shared fixtures absent";
}

}  // namespace
}  // namespace satchel
