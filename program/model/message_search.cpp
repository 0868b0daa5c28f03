// Searching messages for a text.
#include "model/message_search.h"

#include <bramble.h>

#include <cstdio>

#include "model/stored_messages.h"

namespace satchel {

namespace {

// Appends to `text`, so the caller empties it first. The file is opened for this one read and
// closed on both outcomes after that.
bool read_stored_text(const std::string& path, std::string& text) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return false;
  bool read = std::fseek(stream, static_cast<long>(FIDOMSG_HEADER_SIZE), SEEK_SET) == 0;
  if (read) {
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) text.append(block, got);
    // A zero from fread means either the end of the file or an error; only ferror tells them
    // apart.
    read = std::ferror(stream) == 0;
  }
  std::fclose(stream);
  return read;
}

// An empty field never counts as a match, whatever the matcher would say of it.
bool field_holds(const TextMatcher& matcher, int charset, std::string_view field) {
  return !field.empty() && matcher.found_in(charset, field);
}

}  // namespace

bool read_message_text(const MailFile& file, const Message& message, std::string& text) {
  text.clear();
  // An empty path marks a message that lies in the open packet; otherwise the text comes from the
  // message's own file.
  if (message.location_path.empty()) {
    std::FILE* stream = file.stream;
    if (stream == nullptr) return false;
    if (message.text_length <= 0) return true;
    // This moves the stream that `file` shares with its other readers, so they must seek again
    // before reading on.
    if (std::fseek(stream, message.text_offset, SEEK_SET) != 0) return false;
    text.resize(static_cast<std::size_t>(message.text_length));
    // Trims to what was really read: with a text_length of 500 and 320 bytes left in the packet,
    // the text ends up 320 bytes long.
    text.resize(std::fread(text.data(), 1, text.size(), stream));
  } else if (!read_stored_text(std::string(message.location_path), text)) {
    return false;
  }
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return true;
}

bool message_holds(const MailFile& file, const Message& message, const TextMatcher& matcher,
                   SearchPlace place, int fallback_charset) {
  // The set the list and the viewer show the message in, decided when it was read.
  const int charset = decoded_charset(message, fallback_charset);
  thread_local std::string text;
  text.clear();
  // A message whose text cannot be read is searched in its header alone.
  if (place != SearchPlace::kHeader) read_message_text(file, message, text);
  if (place != SearchPlace::kText) {
    if (field_holds(matcher, charset, message.from) || field_holds(matcher, charset, message.to) ||
        field_holds(matcher, charset, message.subject) ||
        (message.area && field_holds(matcher, charset, *message.area)))
      return true;
  }
  return place != SearchPlace::kHeader && field_holds(matcher, charset, text);
}

long find_message(const MailFile& file, const MessageOrder& order, std::size_t first,
                  std::size_t last, const TextMatcher& matcher, SearchPlace place,
                  int fallback_charset, const SearchProgress& progress) {
  // A `last` past the end is cut back; when `first` is then not below it, nothing is searched and
  // the result is kNotFound.
  if (last > order.size()) last = order.size();
  unsigned searched = 0;
  for (std::size_t at = first; at < last; ++at) {
    if (message_holds(file, *order[at], matcher, place, fallback_charset))
      return static_cast<long>(at);
    // Reached only after a miss, as a hit returns first: a match in the third message means
    // progress saw 1 and 2. Stopping after the last message still gives kSearchStopped.
    if (progress && !progress(++searched)) return kSearchStopped;
  }
  return kNotFound;
}

}  // namespace satchel
