// Searching messages for a text: in their header fields (From, To, Subj, area) and, when
// asked, their texts, each decoded by its own character set. Knows no screen: a caller that
// shows progress or can be stopped passes a progress function.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/message.h"
#include "model/text_matcher.h"

namespace satchel {

// The text bytes of a message up to the NUL that ends them: read by offset from the open
// packet of `file`, or from a stored message's own file. False when they cannot be read.
bool read_message_text(const MailFile& file, const Message& message, std::string& text);

enum class SearchPlace {
  kHeader,         // From, To, Subj and the area tag
  kHeaderAndText,  // ... and the text
  kText,           // the text alone
};

// Whether the message holds a match. Header fields and text are decoded by the message's
// character set: the one it declares, else `fallback_charset`.
bool message_holds(const MailFile& file, const Message& message, const TextMatcher& matcher,
                   SearchPlace place, int fallback_charset);

// Called after every message searched with the number searched so far; returning false
// stops the search.
using SearchProgress = std::function<bool(unsigned searched)>;

constexpr long kNotFound = -1;
constexpr long kSearchStopped = -2;

// The first of `order[first]`, `order[first + 1]` ... `order[last - 1]` (first <= last) that
// holds a match: its index, kNotFound, or kSearchStopped when `progress` stopped it.
long find_message(const MailFile& file, const MessageOrder& order, std::size_t first,
                  std::size_t last, const TextMatcher& matcher, SearchPlace place,
                  int fallback_charset, const SearchProgress& progress = nullptr);

}  // namespace satchel
