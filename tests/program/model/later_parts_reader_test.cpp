// A packet read by two threads gives the very list one thread gives: every field of every
// message, the errors shown, the damage flags and where the stream is left, for packets whose
// cuts between parts fall on what the second thread must not trust.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "model/preview_lines.h"
#include "packet_fixture.h"
#include "screen/open_file.h"

using namespace satchel;
using test_packets::MessageFields;
using test_packets::PacketPlan;

namespace {

// Everything the list and the viewer take from the loaded collection, as text.
std::string loaded_state(const test_prompts::RecordingPrompts& prompts) {
  const MailFile& c = collection();
  std::ostringstream out;
  out << "count " << c.message_count << " damaged " << c.packet_damaged << " tell "
      << std::ftell(c.stream) << " reader " << FIDOMSGGETSTRTELL() << "\n";
  for (const std::string& error : prompts.errors) out << "error " << error << "\n";
  unsigned index = 0;
  for (const Message* m : message_order(collection())) {
    if (m == c.cut_before_text) out << "cut before text:\n";
    out << index++ << " @" << m->location << " text " << m->text_offset << "+" << m->text_length
        << " attr " << m->attributes << " charset " << m->charset << " [" << m->to << "|" << m->from
        << "|" << m->subject << "|" << m->date_time << "] area " << m->area.value_or("(none)")
        << " " << address_text(m->orig) << " -> " << address_text(m->dest) << "\n";
    const MessagePreview preview = message_preview(collection(), *m);
    for (int line = 0; line < preview.count; ++line)
      out << "  " << int(preview.kinds[line]) << " " << preview.lines[line] << "\n";
  }
  // The list stays linked in file order.
  std::size_t linked = 0;
  for (const Message* m = c.head; m != nullptr; m = m->next) ++linked;
  out << "linked " << linked << " tail " << (c.tail == nullptr ? -1L : c.tail->location) << "\n";
  return out.str();
}

std::string echo_text(int i) {
  return test_packets::echomail_text(i % 3 ? "LOCAL.TALK" : "FIDO.NEWS",
                                     "2:5020/" + std::to_string(i) + " 1234abcd",
                                     {"Line one of " + std::to_string(i), "", "> quoted", "Last"},
                                     "2:5020/" + std::to_string(100 + i));
}

// Netmail and echomail in turns, with the kludges the scanner reads.
std::vector<MessageFields> mixed_messages(int count) {
  std::vector<MessageFields> messages;
  for (int i = 0; i < count; ++i) {
    MessageFields m;
    m.from = "Writer " + std::to_string(i);
    m.subject = "Subject " + std::to_string(i);
    m.orig_node = static_cast<uint16_t>(i);
    m.attributes = static_cast<uint16_t>(i % 2 ? 0x0101 : 0);
    if (i % 4 == 1)
      m.text = test_packets::text_of({"\x01INTL 2:5030/7 1:250/4",
                                      "\x01"
                                      "FMPT 3",
                                      "\x01"
                                      "CHRS: CP866 2",
                                      "Netmail " + std::to_string(i), "--- tear",
                                      " * Origin: not last (1:250/4)", "after"});
    else
      m.text = echo_text(i);
    messages.push_back(m);
  }
  return messages;
}

// Whether the second thread's messages are used; where the packet's own faults decide, either.
enum class Split { kTaken, kNotTaken, kEither };

struct SplitCase {
  const char* name;
  std::string bytes;
  Split split;
};

std::vector<SplitCase> split_cases() {
  using test_packets::build_packet;
  std::vector<SplitCase> cases;
  PacketPlan plain;
  plain.messages = mixed_messages(60);
  cases.push_back({"plain", build_packet(plain), Split::kTaken});

  PacketPlan damaged = plain;
  damaged.messages[45].separator = 3;
  cases.push_back({"damaged in the later half", build_packet(damaged), Split::kTaken});

  PacketPlan cut = plain;
  cut.end_word = false;
  cut.messages.back().text_nul = false;
  cases.push_back({"last text cut off", build_packet(cut), Split::kTaken});

  PacketPlan cut_in_names = plain;
  cut_in_names.end_word = false;
  cut_in_names.messages.back().subject = "Cut here";
  cut_in_names.messages.back().text = "Body\r";
  std::string names_cut = build_packet(cut_in_names);
  names_cut.resize(names_cut.size() - std::string("here\0Body\r\0").size());
  cases.push_back({"cut off in the subject", names_cut, Split::kTaken});

  PacketPlan trailing = plain;
  trailing.trailing = std::string("\x02\x00junk", 6);
  cases.push_back({"data after the end word", build_packet(trailing), Split::kTaken});

  // Line breaks in the names put the fields off their NULs, and the text after them is damage.
  PacketPlan broken_names = plain;
  for (std::size_t i = 40; i < 45; ++i) broken_names.messages[i].to = "Two\rlines";
  cases.push_back({"line breaks in names", build_packet(broken_names), Split::kTaken});

  // Texts without their NUL run on into the next messages near the middle.
  PacketPlan run_on = plain;
  for (std::size_t i = 28; i < 33; ++i) run_on.messages[i].text_nul = false;
  cases.push_back({"texts without their NUL", build_packet(run_on), Split::kEither});

  // Fixed fields full of NUL, 2, 0: separator look-alikes everywhere.
  PacketPlan look_alikes = plain;
  for (MessageFields& m : look_alikes.messages) {
    m.orig_node = 0x0200;
    m.dest_node = 0;
    m.orig_net = 2;
    m.dest_net = 0x0200;
    m.attributes = 2;
  }
  cases.push_back({"separator look-alikes", build_packet(look_alikes), Split::kEither});

  // Dates that fill their 20 bytes: no start is trusted, the first thread reads on.
  PacketPlan long_dates = plain;
  for (MessageFields& m : long_dates.messages) m.date = "16 Dec 2026  07:30:5";
  cases.push_back({"dates without NUL", build_packet(long_dates), Split::kNotTaken});

  // One text across most of the cuts between the parts.
  PacketPlan huge = plain;
  huge.messages[30].text = std::string(3 << 20, 'x') + "\r";
  cases.push_back({"a text across the cuts", build_packet(huge), Split::kEither});

  PacketPlan one;
  one.messages = mixed_messages(1);
  cases.push_back({"one message", build_packet(one), Split::kNotTaken});
  cases.push_back({"no messages", build_packet(PacketPlan{}), Split::kNotTaken});
  return cases;
}

class LaterPartsReaderTest : public PacketFixture {
 protected:
  enum class Threads { kOne, kTwoTakingTurns, kTwoRacing };

  // Reads the packet: by one thread, by two where the first takes every part the second has
  // read, or by two as the program does; its state and the most messages the progress told of.
  std::pair<std::string, unsigned> read_with(const std::string& bytes, Threads threads) {
    close_message_file(collection());
    reset_file_state();
    prompts.errors.clear();
    prompts.progress.clear();
    split_scan_size = threads == Threads::kOne ? 1L << 40 : 1;
    split_scan_waits = threads == Threads::kTwoTakingTurns;
    EXPECT_EQ(0, load(bytes));
    const unsigned most = prompts.progress.empty()
                              ? 0
                              : *std::max_element(prompts.progress.begin(), prompts.progress.end());
    return {loaded_state(prompts), most};
  }
};

TEST_F(LaterPartsReaderTest, TwoThreadsGiveTheListOneThreadGives) {
  for (const bool quick_view : {true, false}) {
    for (const SplitCase& test : split_cases()) {
      SCOPED_TRACE(std::string(test.name) + (quick_view ? ", quick view" : ", no quick view"));
      program_state().quick_view = quick_view;
      const auto one_thread = read_with(test.bytes, Threads::kOne);
      const auto two_threads = read_with(test.bytes, Threads::kTwoTakingTurns);
      EXPECT_EQ(one_thread.first, two_threads.first);
      EXPECT_EQ(one_thread.first, read_with(test.bytes, Threads::kTwoRacing).first);
      // The first thread tells of its own messages only: with the later parts taken from the
      // second, the count it shows stops short of the end.
      if (test.split == Split::kTaken) {
        EXPECT_LT(two_threads.second, one_thread.second);
      } else if (test.split == Split::kNotTaken) {
        EXPECT_EQ(two_threads.second, one_thread.second);
      }
    }
  }
}

// Node numbers of 2 make NUL, 2, 0 inside the fixed fields, with date-like bytes after: the
// second thread starts a part there when the part's cut falls just after a separator, and the
// first thread's reading passes that start by.
TEST_F(LaterPartsReaderTest, AStartInsideAMessageIsNeverTaken) {
  PacketPlan plan;
  plan.messages.resize(20);
  for (MessageFields& m : plan.messages) {
    m.orig_node = m.dest_node = 2;
    m.text = "Hi.\r";
  }
  // The cuts move by a sixteenth of a byte a step, over the length of two messages and more.
  for (int shift = 0; shift < 600; shift += 3) {
    SCOPED_TRACE("text longer by " + std::to_string(shift));
    plan.messages[0].text = "Hi.\r" + std::string(shift, 'x');
    const std::string bytes = test_packets::build_packet(plan);
    const std::string one_thread = read_with(bytes, Threads::kOne).first;
    EXPECT_EQ(one_thread, read_with(bytes, Threads::kTwoTakingTurns).first);
    EXPECT_EQ(one_thread, read_with(bytes, Threads::kTwoRacing).first);
  }
}

TEST_F(LaterPartsReaderTest, ThePacketSortedAtLoadSortsEveryPart) {
  live_config().sort_enabled = 1;
  live_config().message_sort = 4;
  PacketPlan plan;
  plan.messages = mixed_messages(40);
  std::reverse(plan.messages.begin(), plan.messages.end());
  const std::string bytes = test_packets::build_packet(plan);
  EXPECT_EQ(read_with(bytes, Threads::kOne).first,
            read_with(bytes, Threads::kTwoTakingTurns).first);
}

}  // namespace
