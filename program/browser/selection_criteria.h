// Marking messages by criteria: the criteria kept for the run, and marking, unmarking and
// inverting the marks of the loaded messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/message.h"

namespace satchel {

// Buffer sizes of the criteria texts, which hold UTF-8 (bytes + 1). A name, subject or area
// decodes to at most three UTF-8 bytes per stored byte, so every value picked from the list
// fits. An address with a domain prints up to 39 characters.
constexpr std::size_t kCriteriaNameSize = 36 * 3 + 1;
constexpr std::size_t kCriteriaAddressSize = 64;
constexpr std::size_t kCriteriaAddressLength = 39;
constexpr std::size_t kCriteriaSubjectSize = 72 * 3 + 1;
constexpr std::size_t kCriteriaAreaSize = 64 * 3 + 1;

// The texts are UTF-8 (typed in the dialog or picked from its lists) and compare with each
// message's texts decoded from its own character set.
struct SelectionCriteria {
  std::uint16_t all_flag = 1;  // every message qualifies
  char from_text[kCriteriaNameSize] = {};
  char from_address[kCriteriaAddressSize] = {};
  char to_text[kCriteriaNameSize] = {};
  char to_address[kCriteriaAddressSize] = {};
  char subject_text[kCriteriaSubjectSize] = {};
  char area_text[kCriteriaAreaSize] = {};  // "Netmail" stands for messages without an area
  std::uint16_t case_flag = 0;             // texts compare with letter case
};

// The criteria of the run, kept between uses of the dialog.
SelectionCriteria& selection_criteria();

// True when every criterion that takes part (a non-empty text) holds for `message`: the
// whole text equal, letter case ignored as Find ignores it unless "Case sensitive" is on. An
// address criterion that does not parse matches nothing.
bool message_qualifies(const SelectionCriteria& criteria, const Message& message);

// Marks (select) or unmarks the qualifying messages and keeps the list's marked count; with
// `everything` or "All" every message qualifies. Nothing changes when no criterion takes part.
void apply_criteria(bool select, bool everything);

// Marks every unmarked message and unmarks every other one; the count follows.
void invert_marks();

// Fields of the criteria that offer a list of the values present (dialog fields 1 to 6).
enum class CriteriaField { kFrom = 1, kFromAddress, kTo, kToAddress, kSubject, kArea };

// The distinct values of `field` over the loaded messages in list order, as UTF-8 (names,
// subjects and areas decoded from each message's character set); values differing only in
// letter case count once (the first one seen is kept).
std::vector<std::string> criteria_values(CriteriaField field);

}  // namespace satchel
