// Starting a reply: what the message answered gives the new one (recipient, subject, area,
// REPLY line) and its text quoted under the author's initials.
#pragma once
#include <bramble.h>

#include <string>
#include <vector>

#include "model/message.h"
#include "model/new_message.h"

namespace satchel {

// What a reply takes from the message it answers, its texts decoded to UTF-8.
struct RepliedMessage {
  std::string from;
  FidoAddress from_address{};  // as the viewer completes it: MSGID, INTL and FMPT, origin line
  std::string subject;
  std::string area;   // empty: netmail
  std::string msgid;  // the text of its MSGID line; empty when it has none
  // Its text as the quote takes it: no AREA, control, SEEN-BY or closing tear and origin lines.
  std::vector<std::string> body;
  std::vector<bool> body_quoted;  // for each line of `body`: already a quote
};

// The record of a loaded message and its text bytes; the text is decoded in the set its CHRS
// (or CODEPAGE) line declares, else in `fallback_charset`.
RepliedMessage replied_message(const Message& message, const std::string& text,
                               int fallback_charset);

// "Re: " before the subject, unless it already begins so (in any case).
std::string reply_subject(const std::string& subject);
// The initials a quote is led by: the first letters of the first and the last word of the name
// ("Ivan Petrov" gives "IP"); "" for a name without letters.
std::string author_initials(const std::string& name);
// The body quoted: each paragraph wrapped again within 79 columns, every line led by " IP> ".
// A paragraph is a run of plain lines each broken where the next word would have made it
// longer than 60 columns (an editor's wrap); a shorter line ends it, so lists and signatures
// keep their lines, and so does one longer than 79 columns (a paragraph on one line). Lines already quoted keep their own prefix; empty lines stay, none leads
// or ends the quote. Lines end with '\n'.
std::string quoted_text(const RepliedMessage& original);

// Fills the header's recipient, address, subject and area from the original and the settings'
// REPLY line; returns the quoted text that starts the reply's text.
std::string start_reply(const RepliedMessage& original, DraftHeader& header,
                        DraftSettings& settings);

}  // namespace satchel
