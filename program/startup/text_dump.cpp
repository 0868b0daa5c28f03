// satchel --dump and --list: messages as UTF-8 text on standard output.
//
// Text bytes are decoded by the message's own CHRS (or CODEPAGE) control line, else by the
// run's code page (437, or 866 with SATCHEL_CODEPAGE=866). Line structure stays plain text:
// CR, LF and their pairs end lines, tabs stay tabs, and the ^A of a control line is written
// as '@'. Every other control code is written as its code page 437 glyph (C1 controls as
// U+FFFD), so the output can never drive a terminal.
#include "startup/text_dump.h"

#include <bramble.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/config.h"
#include "base/program_state.h"
#include "base/user_prompts.h"
#include "model/control_lines.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_search.h"
#include "model/message_sort.h"
#include "model/packet_header.h"
#include "model/packet_reader.h"
#include "model/stored_messages.h"
#include "model/view_format.h"
#include "startup/open_check.h"

namespace satchel {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCannotRead = 1;
constexpr int kExitDamaged = 2;

// Keeps what the readers report, for standard error after the output.
class CollectingPrompts : public UserPrompts {
 public:
  void show_error(const std::string& text) override { reports.push_back(text); }
  int ask_question(const std::string&, const std::string&) override { return kAnswerCancel; }
  std::vector<std::string> reports;
};

int run_charset() {
  return WGETCODEPAGE();
}

// `bytes` in `charset`, as UTF-8 safe for a terminal; tabs stay tabs.
std::string decode(int charset, const std::string& bytes) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t tab = bytes.find('\t', start);
    size_t end = tab == std::string::npos ? bytes.size() : tab;
    const char* piece = bytes.data() + start;
    size_t length = CHRSTOUTF8(charset, piece, end - start, 1, nullptr, 0);
    std::string text(length + 1, '\0');
    CHRSTOUTF8(charset, piece, end - start, 1, text.data(), text.size());
    text.resize(length);
    out += text;
    if (tab == std::string::npos) return out;
    out += '\t';
    start = tab + 1;
  }
}

// The text lines: CR, LF, CR LF and LF CR each end one line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (start < text.size() && (text[start] == '\r' || text[start] == '\n') &&
        text[start] != text[end])
      ++start;
  }
  return lines;
}

// The text bytes of a message, up to its NUL (none when they cannot be read).
std::string message_text(const MailFile& file, const Message& message) {
  std::string text;
  if (!read_message_text(file, message, text)) text.clear();
  return text;
}

std::string address_text(const FidoAddress& address) {
  char buffer[48];
  return FIDOADDR2STR(&address, buffer);
}

// "Name: value", without a trailing blank when the value is empty.
void print_field(const char* name, const std::string& value) {
  std::printf(value.empty() ? "%s:\n" : "%s: %s\n", name, value.c_str());
}

std::string area_text(const Message& message, int charset) {
  return message.area ? decode(charset, *message.area) : std::string("<Netmail>");
}

void print_packet_header(const MailFile& file, const std::string& path) {
  const PacketHeader& h = file.header;
  std::printf("Packet: %s\n", path.c_str());
  std::printf("Type: %s\n", packet_type_name(h));
  std::printf("From: %s\n", address_text(packet_orig_address(h)).c_str());
  std::printf("To: %s\n", address_text(packet_dest_address(h)).c_str());
  std::printf("Date: %04u-%02u-%02u %02u:%02u:%02u\n", h.word(packet_field::kYear),
              h.word(packet_field::kMonth) + 1u, h.word(packet_field::kDay),
              h.word(packet_field::kHour), h.word(packet_field::kMinute),
              h.word(packet_field::kSecond));
  print_field("Password", decode(run_charset(), packet_password(h)));
  std::printf("Product: %04X\n", packet_product_code(h));
  std::printf("Messages: %u\n", file.message_count);
}

// The number a message is written with: its place in a packet, its own number in a
// directory.
unsigned message_number(unsigned place, const Message& message) {
  return message.location_path.empty() ? place : static_cast<unsigned>(message.text_offset);
}

// `first`: nothing was written before, so no blank line leads.
void write_message(MailFile& file, unsigned number, Message message, bool first) {
  const std::string text = message_text(file, message);
  const int charset = decoded_charset(message, run_charset());
  const std::vector<std::string> lines = split_lines(text);
  if (!message.location_path.empty()) {
    // A directory scan read only the first lines: the addresses take the whole text.
    MessageScan scan(file);
    int index = 0;
    for (const std::string& line : lines) scan.scan_line(line.c_str(), index++, message);
    scan.scan_line(nullptr, 0, message);
  }
  std::string attributes = attribute_abbreviations(message.attributes);
  while (!attributes.empty() && attributes.back() == ' ') attributes.pop_back();
  if (!attributes.empty()) attributes.erase(0, 1);
  if (!first) std::printf("\n");
  std::printf("Message: %u\n", number);
  std::printf("From: %s, %s\n", decode(charset, message.from).c_str(),
              address_text(message.orig).c_str());
  std::printf("To: %s, %s\n", decode(charset, message.to).c_str(),
              address_text(message.dest).c_str());
  print_field("Date", decode(charset, message.date_time));
  print_field("Subject", decode(charset, message.subject));
  std::printf("Area: %s\n", area_text(message, charset).c_str());
  print_field("Attributes", attributes);
  std::printf("\n");
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '\x01')
      std::printf("@%s\n", decode(charset, line.substr(1)).c_str());
    else
      std::printf("%s\n", decode(charset, line).c_str());
  }
}

// The rows of --list, gathered in one buffer that goes to standard output whenever it fills:
// no formatted call per row or field.
class ListWriter {
 public:
  ListWriter() { out_.reserve(kFlushAt + kRowRoom); }
  ~ListWriter() { flush(); }
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;

  void row(unsigned number, const Message& message) {
    const int charset = row_charset(message);
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    out_.append(digits, written.ptr);
    out_ += '\t';
    field(charset, message.from);
    out_ += '\t';
    field(charset, message.to);
    out_ += '\t';
    if (message.area)
      field(charset, *message.area);
    else
      out_ += "<Netmail>";
    out_ += '\t';
    field(charset, message.subject);
    out_ += '\n';
    if (out_.size() >= kFlushAt) flush();
  }

  void flush() {
    if (!out_.empty()) std::fwrite(out_.data(), 1, out_.size(), stdout);
    out_.clear();
  }

 private:
  // Small enough to stay in the cache, large enough that a write call carries many rows.
  static constexpr std::size_t kFlushAt = 64 << 10;
  static constexpr std::size_t kRowRoom = 4096;

  // The set the row is decoded with: the one decided when the message was read.
  static int row_charset(const Message& message) { return decoded_charset(message, run_charset()); }

  // A column, decoded and safe for a terminal; tabs and line ends inside it become blanks, so
  // every row keeps its five fields.
  void field(int charset, std::string_view bytes) {
    bool plain = true;  // blank to tilde: the same character in every set, and in UTF-8
    for (char c : bytes) plain = plain && static_cast<unsigned char>(c - 0x20) < 0x5F;
    if (plain) {
      out_.append(bytes);
      return;
    }
    std::string& cleaned = scratch_;
    cleaned.assign(bytes);
    for (char& ch : cleaned)
      if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    // A byte gives one character, at most three bytes of UTF-8 as shown.
    const std::size_t at = out_.size();
    const std::size_t room = cleaned.size() * 4 + 1;
    out_.resize(at + room);
    const std::size_t length =
        CHRSTOUTF8(charset, cleaned.data(), cleaned.size(), 1, out_.data() + at, room);
    out_.resize(at + std::min(length, room - 1));
  }

  std::string out_;
  std::string scratch_;
};

bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A single stored message: its header must be whole, as for the viewer.
int load_single_stored_message(MailFile& file, const std::string& path,
                               const ReadOptions& options) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || info.st_size < static_cast<off_t>(FIDOMSG_HEADER_SIZE)) {
    show_error("Error read file '%s'", path.c_str());
    return 30;
  }
  return load_stored_message_entry(file, path, options);
}

// Loads `path` by its kind: the reader's result, or -1 when it is no kind this mode writes.
int load(MailFile& file, const std::string& path, const ReadOptions& options, bool& packet) {
  packet = false;
  if (is_directory(path)) return load_message_directory(file, path, options);
  int32_t kind = 0;
  if (FGETFILETYPE(path.c_str(), &kind) != 0) return 110;
  switch (static_cast<FileKind>(kind)) {
    case FileKind::kStoredMessage:
      return load_single_stored_message(file, path, options);
    case FileKind::kPacket:
      packet = true;
      return read_packet(file, path, options);
    default:
      break;
  }
  // A file named as a packet is read as one: a header too short for the kind test is a damaged
  // packet, any other header the reader refuses.
  if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".pkt") == 0) {
    packet = true;
    return read_packet(file, path, options);
  }
  std::fprintf(stderr, "satchel: '%s' is not a packet, a stored message or a message directory\n",
               path.c_str());
  return -1;
}

void write_reports(const std::vector<std::string>& reports) {
  for (std::string report : reports) {
    for (char& ch : report)
      if (ch == '\n') ch = ' ';
    std::fprintf(stderr, "satchel: %s\n", report.c_str());
  }
}

}  // namespace

int run_text_dump(const std::string& path, DumpStyle style, const std::string* find_text) {
  if (find_text != nullptr && find_text->empty()) {
    std::fputs("satchel: --find needs a text\n", stderr);
    return kExitCannotRead;
  }
  if (path.empty()) {
    std::fputs("satchel: no file to write\n", stderr);
    return kExitCannotRead;
  }
  if (!check_file_opens(path)) return kExitCannotRead;
  CollectingPrompts prompts;
  UserPrompts* previous = set_user_prompts(&prompts);
  load_defaults(live_config());
  program_state().quick_view = false;
  // The file read here is this mode's own.
  MailFile c;
  ReadOptions options;
  options.quick_view = false;
  const bool sort_enabled = live_config().sort_enabled != 0;
  if (sort_enabled && live_config().message_sort != 0)
    options.sort = sort_choice_of(live_config().message_sort);
  options.number_order = sort_enabled;
  options.code_page = WGETCODEPAGE();

  bool packet = false;
  int result = load(c, path, options, packet);
  int exit_code = kExitOk;
  if (result != 0) {
    // Nothing was read: the file could not be opened, or its header is no packet's or
    // stored message's (a reader's message says which).
    exit_code = kExitCannotRead;
  } else {
    if (packet && style == DumpStyle::kFull) print_packet_header(c, path);
    // The file order as it stands: a copy would be as much fresh memory again.
    const MessageOrder listed = c.file_order.empty() ? message_order(c) : MessageOrder();
    const MessageOrder& order = c.file_order.empty() ? listed : c.file_order;
    // As F7 finds by default: case ignored, the header fields and the text.
    const TextMatcher matcher = find_text != nullptr
                                    ? TextMatcher(typed_characters(*find_text, run_charset()), true)
                                    : TextMatcher();
    ListWriter list;
    unsigned number = 0;
    for (const Message* message : order) {
      ++number;
      if (find_text != nullptr &&
          !message_holds(c, *message, matcher, SearchPlace::kHeaderAndText, run_charset()))
        continue;
      if (style == DumpStyle::kFull)
        write_message(c, message_number(number, *message), *message, !packet && number == 1);
      else
        list.row(message_number(number, *message), *message);
    }
    list.flush();
    if (c.packet_damaged) exit_code = kExitDamaged;
  }
  std::fflush(stdout);
  write_reports(prompts.reports);
  close_message_file(c);
  free_messages(c);
  set_user_prompts(previous);
  return exit_code;
}

}  // namespace satchel
