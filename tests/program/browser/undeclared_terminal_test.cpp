// Mail without a CHRS line, as a user meets it: the list rows, the quick view and the viewer
// show each message in the set its bytes tell, and the viewer's bottom frame says the set was
// guessed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoded_text.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;
using test_text::encode;

struct Sample {
  const char* charset;  // the converter's name the bytes are made with
  const char* chrs;     // a control line, or ""
  std::string from, subject, line;
  const char* note;  // on the viewer's bottom frame, or nullptr for none
};

const std::vector<Sample>& samples() {
  static const std::vector<Sample> all = {
      {"CP866", "", "Сергей", "Нодлист", "Вышел новый нодлист, забирайте.", " guessed CP866 "},
      {"KOI8-R", "", "Ольга", "Привет", "Привет всем в этой эхе!", " guessed KOI8-R "},
      {"CP1251", "", "Иван", "Вопрос", "Кто знает, где взять свежий нодлист?",
       " guessed CP1251 "},
      {"ISO-8859-1", "", "Jürgen", "Grüße", "Schöne Grüße aus Köln.", " guessed LATIN-1 "},
      {"CP437", "", "Box", "Plain", "Just ASCII \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", nullptr},
      {"CP866", "CHRS: CP866 2", "Пётр", "Тест", "Объявлено в строке CHRS.", nullptr},
  };
  return all;
}

PacketPlan undeclared_packet() {
  PacketPlan plan;
  for (const Sample& s : samples()) {
    MessageFields m;
    m.from = encode(s.from, s.charset);
    m.subject = encode(s.subject, s.charset);
    std::vector<std::string> lines;
    // The quick view begins with the second line.
    lines.push_back(*s.chrs ? "\x01" + std::string(s.chrs) : "");
    lines.push_back(encode(s.line, s.charset));
    m.text = test_packets::text_of(lines);
    plan.messages.push_back(m);
  }
  return plan;
}

class UndeclaredTerminal : public ::testing::Test {
 protected:
  void open() {
    path = dir.file("undeclared.pkt");
    test_files::write_file(path, test_packets::build_packet(undeclared_packet()));
    ASSERT_TRUE(term.start("satchel", {path, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  }

  test_files::TempDir dir;
  PtyTerminal term;
  std::string path;
};

TEST_F(UndeclaredTerminal, ListQuickViewAndViewerShowTheGuessedSet) {
  open();
  const std::vector<Sample>& all = samples();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_NE(term.row_text(row).find(all[i].from), std::string::npos) << term.dump();
    EXPECT_TRUE(term.wait_until([&] {
      return term.row_text(17) == " Subj: " + all[i].subject &&
             term.screen_text().find(all[i].line) != std::string::npos;
    })) << i << "\n" << term.dump();
    term.key(VTERM_KEY_DOWN);
  }
  term.key(VTERM_KEY_HOME);
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i > 0) term.key(VTERM_KEY_RIGHT);
    const std::string position = std::to_string(i + 1) + " - " + std::to_string(all.size());
    ASSERT_TRUE(term.wait_until([&] {
      return term.row_text(1).find(position) != std::string::npos &&
             term.screen_text().find(all[i].line) != std::string::npos;
    })) << i << "\n" << term.dump();
    const std::string frame = term.row_text(5);
    if (all[i].note != nullptr)
      EXPECT_NE(frame.find(all[i].note), std::string::npos) << i << "\n" << frame;
    else
      EXPECT_EQ(frame.find("guessed"), std::string::npos) << i << "\n" << frame;
  }
}

}  // namespace
