// Message comparisons, the two-digit-year dates and sorting the loaded list.
#include "model/message_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "encoded_text.h"
#include "model/calendar_time.h"
#include "model/message.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

int sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(CompareFolded, CaseOfAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Alpha", "alpha", 0}, {"ALPHA", "beta", -1}, {"b", "A", 1},
      {"ab", "abc", -99},    {"", "", 0},           {"\x8E", "\x84", 10},  // no folding above 127
      {"[", "a", -6},  // '[' follows 'Z' but precedes 'a': folded bytes compare
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, compare_folded(c.a, c.b)) << c.a << " " << c.b;
}

TEST(CalendarTime, TwoDigitYears) {
  EXPECT_EQ(1980, full_year(80));
  EXPECT_EQ(1999, full_year(99));
  EXPECT_EQ(2000, full_year(0));
  EXPECT_EQ(2079, full_year(79));
}

TEST(CalendarTime, MessageDates) {
  const std::int64_t new_year_96 = message_calendar_time("01 Jan 96  00:00:00");
  const std::int64_t last_day_95 = message_calendar_time("31 Dec 95  23:59:59");
  ASSERT_NE(-1, new_year_96);
  ASSERT_NE(-1, last_day_95);
  EXPECT_EQ(1, new_year_96 - last_day_95);
  // This century's dates come after the 1990s.
  EXPECT_GT(message_calendar_time("16 Dec 26  13:45:12"), new_year_96);
  EXPECT_EQ(local_calendar_time(16, 11, 26, 13, 45, 12),
            message_calendar_time("16 Dec 26  13:45:12"));
  // Month names in any case; one that matches none is the month after December.
  EXPECT_EQ(message_calendar_time("05 Mar 01  01:02:03"),
            message_calendar_time("05 mAR 01  01:02:03"));
  EXPECT_EQ(message_calendar_time("01 Jan 96  00:00:00"),
            message_calendar_time("01 Xyz 95  00:00:00"));
  // Fields that cannot be read: not convertible.
  for (const char* bad :
       {"", "16 Dec 26", "16 Dec 26  13:45", "Wed 16 Dec 26 13:45", "xx Dec 26  13:45:12"})
    EXPECT_EQ(-1, message_calendar_time(bad)) << bad;
}

// The system's own conversion of the fields, for comparing with.
std::int64_t system_time(int day, int month, int year, int hour, int minute, int second) {
  std::tm record{};
  record.tm_mday = day;
  record.tm_mon = month;
  record.tm_year = year - 1900;
  record.tm_hour = hour;
  record.tm_min = minute;
  record.tm_sec = second;
  record.tm_isdst = -1;
  return std::mktime(&record);
}

// Times converted again and again within one hour come from the hour's start; the result is
// the system's wherever daylight saving time begins or ends, also in a zone that moves its
// clock by half an hour, and for fields out of their range.
TEST(CalendarTime, EveryMinuteOfTheDaysTheClockMovesIsTheSystemsTime) {
  const char* const saved = std::getenv("TZ");
  const std::string saved_zone = saved != nullptr ? saved : "";
  struct Day {
    const char* zone;
    int day, month, two_digit_year;
  } days[] = {
      {"Europe/Berlin", 29, 2, 26},      {"Europe/Berlin", 25, 9, 26},
      {"America/New_York", 8, 2, 26},    {"America/New_York", 1, 10, 26},
      {"Australia/Lord_Howe", 5, 3, 26}, {"Australia/Lord_Howe", 4, 9, 26},
  };
  for (const Day& d : days) {
    setenv("TZ", d.zone, 1);
    tzset();
    for (int hour = 0; hour < 24; ++hour)
      for (int minute = 0; minute < 60; ++minute)
        for (int second : {0, 59}) {
          // Hours met out of order, as messages of a packet are.
          const int h = (hour * 7) % 24;
          ASSERT_EQ(system_time(d.day, d.month, 2000 + d.two_digit_year, h, minute, second),
                    local_calendar_time(d.day, d.month, d.two_digit_year, h, minute, second))
              << d.zone << " " << d.day << "." << d.month + 1 << ". " << h << ":" << minute << ":"
              << second;
        }
    EXPECT_EQ(system_time(31, 2, 2026, 25, 61, 0), local_calendar_time(31, 2, 26, 25, 61, 0));
  }
  if (saved != nullptr)
    setenv("TZ", saved_zone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// Messages built in memory and loaded as a list in file order.
class SortFixture : public ::testing::Test {
 protected:
  void TearDown() override { free_messages(collection()); }

  Message* add(const std::string& from, const std::string& area, const std::string& date,
               long size) {
    Message* m = add_message(collection());
    m->from = keep_text(collection(), from);
    m->to = keep_text(collection(), "To " + from);
    m->subject = keep_text(collection(), "Re: " + from);
    if (!area.empty()) m->area = keep_text(collection(), area);
    m->date_time = keep_text(collection(), date);
    m->text_length = size;
    ++collection().message_count;
    return m;
  }
  std::vector<std::string> froms() const {
    std::vector<std::string> names;
    for (const Message* m : message_order(collection())) names.push_back(m->from);
    return names;
  }
  void load_five() {
    add("carol", "", "31 Dec 95  23:59:59", 300);
    add("Alice", "Z.ECHO", "16 Dec 26  13:45:12", 20);
    add("bob", "a.echo", "01 Jan 96  00:00:00", 1000);
    add("Dave", "", "garbage", 5);
    add("erin", "B.ECHO", "01 Jan 80  00:00:00", 70);
  }
};

using Names = std::vector<std::string>;

TEST_F(SortFixture, EachChoice) {
  load_five();
  struct Case {
    SortChoice choice;
    Names order;
  } cases[] = {
      {SortChoice::kFrom, {"Alice", "bob", "carol", "Dave", "erin"}},
      {SortChoice::kTo, {"Alice", "bob", "carol", "Dave", "erin"}},
      {SortChoice::kSubject, {"Alice", "bob", "carol", "Dave", "erin"}},
      // Netmail first (the two in file order), then the areas without regard to case.
      {SortChoice::kArea, {"carol", "Dave", "bob", "erin", "Alice"}},
      // The unreadable date first (-1), 1980, 1995, 1996, then 2026.
      {SortChoice::kDateTime, {"Dave", "erin", "carol", "bob", "Alice"}},
      {SortChoice::kSize, {"Dave", "Alice", "erin", "carol", "bob"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, sort_messages(collection(), c.choice, WGETCODEPAGE()));
    std::vector<std::string> names = froms();
    EXPECT_EQ(c.order, names) << static_cast<int>(c.choice);
    EXPECT_EQ(nullptr, collection().tail->next);
    EXPECT_EQ(names.back(), collection().tail->from);
  }
  // Unsorted after several sorts: the file order again.
  ASSERT_EQ(0, sort_messages(collection(), SortChoice::kUnsorted, WGETCODEPAGE()));
  EXPECT_EQ((Names{"carol", "Alice", "bob", "Dave", "erin"}), froms());
}

TEST_F(SortFixture, CompareMessagesAgreesWithTheSort) {
  load_five();
  MessageOrder order = message_order(collection());
  for (SortChoice choice :
       {SortChoice::kFrom, SortChoice::kArea, SortChoice::kDateTime, SortChoice::kSize}) {
    MessageOrder sorted = order;
    ASSERT_EQ(0, sort_message_order(choice, sorted, WGETCODEPAGE()));
    for (std::size_t i = 1; i < sorted.size(); ++i)
      EXPECT_LE(sign(compare_messages(choice, *sorted[i - 1], *sorted[i])), 0);
  }
  EXPECT_EQ(0, compare_messages(SortChoice::kUnsorted, *order[0], *order[1]));
  EXPECT_LT(compare_messages(SortChoice::kArea, *order[0], *order[1]), 0);  // netmail first
  EXPECT_EQ(0, compare_messages(SortChoice::kArea, *order[0], *order[3]));  // both netmail
}

// Many messages whose texts share long beginnings and differ in case, with equal keys: every
// choice gives the order a stable sort by compare_messages gives, ties in file order.
TEST_F(SortFixture, AgreesWithAStableSortByTheComparisons) {
  const char* const words[] = {"re:", "Re:", "RE:", "packet", "Packet", "mailer", "node", ""};
  const char* const dates[] = {"01 Jan 96  00:00:00", "31 Dec 95  23:59:59", "garbage",
                               "16 Dec 26  13:45:12", "01 Jan 96  00:00:00"};
  std::uint32_t state = 7;
  auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int i = 0; i < 600; ++i) {
    std::string text;
    for (std::uint32_t w = next(5); w > 0; --w) text += std::string(words[next(8)]) + " ";
    const std::string area = next(3) == 0 ? "" : (next(2) ? "FIDO." : "fido.") + text.substr(0, 4);
    Message* m = add(text, area, dates[next(5)], static_cast<long>(next(4)));
    m->to = keep_text(collection(), text.substr(0, text.size() / 2));
    m->subject = keep_text(collection(), "Re: " + text);
  }
  const MessageOrder file = message_order(collection());
  for (SortChoice choice : {SortChoice::kFrom, SortChoice::kTo, SortChoice::kArea,
                            SortChoice::kSubject, SortChoice::kDateTime, SortChoice::kSize}) {
    MessageOrder expected = file;
    std::stable_sort(expected.begin(), expected.end(), [choice](Message* a, Message* b) {
      return compare_messages(choice, *a, *b) < 0;
    });
    ASSERT_EQ(0, sort_messages(collection(), choice, WGETCODEPAGE()));
    EXPECT_TRUE(expected == message_order(collection())) << static_cast<int>(choice);
  }
}

// Names, subjects and areas in several character sets sort by their decoded characters,
// capitals and small letters alike (Cyrillic and accented Latin too), ties in file order; a
// message without CHRS sorts in the run's code page, 437 here.
TEST_F(SortFixture, TextsSortByDecodedCharactersInEverySet) {
  struct Mail {
    const char* utf8;
    const char* converter;  // nullptr: UTF-8 as it stands
    int charset;
  } mails[] = {
      {"Сергей", "CP866", 866},   {"Мария", nullptr, 65001}, {"Алексей", "KOI8-R", 20866},
      {"сергей", "CP1251", 1251}, {"Émile", "CP437", 0},     {"emma", nullptr, 65001},
      {"АЛЕКСЕЙ", "CP866", 866},  {"Zoë", "ISO-8859-1", 28591},
  };
  long index = 0;
  for (const Mail& mail : mails) {
    const std::string bytes =
        mail.converter ? test_text::encode(mail.utf8, mail.converter) : mail.utf8;
    Message* m = add(bytes, bytes, "01 Jan 96  00:00:00", index++);  // the size tells them apart
    m->charset = mail.charset;
  }
  // Code point order of the folded characters: Latin before accented Latin before Cyrillic.
  const std::vector<std::string> expected = {"emma",    "Zoë",     "Émile",  "Алексей",
                                             "АЛЕКСЕЙ", "Мария",   "Сергей", "сергей"};
  for (SortChoice choice :
       {SortChoice::kFrom, SortChoice::kTo, SortChoice::kSubject, SortChoice::kArea}) {
    ASSERT_EQ(0, sort_messages(collection(), choice, WGETCODEPAGE()));
    std::vector<std::string> shown;
    for (const Message* m : message_order(collection()))
      shown.push_back(mails[m->text_length].utf8);
    EXPECT_EQ(expected, shown) << static_cast<int>(choice);
    // The comparison the dialog's contract names gives the same order.
    const MessageOrder order = message_order(collection());
    for (std::size_t i = 1; i < order.size(); ++i)
      EXPECT_LE(sign(compare_messages(choice, *order[i - 1], *order[i])), 0);
  }
  EXPECT_EQ(0, compare_messages(SortChoice::kFrom, *collection().file_order[0],
                                *collection().file_order[3]));  // Сергей and сергей tie
}

// Without a file-order index the sort starts from the list as it stands.
TEST_F(SortFixture, WithoutFileOrderIndex) {
  load_five();
  collection().file_order.clear();
  ASSERT_EQ(0, sort_messages(collection(), SortChoice::kSize, WGETCODEPAGE()));
  ASSERT_EQ(0, sort_messages(collection(), SortChoice::kUnsorted, WGETCODEPAGE()));
  EXPECT_EQ((Names{"Dave", "Alice", "erin", "carol", "bob"}), froms());
}

}  // namespace
}  // namespace satchel
