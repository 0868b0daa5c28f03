// satchel --salvage on the real program: packets of messages written by crashwrite, damaged
// in the ways transfers and tossers damage them. What the damage did not touch comes back
// byte for byte, the report names the damaged offsets, the damaged packet stays as it was and
// the new packet tosses in crashmail with nothing in the bad area.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "../model/packet_fixture.h"
#include "model/stored_messages.h"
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

class Salvage : public PacketFixture {
 protected:
  void SetUp() override {
    PacketFixture::SetUp();
    if (std::system("command -v crashwrite >/dev/null && command -v crashmail >/dev/null") != 0)
      GTEST_SKIP() << "crashwrite and crashmail (Debian package crashmail) are not installed";
  }

  SalvageRun satchel(const std::string& args) {
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    const std::string command = "cd '" + dir.path() + "' && '" + test_paths::bin_dir() +
                                "/satchel' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test_files::read_file(out),
            test_files::read_file(err)};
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
    if (load_message_directory(home + "/echo") != 0) return 0;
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
  std::string cut_subject = b[1];
  cut_subject.erase(cut_subject.find(std::string("Two") + '\0') + 2, 2);
  struct Case {
    const char* name;
    std::string damaged;
    std::string saved;  // the new packet
    std::size_t damage_at;
    int messages;  // in the new packet
  } cases[] = {
      {"junk", header + b[0] + "\x1A\x1A junk \xFF" + b[1] + b[2] + end,
       header + b[0] + b[1] + b[2] + end, second, 3},
      {"type", header + b[0] + bad_type + b[2] + end, header + b[0] + b[1] + b[2] + end, second, 3},
      {"subject", header + b[0] + cut_subject + b[2] + end, header + b[0] + b[2] + end, second, 2},
      {"end", header + b[0] + b[1] + b[2], header + b[0] + b[1] + b[2] + end,
       second + b[1].size() + b[2].size(), 3},
      {"cut", header + b[0] + b[1] + b[2].substr(0, 80), header + b[0] + b[1] + end,
       second + b[1].size(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = dir.file(std::string(c.name) + ".pkt");
    const std::string saved = dir.file(std::string(c.name) + "-saved.pkt");
    test_files::write_file(damaged, c.damaged);
    const SalvageRun run = satchel("--salvage " + damaged + " " + saved);
    EXPECT_EQ(0, run.code) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Damaged: " + hex_offset(c.damage_at))) << run.out;
    EXPECT_EQ(c.damaged, test_files::read_file(damaged));
    EXPECT_EQ(c.saved, test_files::read_file(saved));
    EXPECT_EQ(c.messages, toss(saved, c.name));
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
                "  4 bytes  junk\nSound messages: 1\nRecovered messages: 1\n"
                "Damaged ranges: 1 (4 bytes)\nWritten: new.pkt (2 messages)\n",
            run.out);

  // The new packet is never written over an existing file.
  run = satchel("--salvage junk.pkt new.pkt");
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("exists")) << run.err;
  EXPECT_EQ(header + b[0] + b[1] + std::string(2, '\0'),
            test_files::read_file(dir.file("new.pkt")));

  // Nothing sound: exit 2, and no file.
  test_files::write_file(dir.file("cut.pkt"), header + b[0].substr(0, 50));
  run = satchel("--salvage cut.pkt none.pkt");
  EXPECT_EQ(2, run.code);
  EXPECT_NE(std::string::npos, run.out.find("Damaged: 0x0000003A  50 bytes  missing end"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.pkt")));

  // No packet at all, or no file: exit 1.
  test_files::write_file(dir.file("text.pkt"), std::string(100, 'x'));
  EXPECT_EQ(1, satchel("--salvage text.pkt none.pkt").code);
  EXPECT_EQ(1, satchel("--salvage missing.pkt none.pkt").code);
  EXPECT_EQ(1, satchel("--salvage junk.pkt").code);
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.pkt")));
}

}  // namespace
}  // namespace satchel
