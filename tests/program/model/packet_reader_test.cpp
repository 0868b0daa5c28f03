// Reading packets: records, previews, structure errors, the header and the sort at load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "model/control_lines.h"
#include "model/message_sort.h"
#include "model/preview_lines.h"
#include "packet_fixture.h"
#include "screen/open_file.h"

using namespace satchel;
using test_packets::MessageFields;
using test_packets::PacketPlan;

namespace {

// Offset of the first packed message, right after the 58-byte packet header. A packet without
// messages is therefore 60 bytes long: the header plus the two-byte end word.
constexpr long kFirstMessage = 58;

// The base packet that later tests alter. The first message sets each field that is compared, the
// second leaves its names to the builder's defaults and has an empty text, so a text length of 0
// is covered too. Changing a length here moves the offsets worked out in the tests below.
PacketPlan two_messages() {
  PacketPlan plan;
  MessageFields first;
  first.to = "Jane Roe";
  first.from = "John Doe";
  first.subject = "First";
  first.attributes = 0x0101;
  first.orig_net = 5020;
  first.orig_node = 17;
  first.dest_net = 5030;
  first.dest_node = 42;
  first.text = "Hello Jane.\rBye.\r";
  MessageFields second;
  second.subject = "Second";
  second.date = "01 Jan 96  00:00:00";
  second.text = "";
  plan.messages = {first, second};
  return plan;
}

TEST_F(PacketFixture, HeaderAndEndWordOnlyGiveAnEmptyList) {
  ASSERT_EQ(0, load(PacketPlan{}));
  EXPECT_EQ(60u, test_files::read_file(path).size());
  EXPECT_EQ(0u, collection().message_count);
  EXPECT_EQ(nullptr, collection().head);
  EXPECT_FALSE(collection().packet_damaged);
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(0, prompts.scans);
  EXPECT_EQ(FileKind::kPacket, collection().kind);
  EXPECT_NE(nullptr, collection().stream);  // stays open while browsed
}

TEST_F(PacketFixture, ScanReportsTheFirstMessageAndTheFinalCount) {
  ASSERT_EQ(0, load(two_messages()));
  // Progress is reported at message 1 and next at message 5, so two messages give a single
  // progress call; the true count arrives only through the total.
  EXPECT_EQ(std::vector<unsigned>{1u}, prompts.progress);
  EXPECT_EQ(std::vector<unsigned>{2u}, prompts.totals);
}

TEST_F(PacketFixture, MessagesKeepTheirFieldsAndOffsets) {
  PacketPlan plan = two_messages();
  ASSERT_EQ(0, load(plan));
  EXPECT_TRUE(prompts.errors.empty());
  std::vector<Message*> list = messages();
  ASSERT_EQ(2u, list.size());
  ASSERT_EQ(2u, collection().message_count);
  const Message& a = *list[0];
  EXPECT_EQ(' ', a.mark);
  EXPECT_EQ("Jane Roe", a.to);
  EXPECT_EQ("John Doe", a.from);
  EXPECT_EQ("First", a.subject);
  EXPECT_EQ("16 Dec 26  07:30:05", a.date_time);
  EXPECT_EQ(0x0101, a.attributes);
  EXPECT_EQ(5020, a.orig.net);
  EXPECT_EQ(17, a.orig.node);
  EXPECT_EQ(5030, a.dest.net);
  EXPECT_EQ(42, a.dest.node);
  EXPECT_EQ(0, a.orig.zone);  // netmail without kludges: nothing to complete the zone
  EXPECT_FALSE(a.area.has_value());
  // The location points past the two-byte separator, at the message's first field: 58 + 2 = 60.
  EXPECT_EQ(kFirstMessage + 2, a.location);
  // 34 bytes of separator, fixed words and date come first, then the names and the subject, each
  // with its NUL: "Jane Roe" takes 9, "John Doe" 9 and "First" 6. The text starts at 58 + 34 + 24
  // = 116.
  EXPECT_EQ(kFirstMessage + 34 + 9 + 9 + 6, a.text_offset);
  EXPECT_EQ(static_cast<long>(plan.messages[0].text.size()), a.text_length);

  const Message& b = *list[1];
  // The first message takes 34 + 24 bytes before its text, 17 of text and 1 for the closing NUL,
  // 76 in all, so the second starts at 58 + 76 = 134.
  long second_start =
      kFirstMessage + static_cast<long>(test_packets::message_bytes(plan.messages[0]).size());
  EXPECT_EQ(second_start + 2, b.location);
  EXPECT_EQ(0, b.text_length);
  EXPECT_EQ("01 Jan 96  00:00:00", b.date_time);
  // The text is where the offsets say.
  std::string bytes = test_files::read_file(path);
  EXPECT_EQ(plan.messages[0].text, bytes.substr(a.text_offset, a.text_length));
  // The length leaves out the NUL, so the byte just past the text has to be that NUL.
  EXPECT_EQ('\0', bytes[a.text_offset + a.text_length]);
}

// Fills in an expected error text. The format must hold exactly one conversion for a long, such as
// %08lX: offset 134 becomes 00000086. Output past 79 characters would be cut.
std::string with_offset(const char* format, long offset) {
  char text[80];
  std::snprintf(text, sizeof text, format, offset);
  return text;
}

// Damage is not a failed load: read_packet still returns 0, the messages before the damage stay in
// the list, and the problem shows up as one error text and the packet_damaged flag.
TEST_F(PacketFixture, StructureErrorsKeepWhatCameBefore) {
  const PacketPlan base = two_messages();
  // The size of the intact packet is also the offset of the first byte after its end word, which
  // is where the extra byte of the "x" row is reported.
  const long whole = static_cast<long>(test_packets::build_packet(base).size());
  const long second =
      kFirstMessage + static_cast<long>(test_packets::message_bytes(base.messages[0]).size());
  struct Row {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one edits a fresh copy of the base plan, so the rows do not affect each other.
    void (*change)(PacketPlan&);
    size_t messages;
    std::string problem;  // "" when the packet is whole
  };
  const Row rows[] = {
      {"whole", [](PacketPlan&) {}, 2, ""},
      {"no end word", [](PacketPlan& s) { s.end_word = false; }, 2, "Incomplete pkt."},
      {"half an end word",
       [](PacketPlan& s) {
         // A single zero byte is only half of a separator or end word, so it must count as an
         // incomplete packet and not as a clean end.
         s.end_word = false;
         s.trailing = std::string(1, '\0');
       },
       2, "Incomplete pkt."},
      {"one byte after the end word", [](PacketPlan& s) { s.trailing = "x"; }, 2,
       with_offset("Found more data, offset: 0x%08lX.", whole)},
      {"separator 1 on the second message", [](PacketPlan& s) { s.messages[1].separator = 1; }, 1,
       with_offset("Error separator: 0x01, offset: 0x%08lX.", second)},
      {"separator 0x1234", [](PacketPlan& s) { s.messages[1].separator = 0x1234; }, 1,
       with_offset("Error separator: 0x1234, offset: 0x%08lX.", second)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The recorder keeps errors across loads, so it is emptied for each row; otherwise the count
    // of one below would include earlier rows.
    prompts.errors.clear();
    PacketPlan plan = base;
    row.change(plan);
    ASSERT_EQ(0, load(plan));
    EXPECT_EQ(row.messages, collection().message_count);
    if (row.problem.empty()) {
      EXPECT_TRUE(prompts.errors.empty());
      EXPECT_FALSE(collection().packet_damaged);
    } else {
      ASSERT_EQ(1u, prompts.errors.size());
      EXPECT_EQ(structure_error(row.problem), prompts.errors[0]);
      EXPECT_TRUE(collection().packet_damaged);
    }
    // All rows share the one global collection. Closing the file and resetting the state here
    // gives the next load the same start that SetUp gives the first.
    close_message_file(collection());
    reset_file_state();
  }
}

// A message cut before its text begins is dropped, one cut inside its text is kept with what is
// there. Even a cut exactly between two messages is reported, because the end word is missing.
TEST_F(PacketFixture, CutsInsideAMessage) {
  std::string whole = test_packets::build_packet(two_messages());
  // Header and first message without an end word, 58 + 76 = 134 bytes. The cuts below are measured
  // back from this end.
  std::string first_only =
      test_packets::header_bytes({}) + test_packets::message_bytes(two_messages().messages[0]);
  struct Row {
    const char* name;
    size_t keep;
    unsigned messages;
  } rows[] = {
      {"inside the fixed fields", 58 + 20, 0},
      {"after the separator", 58 + 2, 0},
      {"inside the text, no NUL", first_only.size() - 5, 1},
      {"just before the NUL", first_only.size() - 1, 1},
      {"after the first message", first_only.size(), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prompts.errors.clear();
    ASSERT_EQ(0, load(whole.substr(0, row.keep)));
    EXPECT_EQ(row.messages, collection().message_count);
    ASSERT_EQ(1u, prompts.errors.size());
    EXPECT_EQ(structure_error("Incomplete pkt."), prompts.errors[0]);
    if (row.messages == 1) {
      // With the text starting at 116, keeping 129 bytes gives a length of 13 and keeping 133
      // gives 17. Keeping all 134 also gives 17, since the last byte is then the NUL and is
      // subtracted.
      const Message& m = *collection().head;
      // Without its NUL every byte up to the end counts as text.
      EXPECT_EQ(
          static_cast<long>(row.keep) - m.text_offset - (row.keep == first_only.size() ? 1 : 0),
          m.text_length);
    }
    close_message_file(collection());
    reset_file_state();
  }
}

// Unlike structure damage, these cases fail the load: 30 when the 58-byte header can't be read in
// full, 11 for a wrong packet type, 110 when the file can't be opened. After the failed reads no
// stream may be left open, which is why the rows need no close between them.
TEST_F(PacketFixture, FilesThatAreNoPacket) {
  struct Row {
    const char* name;
    std::string bytes;
    int result;
    std::string message;
  };
  // Header and end word are complete here, so the packet type is the only reason left for refusing
  // the file.
  test_packets::HeaderFields type3;
  type3.packet_type = 3;
  const Row rows[] = {
      {"empty", "", 30, "Error read file '%s'"},
      {"57 bytes", test_packets::header_bytes({}).substr(0, 57), 30, "Error read file '%s'"},
      {"packet type 3", test_packets::header_bytes(type3) + std::string(2, '\0'), 11,
       "File '%s' is't PKT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prompts.errors.clear();
    EXPECT_EQ(row.result, load(row.bytes));
    std::string expected = row.message;
    // The path is known only once load() has chosen it, so the table holds %s and the name is put
    // in afterwards.
    expected.replace(expected.find("%s"), 2, path);
    ASSERT_EQ(1u, prompts.errors.size());
    EXPECT_EQ(expected, prompts.errors[0]);
    EXPECT_EQ(nullptr, collection().stream);
  }
  prompts.errors.clear();
  std::string missing = dir.file("missing.pkt");
  // Calls the reader directly, because load() would first create the file that has to be missing.
  EXPECT_EQ(110, read_packet(collection(), missing, configured_read_options()));
  ASSERT_EQ(1u, prompts.errors.size());
  EXPECT_EQ("Can't open file '" + missing + "'", prompts.errors[0]);
}

TEST_F(PacketFixture, LongNamesAreCutAndTheDateKeepsTwentyBytes) {
  PacketPlan plan;
  MessageFields m;
  // Names keep 36 characters and the subject 72. The 37-character sender is just one over the
  // limit. The file holds the full strings, so the reader has to skip the surplus up to each NUL
  // to stay in step.
  m.to = std::string(40, 't');
  m.from = std::string(37, 'f');
  m.subject = std::string(80, 's');
  m.date = "12345678901234567890";  // all 20 bytes used, no NUL among them
  plan.messages = {m, MessageFields{}};
  ASSERT_EQ(0, load(plan));
  ASSERT_EQ(2u, collection().message_count);
  const Message& a = *collection().head;
  EXPECT_EQ(std::string(36, 't'), a.to);
  EXPECT_EQ(std::string(36, 'f'), a.from);
  EXPECT_EQ(std::string(72, 's'), a.subject);
  EXPECT_EQ("12345678901234567890", a.date_time);
  EXPECT_EQ("All", collection().head->next->to);  // the next message is found where it is
}

TEST_F(PacketFixture, PreviewLinesSkipTheFirstLineKludgesAndBlanks) {
  PacketPlan plan;
  MessageFields m;
  // Of these ten lines the area line, the ^A line, the line of blanks and the empty one are left
  // out. SEEN-BY stays, with a kind of its own, and "fourth" is dropped because a preview holds
  // five lines.
  m.text = test_packets::text_of({"AREA:TEST", "\x01MSGID: 2:5020/1 1234", "First line", "  \t ",
                                  "", "> quoted", "second", "SEEN-BY: 1/2", "third", "fourth"});
  plan.messages = {m};
  ASSERT_EQ(0, load(plan));
  const Message& a = *collection().head;
  const MessagePreview preview = message_preview(collection(), a);
  ASSERT_EQ(5, preview.count);
  const char* lines[] = {"First line", "> quoted", "second", "SEEN-BY: 1/2", "third"};
  const int kinds[] = {kLineText, kLineQuote, kLineText, kLineSeenBy, kLineText};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i], preview.lines[i]);
    EXPECT_EQ(kinds[i], preview.kinds[i]);
  }

  // Index 0 is never a preview line, even when it is ordinary text.
  close_message_file(collection());
  reset_file_state();
  plan.messages[0].text = test_packets::text_of({"Dear all,", "AREA:not first", "text"});
  ASSERT_EQ(0, load(plan));
  const MessagePreview later = message_preview(collection(), *collection().head);
  ASSERT_EQ(1, later.count);
  EXPECT_EQ("text", later.lines[0]);
}

// Preview lines past 255 bytes, and a line longer than the line reader keeps, come back
// whole (or cut as the reader cuts them).
TEST_F(PacketFixture, LongPreviewLinesComeBackWhole) {
  // Lengths on both sides of 255, one a little beyond, and one of 9000 that exceeds what the line
  // reader keeps. The short line at the end shows that the rest of the 9000 is skipped and not
  // returned as a line of its own.
  const std::vector<std::string> body = {std::string(255, 'a'), std::string(256, 'b'),
                                         std::string(300, 'c') + "end", std::string(9000, 'd'),
                                         "short"};
  // The area line takes index 0, which is never previewed, so all five body lines reach the
  // preview.
  std::vector<std::string> lines = {"AREA:TEST"};
  lines.insert(lines.end(), body.begin(), body.end());
  PacketPlan plan;
  MessageFields m;
  m.text = test_packets::text_of(lines);
  // The same message twice, so that the preview is also checked for a text that does not belong to
  // the first message.
  plan.messages = {m, m};
  ASSERT_EQ(0, load(plan));
  for (const Message* read : messages()) {
    const MessagePreview preview = message_preview(collection(), *read);
    ASSERT_EQ(5, preview.count);
    for (int i = 0; i < 5; ++i) {
      // Only the 9000-byte line is affected by this cut; the others are shorter than 8190 and must
      // come back unchanged.
      const std::string expected = body[static_cast<std::size_t>(i)].substr(0, 8190);
      EXPECT_EQ(expected, std::string(preview.lines[i])) << "line " << i;
    }
  }
}

// The quick view's lines come from the text when the message is shown: a load without the
// quick view keeps the same message, and its lines are there all the same.
TEST_F(PacketFixture, WithoutQuickViewTheSameMessageIsLoaded) {
  // No need to restore this at the end: TearDown replaces the whole program state.
  program_state().quick_view = false;
  PacketPlan plan;
  MessageFields m;
  m.text = test_packets::echomail_text("TEST", "2:5020/1 1", {"one", "two"}, "2:5020/1");
  plan.messages = {m};
  ASSERT_EQ(0, load(plan));
  const MessagePreview preview = message_preview(collection(), *collection().head);
  ASSERT_EQ(5, preview.count);
  EXPECT_EQ("one", preview.lines[0]);
  EXPECT_EQ("TEST", collection().head->area.value_or(""));
}

// Once the preview is full and an INTL or MSGID line was seen, only ^A lines can change the
// record: they must be found at the start of any line, whatever breaks the lines, other kludges
// change nothing, and the next message must follow where it did.
TEST_F(PacketFixture, KludgesAfterThePreviewLinesAreFound) {
  // INTL names the destination first, so it gives destination zone 3 and origin 4:5020/1; FMPT
  // adds origin point 7 and TOPT destination point 9. The later TOPT 8 stands in mid-line or is
  // broken by a line end and must not replace the 9. The FMPT literal is split in two because F is
  // a hex digit and would be taken into the \x01 escape.
  const std::vector<std::string> lines = {"\x01INTL 3:5030/2 4:5020/1",
                                          "one",
                                          "two",
                                          "",
                                          "three",
                                          "four",
                                          "five",
                                          "six",
                                          "\x01"
                                          "FMPT 7",
                                          "seven",
                                          "\x01TOPT 9",
                                          "eight \x01TOPT 8",
                                          // Kludges the scanner passes over, one cut short.
                                          "\x01REPLY: 1:2/3 FMPT 6",
                                          "\x01TOP",
                                          "T 8",
                                          "\x01"};
  for (const char* line_end : {"\r", "\n", "\r\n", "\n\r"}) {
    for (bool quick_view : {true, false}) {
      for (bool truncated : {false, true}) {
        // For the one-character line ends the second index reads the string's terminating NUL and
        // prints 0.
        SCOPED_TRACE(testing::Message() << "line end " << int(line_end[0]) << int(line_end[1])
                                        << " quick view " << quick_view << " cut " << truncated);
        program_state().quick_view = quick_view;
        PacketPlan plan;
        MessageFields m;
        m.text = test_packets::text_of(lines, line_end);
        MessageFields next;
        next.to = "Second";
        plan.messages = {m, next};
        // In the cut variant the message is the last thing in the file, with neither NUL nor end
        // word, so the search for ^A lines has to stop at the end of the file. The results
        // expected for this message are the same as in the whole variant.
        if (truncated) {
          plan.messages = {m};
          plan.messages[0].text_nul = false;
          plan.end_word = false;
        }
        ASSERT_EQ(0, load(plan));
        std::vector<Message*> list = messages();
        ASSERT_EQ(truncated ? 1u : 2u, list.size());
        EXPECT_EQ("4:5020/1.7", address_text(list[0]->orig));
        EXPECT_EQ(3, list[0]->dest.zone);
        EXPECT_EQ(9, list[0]->dest.point);
        const MessagePreview preview = message_preview(collection(), *list[0]);
        EXPECT_EQ(5, preview.count);
        EXPECT_EQ(static_cast<long>(m.text.size()), list[0]->text_length);
        if (!truncated) {
          EXPECT_EQ("Second", list[1]->to);
        }
        close_message_file(collection());
        reset_file_state();
      }
    }
  }
}

// A line break in the subject starts the text there, so the text ends at the subject's NUL,
// not at the fourth NUL of the message: the kludges of the real text are not this message's.
TEST_F(PacketFixture, LineBreakInTheSubjectEndsTheTextAtItsNul) {
  program_state().quick_view = false;
  const std::string in_subject = "\x01INTL 3:5030/2 4:5020/1\rmore";
  // The subject is kept up to the line break as "Hi", and the 28 bytes after it, up to the
  // subject's NUL, become the text. INTL lies within them and sets zone 3. TOPT 9 comes after that
  // NUL, so the point stays 0, and its first two bytes, ^A and T, stand where a separator is
  // expected.
  PacketPlan plan;
  MessageFields m;
  m.subject = "Hi\r" + in_subject;
  m.text = "\x01TOPT 9\rbody\r";
  plan.messages = {m};
  ASSERT_EQ(0, load(plan));
  std::vector<Message*> list = messages();
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ("Hi", list[0]->subject);
  EXPECT_EQ(static_cast<long>(in_subject.size()), list[0]->text_length);
  EXPECT_EQ(3, list[0]->dest.zone);
  EXPECT_EQ(0, list[0]->dest.point);
  EXPECT_TRUE(collection().packet_damaged);  // the real text is no packed message
}

// Tear and origin lines closed by the text's NUL among the preview lines: the look-ahead
// must stop there, and the next message must still be found.
TEST_F(PacketFixture, ClosingLinesEndingTheTextKeepTheScanInStep) {
  // "Hi" takes index 0, which the preview passes over, so the closing lines are the first
  // candidates for it. The last row puts a SEEN-BY line after the origin line.
  const std::vector<std::string> endings[] = {
      {"Hi", "--- tear"},
      {"Hi", " * Origin: here (2:5020/1)"},
      {"Hi", "---"},
      {"Hi", "--- tear", " * Origin: here (2:5020/1)"},
      {"Hi", " * Origin: here (2:5020/1)", "SEEN-BY: 5020/1"},
  };
  for (const auto& lines : endings) {
    SCOPED_TRACE(lines.back());
    prompts.errors.clear();
    PacketPlan plan;
    MessageFields m;
    std::string text = test_packets::text_of(lines);
    text.pop_back();  // the last line ends with the NUL itself
    m.text = text;
    MessageFields next;
    next.to = "Second";
    next.text = "Second text\r";
    // Two messages follow, so that losing step after the first text would show in the second or
    // the third record.
    plan.messages = {m, next, next};
    ASSERT_EQ(0, load(plan));
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_FALSE(collection().packet_damaged);
    std::vector<Message*> list = messages();
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(static_cast<long>(text.size()), list[0]->text_length);
    EXPECT_EQ("Second", list[1]->to);
    EXPECT_EQ("Second", list[2]->to);
    const MessagePreview preview = message_preview(collection(), *list[0]);
    int last_kind = preview.kinds[preview.count - 1];
    // Only the SEEN-BY row ends in a line starting with S; its last preview line is of another
    // kind, so the check is left out there.
    if (lines.back()[0] != 'S') {
      EXPECT_EQ(kLineClosing, last_kind);
    }
    close_message_file(collection());
    reset_file_state();
  }
}

// Many messages with every kind of ending: each record must match what was built, whatever
// falls on the reader's block boundaries.
// A text larger than the scan's buffer and its large blocks, between ordinary messages.
TEST_F(PacketFixture, TextOfSeveralMegabytesIsReadWhole) {
  PacketPlan plan;
  MessageFields small;
  small.text = "AREA:A\rHello\r";
  MessageFields large;
  large.to = "Large";
  // A little over 5 MB in a single line. The area and MSGID lines stand before it, so the origin
  // 2:5020/7 is known early, while the third message is found only if the scan reaches the text's
  // NUL correctly.
  large.text = "AREA:B\r\x01MSGID: 2:5020/7 1\r" + std::string(5u << 20, 'x') + "\r";
  plan.messages = {small, large, small};
  ASSERT_EQ(0, load(plan));
  EXPECT_TRUE(prompts.errors.empty());
  const std::vector<Message*> list = messages();
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ("Large", list[1]->to);
  EXPECT_EQ(static_cast<long>(large.text.size()), list[1]->text_length);
  EXPECT_EQ("2:5020/7", address_text(list[1]->orig));
  EXPECT_EQ("A", list[2]->area.value_or(""));
}

TEST_F(PacketFixture, ManyMessagesAcrossBlockBoundaries) {
  PacketPlan plan;
  const std::string line_ends[] = {"\r", "\n", "\r\n", "\n\r"};
  // The remainders vary the parts independently. Message 100, for example, has a 10-character
  // subject, area A1, two body lines of 100 characters, \r line ends and no SEEN-BY, and its
  // origin line is closed by the NUL. Subjects run up to 89 characters, so some exceed the 72 that
  // are kept.
  for (int i = 0; i < 400; ++i) {
    MessageFields m;
    m.to = "To " + std::to_string(i);
    m.subject = std::string(static_cast<size_t>(i % 90), 'x');
    const std::string& eol = line_ends[i % 4];
    std::vector<std::string> body;
    for (int j = 0; j < i % 7; ++j)
      body.push_back(std::string(static_cast<size_t>(i * 13 % 150), 'b'));
    std::vector<std::string> lines = {"AREA:A" + std::to_string(i % 3)};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("--- x");
    lines.push_back(" * Origin: o (2:5020/" + std::to_string(i) + ")");
    if (i % 2) lines.push_back("SEEN-BY: 5020/1");
    m.text = test_packets::text_of(lines, eol);
    // The line end is one or two bytes long, so its own size is removed rather than a fixed single
    // byte.
    if (i % 5 == 0) m.text.resize(m.text.size() - eol.size());  // last line ends with the NUL
    plan.messages.push_back(m);
  }
  ASSERT_EQ(0, load(plan));
  EXPECT_TRUE(prompts.errors.empty());
  std::vector<Message*> list = messages();
  ASSERT_EQ(plan.messages.size(), list.size());
  std::string bytes = test_files::read_file(path);
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan.messages[i].to, list[i]->to);
    EXPECT_EQ(plan.messages[i].subject.substr(0, 72), list[i]->subject);
    // Compares the text through the stored offset and length, so a shift of one byte in either
    // shows up even when the names were read correctly.
    EXPECT_EQ(plan.messages[i].text, bytes.substr(list[i]->text_offset, list[i]->text_length));
    EXPECT_EQ(static_cast<uint16_t>(i), list[i]->orig.node);  // from the origin line
  }
  // The scanning window counted 1, 5, 10, ...
  ASSERT_GE(prompts.progress.size(), 3u);
  EXPECT_EQ(1u, prompts.progress[0]);
  EXPECT_EQ(5u, prompts.progress[1]);
  EXPECT_EQ(10u, prompts.progress[2]);
  // Still 0 although progress was reported above, so this is not a tally of scans made.
  EXPECT_EQ(0, prompts.scans);
}

// The file-order index is kept as the messages are read, whatever the sort settings.
TEST_F(PacketFixture, FileOrderIndexFollowsTheLoad) {
  // Copies the index into a vector of the same type that messages() returns, so the two can be
  // compared pointer by pointer: both must refer to the same records in the same order.
  auto file_order = [] {
    const MessageOrder& order = collection().file_order;
    return std::vector<Message*>(order.begin(), order.end());
  };
  ASSERT_EQ(0, load(two_messages()));
  EXPECT_EQ(messages(), file_order());
  close_message_file(collection());
  reset_file_state();
  EXPECT_TRUE(collection().file_order.empty());

  // Order 1 is sorting by sender, but with sorting switched off the list has to stay in file
  // order, and the index must be filled all the same.
  live_config().sort_enabled = 0;
  live_config().message_sort = 1;
  ASSERT_EQ(0, load(two_messages()));
  EXPECT_EQ(2u, messages().size());
  EXPECT_EQ(messages(), file_order());
}

TEST(SortChoice, InitialChoiceFromTheConfiguredOrder) {
  const SortChoice expected[] = {
      SortChoice::kUnsorted, SortChoice::kFrom,     SortChoice::kTo,
      SortChoice::kArea,     SortChoice::kSubject,  SortChoice::kDateTime,
      SortChoice::kSize,     SortChoice::kUnsorted, SortChoice::kUnsorted};
  // Values 0 to 6 each have an order of their own. 7 is the first one out of range and 0xFFFF the
  // largest the type holds; both fall back to unsorted.
  const uint16_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 0xFFFF};
  for (size_t i = 0; i < 9; ++i) {
    set_initial_sort_choice(values[i]);
    EXPECT_EQ(expected[i], current_sort_choice()) << values[i];
  }
  // This test has no fixture to tear it down, so the choice is put back to unsorted for tests that
  // run after it.
  set_initial_sort_choice(0);
}

// The configured order is applied at load; the file-order index keeps the file's order.
TEST_F(PacketFixture, SortAtLoadByTheConfiguredOrder) {
  live_config().message_sort = 2;
  set_initial_sort_choice(2);
  PacketPlan plan;
  // The mixed case matters: the expected order amy, Mia, Zed ignores case, whereas comparing bytes
  // would put "amy" last.
  for (const char* to : {"Zed", "amy", "Mia"}) {
    MessageFields m;
    m.to = to;
    plan.messages.push_back(m);
  }
  ASSERT_EQ(0, load(plan));
  std::vector<Message*> list = messages();
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ("amy", list[0]->to);
  EXPECT_EQ("Mia", list[1]->to);
  EXPECT_EQ("Zed", list[2]->to);
  // Sorting relinks the list, so the tail has to move along with it to the message that is now
  // last.
  EXPECT_EQ(list[2], collection().tail);
  ASSERT_EQ(3u, collection().file_order.size());
  EXPECT_EQ("Zed", collection().file_order[0]->to);
  EXPECT_EQ("Mia", collection().file_order[2]->to);
  set_initial_sort_choice(0);
}

// A packet the user may not write opens for reading only. Root writes anything, so then the
// check runs in a child process that gave up root.
TEST_F(PacketFixture, ReadOnlyPacketOpensForReading) {
  // Written by hand instead of through load(), because the mode has to change between writing the
  // file and reading it.
  path = dir.file("ro.pkt");
  test_files::write_file(path, test_packets::build_packet(two_messages()));
  ASSERT_EQ(0, chmod(path.c_str(), 0444));
  if (geteuid() != 0) {
    ASSERT_EQ(0, read_packet(collection(), path, configured_read_options()));
    EXPECT_TRUE(collection().read_only);
    EXPECT_EQ(2u, collection().message_count);
    return;
  }
  // The child runs under another user id and must still be able to enter the temporary directory;
  // otherwise the open would fail for a reason this test is not about.
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    int result = read_packet(collection(), path, configured_read_options());
    // The child's results reach the parent only through its exit status, so each failed check has
    // its own number, with 10 above for ids that could not be changed. _exit skips destructors and
    // exit handlers, so the child does not tear down the fixture it shares a copy of with the
    // parent.
    _exit(result != 0                       ? 11
          : !collection().read_only         ? 12
          : collection().message_count != 2 ? 13
                                            : 0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // The exit status has a meaning only if the child ended by itself; a child killed by a signal
  // fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(PacketFixture, HeaderIsWrittenBackOnlyWhenAgreed) {
  ASSERT_EQ(0, load(two_messages()));
  std::string before = test_files::read_file(path);
  EXPECT_EQ(0, offer_header_save(collection(), path));  // nothing changed: no question
  EXPECT_TRUE(prompts.questions.empty());

  // The edit is made in memory only. 99 fits in one byte, so of the two-byte word at offset 2 only
  // the low byte differs on disk later.
  collection().header.set_word(packet_field::kDestNode, 99);
  collection().header_changed = true;
  prompts.answers = {kAnswerCancel};
  EXPECT_EQ(0, offer_header_save(collection(), path));
  EXPECT_EQ(std::vector<std::string>{"PKT header is changed.|Update?"}, prompts.questions);
  EXPECT_EQ(before, test_files::read_file(path));
  // Declining is not an error and does not discard the edit: the flag stays set, so the next offer
  // asks again, as the second call below does.
  EXPECT_TRUE(collection().header_changed);

  prompts.answers = {kAnswerOk};
  EXPECT_EQ(0, offer_header_save(collection(), path));
  EXPECT_FALSE(collection().header_changed);
  std::string after = test_files::read_file(path);
  EXPECT_EQ(99, static_cast<unsigned char>(after[2]));
  // From byte 3 on, the file must be identical, which shows that saving the header leaves the
  // messages alone.
  EXPECT_EQ(before.substr(3), after.substr(3));
}

TEST_F(PacketFixture, HeaderWriteFailureIsReported) {
  ASSERT_EQ(0, load(two_messages()));
  close_message_file(collection());  // nothing open to write to
  collection().header_changed = true;
  EXPECT_EQ(29, write_packet_header(collection(), path));
  EXPECT_EQ(std::vector<std::string>{"Error write to file '" + path + "'"}, prompts.errors);
  // The flag is cleared only by a successful write, so after a failure the edit still counts as
  // unsaved.
  EXPECT_TRUE(collection().header_changed);
}

// A packet opened for reading only, or one whose scan stopped at damage, keeps its header
// on disk; the edit stays in memory and the user learns why.
TEST_F(PacketFixture, HeaderWriteIsRefusedForReadOnlyAndDamagedPackets) {
  const std::string whole = test_packets::build_packet(two_messages());
  const struct {
    const char* what;
    std::string bytes;
    bool read_only;
    const char* opening;
    const char* message;
  } cases[] = {
      {"read-only", whole, true, "File '", "' is read-only.\nPKT header not saved."},
      {"damaged", whole.substr(0, whole.size() - 2), false, "Packet '",
       "' is damaged.\nPKT header not saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.errors.clear();
    ASSERT_EQ(0, load(c.bytes));
    // Set by hand on a file that was opened normally, so the refusal comes from the flag and not
    // from the file's permissions; the result is then the same when the tests run as root.
    if (c.read_only) collection().read_only = true;
    // Loading the damaged packet has already recorded its structure error. Clearing again leaves
    // only what write_packet_header reports.
    prompts.errors.clear();
    collection().header.set_word(packet_field::kDestNode, 99);
    collection().header_changed = true;
    EXPECT_EQ(29, write_packet_header(collection(), path));
    EXPECT_EQ(std::vector<std::string>{c.opening + path + c.message}, prompts.errors);
    EXPECT_EQ(c.bytes, test_files::read_file(path));
    EXPECT_TRUE(collection().header_changed);
  }
}

}  // namespace
