// Marking, unmarking and inverting marks by criteria over messages built in memory.
#include "browser/selection_criteria.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoded_text.h"
#include "model/message.h"
#include "screen/list_state.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

// The criteria, the list state and the collection are shared objects reached through functions, so
// each test starts from known values and hands them back. Marks are read and written as a string
// with one character per message in list order: '*' is marked, ' ' is not, and '>' is a different
// mark that does not count.
class Criteria : public ::testing::Test {
 protected:
  // Does not empty the collection itself: it relies on TearDown of the test before, or the four
  // messages would be appended to old ones.
  void SetUp() override {
    selection_criteria() = SelectionCriteria{};
    list_state().marked_count = 0;
    add("John Smith", "Jane Doe", "Hello", "", "3:33/44", "2:5020/1");
    add("john smith", "All", "hello", "FIDO.TEST", "3:33/44.1", "2:5020/2");
    add("Sysop", "john smith", "Re: Hello", "fido.test", "3:33/44@fidonet", "2:5020/2");
    add("Jane Doe", "Sysop", "Netmail", "", "3:33/45", "3:33/44");
  }
  void TearDown() override {
    free_messages(collection());
    selection_criteria() = SelectionCriteria{};
    list_state().marked_count = 0;
  }
  // Appends one message at the tail, so the order of the calls is the order of the characters in
  // marks().
  void add(const char* from, const char* to, const char* subject, const char* area,
           const char* orig, const char* dest) {
    Message* m = add_message(collection());
    m->from = keep_text(collection(), from);
    m->to = keep_text(collection(), to);
    m->subject = keep_text(collection(), subject);
    // An empty area leaves the field unset; such a message is matched and listed under "Netmail".
    if (*area != '\0') m->area = keep_text(collection(), area);
    FidoAddress address{};
    FIDOSTR2ADDR(orig, &address, nullptr);
    m->orig.assign(collection(), address);
    FIDOSTR2ADDR(dest, &address, nullptr);
    m->dest.assign(collection(), address);
    ++collection().message_count;
  }
  std::string marks() const {
    std::string text;
    for (const Message* m = collection().head; m != nullptr; m = m->next) text += m->mark;
    return text;
  }
  // Needs at least one character per message, since text[i] is read without a length check. Also
  // sets marked_count to agree with the marks.
  void set_marks(const std::string& text) {
    unsigned count = 0;
    std::size_t i = 0;
    for (Message* m = collection().head; m != nullptr; m = m->next, ++i) {
      m->mark = text[i];
      count += text[i] == '*';
    }
    list_state().marked_count = count;
  }
};

// Gives the writable buffer behind a field. Callers strcpy into it unchecked, so a test value must
// fit.
char* criterion(SelectionCriteria& c, CriteriaField field) {
  switch (field) {
    case CriteriaField::kFrom:
      return c.from_text;
    case CriteriaField::kFromAddress:
      return c.from_address;
    case CriteriaField::kTo:
      return c.to_text;
    case CriteriaField::kToAddress:
      return c.to_address;
    case CriteriaField::kSubject:
      return c.subject_text;
    case CriteriaField::kArea:
      return c.area_text;
  }
  // Reached only for a value that no case handles.
  return nullptr;
}

// Counts from the expected string, so marked_count is checked apart from the marks the code under
// test wrote.
unsigned stars(const std::string& marks) {
  unsigned count = 0;
  for (char mark : marks) count += mark == '*';
  return count;
}

// One criterion at a time with "All" off, selecting from no marks.
TEST_F(Criteria, EachCriterion) {
  using F = CriteriaField;
  // Expected marks follow the order in SetUp. "hello" gives "**  ": the first two subjects differ
  // only in capitals, while "Re: Hello" is not equal as a whole.
  const struct Case {
    F field;
    const char* value;
    bool match_case;
    std::string marks;
  } cases[] = {
      {F::kFrom, "JOHN SMITH", false, "**  "},
      {F::kFrom, "john smith", true, " *  "},
      {F::kFrom, "John", false, "    "},  // a part of the name matches nothing
      {F::kTo, "John Smith", false, "  * "},
      {F::kSubject, "hello", false, "**  "},
      {F::kArea, "Netmail", false, "*  *"},
      {F::kArea, "FIDO.TEST", true, " *  "},
      {F::kArea, "fido.TEST", false, " ** "},
      // Point 0 and no domain: neither the point nor the address with a domain.
      {F::kFromAddress, "3:33/44", false, "*   "},
      {F::kFromAddress, "3:33/44@FidoNet", false, "  * "},
      {F::kFromAddress, "not an address", false, "    "},
      {F::kToAddress, "2:5020/2", false, " ** "},
  };
  for (const Case& c : cases) {
    SelectionCriteria& criteria = selection_criteria();
    criteria = SelectionCriteria{};
    // A fresh SelectionCriteria has "All" on, which would make the criterion ignored.
    criteria.all_flag = 0;
    criteria.case_flag = c.match_case ? 1 : 0;
    std::strcpy(criterion(criteria, c.field), c.value);
    set_marks("    ");
    apply_criteria(true, false);
    EXPECT_EQ(c.marks, marks()) << c.value;
    EXPECT_EQ(stars(c.marks), list_state().marked_count) << c.value;
  }
}

// Criteria are joined by "and". Messages 1 and 2 are from John Smith, 2 and 3 are in fido.test, so
// only message 2 loses its mark; the '>' on message 3 stays and two stars are left.
TEST_F(Criteria, CriteriaTogetherAndUnselect) {
  SelectionCriteria& criteria = selection_criteria();
  criteria.all_flag = 0;
  std::strcpy(criteria.from_text, "john smith");
  std::strcpy(criteria.area_text, "fido.test");
  set_marks("**>*");
  apply_criteria(false, false);
  EXPECT_EQ("* >*", marks());
  EXPECT_EQ(2u, list_state().marked_count);
  // No criterion takes part: nothing changes.
  criteria = SelectionCriteria{};
  // The reset turned "All" on again; left on, the call would unmark every message.
  criteria.all_flag = 0;
  apply_criteria(false, false);
  EXPECT_EQ("* >*", marks());
}

TEST_F(Criteria, AllOrEverythingTakesEveryMessage) {
  SelectionCriteria& criteria = selection_criteria();
  std::strcpy(criteria.from_text, "nobody");  // ignored while "All" is on
  // Selecting overwrites the '>' too, so all four count as marked.
  set_marks(" > *");
  apply_criteria(true, false);
  EXPECT_EQ("****", marks());
  EXPECT_EQ(4u, list_state().marked_count);
  apply_criteria(false, false);
  EXPECT_EQ("    ", marks());
  EXPECT_EQ(0u, list_state().marked_count);
  criteria.all_flag = 0;
  // from_text still holds "nobody" and "All" is off, so it is the second argument alone that takes
  // every message here.
  apply_criteria(true, true);
  EXPECT_EQ("****", marks());
}

// Inverting blanks both '*' and '>' and stars the blanks. "* > " becomes " * *", then "* * ": the
// former '>' ends as '*', and the count goes from 1 to 2 and stays there.
TEST_F(Criteria, InvertTwiceRestoresTheMarks) {
  set_marks("* > ");
  invert_marks();
  EXPECT_EQ(" * *", marks());
  EXPECT_EQ(2u, list_state().marked_count);
  invert_marks();
  EXPECT_EQ("* * ", marks());  // a '>' mark comes back blank
  EXPECT_EQ(2u, list_state().marked_count);
}

TEST_F(Criteria, ValuesForTheLists) {
  using V = std::vector<std::string>;
  // Values come in message order, the first spelling standing for later ones that differ only in
  // capitals: "john smith" adds nothing after "John Smith". The extra parentheses keep the commas
  // in the braces from splitting the macro's arguments.
  EXPECT_EQ((V{"John Smith", "Sysop", "Jane Doe"}), criteria_values(CriteriaField::kFrom));
  EXPECT_EQ((V{"Netmail", "FIDO.TEST"}), criteria_values(CriteriaField::kArea));
  // A point or a domain makes a different address, so 3:33/44 is listed apart from 3:33/44.1 and
  // 3:33/44@fidonet.
  EXPECT_EQ((V{"3:33/44", "3:33/44.1", "3:33/44@fidonet", "3:33/45"}),
            criteria_values(CriteriaField::kFromAddress));
  EXPECT_EQ((V{"Hello", "Re: Hello", "Netmail"}), criteria_values(CriteriaField::kSubject));
}

// Names in several character sets: the lists give them decoded, a name in other capitals
// once; a criterion (UTF-8) matches each message's decoded name, capitals folded as Find
// folds them unless case matters.
TEST_F(Criteria, NamesInEveryCharacterSet) {
  // Replaces the messages of SetUp, so the marks below stand for the four senders.
  free_messages(collection());
  const struct {
    const char* utf8;
    const char* converter;
    int charset;
  } senders[] = {{"Сергей", "CP866", 866},
                 {"СЕРГЕЙ", "KOI8-R", 20866},
                 {"Сергеев", "UTF-8", 65001},
                 {"Jürgen", "ISO-8859-1", 28591}};
  for (const auto& sender : senders) {
    const std::string bytes = test_text::encode(sender.utf8, sender.converter);
    add(bytes.c_str(), "All", bytes.c_str(), "", "1:2/3", "1:2/4");
    // add() stores raw bytes without a character set; it must be set on the new tail before the
    // names are decoded for a list or a match.
    collection().tail->charset = sender.charset;
  }
  using V = std::vector<std::string>;
  // The first two senders share no byte encoding, yet decode to one name in different capitals and
  // give one entry.
  EXPECT_EQ((V{"Сергей", "Сергеев", "Jürgen"}), criteria_values(CriteriaField::kFrom));
  EXPECT_EQ((V{"Сергей", "Сергеев", "Jürgen"}), criteria_values(CriteriaField::kSubject));
  const struct Case {
    const char* from;
    bool match_case;
    std::string marks;
  } cases[] = {{"сергей", false, "**  "},
               {"Сергей", true, "*   "},
               {"Серге", false, "    "},
               {"JÜRGEN", false, "   *"}};
  for (const Case& c : cases) {
    // Clears the criteria and marks of the case before, since selecting only adds marks.
    selection_criteria() = SelectionCriteria{};
    set_marks("    ");
    SelectionCriteria& criteria = selection_criteria();
    criteria.all_flag = 0;
    criteria.case_flag = c.match_case ? 1 : 0;
    std::strcpy(criteria.from_text, c.from);
    apply_criteria(true, false);
    EXPECT_EQ(c.marks, marks()) << c.from;
  }
}

}  // namespace
}  // namespace satchel
