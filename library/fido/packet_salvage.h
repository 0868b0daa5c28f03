// Reading a damaged packet past its damage: the sound messages and the ranges between them.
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
};

struct Piece {
  PieceKind kind;
  std::size_t offset;  // a message: of its type word
  std::size_t length;  // a message: up to and with the NUL that ends its text
};

// Called for each piece in order; a non-zero result stops the walk and is returned.
using PieceSink = std::function<int(const Piece&)>;

inline constexpr std::size_t kPacketHeaderBytes = 58;

// Walks the packet in `data` from the end of its header. Where a message starts soundly it is
// taken whole; where not, the bytes up to the next place a message starts soundly (or to the
// end) are one damaged range. A message whose type word is wrong but whose fields read soundly
// is taken too, after a two-byte kBadType range. Pieces never overlap but for that pair and
// never reach past `size`. 0, 11 when `data` is no packet (a header shorter than 58 bytes or
// of a type other than 2), or the sink's result.
int salvage_packet(const unsigned char* data, std::size_t size, const PieceSink& sink);

}  // namespace bramble
