// FidoNet addresses: parsing the text forms, printing, ordering and copying.
#include "fido/address.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace bramble {
namespace {

constexpr std::uint16_t kNotGiven = 0xFFFF;
constexpr std::size_t kDomainChars = sizeof(FidoAddress::domain) - 1;

// The parts of an address a text gives.
enum Part : unsigned { kZone = 1, kNet = 2, kNode = 4, kPoint = 8, kDomain = 16 };

// The forms an address text may take, e.g. kZone | kNet | kNode is "zone:net/node".
constexpr unsigned kForms[] = {
    kNode,
    kNet | kNode,
    kZone | kNet | kNode,
    kPoint,
    kNode | kPoint,
    kNet | kNode | kPoint,
    kZone | kNet | kNode | kPoint,
    kNode | kDomain,
    kNet | kNode | kDomain,
    kZone | kNet | kNode | kDomain,
    kPoint | kDomain,
    kNode | kPoint | kDomain,
    kNet | kNode | kPoint | kDomain,
    kZone | kNet | kNode | kPoint | kDomain,
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_white(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

FidoAddress empty_address() {
  FidoAddress a{};
  a.zone = a.net = a.node = kNotGiven;
  return a;
}

// Which parts the text from start gives, judged by its separators; 0 when it is invalid.
unsigned scan_parts(const char* start) {
  unsigned seen = 0;
  bool digits = false;
  bool domain = false;
  for (const char* p = start; *p && !is_blank(*p) && *p != '\n' && !domain; ++p) {
    if (is_digit(*p)) {
      digits = true;
      continue;
    }
    switch (*p) {
      case ':':
        if (seen != 0 || !digits) return 0;
        seen |= kZone;
        break;
      case '/':
        // A second '/' after zone and net changes nothing.
        if (!digits || (seen != 0 && !(seen & kZone))) return 0;
        seen |= kNet;
        break;
      case '.':
        if (seen & (kZone | kNet)) {
          if (!digits) return 0;
          seen |= kNode | kPoint;
        } else {
          if (digits) seen |= kNode;
          seen |= kPoint;
        }
        break;
      case '@':
        // Digits after a '.' are the point's, so ".7@domain" stays a point with a domain.
        if (digits && !(seen & kPoint)) seen |= kNode;
        seen |= kDomain;
        domain = true;
        break;
      default:
        return 0;
    }
    digits = false;
  }
  if (!domain && digits && (seen == 0 || seen == kNet || seen == (kZone | kNet))) seen |= kNode;
  for (unsigned form : kForms)
    if (seen == form) return seen;
  return 0;
}

// Reads one number of at least one digit; numbers above 65535 are refused.
bool read_number(const char*& p, std::uint16_t& value) {
  if (!is_digit(*p)) return false;
  unsigned long n = 0;
  for (; is_digit(*p); ++p) {
    n = n * 10 + static_cast<unsigned>(*p - '0');
    if (n > 0xFFFF) return false;
  }
  value = static_cast<std::uint16_t>(n);
  return true;
}

bool expect(const char*& p, char separator) {
  if (*p != separator) return false;
  ++p;
  return true;
}

// Reads the text from start in the pattern of its form; every field must be there.
bool read_form(const char* p, unsigned parts, FidoAddress& a) {
  if ((parts & kZone) && !(read_number(p, a.zone) && expect(p, ':'))) return false;
  if ((parts & kNet) && !(read_number(p, a.net) && expect(p, '/'))) return false;
  if ((parts & kNode) && !read_number(p, a.node)) return false;
  if ((parts & kPoint) && !(expect(p, '.') && read_number(p, a.point))) return false;
  if (parts & kDomain) {
    if (!expect(p, '@')) return false;
    // The word after '@'; only its first characters fit the field.
    std::size_t n = 0;
    while (p[n] && !is_white(p[n])) ++n;
    if (n == 0) return false;
    std::size_t kept = n < kDomainChars ? n : kDomainChars;
    std::memcpy(a.domain, p, kept);
    a.domain[kept] = '\0';
  }
  return true;
}

// The full form zone:net/node[.point][@domain] that most texts take, read in one pass; false
// for any other text, which scan_parts() and read_form() then judge as they judge every form
// (for a text this accepts, they would read the same address).
bool read_full_form(const char* p, FidoAddress& a) {
  if (!(read_number(p, a.zone) && expect(p, ':') && read_number(p, a.net) && expect(p, '/') &&
        read_number(p, a.node)))
    return false;
  if (*p == '.' && !(expect(p, '.') && read_number(p, a.point))) return false;
  if (*p != '@') return *p == '\0' || is_blank(*p) || *p == '\n';
  ++p;
  std::size_t n = 0;
  while (p[n] && !is_white(p[n])) ++n;
  if (n == 0) return false;
  const std::size_t kept = n < kDomainChars ? n : kDomainChars;
  std::memcpy(a.domain, p, kept);
  a.domain[kept] = '\0';
  return true;
}

std::uint16_t from_defaults(const FidoAddress* defaults, std::uint16_t FidoAddress::*field) {
  if (defaults && defaults->*field != kNotGiven) return defaults->*field;
  return 0;
}

char fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int parse_address(const char* text, FidoAddress* address, const FidoAddress* defaults) {
  if (!address) return -1;
  // Built apart, so that defaults may be the very address being parsed into.
  FidoAddress result = empty_address();
  const char* start = text;
  while (start && is_blank(*start)) ++start;
  if (start && read_full_form(start, result)) {
    *address = result;
    return 1;
  }
  result = empty_address();
  unsigned parts = start && *start && *start != '\n' ? scan_parts(start) : 0;
  if (parts == 0 || !read_form(start, parts, result)) {
    *address = empty_address();
    return -1;
  }
  // A part the text gives is kept, even when it is 65535.
  if (!(parts & kZone)) result.zone = from_defaults(defaults, &FidoAddress::zone);
  if (!(parts & kNet)) result.net = from_defaults(defaults, &FidoAddress::net);
  if (!(parts & kNode)) result.node = from_defaults(defaults, &FidoAddress::node);
  *address = result;
  return 1;
}

char* format_address(const FidoAddress* address, char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = '\0';
  if (!address) return buffer;
  int n;
  if (address->zone != 0)
    n = std::snprintf(buffer, kAddressTextSize, "%hu:%hu/%hu", address->zone, address->net,
                      address->node);
  else
    n = std::snprintf(buffer, kAddressTextSize, "%hu/%hu", address->net, address->node);
  if (address->point != 0)
    n += std::snprintf(buffer + n, kAddressTextSize - n, ".%hu", address->point);
  if (address->domain[0] != '\0')
    std::snprintf(buffer + n, kAddressTextSize - n, "@%.*s", static_cast<int>(kDomainChars),
                  address->domain);
  return buffer;
}

int compare_addresses(const FidoAddress* a, const FidoAddress* b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  const std::uint16_t FidoAddress::*fields[] = {&FidoAddress::zone, &FidoAddress::net,
                                                &FidoAddress::node, &FidoAddress::point};
  for (auto field : fields) {
    auto x = static_cast<std::int16_t>(a->*field);
    auto y = static_cast<std::int16_t>(b->*field);
    if (x != y) return x > y ? 1 : -1;
  }
  for (std::size_t i = 0; i < sizeof(FidoAddress::domain); ++i) {
    auto x = static_cast<unsigned char>(fold(a->domain[i]));
    auto y = static_cast<unsigned char>(fold(b->domain[i]));
    if (x != y) return x - y;
    if (x == 0) break;
  }
  return 0;
}

FidoAddress* store_address(FidoAddress* destination, const FidoAddress* source) {
  if (!destination) return nullptr;
  if (source) {
    *destination = *source;
    destination->domain[kDomainChars] = '\0';
  } else {
    *destination = FidoAddress{};
  }
  return destination;
}

}  // namespace bramble
