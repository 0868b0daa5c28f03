// File names of RAR file headers marked as Unicode.
#include "archive/rar_names.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "util/utf8.h"

namespace bramble {
namespace {

std::string utf8_from_utf16(const std::vector<std::uint16_t>& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    append_utf8(out, c);
  }
  return out;
}

// The compressed form: a high byte shared by many characters, then groups of four 2-bit
// codes, each group led by its flag byte: 0 a character below 256, 1 a low byte with the
// shared high byte, 2 a full 16-bit character, 3 a run taken from the 8-bit name (with a
// correction added to each low byte when the run length has its top bit set).
std::vector<std::uint16_t> decode_compressed(const unsigned char* plain, std::size_t plain_size,
                                             const unsigned char* enc, std::size_t enc_size) {
  std::vector<std::uint16_t> out;
  std::size_t at = 0;
  if (enc_size == 0) return out;
  const std::uint16_t high = static_cast<std::uint16_t>(enc[at++] << 8);
  unsigned flags = 0;
  int flag_bits = 0;
  while (at < enc_size) {
    if (flag_bits == 0) {
      flags = enc[at++];
      flag_bits = 8;
    }
    switch ((flags >> 6) & 3) {
      case 0:
        if (at >= enc_size) return out;
        out.push_back(enc[at++]);
        break;
      case 1:
        if (at >= enc_size) return out;
        out.push_back(static_cast<std::uint16_t>(high | enc[at++]));
        break;
      case 2:
        if (at + 1 >= enc_size) return out;
        out.push_back(static_cast<std::uint16_t>(enc[at] | (enc[at + 1] << 8)));
        at += 2;
        break;
      default: {
        if (at >= enc_size) return out;
        unsigned length = enc[at++];
        if (length & 0x80) {
          if (at >= enc_size) return out;
          const unsigned char correction = enc[at++];
          for (length = (length & 0x7F) + 2; length > 0 && out.size() < plain_size; --length)
            out.push_back(static_cast<std::uint16_t>(
                high | static_cast<unsigned char>(plain[out.size()] + correction)));
        } else {
          for (length += 2; length > 0 && out.size() < plain_size; --length)
            out.push_back(plain[out.size()]);
        }
        break;
      }
    }
    flags <<= 2;
    flag_bits -= 2;
  }
  return out;
}

}  // namespace

std::string rar_unicode_name(const unsigned char* field, std::size_t size) {
  const void* nul = std::memchr(field, 0, size);
  if (!nul) return std::string(reinterpret_cast<const char*>(field), size);
  const std::size_t plain_size =
      static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - field);
  std::vector<std::uint16_t> units =
      decode_compressed(field, plain_size, field + plain_size + 1, size - plain_size - 1);
  while (!units.empty() && units.back() == 0) units.pop_back();
  if (units.empty()) return std::string(reinterpret_cast<const char*>(field), plain_size);
  return utf8_from_utf16(units);
}

}  // namespace bramble
