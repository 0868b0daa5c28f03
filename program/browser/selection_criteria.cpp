// Marking messages by criteria.
#include "browser/selection_criteria.h"

#include <bramble.h>

#include <cstring>
#include <unordered_set>

#include "model/text_matcher.h"
#include "screen/list_state.h"
#include "screen/open_file.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

const char kNetmail[] = "Netmail";
constexpr int kCharsetUtf8 = 65001;

// Characters folded as Find folds them.
void fold_all(std::u32string& text) {
  for (char32_t& c : text) c = fold_case(c);
}

// A text criterion as characters (its UTF-8 decoded), folded unless case matters; an empty
// one takes no part.
struct TextCriterion {
  std::u32string characters;
  bool match_case = false;

  TextCriterion(const char* utf8, bool match_case_) : match_case(match_case_) {
    decode_characters(kCharsetUtf8, utf8, characters);
    if (!match_case) fold_all(characters);
  }
  // Whether the message's bytes, decoded from its character set, equal the criterion.
  bool matches(int charset, std::string_view bytes) const {
    if (characters.empty()) return true;
    thread_local std::u32string decoded;
    decode_characters(charset, bytes, decoded);
    if (decoded.size() != characters.size()) return false;
    if (!match_case) fold_all(decoded);
    return decoded == characters;
  }
};

// An empty criterion takes no part; one that does not parse matches nothing.
bool address_matches(const char* criterion, const FidoAddress& address) {
  if (*criterion == '\0') return true;
  FidoAddress wanted{};
  if (FIDOSTR2ADDR(criterion, &wanted, nullptr) != 1) return false;
  return FIDOCMPADDR(&address, &wanted) == 0;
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

// The field's value as the screen shows it: names, subject and area decoded from the
// message's character set, addresses in their text form.
std::string field_value(CriteriaField field, const Message& m) {
  switch (field) {
    case CriteriaField::kFrom:
      return shown_text(m, m.from);
    case CriteriaField::kFromAddress:
      return address_text(m.orig);
    case CriteriaField::kTo:
      return shown_text(m, m.to);
    case CriteriaField::kToAddress:
      return address_text(m.dest);
    case CriteriaField::kSubject:
      return shown_text(m, m.subject);
    case CriteriaField::kArea:
      return m.area ? shown_text(m, *m.area) : std::string(kNetmail);
  }
  return {};
}

// The criteria texts of one use, decoded once for every message they are tested on.
struct TextCriteria {
  TextCriterion from, to, area, subject;
  explicit TextCriteria(const SelectionCriteria& c)
      : from(c.from_text, c.case_flag != 0),
        to(c.to_text, c.case_flag != 0),
        area(c.area_text, c.case_flag != 0),
        subject(c.subject_text, c.case_flag != 0) {}
};

bool qualifies(const SelectionCriteria& c, const TextCriteria& texts, const Message& message) {
  const int charset = shown_charset(message);
  // A message without an area has the area text "Netmail", in any character set.
  const bool area_holds = message.area ? texts.area.matches(charset, *message.area)
                                       : texts.area.matches(kCharsetUtf8, kNetmail);
  return texts.from.matches(charset, message.from) && texts.to.matches(charset, message.to) &&
         area_holds && texts.subject.matches(charset, message.subject) &&
         address_matches(c.from_address, message.orig) &&
         address_matches(c.to_address, message.dest);
}

}  // namespace

SelectionCriteria& selection_criteria() {
  // The object keeps its address for the whole run, which the dialog relies on: its form is bound
  // to these buffers once.
  static SelectionCriteria criteria;
  return criteria;
}

bool message_qualifies(const SelectionCriteria& c, const Message& message) {
  return qualifies(c, TextCriteria(c), message);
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
  if (!any_criterion(criteria)) return;
  const TextCriteria texts(criteria);
  for (Message* m = collection().head; m != nullptr; m = m->next) {
    if (!qualifies(criteria, texts, *m)) continue;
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
  std::unordered_set<std::u32string> seen;  // the values' characters, folded
  std::u32string folded;
  for (const Message* m = collection().head; m != nullptr; m = m->next) {
    std::string value = field_value(field, *m);
    decode_characters(kCharsetUtf8, value, folded);
    fold_all(folded);
    if (seen.insert(folded).second) values.push_back(std::move(value));
  }
  return values;
}

}  // namespace satchel
