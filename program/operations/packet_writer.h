// Writing packets: new packets of the chosen messages, appending to an existing packet, and
// the open packet again without the removed messages. A message taken from a packet is
// copied byte for byte as it stands there; one from a stored message is converted once.
#pragma once
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "model/packet_header.h"

namespace satchel {

enum class PacketMode {
  kMarked,    // the chosen messages (mark not blank) under a new header
  kUnmarked,  // the other messages under the open packet's own header
};

// The 58 bytes of a new packet from orig to dest with the password, dated `now`.
PacketHeader new_packet_header(const FidoAddress& orig, const FidoAddress& dest,
                               const std::string& password, const std::tm& now);

// Writes the header, the messages the mode selects and the end word to `out`, showing the
// progress: the chosen messages in list order (marked mode), or the others in file order
// (unmarked mode). 0, 29 after "Error write to file '%s':\n<reason>" naming `target`, 30
// after "Error read file '%s'" (the source), or the result of reaching a stored message. A
// damaged source packet is refused (1, after "Packet '%s' is damaged.") where the packet
// written would not read back whole: when a chosen message was cut off before its text, and
// for the unmarked mode also when data lies beyond the damage.
int write_packet(PacketMode mode, std::FILE* out, const std::string& target);

// Writes the chosen messages as a packet to `target`: a new file or one overwritten
// (answer 0 or 2, under the new-packet settings), or appended to (answer 1). An existing
// target is held locked throughout (refused when another program holds it or the user may
// not write it) and replaced in one step: it is the old file or the new one at every instant.
// A new target never replaces a file that appeared meanwhile. 0 or the failing step's
// result (reported).
int write_packet_file(const std::string& target, int answer);

// Appends the chosen messages to the packet at `target`, after the last complete message
// there (a message cut off by the end of the file is closed first). The target must hold a
// type 2 header: 11 after "File '%s' is't PKT". 0, 30 after "Error read file '%s'" (also for
// a wrong separator there), 110 after "Can't open file '%s':\n<reason>", or a write's result.
int append_packet(const std::string& target);

// The append itself: the packet at `target` is held and checked as above, then `write` puts
// the new messages and the end word on the stream it is given (0 or a reported result), and
// the bytes are put in place.
int append_to_packet(const std::string& target, const std::function<int(std::FILE*)>& write);
// Writes `messages` (packed messages, each from its type word through its NUL) and the end
// word to `out`: 0, or 29 after "Error write to file '%s'" naming `target`.
int write_packed_messages(std::FILE* out, const std::string& messages, const std::string& target);
// Writes a new packet of `messages` under `header` at `target`, where no file may be yet (one
// that appears meanwhile is never replaced). 0 or the failing step's result (reported).
int write_new_packet(const std::string& target, const PacketHeader& header,
                     const std::string& messages);

// 0 when the open packet may be rewritten without some messages; 1 after a message when it
// is read-only or held by another program, damaged so that data after the damage would be
// lost or its last message was cut off before its text, changed on disk since it was read
// (it is then to be read again), known by other names (hard links), or in a directory
// that takes no new file.
int check_packet_rewritable(const std::string& path);

// Writes the open packet again without the chosen messages, in file order, and puts it in
// place of the old one (the old file or the new one at every instant). Closes the open
// packet. 0 or the failing step's result (reported).
int rewrite_packet(const std::string& path);

}  // namespace satchel
