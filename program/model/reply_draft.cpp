// Starting a reply from the message it answers.
#include "model/reply_draft.h"

#include <algorithm>

#include "model/control_lines.h"
#include "model/memory_lines.h"
#include "util/utf8.h"

namespace satchel {

namespace {

// Full width of a quoted line, prefix included: wrap_paragraph takes the prefix off it, and
// quoted_text takes a source line wider than this as a paragraph of its own.
constexpr std::size_t kQuoteWidth = 79;
// A line with the next line's first word longer than this was broken by an editor's wrap.
constexpr std::size_t kWrappedLine = 60;

// Converts in two passes: the first call has no output buffer and only yields the length, the
// second fills a string of that size. The extra byte leaves room for a closing NUL, which the last
// resize cuts off.
std::string decode(int charset, std::string_view bytes, bool visible) {
  const std::size_t length = CHRSTOUTF8(charset, bytes.data(), bytes.size(), visible, nullptr, 0);
  std::string text(length + 1, '\0');
  CHRSTOUTF8(charset, bytes.data(), bytes.size(), visible, text.data(), text.size());
  text.resize(length);
  return text;
}

// A code point takes at least one byte of UTF-8, so a buffer with one slot per byte is large
// enough.
std::vector<std::uint32_t> code_points(const std::string& utf8) {
  std::vector<std::uint32_t> points(utf8.size());
  const std::size_t count =
      CHRSTOUCS(65001, utf8.data(), utf8.size(), points.data(), points.size());
  // The returned count is capped so that the resize can only shrink the buffer, never add zero
  // code points.
  points.resize(std::min(count, points.size()));
  return points;
}

// Counts code points, not bytes or screen cells: a Cyrillic letter of two bytes is one column, and
// so is a double-width character.
std::size_t columns(const std::string& utf8) {
  return code_points(utf8).size();
}

// Runs of spaces and tabs yield no empty words, so a blank line gives an empty list; quoted_text
// relies on that to recognise one.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t end = text.find_first_of(" \t", at);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    if (stop > at) words.push_back(text.substr(at, stop - at));
    at = stop;
  }
  return words;
}

// The words of a paragraph in lines of at most `width` columns after `prefix`; a word longer
// than that has a line of its own.
void wrap_paragraph(const std::vector<std::string>& words, const std::string& prefix,
                    std::string& out) {
  // The prefix " IP> " takes 5 columns and leaves 74. The cap on the prefix keeps the unsigned
  // subtraction from wrapping and leaves at least one column.
  const std::size_t width = kQuoteWidth - std::min(kQuoteWidth - 1, columns(prefix));
  std::string line;
  std::size_t used = 0;
  for (const std::string& word : words) {
    const std::size_t length = columns(word);
    // The 1 is the joining space: with 74 columns and 70 used, a word of 3 still fits and one of 4
    // starts a new line. The check for an empty line keeps an overlong first word from putting out
    // a bare prefix.
    if (!line.empty() && used + 1 + length > width) {
      out += prefix + line + "\n";
      line.clear();
      used = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++used;
    }
    line += word;
    used += length;
  }
  if (!line.empty()) out += prefix + line + "\n";
}

// Skips leading punctuation, so "(bob" gives "B". Digits count as letters, and so does every code
// point from 0xC0 up; only ASCII letters are raised to upper case.
std::string first_letter(const std::string& word) {
  for (std::uint32_t c : code_points(word)) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0xC0;
    if (!letter) continue;
    std::string text;
    bramble::append_utf8(text, static_cast<char32_t>(c));
    return text;
  }
  return {};
}

}  // namespace

// The character set is worked out from the text, then used for the header fields too, since the
// record holds them as undecoded bytes.
RepliedMessage replied_message(const Message& record, const std::string& text,
                               int fallback_charset) {
  RepliedMessage original;
  const int charset = CHRSOFTEXT(text.data(), text.size(), fallback_charset);
  original.from = decode(charset, record.from, true);
  original.subject = decode(charset, record.subject, true);
  if (record.area) original.area = decode(charset, *record.area, true);
  original.from_address = record.orig;

  std::vector<TextLine> lines;
  std::size_t pos = 0;
  TextLine line;
  while (read_memory_line(text.data(), text.size(), false, pos, line)) lines.push_back(line);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    const std::string bytes = text.substr(l.start, l.length);
    // Looked at before the control lines are dropped below. The first MSGID with a non-empty value
    // wins; 7 is the length of the 0x01 byte plus "MSGID:".
    if (bytes.rfind("\x01MSGID:", 0) == 0 && original.msgid.empty()) {
      std::string id = bytes.substr(7);
      // With nothing but spaces the search returns npos, which the minimum turns into the full
      // size, so the id becomes empty.
      id.erase(0, std::min(id.size(), id.find_first_not_of(' ')));
      while (!id.empty() && id.back() == ' ') id.pop_back();
      original.msgid = decode(charset, id, true);
    }
    LinePlace place;
    place.last = i + 1 == lines.size();
    const std::size_t after = i + 1 < lines.size() ? lines[i + 1].start : text.size();
    place.rest = text.data() + after;
    place.rest_size = text.size() - after;
    const int kind = line_kind(static_cast<int>(i), bytes.c_str(), place);
    if (kind == kLineArea || kind == kLineKludge || kind == kLineSeenBy || kind == kLineClosing)
      continue;
    original.body.push_back(decode(charset, bytes, false));
    // Pushed together with the body line: quoted_text reads both vectors with one index, so they
    // must stay the same length.
    original.body_quoted.push_back(kind == kLineQuote);
  }
  return original;
}

// Leading spaces go first, so "  re: x" becomes "re: x" with its case kept. Only the exact three
// characters count: "Re[2]: x" becomes "Re: Re[2]: x", and an empty subject gives "Re: ".
std::string reply_subject(const std::string& subject) {
  const std::size_t start = std::min(subject.size(), subject.find_first_not_of(' '));
  const std::string rest = subject.substr(start);
  if (rest.size() >= 3 && (rest[0] == 'R' || rest[0] == 'r') && (rest[1] == 'E' || rest[1] == 'e') &&
      rest[2] == ':')
    return rest;
  return std::string("Re: ") + rest;
}

std::string author_initials(const std::string& name) {
  const std::vector<std::string> words = words_of(name);
  std::string initials;
  for (const std::string& word : words) {
    // Compares addresses, not text, so a middle word spelled like the last one is still skipped.
    // While no initial has been found, later words are tried in turn.
    if (!initials.empty() && &word != &words.back()) continue;
    initials += first_letter(word);
  }
  return initials;
}

// Gathers the words of plain lines in `paragraph` until a line ends it, then wraps them as one.
// All output goes through `put`, which first writes the pending gap, so several empty lines in a
// row shrink to one.
std::string quoted_text(const RepliedMessage& original) {
  std::string prefix = " ";
  prefix += author_initials(original.from);
  prefix += "> ";
  std::string out;
  std::vector<std::string> paragraph;
  bool gap = false;  // empty lines wait for the next line, so none ends the quote
  auto put = [&](const std::string& text) {
    if (gap && !out.empty()) out += "\n";
    gap = false;
    out += text;
  };
  auto flush = [&] {
    if (paragraph.empty()) return;
    std::string wrapped;
    wrap_paragraph(paragraph, prefix, wrapped);
    put(wrapped);
    paragraph.clear();
  };
  const std::size_t count = original.body.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& line = original.body[i];
    const std::vector<std::string> words = words_of(line);
    if (words.empty()) {
      flush();
      gap = true;
      continue;
    }
    if (original.body_quoted[i]) {
      flush();
      std::string kept = line;
      while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
      // Passes by wrap_paragraph: the line gets no second prefix and may stay wider than 79
      // columns.
      put(kept + "\n");
      continue;
    }
    paragraph.insert(paragraph.end(), words.begin(), words.end());
    // The paragraph goes on where the author's editor broke the line: the next line's first
    // word would have made it long. A short line ends it (a list, a signature, a greeting),
    // and so does a line longer than any editor's wrap (a paragraph of its own).
    bool goes_on = false;
    if (i + 1 < count && !original.body_quoted[i + 1]) {
      const std::vector<std::string> next = words_of(original.body[i + 1]);
      // Trailing blanks would inflate the width and make a short line look wrapped.
      std::string kept = line;
      while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
      const std::size_t width = columns(kept);
      // A line of 55 columns before a word of 5 makes 61 and goes on; before a word of 4 it makes
      // 60 and ends the paragraph.
      goes_on = !next.empty() && width <= kQuoteWidth &&
                width + 1 + columns(next.front()) > kWrappedLine;
    }
    if (!goes_on) flush();
  }
  flush();
  return out;
}

// Overwrites only the fields named here; the rest of `header` and `settings` stays as the caller
// set it. `settings.reply` becomes empty when the original has no MSGID.
std::string start_reply(const RepliedMessage& original, DraftHeader& header,
                        DraftSettings& settings) {
  header.to = original.from;
  header.to_address = original.from_address;
  header.subject = reply_subject(original.subject);
  header.area = original.area;
  settings.reply = original.msgid;
  return quoted_text(original);
}

}  // namespace satchel
