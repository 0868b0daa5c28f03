// C export of the packet salvage reader.
#include "bramble.h"
#include "fido/packet_salvage.h"

extern "C" {

int FIDOPKTSALVAGE(const void* data, size_t size, FidoPktPieceFunc each, void* context) {
  return bramble::salvage_packet(
      static_cast<const unsigned char*>(data), size, [&](const bramble::Piece& piece) {
        // Without a callback the walk still runs to its end, so the result then tells only whether
        // the data is a packet.
        if (each == nullptr) return 0;
        // Lives on the stack: the callback must copy what it wants to keep.
        const FidoPktPiece out{
            static_cast<int32_t>(piece.kind), static_cast<int32_t>(piece.closing_nuls),
            static_cast<int64_t>(piece.offset), static_cast<int64_t>(piece.length)};
        return each(&out, context);
      });
}

}  // extern "C"
