// The identity new messages are written under, from satchel.conf.
#include "model/identity.h"

#include <strings.h>

#include "model/new_message.h"

namespace satchel {

namespace {

// A full address: zone, net and node given (a point as zone:net/node.point).
bool parse_full_address(const std::string& text, FidoAddress& address) {
  // The blank test matters for the keys of [links], which come here whole; the words of [identity]
  // addresses were already split at blanks.
  return FIDOSTR2ADDR(text.c_str(), &address, nullptr) == 1 && address.zone != 0 &&
         text.find_first_of(" \t") == std::string::npos;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, which would otherwise be lost. In "2:50/1, 2:50/2" the
  // comma stores the first address and the blank after it finds `word` empty, so no empty word is
  // stored.
  for (char c : text + ' ') {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

}  // namespace

// Settings are taken in the order the section gives them, so of a repeated key the later value
// stands. Keys match in any case, and unknown ones are passed over.
Identity identity_from_settings(const SettingsFile& settings) {
  Identity identity;
  for (const Setting* s : settings.section("identity")) {
    const std::string& key = s->key;
    if (strcasecmp(key.c_str(), "name") == 0) {
      identity.name = s->value;
    } else if (strcasecmp(key.c_str(), "addresses") == 0 ||
               strcasecmp(key.c_str(), "address") == 0) {
      // A later line replaces the addresses of an earlier one instead of adding to them.
      identity.addresses.clear();
      // A bad word is noted and skipped while the others are kept, so the main address is the
      // first one that parses. `emplace` leaves an existing entry alone, which keeps the first
      // error of each kind.
      for (const std::string& word : words_of(s->value)) {
        FidoAddress address{};
        if (parse_full_address(word, address))
          identity.addresses.push_back(address);
        else
          identity.errors.emplace("addresses", std::string("[identity] ") + key + ": '" + word +
                                                   "' is no FidoNet address (zone:net/node.point)");
      }
    } else if (strcasecmp(key.c_str(), "origin") == 0) {
      identity.origin = s->value;
    } else if (strcasecmp(key.c_str(), "charset") == 0) {
      identity.charset = charset_for_writing(s->value);
      if (identity.charset == 0)
        identity.errors.emplace("charset", std::string("[identity] charset: '") + s->value +
                                               "' is no set messages are written in");
    } else if (strcasecmp(key.c_str(), "tear") == 0) {
      identity.tear = s->value;
    }
  }
  for (const Setting* s : settings.section("links")) {
    Identity::Link link;
    if (!parse_full_address(s->key, link.address)) {
      identity.errors.emplace("links",
                              std::string("[links] '") + s->key + "' is no FidoNet address");
      // The link is dropped before it reaches the list, so link_password never compares against an
      // address that failed to parse.
      continue;
    }
    link.password = s->value;
    identity.links.push_back(link);
  }
  return identity;
}

// With two links for one address the first in file order wins. A link with an empty password gives
// the same result as no link.
std::string link_password(const Identity& identity, const FidoAddress& address) {
  for (const Identity::Link& link : identity.links)
    if (FIDOCMPADDR(&link.address, &address) == 0) return link.password;
  return {};
}

}  // namespace satchel
