// Loading stored messages (*.msg files): one file for the viewer, or a whole directory for
// the message list.
#include "model/stored_messages.h"

#include <bramble.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "fido/stored_header.h"
#include "model/control_lines.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/preview_lines.h"
#include "model/sort_keys.h"
#include "model/undeclared_charset.h"

namespace satchel {

namespace {

constexpr int kLineBufferSize = 8192;
constexpr std::size_t kNumberKeyBytes = 8;  // a number key (sort_keys.h)

// Fills the fields a stored message takes from its header. Zones and points of a stored
// message come from its control lines, not its header.
void fill_from_header(MailFile& file, Message& message, const unsigned char* header) {
  const bramble::StoredHeader fields = bramble::decode_stored_header(header);
  message.mark = ' ';
  message.from = keep_text(file, fields.from);
  message.to = keep_text(file, fields.to);
  message.subject = keep_text(file, fields.subject);
  message.date_time = keep_text(file, fields.date);
  message.orig = MessageAddress{};
  message.orig.net = fields.orig_net;
  message.orig.node = fields.orig_node;
  message.dest = MessageAddress{};
  message.dest.net = fields.dest_net;
  message.dest.node = fields.dest_node;
  message.attributes = fields.attributes;
}

long open_file_size(std::FILE* stream) {
  struct stat info {};
  return fstat(fileno(stream), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// FIFOs and devices would block or misbehave when opened; directories are no messages.
// A name that cannot be followed at all (a link to nowhere) is kept: opening it fails and
// is reported like any unreadable file.
bool may_hold_message(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return true;
  return S_ISREG(info.st_mode);
}

// The names of the directory's *.msg regular files, in the order the system lists them.
std::vector<std::string> find_message_files(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (!has_msg_extension(entry->d_name)) continue;
    if (may_hold_message(directory + entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

// Without the quick view only the first line is scanned; the control lines that follow it
// are looked at only for their character set, so that the addresses stay as that first line
// gives them.
void scan_charset_lines(MessageScan& scan, char* buffer, std::FILE* stream) {
  for (;;) {
    char terminator = 0;
    if (FIDOMSGGETSTR(buffer, kLineBufferSize - 1, stream, &terminator) == nullptr) break;
    if (buffer[0] != '\x01') break;
    scan.scan_charset_line(buffer);
    if (terminator == 0 || terminator == FIDOMSG_END_OF_DATA) break;
  }
}

// Reads the first lines of the text from the reader's position for the control-line scan:
// as far as the fifth line the quick view shows (only the first line without quick view), so
// that the addresses come from the same lines either way they are shown. The quick view's
// lines themselves are made when the message is shown.
void scan_first_lines(MessageScan& scan, Message& message, char* buffer, std::FILE* stream,
                      bool quick_view) {
  int preview_count = 0;
  FIDOMSGGETSTRSEEK(stream, 0, 1);
  for (int index = 0;; ++index) {
    char terminator = 0;
    if (FIDOMSGGETSTR(buffer, kLineBufferSize - 1, stream, &terminator) == nullptr) break;
    const bool last = terminator == 0 || terminator == FIDOMSG_END_OF_DATA;
    scan.scan_line(buffer, index, message);
    if (!quick_view) {
      if (!last) scan_charset_lines(scan, buffer, stream);
      break;
    }
    if (is_preview_line(index, buffer)) ++preview_count;
    if (last || preview_count == kPreviewLines) break;
  }
  scan.scan_line(nullptr, 0, message);
}

// The first bytes of the text of a stored message tell its set when no control line the scan
// saw declared one: a CHRS line further on, else the bytes themselves.
void choose_stored_charset(Message& message, std::FILE* stream) {
  constexpr std::size_t kLooked = 16384;
  thread_local std::string text;
  text.resize(kLooked);
  if (std::fseek(stream, FIDOMSG_HEADER_SIZE, SEEK_SET) != 0) return;
  text.resize(std::fread(text.data(), 1, kLooked, stream));
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  message.charset = CHRSOFTEXT(text.data(), text.size(), 0);
  choose_undeclared_charset(message, text);
}

// Loads one file of the directory into the list; false only when memory ran out.
bool load_directory_entry(MessageScan& scan, const std::string& path, const std::string& name,
                          char* buffer, bool quick_view) {
  MailFile& c = scan.file();
  if (open_message_file(c, path) != 0) return true;  // reported; the file is left out
  if (c.message_count % 5 == 0) user_prompts().scan_progress(c.message_count ? c.message_count : 1);
  std::array<unsigned char, FIDOMSG_HEADER_SIZE>& header = c.stored_header;
  // A file shorter than the header is no stored message: told, and left out like one that
  // cannot be opened.
  if (std::fread(header.data(), 1, header.size(), c.stream) != header.size()) {
    close_message_file(c);
    show_error("Error read file '%s'", shorten_path(path, 50).c_str());
    return true;
  }
  Message* message = add_message(c);
  if (message == nullptr) {
    close_message_file(c);
    return false;
  }
  fill_from_header(c, *message, header.data());
  message->text_length = open_file_size(c.stream);
  message->text_offset = stored_message_number(name);
  message->location_path = keep_text(c, path);
  c.stored_identities[message] = c.identity;
  scan_first_lines(scan, *message, buffer, c.stream, quick_view);
  if (message->charset == 0) choose_stored_charset(*message, c.stream);
  close_message_file(c);
  ++c.message_count;
  return true;
}

// Orders the list by message number and keeps that order as the file order; files with the
// same number ("1.msg", "01.msg") keep the order the directory gave. Throws std::bad_alloc.
void sort_by_number(MailFile& c) {
  MessageOrder order = message_order(c);
  sort_by_keys(order, kNumberKeyBytes,
               [](SortKeys& keys, const Message* m) { keys.add_number(m->text_offset); });
  relink_messages(c, order);
  c.file_order = order;
  c.listed_in_file_order = true;
}

int scan_directory(MailFile& file, const std::string& directory, char* buffer,
                   const ReadOptions& options) {
  MessageScan scan(file);
  for (const std::string& name : find_message_files(directory))
    if (!load_directory_entry(scan, directory + name, name, buffer, options.quick_view)) return 8;
  if (file.message_count > 0 && options.number_order) sort_by_number(file);
  return 0;
}

}  // namespace

bool stored_file_unchanged(const MailFile& file, const Message& message,
                           const std::optional<FileIdentity>& now) {
  const auto& kept = file.stored_identities;
  const auto found = kept.find(&message);
  return now && found != kept.end() && found->second == *now;
}

void keep_stored_identity(MailFile& file, const Message& message,
                          const std::optional<FileIdentity>& now) {
  if (now) file.stored_identities[&message] = *now;
}

bool has_msg_extension(const char* name) {
  const std::size_t length = std::strlen(name);
  return length >= 4 && strcasecmp(name + length - 4, ".msg") == 0;
}

long stored_message_number(const std::string& name) {
  constexpr long kLargest = std::numeric_limits<long>::max();
  long number = 0;
  for (char ch : name) {
    if (ch < '0' || ch > '9') break;
    const int digit = ch - '0';
    number = number > (kLargest - digit) / 10 ? kLargest : number * 10 + digit;
  }
  return number;
}

int load_stored_message(MailFile& c, const std::string& path) {
  c.kind = FileKind::kStoredMessage;
  int result = open_message_file(c, path);
  if (result != 0) return result;
  std::array<unsigned char, FIDOMSG_HEADER_SIZE>& header = c.stored_header;
  if (std::fread(header.data(), 1, header.size(), c.stream) != header.size()) {
    close_message_file(c);
    show_error("Error read file '%s'", shorten_path(path, 50).c_str());
    return 30;
  }
  Message loaded;
  try {
    fill_from_header(c, loaded, header.data());
    loaded.text_length = open_file_size(c.stream);
    loaded.location_path = keep_text(c, path);
    choose_stored_charset(loaded, c.stream);
  } catch (const std::bad_alloc&) {
    close_message_file(c);
    return 8;
  }
  Message* message = add_message(c);
  if (message == nullptr) {
    close_message_file(c);
    return 8;
  }
  *message = loaded;
  c.stored_identities[message] = c.identity;
  c.message_count = 1;
  c.current = message;
  close_message_file(c);
  return 0;
}

int load_stored_message_entry(MailFile& c, const std::string& path, const ReadOptions& options) {
  c.kind = FileKind::kStoredMessage;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLineBufferSize]);
  if (!buffer) return 8;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const unsigned count = c.message_count;
  int result = 0;
  try {
    MessageScan scan(c);
    result = load_directory_entry(scan, path, name, buffer.get(), options.quick_view) ? 0 : 8;
  } catch (const std::bad_alloc&) {
    close_message_file(c);
    result = 8;
  }
  c.read_only = false;
  c.held_by_other = false;
  if (result == 0 && c.message_count == count) result = 110;  // not opened
  return result;
}

int load_message_directory(MailFile& c, const std::string& directory, const ReadOptions& options) {
  reset_loaded_file(c);
  c.kind = FileKind::kStoredMessage;
  std::string base = directory.empty() ? "./" : directory;
  if (base.back() != '/') base.push_back('/');
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLineBufferSize]);
  if (!buffer) return 8;
  user_prompts().scan_begin();
  int result = 0;
  try {
    result = scan_directory(c, base, buffer.get(), options);
  } catch (const std::bad_alloc&) {
    close_message_file(c);
    result = 8;
  }
  // Each file set the read-only flag as it was opened; the list as a whole is not one file.
  c.read_only = false;
  c.held_by_other = false;
  user_prompts().scan_total(c.message_count);
  user_prompts().scan_end();
  return result;
}

}  // namespace satchel
