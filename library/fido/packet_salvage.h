// Reading a damaged packet past its damage: the messages it still holds and the ranges between
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace bramble {

// What a piece of the packet is: a message, or a damaged range and what was wrong there.
enum class PieceKind {
  kMessage = 0,
  kJunk = 1,        // bytes that start no message
  kBadType = 2,     // a message type word other than 2 before fields that read soundly
  kCutField = 3,    // a message whose fields or text do not read soundly up to the next one
  kMissingEnd = 4,  // the file ends inside a message or without the end word
  kRecovered = 5,   // a message that touches damage, taken as it stands
};

struct Piece {
  PieceKind kind;
  std::size_t offset;  // a message: of its type word
  std::size_t length;  // a message: up to and with the NUL that ends its text
  // A message the file ends inside: the NULs that close its open fields and its text (1 to 4);
  // its bytes then run to the end of the file.
  std::size_t closing_nuls = 0;
};

// Called for each piece in order; a non-zero result stops the walk and is returned.
using PieceSink = std::function<int(const Piece&)>;

inline constexpr std::size_t kPacketHeaderBytes = 58;

// Whether the `size` bytes at `data` are only what transfers and some writers leave after the
// end word: NUL and Ctrl-Z (0x1A) bytes.
bool is_end_padding(const unsigned char* data, std::size_t size);

// Walks the packet in `data` from the end of its header. Up to its first damage it reads as
// the plain packet reader does and takes every message that reader takes, as it stands. Past
// the damage a message is taken where its own fields read soundly (type word 2, NUL-ended
// names of at most 36 and a subject of at most 72 characters without line ends or other
// control codes but TAB, a text ended by its NUL); the bytes up to it are one damaged range.
// A message that touches damage (a range begins inside or right after it, its text is cut
// off by the end of the file, its fields hold line ends, or past the damage its date does not
// read as a whole one or its text holds no line end, as when its fields are read one field
// or a few bytes on) is kRecovered, never kMessage. A message whose type word is wrong but
// whose fields read soundly is taken after a two-byte kBadType range at its offset; a
// recovered message may run on into the next message it holds. Pieces never reach past `size`. 0,
// 11 when `data` is no packet (a header shorter than 58 bytes or of a type other than 2), or the
// sink's result.
int salvage_packet(const unsigned char* data, std::size_t size, const PieceSink& sink);

}  // namespace bramble
