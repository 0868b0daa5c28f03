// The Find dialog (F7 in the message list and the viewer): the text to find and how, kept
// for the run so that Shift-F7 finds the next match without asking again.
#pragma once
#include <cstdint>

#include "model/message_search.h"
#include "model/text_matcher.h"

namespace satchel {

// Bytes of UTF-8 the text field holds.
constexpr int kFindTextBytes = 240;

struct FindSettings {
  char text[kFindTextBytes + 1] = {};  // UTF-8, as typed
  std::uint16_t ignore_case = 1;
  std::uint16_t in_text = 1;  // the texts too, not only From, To, Subj and area
};

FindSettings& find_settings();

// Runs the dialog: 0 when it was accepted with a text to find, else not 0.
int run_find_dialog();

// Whether a text was given, so Shift-F7 can find it again.
bool has_find_text();

// The matcher of the text as the dialog was last accepted.
TextMatcher find_matcher();
// Where the message list looks for it.
SearchPlace find_place();

}  // namespace satchel
