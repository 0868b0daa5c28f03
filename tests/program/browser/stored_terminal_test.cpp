// Stored messages as a user meets them: a .msg file or a directory of them named on the
// command line of the real satchel, in a pseudo-terminal.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../model/stored_message_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_stored::stored_message;
using test_stored::StoredFields;
using test_terminal::PtyTerminal;

std::string pad(const std::string& text, std::size_t width) {
  std::string result = text.substr(0, width);
  result.resize(width, ' ');
  return result;
}

// `digits`: the width of the number column, five or as many as the largest number has.
std::string list_row(int number, const std::string& from, const std::string& to,
                     const std::string& third, int digits = 5) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%*d   ", digits, number);
  return prefix + pad(from, 25) + " " + pad(to, 25) + " " + third;
}

class StoredTerminal : public ::testing::Test {
 protected:
  void write(const std::string& name, const StoredFields& plan) {
    test_files::write_file(dir.file(name), stored_message(plan));
  }
  bool row_is(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row) == text; });
  }
  void expect_clean_exit() {
    test_terminal::ExitStatus status = term.wait_exit();
    EXPECT_TRUE(status.ended);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(term.settings_restored());
    EXPECT_FALSE(term.alt_screen());
  }

  test_files::TempDir dir;
  PtyTerminal term;
};

TEST_F(StoredTerminal, MessageFileOpensInTheViewer) {
  StoredFields plan;
  plan.from = "Sysop";
  plan.to = "Jane Roe";
  plan.subject = "Stored netmail";
  plan.attributes = 0x0101;
  plan.lines = {"\x01INTL 1:5020/1 2:5020/1042", "\x01MSGID: 2:5020/1042.3 1234abcd", "Hello Jane,",
                "", "--- tear"};
  write("42.msg", plan);
  ASSERT_TRUE(term.start("satchel", {dir.file("42.msg"), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  EXPECT_EQ(term.row_text(1),
            " Msg : " + pad("1 - 1  (42.msg)", 40) + "Data/Time: 05 Mar 01  14:07:09");
  // The addresses come from the control lines, read when the message is opened.
  EXPECT_EQ(term.row_text(2), " From: " + pad("Sysop", 40) + "2:5020/1042.3");
  EXPECT_EQ(term.row_text(3), " To  : " + pad("Jane Roe", 40) + "1:5020/1");
  EXPECT_EQ(term.row_text(4), " Subj: Stored netmail");
  EXPECT_NE(term.row_text(5).find(" Pvt Loc "), std::string::npos) << term.row_text(5);
  EXPECT_EQ(term.row_text(6), "INTL 1:5020/1 2:5020/1042");
  EXPECT_EQ(term.row_text(8), "Hello Jane,");
  EXPECT_EQ(term.row_text(10), "--- tear");
  term.key(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

// Numbers of six digits widen the number column of every row; the names stay in line.
TEST_F(StoredTerminal, SixDigitNumbersKeepTheColumnsInLine) {
  for (int number : {7, 100000, 199989}) {
    StoredFields plan;
    plan.subject = "Message " + std::to_string(number);
    write(std::to_string(number) + ".msg", plan);
  }
  ASSERT_TRUE(term.start("satchel", {dir.path(), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  const std::string date = "05 Mar 01  14:07:09";
  ASSERT_TRUE(row_is(4, list_row(7, "John Doe", "Jane Roe", date, 6))) << term.dump();
  EXPECT_EQ(term.row_text(5), list_row(100000, "John Doe", "Jane Roe", date, 6));
  EXPECT_EQ(term.row_text(6), list_row(199989, "John Doe", "Jane Roe", date, 6));
  term.key(VTERM_KEY_DOWN);
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  EXPECT_EQ(term.row_text(1).substr(0, 26), " Msg : 2 - 3  (100000.msg)") << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

// The directory's list, opened from the command line or with Alt-L in the file browser
// started in the directory.
bool open_directory(PtyTerminal& term, const std::string& directory, bool from_browser) {
  if (!from_browser) return term.start("satchel", {directory, "-c"});
  char* old = get_current_dir_name();
  const bool changed = chdir(directory.c_str()) == 0;
  const bool started = changed && term.start("satchel", {"-c"});
  if (changed && chdir(old) != 0) return false;
  free(old);
  if (!started || !term.wait_for_text("R/O Sys Hid")) return false;
  term.unichar(U'l', VTERM_MOD_ALT);
  return true;
}

// Deleting the last message of a directory leaves nothing of it on the screen (no subject,
// no quick view), and the next key acts at once.
TEST_F(StoredTerminal, DeletingTheLastMessageOfADirectoryLeavesNothingOfIt) {
  for (bool from_browser : {false, true}) {
    SCOPED_TRACE(from_browser ? "file browser" : "command line");
    StoredFields plan;
    plan.subject = "Only message";
    plan.lines = {"First line", "Second line"};
    write("1.msg", plan);
    PtyTerminal t;
    ASSERT_TRUE(open_directory(t, dir.path(), from_browser)) << t.dump();
    ASSERT_TRUE(t.wait_for_text("Subj: Only message")) << t.dump();
    t.key(VTERM_KEY_DEL);
    ASSERT_TRUE(t.wait_for_text("Delete?")) << t.dump();
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.wait_until([&] { return access(dir.file("1.msg").c_str(), F_OK) != 0; }));
    t.pump(std::chrono::milliseconds(300));
    EXPECT_EQ(t.screen_text().find("Only message"), std::string::npos) << t.dump();
    EXPECT_EQ(t.screen_text().find("Second line"), std::string::npos) << t.dump();
    if (from_browser) {
      // Back in the browser, whose first key acts: F10 leaves.
      ASSERT_TRUE(t.wait_for_text("R/O Sys Hid")) << t.dump();
      t.key(test_terminal::function_key(10));
    }
    test_terminal::ExitStatus status = t.wait_exit();
    EXPECT_TRUE(status.ended) << t.dump();
    EXPECT_EQ(status.code, 0);
  }
}

// After a Delete, F3 brings the file browser up alone: nothing of the list stays around it.
TEST_F(StoredTerminal, LoadAfterADeleteInADirectoryShowsTheFileBrowserWhole) {
  for (bool from_browser : {false, true}) {
    SCOPED_TRACE(from_browser ? "file browser" : "command line");
    for (int number : {1, 2}) {
      StoredFields plan;
      plan.subject = "Message " + std::to_string(number);
      write(std::to_string(number) + ".msg", plan);
    }
    PtyTerminal t;
    ASSERT_TRUE(open_directory(t, dir.path(), from_browser)) << t.dump();
    ASSERT_TRUE(t.wait_for_text("Subj: Message 1")) << t.dump();
    t.key(VTERM_KEY_DEL);
    ASSERT_TRUE(t.wait_for_text("Delete?")) << t.dump();
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.wait_for_text("Subj: Message 2")) << t.dump();
    t.key(test_terminal::function_key(3));
    ASSERT_TRUE(t.wait_for_text("R/O Sys Hid")) << t.dump();
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(24).rfind("1Help   2Drive", 0) == 0; }))
        << t.dump();
    t.pump(std::chrono::milliseconds(200));
    EXPECT_EQ(t.screen_text().find("Packet from:"), std::string::npos) << t.dump();
    EXPECT_EQ(t.screen_text().find("Subj:"), std::string::npos) << t.dump();
    t.key(test_terminal::function_key(10));
    test_terminal::ExitStatus status = t.wait_exit();
    EXPECT_TRUE(status.ended) << t.dump();
    unlink(dir.file("2.msg").c_str());
  }
}

TEST_F(StoredTerminal, DirectoryShowsItsListAndOpensAMessage) {
  for (int number : {1, 10, 2}) {
    StoredFields plan;
    plan.subject = "Message " + std::to_string(number);
    if (number == 10) {
      plan.from = "Late Kludge";
      plan.lines = {
          "one", "two", "three", "four", "five", "six", "\x01MSGID: 2:5020/77.4 1234abcd"};
    }
    write(std::to_string(number) + ".msg", plan);
  }
  ASSERT_TRUE(term.start("satchel", {dir.path(), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  // No packet header: the panel shows its labels only.
  EXPECT_EQ(term.row_text(1), " Packet from:" + std::string(34, ' ') + "Data/Time:");
  EXPECT_EQ(term.row_text(2), " Packet to  :" + std::string(34, ' ') + "Password :");
  // Rows by message number, with the date in the third column.
  const std::string date = "05 Mar 01  14:07:09";
  EXPECT_EQ(term.row_text(4), list_row(1, "John Doe", "Jane Roe", date));
  EXPECT_EQ(term.row_text(5), list_row(2, "John Doe", "Jane Roe", date));
  EXPECT_EQ(term.row_text(6), list_row(10, "Late Kludge", "Jane Roe", date));
  EXPECT_EQ(term.row_text(17), " Subj: Message 1");
  // The quick view leaves out the first text line, as it does for packets.
  EXPECT_EQ(term.row_text(19), "");

  term.key(VTERM_KEY_END);
  ASSERT_TRUE(row_is(17, " Subj: Message 10")) << term.dump();
  EXPECT_EQ(term.row_text(19), "two");
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  // A message of a directory is named by its own file.
  EXPECT_EQ(term.row_text(1).substr(0, 22), " Msg : 3 - 3  (10.msg)");
  // The MSGID after the fifth line gives the address once the message is open.
  EXPECT_EQ(term.row_text(2), " From: " + pad("Late Kludge", 40) + "2:5020/77.4");
  EXPECT_EQ(term.row_text(3), " To  : " + pad("Jane Roe", 40) + "2:5020/1");
  EXPECT_EQ(term.row_text(7), "two");

  // Left opens the previous message by number.
  term.key(VTERM_KEY_LEFT);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(4) == " Subj: Message 2"; }))
      << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(17, " Subj: Message 2")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(StoredTerminal, TextStartingWithATearLineIsShownWhole) {
  StoredFields tear_first;
  tear_first.subject = "Tear first";
  tear_first.lines = {"--- starts with tear", "line two", "line three"};
  StoredFields other;
  other.lines = {"other one", "other two", "other three", "other four"};
  write("1.msg", tear_first);
  write("2.msg", other);
  auto shows_whole = [](PtyTerminal& t) {
    t.wait_until([&] { return t.row_text(8) == "line three"; });
    EXPECT_EQ(t.row_text(6), "--- starts with tear") << t.dump();
    EXPECT_EQ(t.row_text(7), "line two");
    EXPECT_EQ(t.row_text(8), "line three");
    EXPECT_EQ(t.row_text(9), "");
  };
  // The file on its own.
  ASSERT_TRUE(term.start("satchel", {dir.file("1.msg"), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  shows_whole(term);
  term.key(VTERM_KEY_ESCAPE);
  expect_clean_exit();

  // In the directory, stepping back onto it from the next message.
  PtyTerminal list;
  ASSERT_TRUE(list.start("satchel", {dir.path(), "-c"}));
  ASSERT_TRUE(list.wait_for_text("Packet from:")) << list.dump();
  list.key(VTERM_KEY_END);
  list.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(list.wait_for_text("other four")) << list.dump();
  list.key(VTERM_KEY_LEFT);
  ASSERT_TRUE(list.wait_for_text("Subj: Tear first")) << list.dump();
  shows_whole(list);
}

TEST_F(StoredTerminal, DirectoryWithoutMessagesIsReportedAndTheRunEnds) {
  test_files::write_file(dir.file("readme.txt"), "no mail here\n");
  ASSERT_TRUE(term.start("satchel", {dir.path(), "-c"}));
  ASSERT_TRUE(term.wait_for_text("No messages in '" + dir.path() + "'")) << term.dump();
  term.unichar(U'x');
  expect_clean_exit();
}

// The information window of a message opened from a directory shows that message's own
// counters, whichever file the listing read last.
TEST_F(StoredTerminal, InformationWindowShowsTheCurrentMessagesCounters) {
  struct Counters {
    int number;
    std::uint16_t times_read, cost, reply_to, next_reply;
  } counters[] = {{1, 3, 13, 11, 12}, {2, 7, 23, 21, 22}, {3, 9, 33, 31, 32}};
  for (const Counters& c : counters) {
    std::string bytes = stored_message(StoredFields{});
    test_stored::put16(bytes, 164, c.times_read);
    test_stored::put16(bytes, 170, c.cost);
    test_stored::put16(bytes, 184, c.reply_to);
    test_stored::put16(bytes, 188, c.next_reply);
    test_files::write_file(dir.file(std::to_string(c.number) + ".msg"), bytes);
  }
  ASSERT_TRUE(term.start("satchel", {dir.path(), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg : 1 - 3")) << term.dump();
  for (const Counters& c : counters) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(term.wait_for_text("Msg : " + std::to_string(c.number) + " - 3")) << term.dump();
    term.unichar(U'i');
    for (const std::string& line :
         {"Count read : " + std::to_string(c.times_read),
          "Count reply: " + std::to_string(c.reply_to),
          "Next reply : " + std::to_string(c.next_reply), "Cost       : " + std::to_string(c.cost)})
      EXPECT_TRUE(term.wait_for_text(line)) << term.dump();
    EXPECT_TRUE(term.wait_for_text(dir.file(std::to_string(c.number) + ".msg"))) << term.dump();
    term.unichar(U'x');  // any key closes the window
    ASSERT_TRUE(term.wait_until([&] {
      return term.screen_text().find("Count read") == std::string::npos;
    })) << term.dump();
    term.key(VTERM_KEY_RIGHT);  // the next message
  }
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

}  // namespace
