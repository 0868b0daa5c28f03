// Marking messages by criteria.
#include "browser/selection_criteria.h"

#include <bramble.h>
#include <strings.h>

#include <cstring>
#include <unordered_set>

#include "screen/list_state.h"

namespace satchel {

namespace {

// Decides which loaded messages meet the criteria, and sets, clears or inverts their marks by
// walking the chain from collection().head. The criteria are one static object that the dialog's
// form edits in place and apply_criteria reads. A mark is a character in the message, while
// marked_count in list_state() holds the total, so the functions that change marks update both.
const char kNetmail[] = "Netmail";

// Compares whole texts, not parts: "Bob" does not match "Bob Smith".
bool texts_equal(const char* criterion, const std::string& text, bool match_case) {
  return match_case ? std::strcmp(criterion, text.c_str()) == 0
                    : strcasecmp(criterion, text.c_str()) == 0;
}

// An empty criterion takes no part; one that does not parse matches nothing.
bool address_matches(const char* criterion, const FidoAddress& address) {
  if (*criterion == '\0') return true;
  FidoAddress wanted{};
  if (FIDOSTR2ADDR(criterion, &wanted, nullptr) != 1) return false;
  return FIDOCMPADDR(&address, &wanted) == 0;
}

bool text_matches(const char* criterion, const std::string& text, bool match_case) {
  return *criterion == '\0' || texts_equal(criterion, text, match_case);
}

bool any_criterion(const SelectionCriteria& c) {
  for (const char* text :
       {c.from_text, c.from_address, c.to_text, c.to_address, c.subject_text, c.area_text}) {
    if (*text != '\0') return true;
  }
  return false;
}

std::string address_text(const FidoAddress& address) {
  char buffer[48];
  return FIDOADDR2STR(&address, buffer);
}

std::string field_value(CriteriaField field, const Message& m) {
  switch (field) {
    case CriteriaField::kFrom:
      return m.from;
    case CriteriaField::kFromAddress:
      return address_text(m.orig);
    case CriteriaField::kTo:
      return m.to;
    case CriteriaField::kToAddress:
      return address_text(m.dest);
    case CriteriaField::kSubject:
      return m.subject;
    case CriteriaField::kArea:
      return std::string(m.area.value_or(kNetmail));
  }
  return {};
}

}  // namespace

SelectionCriteria& selection_criteria() {
  // The object keeps its address for the whole run, which the dialog relies on: its form is bound
  // to these buffers once.
  static SelectionCriteria criteria;
  return criteria;
}

bool message_qualifies(const SelectionCriteria& c, const Message& message) {
  const bool match_case = c.case_flag != 0;
  return text_matches(c.from_text, message.from, match_case) &&
         text_matches(c.to_text, message.to, match_case) &&
         text_matches(c.area_text, std::string(message.area.value_or(kNetmail)), match_case) &&
         text_matches(c.subject_text, message.subject, match_case) &&
         address_matches(c.from_address, message.orig) &&
         address_matches(c.to_address, message.dest);
}

void apply_criteria(bool select, bool everything) {
  const SelectionCriteria& criteria = selection_criteria();
  unsigned& count = list_state().marked_count;
  const unsigned total = collection().message_count;
  if (everything || criteria.all_flag != 0) {
    for (Message* m = collection().head; m != nullptr; m = m->next) m->mark = select ? '*' : ' ';
    count = select ? total : 0;
    return;
  }
  // Empty criteria hold for every message, so without this return a form with no text would mark
  // or unmark the whole list.
  if (!any_criterion(criteria)) return;
  for (Message* m = collection().head; m != nullptr; m = m->next) {
    if (!message_qualifies(criteria, *m)) continue;
    // Only a mark that really changes moves the count, so a message that qualifies again is not
    // counted twice.
    if (select && m->mark == ' ') {
      m->mark = '*';
      if (count < total) ++count;
    } else if (!select && m->mark != ' ') {
      m->mark = ' ';
      if (count > 0) --count;
    }
  }
}

void invert_marks() {
  unsigned& count = list_state().marked_count;
  // Counted afresh rather than subtracted: of 5 messages with 2 marked, 3 end up marked and
  // counted.
  count = 0;
  for (Message* m = collection().head; m != nullptr; m = m->next) {
    if (m->mark == ' ') {
      m->mark = '*';
      ++count;
    } else {
      m->mark = ' ';
    }
  }
}

std::vector<std::string> criteria_values(CriteriaField field) {
  std::vector<std::string> values;
  std::unordered_set<std::string> seen;  // the values with ASCII letters in lower case
  for (const Message* m = collection().head; m != nullptr; m = m->next) {
    std::string value = field_value(field, *m);
    std::string folded = value;
    for (char& ch : folded) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    // insert reports true only for a new folded value, so "Bob", "BOB", "Al" give "Bob", "Al". An
    // empty value counts as a value too.
    if (seen.insert(std::move(folded)).second) values.push_back(std::move(value));
  }
  return values;
}

}  // namespace satchel
