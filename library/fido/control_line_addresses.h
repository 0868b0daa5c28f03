// The addresses a message's control lines give: ^AMSGID:, ^AINTL, ^AFMPT, ^ATOPT and the origin
// line complete the nets and nodes of a message header. The stored-message reader and the
// program's scanner of packed and stored texts both apply these rules; header-only so the
// program, which sees only the library's C exports, shares the one copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bramble.h"

namespace bramble {

class ControlLineAddresses {
 public:
  // Compared byte by byte up to the first difference, so a line shorter than the prefix is
  // never read past its NUL.
  static bool starts_with(const char* line, const char* prefix) {
    for (; *prefix != '\0'; ++line, ++prefix)
      if (*line != *prefix) return false;
    return true;
  }

  static const char* skip_blanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
  }

  // Whether scan() reads the kludge whose text after the ^A is the `length` bytes at `kludge`
  // (not NUL-terminated; they may run on past the end of its line): a caller holding a text
  // in memory can pass over the other kludges without making them C strings.
  static bool reads_kludge(const char* kludge, std::size_t length) {
    auto is = [&](const char* name, std::size_t size) {
      return length >= size && std::memcmp(kludge, name, size) == 0;
    };
    if (length == 0) return false;
    switch (kludge[0]) {
      case 'M':
        return is(kMsgid, sizeof kMsgid - 1);
      case 'F':
        return is(kFmpt, sizeof kFmpt - 1);
      case 'T':
        return is(kTopt, sizeof kTopt - 1);
      case 'I':
        return is(kIntl, sizeof kIntl - 1);
      default:
        return false;
    }
  }

  // Once a ^AMSGID: or ^AINTL line was met, lines other than kludges tell nothing more.
  bool only_kludges_matter() const { return intl_seen_ || msgid_seen_; }
  bool intl_seen() const { return intl_seen_; }

  // Looks at one text line (NUL-terminated); points and INTL zones go straight into the
  // message's addresses, the rest waits for finish().
  void scan(const char* line, FidoAddress& orig, FidoAddress& dest) {
    if (line[0] != '\x01') {
      if (!only_kludges_matter() && starts_with(line, " * Origin:")) scan_origin(line);
      return;
    }
    const char* kludge = line + 1;
    if (starts_with(kludge, kMsgid)) {
      msgid_seen_ = true;
      parse(skip_blanks(kludge + sizeof kMsgid - 1), msgid_);
    } else if (starts_with(kludge, kFmpt)) {
      orig.point = parse_number(kludge + sizeof kFmpt - 1);
    } else if (starts_with(kludge, kTopt)) {
      dest.point = parse_number(kludge + sizeof kTopt - 1);
    } else if (starts_with(kludge, kIntl)) {
      intl_seen_ = true;
      // Only the zones of the two addresses count; an unreadable one leaves its zone alone.
      const char* first = skip_blanks(kludge + sizeof kIntl - 1);
      const char* second = std::strpbrk(first, " \t");
      FidoAddress to{}, from{};
      if (parse(first, to)) dest.zone = to.zone;
      if (second != nullptr && parse(skip_blanks(second), from)) orig.zone = from.zone;
    }
  }

  // The message's text is over. A valid MSGID address is the originating address; without
  // INTL it also gives netmail its destination zone and domain, and without MSGID the origin
  // line's address stands in. Forgets the message afterwards.
  void finish(FidoAddress& orig, FidoAddress& dest, bool netmail) {
    const bool msgid_valid = msgid_seen_ && msgid_.zone != kNoZone;
    if (msgid_valid) {
      orig = msgid_;
      if (!intl_seen_ && netmail) {
        dest.zone = msgid_.zone;
        std::memcpy(dest.domain, msgid_.domain, sizeof dest.domain);
      }
    } else if (!intl_seen_ && origin_seen_) {
      orig = origin_;
    }
    *this = ControlLineAddresses{};
  }

 private:
  static constexpr std::uint16_t kNoZone = 0xFFFF;
  // The kludges scan() reads, as they follow the ^A.
  static constexpr char kMsgid[] = "MSGID:";
  static constexpr char kFmpt[] = "FMPT ";
  static constexpr char kTopt[] = "TOPT ";
  static constexpr char kIntl[] = "INTL ";

  // Without defaults; false leaves `address` with the zone kNoZone.
  static bool parse(const char* text, FidoAddress& address) {
    return FIDOSTR2ADDR(text, &address, nullptr) == 1;
  }

  // Decimal digits after leading blanks, kept to 16 bits as the header fields are.
  static std::uint16_t parse_number(const char* text) {
    text = skip_blanks(text);
    unsigned long value = 0;
    while (*text >= '0' && *text <= '9' && value <= 0xFFFF) value = value * 10 + (*text++ - '0');
    return static_cast<std::uint16_t>(value);
  }

  // The address inside the last parentheses, from its first digit to the ')'.
  void scan_origin(const char* line) {
    const char* open = std::strrchr(line, '(');
    if (open == nullptr) return;
    const char* digits = open;
    while (*digits != '\0' && !(*digits >= '0' && *digits <= '9')) ++digits;
    const char* close = *digits != '\0' ? std::strchr(digits, ')') : nullptr;
    if (close == nullptr) return;
    const std::string text(digits, close);
    FidoAddress address{};
    if (!parse(text.c_str(), address)) return;
    origin_ = address;
    origin_seen_ = true;
  }

  FidoAddress msgid_{kNoZone, 0, 0, 0, {}};
  FidoAddress origin_{};
  bool msgid_seen_ = false;
  bool origin_seen_ = false;
  bool intl_seen_ = false;
};

}  // namespace bramble
