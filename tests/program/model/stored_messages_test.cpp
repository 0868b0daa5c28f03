// Stored messages: one .msg file for the viewer and a directory of them for the list.
#include "model/stored_messages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "base/shorten_path.h"
#include "browser/view_text.h"
#include "model/control_lines.h"
#include "model/preview_lines.h"
#include "packet_fixture.h"
#include "screen/list_state.h"
#include "screen/open_file.h"
#include "stored_message_builder.h"
#include "test_paths.h"

namespace satchel {
namespace {

using test_stored::stored_message;
using test_stored::StoredFields;

// The string is copied out of the local buffer before the buffer dies. An address without a zone
// comes out as "5020/1042", so the tests can tell what the header alone gives from what control
// lines add.
std::string text(const FidoAddress& address) {
  char buffer[64];
  return FIDOADDR2STR(&address, buffer);
}

class StoredMessages : public PacketFixture {
 protected:
  // The view text and the list state live outside the fixture and can refer to a message of the
  // collection, so both are emptied before the base class tears down.
  void TearDown() override {
    free_view_text();
    list_state() = ListState{};
    PacketFixture::TearDown();
  }
  void write(const std::string& name, const StoredFields& plan = {}) {
    test_files::write_file(dir.file(name), stored_message(plan));
  }
  // In a directory's list text_offset holds the number taken from the file name, not a position in
  // a file, so this gives the list's order by number.
  std::vector<long> numbers() const {
    std::vector<long> out;
    for (const Message* m : messages()) out.push_back(m->text_offset);
    return out;
  }
};

TEST(StoredMessageNumber, LeadingDigitsOfTheName) {
  EXPECT_EQ(17, stored_message_number("17.msg"));
  EXPECT_EQ(0, stored_message_number("abc.msg"));
  // Reading stops at the first character that is no digit: "12a3" gives 12, not 123.
  EXPECT_EQ(12, stored_message_number("12a3.MSG"));
  EXPECT_EQ(0, stored_message_number(".msg"));
  // A number too large for long stays at the largest long instead of wrapping round.
  EXPECT_EQ(std::numeric_limits<long>::max(),
            stored_message_number("99999999999999999999999999.msg"));
}

TEST_F(StoredMessages, DirectoryListsByNumberWithTheHeaderFields) {
  // The names are picked to tell orders apart: by text "10.msg" comes before "2.msg", by number
  // after it. "7.MSG" needs an extension compared without case.
  for (const char* name : {"1.msg", "10.msg", "2.msg", "notes.msg", "7.MSG"}) {
    StoredFields plan;
    plan.subject = std::string("Subject of ") + name;
    write(name, plan);
  }
  write("3.txt");
  std::filesystem::create_directory(dir.file("5.msg"));  // a directory is no message
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(0, prompts.scans);
  EXPECT_EQ(FileKind::kStoredMessage, collection().kind);
  // notes.msg has no leading digits, so it counts as 0 and comes first. 3.txt and the directory
  // 5.msg are missing.
  EXPECT_EQ((std::vector<long>{0, 1, 2, 7, 10}), numbers());
  EXPECT_EQ(5u, collection().file_order.size());

  // Index 4 is the last of the five, which by number is 10.msg.
  const Message& m = *messages()[4];
  EXPECT_EQ(dir.file("10.msg"), m.location_path);
  EXPECT_EQ("Subject of 10.msg", m.subject);
  EXPECT_EQ("John Doe", m.from);
  EXPECT_EQ("Jane Roe", m.to);
  EXPECT_EQ("05 Mar 01  14:07:09", m.date_time);
  EXPECT_EQ("5020/1042", text(m.orig));
  EXPECT_EQ("5020/1", text(m.dest));
  // The length is that of the whole file, header included. The default message has another subject
  // but the same size, since a subject takes the same room whatever its length.
  EXPECT_EQ(static_cast<long>(stored_message(StoredFields{}).size()), m.text_length);
  EXPECT_EQ(' ', m.mark);
  EXPECT_FALSE(m.area.has_value());
}

// Without sorting the list and its file order are the order the directory was read in.
TEST_F(StoredMessages, UnsortedDirectoryKeepsTheSystemOrder) {
  live_config().sort_enabled = 0;
  for (const char* name : {"1.msg", "10.msg", "2.msg"}) write(name);
  // The slash at the end checks that a path already ending in one works too.
  ASSERT_EQ(0, load_message_directory(collection(), dir.path() + "/", configured_read_options()));
  EXPECT_EQ(3u, collection().message_count);
  ASSERT_EQ(3u, collection().file_order.size());
  EXPECT_EQ(collection().head, collection().file_order[0]);
  // The file system may give the names in any order, so the test can only check which numbers are
  // there, not their sequence.
  std::vector<long> sorted = numbers();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ((std::vector<long>{1, 2, 10}), sorted);
}

TEST_F(StoredMessages, FullNamesAndLongHeaderFieldsAreCut) {
  StoredFields plan;
  // Each value fills its header field to the last byte and leaves no room for a NUL, so the reader
  // has to stop at the field's width. With a letter of its own for each field, reading on would
  // show at once: T after the 36 F, for example.
  plan.from = std::string(36, 'F');
  plan.to = std::string(36, 'T');
  plan.subject = std::string(72, 'S');
  plan.date = std::string(20, 'D');
  write("1.msg", plan);
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  const Message& m = *collection().head;
  EXPECT_EQ(std::string(36, 'F'), m.from);
  EXPECT_EQ(std::string(36, 'T'), m.to);
  EXPECT_EQ(std::string(72, 'S'), m.subject);
  EXPECT_EQ(std::string(20, 'D'), m.date_time);
}

// A file another program holds locked is read all the same, as it stands.
TEST_F(StoredMessages, FileHeldByAnotherProgramStillLoads) {
  for (const char* name : {"1.msg", "2.msg", "3.msg"}) write(name);
  // A write lock needs a descriptor that is open for writing.
  int fd = ::open(dir.file("2.msg").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zeroed start and length make the lock cover the whole file, and an open file description lock
  // requires l_pid to be 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // This kind of lock belongs to the open file description, not to the process. A plain F_SETLK
  // lock would not conflict with the loader's own descriptor, because both are in the same
  // process, and the test would prove nothing.
  ASSERT_EQ(0, fcntl(fd, F_OFD_SETLK, &lock));
  // EXPECT and not ASSERT, so that a failure still reaches the close below, which gives up the
  // lock.
  EXPECT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  ::close(fd);
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ((std::vector<long>{1, 2, 3}), numbers());
}

TEST_F(StoredMessages, NamesThatAreNoFilesAreReportedOrSkipped) {
  for (const char* name : {"1.msg", "3.msg"}) write(name);
  // A link to nowhere cannot be opened: reported like an unreadable file.
  ASSERT_EQ(0, symlink(dir.file("gone").c_str(), dir.file("2.msg").c_str()));
  // A FIFO would block when opened and a directory holds no message: left out silently.
  ASSERT_EQ(0, mkfifo(dir.file("4.msg").c_str(), 0600));
  ASSERT_EQ(0, mkdir(dir.file("5.msg").c_str(), 0700));
  EXPECT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  // The path goes through the same shortening as in the message, so the test holds however long
  // the temporary directory's name is. Only the dead link is named; the FIFO and the directory
  // leave no error.
  EXPECT_EQ(
      (std::vector<std::string>{"Can't open file '" + shorten_path(dir.file("2.msg"), 50) + "'"}),
      prompts.errors);
  EXPECT_EQ((std::vector<long>{1, 3}), numbers());
}

// The bad file is 7 + 172 = 179 bytes long and starts like a sender's name. It costs only its own
// entry: the load still returns 0 and the good file after it is listed.
TEST_F(StoredMessages, FileShorterThanTheHeaderIsReportedAndLeftOut) {
  // 179 bytes are no stored message, whatever they hold: never a message 0 of garbage.
  test_files::write_file(dir.file("1.msg"), std::string("Sysop\0\0", 7) + std::string(172, 'x'));
  write("2.msg");
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  EXPECT_EQ((std::vector<long>{2}), numbers());
  EXPECT_EQ(
      (std::vector<std::string>{"Error read file '" + shorten_path(dir.file("1.msg"), 50) + "'"}),
      prompts.errors);
  // The failed read must not leave its file open.
  EXPECT_EQ(nullptr, collection().stream);
}

TEST_F(StoredMessages, MsgidAfterTheFifthLineCountsOnceOpened) {
  StoredFields plan;
  // The MSGID is the seventh line, beyond what the load reads for the list, so at first only the
  // header's addresses are known.
  plan.lines = {"one", "two", "three", "four", "five", "six", "\x01MSGID: 2:5020/1042.3 1234abcd"};
  write("4.msg", plan);
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  // Opening the message changes orig and dest in this same record, so the reference shows the
  // state before and after.
  Message& m = *collection().head;
  const MessagePreview preview = message_preview(collection(), m);
  ASSERT_EQ(5, preview.count);
  // The preview leaves out the first line: its five lines run from "two" to "six", and the MSGID
  // stays outside it.
  EXPECT_EQ("two", preview.lines[0]);
  EXPECT_EQ("six", preview.lines[4]);
  EXPECT_EQ("5020/1042", text(m.orig));  // the header's address in the list
  EXPECT_EQ("5020/1", text(m.dest));

  refresh_list_rows();
  // load_view_text takes no message, so the one to open has to be made current first.
  list_state().current_message = &m;
  ASSERT_EQ(0, load_view_text(true, 79));
  EXPECT_EQ("2:5020/1042.3", text(m.orig));  // the full scan when it is opened
  // No INTL line names a destination. The header's 5020/1 gets its zone 2 from the sender's MSGID.
  EXPECT_EQ("2:5020/1", text(m.dest));
  ASSERT_EQ(7u, view_text().lines.size());
  EXPECT_EQ(kLineKludge, view_text().lines[6].kind);
  EXPECT_EQ(nullptr, collection().stream);  // the file is closed again
}

TEST_F(StoredMessages, EarlyMsgidAndIntlCountAtLoad) {
  StoredFields plan;
  // INTL names the destination first and the origin second. Its origin has no point, so the .3
  // expected below can only come from the MSGID, while zone 1 of the destination comes from INTL.
  plan.lines = {"\x01INTL 1:5020/1 2:5020/1042", "\x01MSGID: 2:5020/1042.3 1234abcd", "Hi"};
  write("1.msg", plan);
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  EXPECT_EQ("2:5020/1042.3", text(collection().head->orig));
  EXPECT_EQ("1:5020/1", text(collection().head->dest));
}

TEST_F(StoredMessages, WithoutQuickViewOnlyTheFirstLineIsRead) {
  program_state().quick_view = false;
  StoredFields plan;
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and the F of FMPT is one.
  plan.lines = {"\x01MSGID: 2:5020/1042 1234abcd", "Hi",
                "\x01"
                "FMPT 5"};
  write("1.msg", plan);
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  // The quick view's line is made from the file when the message is shown.
  const MessagePreview preview = message_preview(collection(), *collection().head);
  ASSERT_EQ(1, preview.count);
  EXPECT_EQ("Hi", preview.lines[0]);
  // With FMPT on the third line unread, the origin has no point; had it been read, the address
  // would end in .5.
  EXPECT_EQ("2:5020/1042", text(collection().head->orig));
}

// The character set comes from the control lines at the top, quick view or not: a CHRS line
// wins over a CODEPAGE line before it; the addresses still come from the first line alone.
TEST_F(StoredMessages, CharacterSetComesFromTheControlLinesAtTheTop) {
  for (bool quick_view : {true, false}) {
    program_state().quick_view = quick_view;
    // Each round starts with a fresh directory, so the second cannot find the first one's file.
    std::filesystem::remove_all(dir.file("area"));
    std::filesystem::create_directory(dir.file("area"));
    StoredFields plan;
    plan.lines = {
        "\x01"
        "FMPT 5",
        "\x01"
        "CODEPAGE: 1251",
        "\x01"
        "CHRS: CP866 2",
        "\x01"
        "MSGID: 2:5020/1042.7 1",
        "Text"};
    test_files::write_file(dir.file("area/1.msg"), test_stored::stored_message(plan));
    ASSERT_EQ(0, load_message_directory(collection(), dir.file("area"), configured_read_options()));
    EXPECT_EQ(866, collection().head->charset) << quick_view;
    // With the quick view the MSGID on the fourth line is reached and gives point 7. Without it
    // only the first line counts for addresses, and FMPT gives point 5.
    EXPECT_EQ(quick_view ? 7 : 5, collection().head->orig.point) << quick_view;
    reset_file_state();
  }
}

TEST_F(StoredMessages, DirectoryWithoutMessagesGivesAnEmptyList) {
  write("1.txt");
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  EXPECT_EQ(0u, collection().message_count);
  EXPECT_TRUE(prompts.errors.empty());
  // Loading an empty directory is silent and succeeds; it is open_file that tells the user, and it
  // still returns 0.
  EXPECT_EQ(0, open_file(dir.path()));
  EXPECT_EQ((std::vector<std::string>{"No messages in '" + shorten_path(dir.path(), 50) + "'"}),
            prompts.errors);
}

TEST_F(StoredMessages, MissingDirectoryGivesAnEmptyList) {
  // A directory that does not exist gives the same result as one without messages, so the return
  // value cannot tell them apart.
  EXPECT_EQ(0, load_message_directory(collection(), dir.file("gone"), configured_read_options()));
  EXPECT_EQ(0u, collection().message_count);
}

TEST_F(StoredMessages, SingleMessageIsReadyForTheViewer) {
  StoredFields plan;
  // One bit is set in each byte, so both halves of the attribute word have to be read.
  plan.attributes = 0x0101;
  plan.lines = {"\x01INTL 1:5020/1 2:5020/1042",
                "\x01"
                "FMPT 3",
                "Hello there",
                "",
                "--- tear",
                " * Origin: Somewhere (2:5020/1042.3)"};
  write("42.msg", plan);
  ASSERT_EQ(0, load_stored_message_view(dir.file("42.msg")));
  ASSERT_EQ(1u, collection().message_count);
  const Message& m = *collection().head;
  // The viewer's load makes the message current by itself, with no list refresh before it.
  EXPECT_EQ(&m, list_state().current_message);
  EXPECT_EQ(0, list_state().current_index);
  // A message opened alone does not carry its file's number: the offset is 0 although the name is
  // 42.msg.
  EXPECT_EQ(0, m.text_offset);
  EXPECT_EQ(dir.file("42.msg"), m.location_path);
  EXPECT_EQ(0x0101, m.attributes);
  EXPECT_EQ("2:5020/1042.3", text(m.orig));
  EXPECT_EQ("1:5020/1", text(m.dest));
  EXPECT_FALSE(view_text().lines.empty());
  ASSERT_EQ(0, load_view_text(true, 79));  // as wide as the text window of an 80-column screen
  std::vector<int> kinds;
  for (const ViewLine& line : view_text().lines) kinds.push_back(line.kind);
  // The empty line counts as text, and the tear line and the origin line are both closing lines.
  EXPECT_EQ((std::vector<int>{kLineKludge, kLineKludge, kLineText, kLineText, kLineClosing,
                              kLineClosing}),
            kinds);
  EXPECT_EQ(nullptr, collection().stream);
}

TEST_F(StoredMessages, SingleMessageFailures) {
  // One byte short of the 190-byte header. A file that opens but is too short gives 30, one that
  // cannot be opened gives 110, and either way the collection stays empty.
  test_files::write_file(dir.file("1.msg"), std::string(189, 'x'));
  EXPECT_EQ(30, load_stored_message_view(dir.file("1.msg")));
  EXPECT_EQ(110, load_stored_message_view(dir.file("2.msg")));
  EXPECT_EQ(
      (std::vector<std::string>{"Error read file '" + shorten_path(dir.file("1.msg"), 50) + "'",
                                "Can't open file '" + shorten_path(dir.file("2.msg"), 50) + "'"}),
      prompts.errors);
  EXPECT_EQ(0u, collection().message_count);
  EXPECT_EQ(nullptr, collection().stream);
}

// Another program's layout: dates in the zone and point fields, an empty to-name, no NUL.
TEST_F(StoredMessages, OtherLayoutLoadsWithoutHarm) {
  std::string original = test_paths::fixture("opus-layout-1.msg");
  if (original.empty()) GTEST_SKIP() << "shared fixtures absent";
  // The copy is the only file in the directory, so the same bytes can be loaded first as a single
  // message and then as a list.
  test_files::write_file(dir.file("1.msg"), test_files::read_file(original));
  ASSERT_EQ(0, load_stored_message_view(dir.file("1.msg")));
  EXPECT_TRUE(prompts.errors.empty());
  const Message& single = *collection().head;
  EXPECT_EQ("", single.to);
  EXPECT_EQ("Removing link 2:345/678", single.subject);
  EXPECT_EQ("05 Nov 20  16:27:54", single.date_time);
  EXPECT_EQ(0x0101, single.attributes);
  EXPECT_EQ("2:5020/1042", text(single.orig));
  EXPECT_EQ("2:5020/1042", text(single.dest));
  EXPECT_FALSE(view_text().lines.empty());
  EXPECT_EQ(kLineKludge, view_text().lines[0].kind);

  // The next load fills the collection anew, so the view of the old message is dropped first and
  // the reference single must not be used after this. The count of 1 below shows that the list was
  // replaced, not added to.
  free_view_text();
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  ASSERT_EQ(1u, collection().message_count);
  EXPECT_EQ("Removing link 2:345/678", collection().head->subject);
  EXPECT_EQ("2:5020/1042", text(collection().head->orig));
}

// A packed message saved under a .msg name: shorter than a stored-message header.
TEST_F(StoredMessages, PackedMessageUnderAMsgNameIsReported) {
  std::string original = test_paths::fixture("packed-message-not-stored.msg");
  if (original.empty()) GTEST_SKIP() << "shared fixtures absent";
  test_files::write_file(dir.file("1.msg"), test_files::read_file(original));
  // The same code and the same message as for any other file shorter than the header.
  EXPECT_EQ(30, load_stored_message_view(dir.file("1.msg")));
  EXPECT_EQ(
      (std::vector<std::string>{"Error read file '" + shorten_path(dir.file("1.msg"), 50) + "'"}),
      prompts.errors);
  EXPECT_EQ(0u, collection().message_count);
}

}  // namespace
}  // namespace satchel
