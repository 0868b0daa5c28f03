// The information window over the open packet or stored message.
#include "browser/file_info.h"

#include <bramble.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/program_state.h"
#include "base/shorten_path.h"
#include "fido/stored_header.h"
#include "model/message.h"
#include "model/product_list.h"
#include "model/stored_messages.h"
#include "screen/format_number.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/screen_text.h"
#include "screen/shown_text.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

// Draws a centred window with the type, name and size of the open file, waits for one key and
// takes the window down. show_file_info picks the body by the collection's kind: a stored message
// has its header read from disk again, while a packet's fields come from the header already in
// memory. packet_info and file_size_text only return text and leave the drawing to their callers.
// Labels and values stand at fixed rows and columns, so a label and its value have to be moved
// together.
constexpr int kWidth = 71;
constexpr int kHeight = 12;
constexpr int kValueColour = 5;
const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";

// The mask keeps the number to 16 bits, so four digits and the NUL fit the buffer; 0x1A gives
// "001A".
std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// A path that realpath cannot resolve is kept as it was given. Either way at most 260 bytes are
// returned.
std::string absolute_path(const std::string& path) {
  char resolved[PATH_MAX];
  std::string full = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
  return full.substr(0, 260);
}

// The open stream is asked first, so the size is that of the file being read even if its path now
// leads elsewhere. The path serves when there is no stream or fstat fails, and 0 is the answer
// when both fail.
long long current_size(const std::string& path) {
  struct stat st {};
  std::FILE* stream = collection().stream;
  if (stream != nullptr && fstat(fileno(stream), &st) == 0) return st.st_size;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

void put_label(int window, int x, int y, const char* text) {
  WPRINTS(window, x, y, text);
}

void put_value(int window, int x, int y, const std::string& text) {
  put_text(window, x, y, kValueColour, text);
}

// The header of the stored message at `path`, read afresh: the one the directory scan kept
// belongs to whichever file it read last. Zeros when the file cannot be read.
std::array<unsigned char, FIDOMSG_HEADER_SIZE> stored_header(const std::string& path) {
  std::array<unsigned char, FIDOMSG_HEADER_SIZE> header{};
  if (std::FILE* stream = std::fopen(path.c_str(), "rb")) {
    // A short read clears the bytes that did arrive, so a cut-off file never shows half a header.
    if (std::fread(header.data(), 1, header.size(), stream) != header.size()) header.fill(0);
    std::fclose(stream);
  }
  return header;
}

void show_stored_fields(int window, const std::string& path) {
  const auto header = stored_header(path);
  put_label(window, 1, 4, "Count read :");
  put_label(window, 1, 5, "Count reply:");
  put_label(window, 1, 6, "Next reply :");
  put_label(window, 1, 7, "Cost       :");
  put_value(window, 7, 0, "Msg, FSC-0001 Stored Message");
  const bramble::StoredHeader fields = bramble::decode_stored_header(header.data());
  // The value at index i goes to row 4 + i, so this order is tied to the rows of the labels above.
  const unsigned values[] = {fields.times_read, fields.reply_to, fields.next_reply, fields.cost};
  for (int row = 0; row < 4; ++row) put_value(window, 14, 4 + row, std::to_string(values[row]));
  // The size here is the length of the message's text, not of its file, and 0 when there is no
  // current message.
  const Message* current = list_state().current_message;
  put_value(window, 7, 2, file_size_text(current != nullptr ? current->text_length : 0));
}

void show_packet_fields(int window, const std::string& path) {
  const PacketInfo info = packet_info(collection().header, program_state().product_list_path);
  put_label(window, 1, 4, "FTSC product type    :");
  put_label(window, 1, 5, "Product revision     :");
  put_label(window, 1, 6, "Capability Word      :");
  put_label(window, 1, 7, "CW Validation Copy   :");
  put_label(window, 1, 8, "Product specific data:");
  put_value(window, 7, 0, info.type);
  put_value(window, 24, 4, info.product);
  put_value(window, 24, 5, info.revision);
  put_value(window, 24, 6, info.capability);
  put_value(window, 24, 7, info.check);
  put_value(window, 24, 8, info.data);
  put_value(window, 7, 2, file_size_text(static_cast<unsigned long long>(current_size(path))));
}

}  // namespace

PacketInfo packet_info(const PacketHeader& header, const std::string& product_list_path) {
  PacketInfo info;
  const unsigned code = packet_product_code(header);
  const unsigned copy = header.word(packet_field::kCapabilityCopy);
  // The copy holds the capability word with its two bytes exchanged: a copy of 0x0100 becomes
  // 0x0001 and agrees with a capability word of 0x0001.
  const unsigned swapped = ((copy & 0xFF) << 8) | (copy >> 8);
  info.type = packet_type_name(header);
  info.product = hex4(code) + ", '" + product_name(product_list_path, code) + "'";
  info.revision = std::to_string(header.bytes[packet_field::kRevisionMajor]) + "." +
                  std::to_string(header.bytes[packet_field::kRevisionMinor]);
  info.capability = hex4(swapped);
  // A mismatch shows the swapped copy, not the capability word: with both words 0x0001 the text is
  // "0100 - Error!". Two zero words agree and give "Ok".
  info.check =
      header.word(packet_field::kCapability) == swapped ? "Ok" : hex4(swapped) + " - Error!";
  const unsigned char* data = header.bytes.data() + packet_field::kProductData;
  char number[16];
  // The number is read little-endian, so its digits run against the order of the text: the bytes
  // "ABCD" give "44434241, 'ABCD'".
  std::snprintf(number, sizeof number, "%08lX",
                static_cast<unsigned long>(bramble::get_le32(data)));
  info.data = number;
  bool printable = true;
  // One unprintable byte, a NUL included, leaves the text out. The bytes are unsigned, as isprint
  // requires; a negative char would be undefined.
  for (int i = 0; i < 4; ++i) printable = printable && std::isprint(data[i]) != 0;
  if (printable) info.data += ", '" + std::string(reinterpret_cast<const char*>(data), 4) + "'";
  return info;
}

std::string file_size_text(unsigned long long size) {
  std::string number = format_number(size, 9);
  const std::size_t first = number.find_first_not_of(' ');
  // The padding on the left is dropped. An all-blank number is kept whole, since substr would
  // throw at npos.
  return (first == std::string::npos ? number : number.substr(first)) + "b";
}

// A stored message without a location of its own falls back to the list's path, as a packet does.
std::string info_path() {
  const Message* current = list_state().current_message;
  if (collection().kind == FileKind::kStoredMessage && current != nullptr &&
      !current->location_path.empty())
    return current->location_path;
  return list_state().list_path;
}

int show_file_info(const std::string& path) {
  show_key_bar(dialog_keys);
  // On an 80-column screen the left edge is (80 - 71) / 2 = 4 and the right edge 74.
  const int x1 = (WSCRMAXX() + 1 - kWidth) / 2;
  const int y1 = (WSCRMAXY() + 1 - kHeight) / 2;
  const int window = WDEFINE(x1, y1, x1 + kWidth - 1, y1 + kHeight - 1, 10, 0x83, kFrame, " Info ");
  // Without a window there is nothing to draw on or release, so the function ends here with the
  // same result.
  if (window == 0) return 0;
  keep_centred(window);
  put_frame_text(window, 2, 48, 3, " Press any key ... ", '\xCD', 19);
  put_label(window, 1, 0, "Type:");
  put_label(window, 1, 1, "Name:");
  put_label(window, 1, 2, "Size:");
  if (collection().kind == FileKind::kStoredMessage) {
    show_stored_fields(window, path);
  } else {
    show_packet_fields(window, path);
  }
  // The last argument is the room left for the name: 71 columns less 2 for the frame and 7 before
  // the name, 62.
  put_shown_name(window, 7, 1, kValueColour, shorten_path(absolute_path(path), 50), kWidth - 9);
  WACTIVE(window);
  // The key is dropped, so it closes the window without also acting on the list.
  MGETKEY(0);
  WRELEASE(window);
  return 0;
}

}  // namespace satchel
