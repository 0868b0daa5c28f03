// The 190-byte header of a stored message (*.msg): every field read from the bytes and written
// back into them. The one coding of the header: the library's reader and writer and the
// program's loaders and exporters all go through it. Header-only, so the program, which sees
// only the library's C exports, shares this copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bramble.h"
#include "util/little_endian.h"

namespace bramble {

// The fields of one header. The texts of a decoded header are views of the header's bytes,
// each cut at its first NUL or at the width of its field (a full field need not end in a NUL).
struct StoredHeader {
  std::string_view from;
  std::string_view to;
  std::string_view subject;
  std::string_view date;  // "05 Mar 01  14:07:09" as written here; as stored when read
  std::uint16_t times_read = 0;
  std::uint16_t dest_node = 0;
  std::uint16_t orig_node = 0;
  std::uint16_t cost = 0;
  std::uint16_t orig_net = 0;
  std::uint16_t dest_net = 0;
  std::uint16_t dest_zone = 0;
  std::uint16_t orig_zone = 0;
  std::uint16_t dest_point = 0;
  std::uint16_t orig_point = 0;
  std::uint16_t reply_to = 0;
  std::uint16_t attributes = 0;
  std::uint16_t next_reply = 0;
};

namespace stored_header_detail {

inline std::string_view get_text(const unsigned char* header, std::size_t at, std::size_t width) {
  const char* field = reinterpret_cast<const char*>(header + at);
  const void* end = std::memchr(field, '\0', width);
  return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : width};
}

// NUL-padded; a text as wide as its field fills it without a NUL, a longer one is cut.
inline void put_text(unsigned char* header, std::size_t at, std::size_t width,
                     std::string_view text) {
  const std::size_t length = text.size() < width ? text.size() : width;
  if (length > 0) std::memcpy(header + at, text.data(), length);  // an empty view may be null
  std::memset(header + at + length, 0, width - length);
}

}  // namespace stored_header_detail

// `header` holds FIDOMSG_HEADER_SIZE bytes; the texts of the result point into it.
inline StoredHeader decode_stored_header(const unsigned char* header) {
  using stored_header_detail::get_text;
  StoredHeader fields;
  fields.from = get_text(header, FIDOMSG_FROM, FIDOMSG_NAME_SIZE);
  fields.to = get_text(header, FIDOMSG_TO, FIDOMSG_NAME_SIZE);
  fields.subject = get_text(header, FIDOMSG_SUBJECT, FIDOMSG_SUBJECT_SIZE);
  fields.date = get_text(header, FIDOMSG_DATE, FIDOMSG_DATE_SIZE);
  fields.times_read = get_le16(header + FIDOMSG_TIMES_READ);
  fields.dest_node = get_le16(header + FIDOMSG_DEST_NODE);
  fields.orig_node = get_le16(header + FIDOMSG_ORIG_NODE);
  fields.cost = get_le16(header + FIDOMSG_COST);
  fields.orig_net = get_le16(header + FIDOMSG_ORIG_NET);
  fields.dest_net = get_le16(header + FIDOMSG_DEST_NET);
  fields.dest_zone = get_le16(header + FIDOMSG_DEST_ZONE);
  fields.orig_zone = get_le16(header + FIDOMSG_ORIG_ZONE);
  fields.dest_point = get_le16(header + FIDOMSG_DEST_POINT);
  fields.orig_point = get_le16(header + FIDOMSG_ORIG_POINT);
  fields.reply_to = get_le16(header + FIDOMSG_REPLY_TO);
  fields.attributes = get_le16(header + FIDOMSG_ATTRIBUTES);
  fields.next_reply = get_le16(header + FIDOMSG_NEXT_REPLY);
  return fields;
}

// Writes every field into the FIDOMSG_HEADER_SIZE bytes of `header`.
inline void encode_stored_header(const StoredHeader& fields, unsigned char* header) {
  using stored_header_detail::put_text;
  put_text(header, FIDOMSG_FROM, FIDOMSG_NAME_SIZE, fields.from);
  put_text(header, FIDOMSG_TO, FIDOMSG_NAME_SIZE, fields.to);
  put_text(header, FIDOMSG_SUBJECT, FIDOMSG_SUBJECT_SIZE, fields.subject);
  put_text(header, FIDOMSG_DATE, FIDOMSG_DATE_SIZE, fields.date);
  put_le16(header + FIDOMSG_TIMES_READ, fields.times_read);
  put_le16(header + FIDOMSG_DEST_NODE, fields.dest_node);
  put_le16(header + FIDOMSG_ORIG_NODE, fields.orig_node);
  put_le16(header + FIDOMSG_COST, fields.cost);
  put_le16(header + FIDOMSG_ORIG_NET, fields.orig_net);
  put_le16(header + FIDOMSG_DEST_NET, fields.dest_net);
  put_le16(header + FIDOMSG_DEST_ZONE, fields.dest_zone);
  put_le16(header + FIDOMSG_ORIG_ZONE, fields.orig_zone);
  put_le16(header + FIDOMSG_DEST_POINT, fields.dest_point);
  put_le16(header + FIDOMSG_ORIG_POINT, fields.orig_point);
  put_le16(header + FIDOMSG_REPLY_TO, fields.reply_to);
  put_le16(header + FIDOMSG_ATTRIBUTES, fields.attributes);
  put_le16(header + FIDOMSG_NEXT_REPLY, fields.next_reply);
}

}  // namespace bramble
