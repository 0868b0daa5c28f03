// Fuzz target: the salvage reader over the input. Its pieces stay inside the input; every
// message the plain packet reader lists is among them as the same bytes; every message written
// is a run of the input's bytes (the type word aside, and the NULs that close one the file
// ends inside or end a name where a line end did); and the messages, written as a packet, read
// back whole: the plain reader finds each of them and no damage, and a second salvage finds
// only them, the sound ones sound again.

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
#include "model/packet_salvage.h"
#include "packet_file_fuzz.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool is_message(const bramble::Piece& piece) {
  return piece.kind == bramble::PieceKind::kMessage || piece.kind == bramble::PieceKind::kRecovered;
}

std::vector<bramble::Piece> salvage(const unsigned char* data, std::size_t size, int& result) {
  std::vector<bramble::Piece> pieces;
  result = bramble::salvage_packet(data, size, [&](const bramble::Piece& piece) {
    pieces.push_back(piece);
    return 0;
  });
  return pieces;
}

// Writes `bytes` to the scratch file and reads it as a packet: the messages' first and last
// offsets (type word to the text's NUL, or the end of the file), in file order. False when
// there is no scratch file or the reader failed.
struct PlainMessage {
  std::size_t offset;
  std::size_t end;
};
bool plain_read(const std::string& bytes, std::vector<PlainMessage>& read, bool& damaged) {
  const char* path = packet_fuzz::packet_path();
  std::FILE* file = path != nullptr ? std::fopen(path, "wb") : nullptr;
  if (file == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  satchel::MailFile packet;
  const int result = satchel::read_packet(packet, path, satchel::ReadOptions{});
  read.clear();
  damaged = packet.packet_damaged;
  for (const satchel::Message* m = packet.head; m != nullptr; m = m->next) {
    const std::size_t text_end =
        static_cast<std::size_t>(m->text_offset) + static_cast<std::size_t>(m->text_length);
    read.push_back({static_cast<std::size_t>(m->location) - 2,
                    text_end < bytes.size() ? text_end + 1 : bytes.size()});
  }
  satchel::close_message_file(packet);
  return result == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static satchel::SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  int result = 0;
  const std::vector<bramble::Piece> pieces = salvage(data, size, result);
  if (result != 0) {
    check(result == 11 && pieces.empty());
    return 0;
  }
  // Inside the input and forward: each piece starts where the last one ended or later; a
  // message may start where its bad type word does, or inside the recovered message before
  // it, whose text ran on into it.
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string packet = input.substr(0, bramble::kPacketHeaderBytes);
  std::vector<bramble::Piece> messages;
  std::vector<std::size_t> sizes;  // as written
  std::size_t reached = bramble::kPacketHeaderBytes;
  std::size_t start = 0;
  bool may_overlap = false;
  for (const bramble::Piece& piece : pieces) {
    check(piece.offset <= size && piece.length <= size - piece.offset);
    check(piece.offset >= reached || (may_overlap && piece.offset > start));
    may_overlap =
        piece.kind == bramble::PieceKind::kBadType || piece.kind == bramble::PieceKind::kRecovered;
    start = piece.kind == bramble::PieceKind::kBadType ? piece.offset - 1 : piece.offset;
    reached = piece.offset + piece.length;
    if (!is_message(piece)) {
      check(piece.length > 0 || piece.kind == bramble::PieceKind::kMissingEnd);
      continue;
    }
    // Whole: ended by its text's NUL. Cut off by the end of the file: closed by 1 to 4 NULs.
    check(piece.closing_nuls <= 4);
    if (piece.closing_nuls == 0)
      check(piece.length >= 38 && data[piece.offset + piece.length - 1] == 0);
    else
      check(piece.kind == bramble::PieceKind::kRecovered && reached == size &&
            piece.length + piece.closing_nuls >= 38);
    // As --salvage writes it: where no name ended at a line end, exactly its bytes.
    const std::string written = satchel::salvaged_message(
        input,
        {static_cast<long>(piece.offset), static_cast<long>(piece.length),
         piece.kind == bramble::PieceKind::kRecovered, static_cast<int>(piece.closing_nuls)});
    const std::string run = std::string("\x02\x00", 2) +
                            input.substr(piece.offset + 2, piece.length - 2) +
                            std::string(piece.closing_nuls, '\0');
    check(written.size() <= run.size());
    check(written == run || piece.kind == bramble::PieceKind::kRecovered);
    check(written.compare(2, 12, run, 2, 12) == 0);  // nodes, nets, attributes and cost
    packet += written;
    messages.push_back(piece);
    sizes.push_back(written.size());
  }
  packet += std::string(2, '\0');

  // Every message the plain reader lists comes back as it stands.
  std::vector<PlainMessage> plain;
  bool damaged = false;
  if (plain_read(input, plain, damaged)) {
    std::size_t i = 0;
    for (const PlainMessage& m : plain) {
      while (i < messages.size() && messages[i].offset < m.offset) ++i;
      check(i < messages.size() && messages[i].offset == m.offset &&
            messages[i].offset + messages[i].length == m.end);
    }
    // A packet the plain reader finds whole salvages whole, without a damaged range.
    if (!damaged) {
      check(messages.size() == plain.size());
      for (const bramble::Piece& piece : pieces) check(is_message(piece));
    }
  }

  // What was taken reads soundly, and the same, a second time.
  const std::vector<bramble::Piece> again =
      salvage(reinterpret_cast<const unsigned char*>(packet.data()), packet.size(), result);
  check(result == 0 && again.size() == messages.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    check(is_message(again[i]) && again[i].closing_nuls == 0);
    check(again[i].length == sizes[i]);
    if (messages[i].kind == bramble::PieceKind::kMessage)
      check(again[i].kind == bramble::PieceKind::kMessage);
  }
  check(plain_read(packet, plain, damaged));
  check(!damaged && plain.size() == messages.size());
  return 0;
}
