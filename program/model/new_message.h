// Composing a new message: netmail, echomail or a reply, from a header and UTF-8 text, with
// the control lines other systems expect, encoded into the character set it is written in.
// Nothing here writes a file; the packed or stored bytes go to a writer of the caller's.
#pragma once
#include <bramble.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace satchel {

// Attribute bits a new message may carry (FTS-0001).
constexpr std::uint16_t kAttributePrivate = 0x0001;
constexpr std::uint16_t kAttributeCrash = 0x0002;
constexpr std::uint16_t kAttributeKillSent = 0x0080;
constexpr std::uint16_t kAttributeLocal = 0x0100;
constexpr std::uint16_t kAttributeHold = 0x0200;
constexpr std::uint16_t kAttributeFileRequest = 0x0800;

// What the writer fills in: every text UTF-8.
struct DraftHeader {
  std::string from;
  FidoAddress from_address{};
  std::string to;
  FidoAddress to_address{};  // netmail; an echomail's packed header names the link
  std::string subject;
  std::string area;  // empty: netmail
  std::uint16_t attributes = 0;  // chosen ones; netmail always gets Local too
  int charset = 0;  // code page number of the set the message is written in
};

// What a message takes besides its header and text.
struct DraftSettings {
  std::uint32_t serial = 0;  // of the MSGID; unique to this system (msgid_serial.h)
  std::time_t now = 0;       // date of the message and its TZUTC
  std::string reply;         // the MSGID text of the message answered; empty: none
  std::string tear;          // the tear line's text after "--- "
  std::string origin;        // echomail: the origin line's text
  // Echomail: the packet goes straight to this link, so the message carries SEEN-BY and
  // PATH lines; zone 0 means it does not.
  FidoAddress link{};
};

// A message ready to be written: the header fields and the text, in the chosen set.
struct ComposedMessage {
  FidoAddress orig{};  // the packed header's and the stored message's nets and nodes
  FidoAddress dest{};
  std::uint16_t attributes = 0;
  std::string date_time;  // "03 Jan 27  09:15:00"
  std::string from, to, subject;  // encoded, cut to their fields
  std::string text;               // lines ended by CR, without the closing NUL
};

// The name of a character set as a CHRS line gives it ("CP866"), and its level ("2"; "4"
// for UTF-8); empty for a number that names no set this program writes.
std::string charset_chrs_name(int charset);
// The set a name stands for (as --charset or a setup field gives it): 0 when it is none
// that messages are written in.
int charset_for_writing(const std::string& name);
// "CP437, CP850, ..., UTF-8": the sets a message can be written in.
std::string written_charset_names();

// UTF-8 text in `charset`. Line ends are the caller's. False when a character has no byte
// there: `unwritable` is then set to the first such character.
bool encode_text(int charset, const std::string& utf8, std::string& encoded, char32_t& unwritable);
// "'ÿ' (U+00FF)": a character named for a message.
std::string character_name(char32_t c);

// Builds the message. False when a character of the header or the text has no byte in the
// set; `unwritable` is that character and nothing is built.
bool compose_message(const DraftHeader& header, const std::string& text,
                     const DraftSettings& settings, ComposedMessage& message,
                     char32_t& unwritable);

// The packed message of a packet: the type word 2, the fixed fields, the names, the subject
// and the text with its closing NUL.
std::string packed_message_bytes(const ComposedMessage& message);
// The stored message (*.msg): the 190-byte header, the text and its NUL.
std::string stored_message_bytes(const ComposedMessage& message);

// "TZUTC: 0300" text of the local offset at `now` ("-0500" west of Greenwich).
std::string tzutc_text(std::time_t now);

}  // namespace satchel
