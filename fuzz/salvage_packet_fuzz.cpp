// Fuzz target: the salvage reader over the input. Its pieces must stay inside the input and
// move forward, and the messages it returns, written as a packet, must read back whole: the
// packet reader finds each of them and no damage, and a second salvage finds only them.
// Seeds: the packets of corpus/read_packet_fuzz serve here too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/user_prompts.h"
#include "fido/packet_salvage.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "packet_file_fuzz.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<bramble::Piece> salvage(const unsigned char* data, std::size_t size, int& result) {
  std::vector<bramble::Piece> pieces;
  result = bramble::salvage_packet(data, size, [&](const bramble::Piece& piece) {
    pieces.push_back(piece);
    return 0;
  });
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int result = 0;
  const std::vector<bramble::Piece> pieces = salvage(data, size, result);
  if (result != 0) {
    check(result == 11 && pieces.empty());
    return 0;
  }
  // Inside the input and forward only: each piece starts where the last one ended, or later;
  // a message may start where its bad type word does.
  std::string packet(reinterpret_cast<const char*>(data), bramble::kPacketHeaderBytes);
  std::size_t reached = bramble::kPacketHeaderBytes;
  std::size_t messages = 0;
  bool after_bad_type = false;
  for (const bramble::Piece& piece : pieces) {
    check(piece.offset <= size && piece.length <= size - piece.offset);
    check(piece.offset >= reached || (after_bad_type && piece.offset + 2 == reached));
    after_bad_type = piece.kind == bramble::PieceKind::kBadType;
    reached = piece.offset + piece.length;
    if (piece.kind != bramble::PieceKind::kMessage) {
      check(piece.length > 0 || piece.kind == bramble::PieceKind::kMissingEnd);
      continue;
    }
    check(piece.length >= 38 && data[piece.offset + piece.length - 1] == 0);
    packet += std::string("\x02\x00", 2);
    packet.append(reinterpret_cast<const char*>(data) + piece.offset + 2, piece.length - 2);
    ++messages;
  }
  packet += std::string(2, '\0');

  const std::vector<bramble::Piece> again =
      salvage(reinterpret_cast<const unsigned char*>(packet.data()), packet.size(), result);
  check(result == 0 && again.size() == messages);
  for (const bramble::Piece& piece : again) check(piece.kind == bramble::PieceKind::kMessage);

  static satchel::SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  const char* path = packet_fuzz::packet_path();
  std::FILE* file = path != nullptr ? std::fopen(path, "wb") : nullptr;
  if (file == nullptr) return 0;
  std::fwrite(packet.data(), 1, packet.size(), file);
  std::fclose(file);
  satchel::reset_loaded_file();
  check(satchel::read_packet(path) == 0);
  check(!satchel::collection().packet_damaged);
  check(satchel::collection().message_count == messages);
  satchel::close_message_file();
  satchel::reset_loaded_file();
  return 0;
}
