// satchel --write: a new message from the command line and standard input.
#include "startup/write_command.h"

#include <bramble.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <optional>

#include "base/config.h"
#include "base/program_state.h"
#include "base/settings_file.h"
#include "base/user_prompts.h"
#include "startup/error_lines.h"
#include "model/control_lines.h"
#include "model/file_guard.h"
#include "model/identity.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_search.h"
#include "model/msgid_serial.h"
#include "model/new_message.h"
#include "model/packet_header.h"
#include "model/packet_reader.h"
#include "model/reply_draft.h"
#include "model/stored_messages.h"
#include "operations/msg_target.h"
#include "operations/packet_writer.h"
#include "operations/target_paths.h"
#include "operations/work_file.h"
#include "screen/open_file.h"
#include "startup/open_check.h"

namespace satchel {

namespace {

// Refused input, with the argument it came from.
struct BadInput {
  // Holds "argument: reason" without a final stop or line end; run_write puts the program name
  // before it and "; nothing was written" after it.
  std::string text;
};

// Unwinds to run_write, which reports the text and returns kWriteExitBadInput. Since that report
// says nothing was written, call it only before the target is touched. Being noreturn, it may also
// stand as the last statement of a function that returns a value.
[[noreturn]] void refuse(const std::string& argument, const std::string& why) {
  throw BadInput{argument + ": " + why};
}

// The options; a value-taking option given twice keeps the last.
struct WriteOptions {
  std::string target;
  // Keyed by the option as typed, dashes included.
  std::map<std::string, std::string> values;
  // Tells an option given with an empty value from one left out: --subject "" counts as given.
  bool has(const char* name) const { return values.count(name) != 0; }
  // Gives a shared empty string when the option is absent, so the reference stays usable; ask
  // has() where absent and empty differ.
  const std::string& get(const char* name) const {
    static const std::string none;
    auto found = values.find(name);
    return found == values.end() ? none : found->second;
  }
};

// Each of these takes exactly one value, which parse_options relies on when it steps through
// pairs; a switch without a value would need its own handling there.
constexpr const char* kOptions[] = {"--to",        "--to-address", "--subject",  "--from",
                                    "--from-address", "--area",    "--packet-to", "--reply-to",
                                    "--charset",   "--attributes", "--password"};

// The target comes first, then pairs of name and value. A value is taken as it stands even when it
// starts with a dash: "--to --from" makes "--from" the recipient.
WriteOptions parse_options(const std::vector<std::string>& arguments) {
  WriteOptions options;
  if (arguments.empty() || arguments[0].empty() || arguments[0][0] == '-')
    refuse("--write", "needs the packet or netmail folder to write into");
  options.target = arguments[0];
  for (std::size_t at = 1; at < arguments.size(); ++at) {
    const std::string& name = arguments[at];
    bool known = false;
    for (const char* option : kOptions) known = known || name == option;
    if (!known) refuse(name, "unknown argument of --write");
    if (at + 1 >= arguments.size()) refuse(name, "needs a value");
    // The increment steps over the value, so the loop goes on at the next option name.
    options.values[name] = arguments[++at];
  }
  return options;
}

// A full address (zone:net/node[.point][@domain]); `defaults` may fill the zone and net a
// shorter text leaves out.
FidoAddress parse_address(const char* argument, const std::string& text,
                          const FidoAddress* defaults = nullptr) {
  FidoAddress address{};
  // Blanks are refused separately, whatever the parser made of the text around them.
  if (FIDOSTR2ADDR(text.c_str(), &address, defaults) != 1 ||
      text.find_first_of(" \t") != std::string::npos)
    refuse(argument, std::string("'") + text + "' is no FidoNet address (zone:net/node.point)");
  // Runs after the defaults were applied, so a zone they supplied counts. Node 0 is accepted with
  // a net other than 0; only net and node both 0 are refused.
  if (address.zone == 0 || (address.net == 0 && address.node == 0))
    refuse(argument, std::string("'") + text + "' names no zone, net and node (zone:net/node.point)");
  return address;
}

// Splits at commas and ignores case; a repeated word only sets its bit again. "pvt,crash" has 9
// characters: the words start at 0 and 4, then `at` becomes 10 and the loop ends.
std::uint16_t parse_attributes(const std::string& text) {
  static const std::pair<const char*, std::uint16_t> names[] = {
      {"pvt", kAttributePrivate},  {"crash", kAttributeCrash},
      {"hold", kAttributeHold},    {"kill", kAttributeKillSent},
      {"frq", kAttributeFileRequest}};
  std::uint16_t attributes = 0;
  std::size_t at = 0;
  // The comparison includes the end, so an empty text or a trailing comma yields one empty word,
  // which is refused below.
  while (at <= text.size()) {
    // Without the min, the last word's missing comma would give npos, and comma + 1 would wrap to
    // 0 and start over.
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string word = text.substr(at, comma - at);
    bool found = false;
    for (const auto& [name, bit] : names)
      if (strcasecmp(word.c_str(), name) == 0) {
        attributes |= bit;
        found = true;
      }
    if (!found) refuse("--attributes", std::string("'") + word + "' is none of pvt, crash, hold, kill, frq");
    at = comma + 1;
  }
  return attributes;
}

bool is_directory(const std::string& path) {
  struct stat info {};
  // A path that does not exist gives false, so plan_message goes on to treat it as a new packet.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Loads FILE of --reply-to FILE:N and gives its message N as --list numbers it: the place in
// a packet, the number of the file in a message directory (a single stored message is 1 as
// well as its own number).
RepliedMessage load_replied(const std::string& value) {
  // The last colon divides, so the path may hold colons itself: "a:b.pkt:3" is message 3 of
  // "a:b.pkt".
  const std::size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
    refuse("--reply-to", std::string("'") + value + "' is not FILE:N");
  const std::string path = value.substr(0, colon);
  char* end = nullptr;
  const unsigned long number = std::strtoul(value.c_str() + colon + 1, &end, 10);
  // strtoul accepts a sign and would turn "-1" into a huge number, so a sign right after the colon
  // is refused; `end` short of the NUL catches text such as "12x".
  if (*end != '\0' || value[colon + 1] == '-' || value[colon + 1] == '+')
    refuse("--reply-to", std::string("'") + value.substr(colon + 1) + "' is no message number");
  if (!check_file_opens(path)) refuse("--reply-to", std::string("'") + path + "' cannot be read");
  int result = 0;
  bool single = false;  // one stored message: 1 names it too
  if (is_directory(path)) {
    // The message goes into the shared collection, not a local file; plan_message releases it
    // after the reply is started, and run_write does so when a refusal cuts that short.
    result = load_message_directory(collection(), path, configured_read_options());
  } else {
    int32_t kind = 0;
    // When the kind cannot be told, `single` stays false and the file is tried as a packet, whose
    // reader then decides.
    single = FGETFILETYPE(path.c_str(), &kind) == 0 &&
             static_cast<FileKind>(kind) == FileKind::kStoredMessage;
    result = single ? load_stored_message_entry(collection(), path, configured_read_options())
                    : read_packet(collection(), path, configured_read_options());
  }
  if (result != 0) refuse("--reply-to", std::string("'") + path + "' holds no messages to answer");
  const MessageOrder order =
      collection().file_order.empty() ? message_order(collection()) : collection().file_order;
  unsigned place = 0;
  for (const Message* m : order) {
    ++place;
    // The same rule as message_number in the text dump, so a number read off --list works here:
    // the third file of a folder, numbered 57, answers to 57 and not to 3.
    const unsigned shown =
        m->location_path.empty() ? place : static_cast<unsigned>(m->text_offset);
    if (shown != number && !(single && number == 1)) continue;
    // A copy, because the scan below writes the addresses it finds into the record.
    Message record = *m;
    std::string text;
    if (!read_message_text(collection(), record, text))
      refuse("--reply-to", std::string("message ") + std::to_string(number) + " of '" + path +
                               "' cannot be read");
    if (!record.location_path.empty()) {
      // A directory scan read only the first lines: the addresses take the whole text.
      MessageScan scan(collection());
      std::size_t start = 0;
      int index = 0;
      while (start < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos) stop = text.size();
        scan.scan_line(text.substr(start, stop - start).c_str(), index++, record);
        start = stop + 1;
      }
      // The call without a line closes the scan and has to follow the last line, before the record
      // is used.
      scan.scan_line(nullptr, 0, record);
    }
    return replied_message(record, text, WGETCODEPAGE());
  }
  refuse("--reply-to", std::string("'") + path + "' has no message " + std::to_string(number));
}

// Reads to the end of input. Bytes are appended by length, so a NUL survives to be refused by
// write_plan; on false, errno still holds the reason for the caller's message.
bool read_standard_input(std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      // A signal that interrupts the read is no end of input: the read is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// The destination of the packet at `path` from its header; zone 0 when it cannot be read.
FidoAddress packet_destination(const std::string& path) {
  PacketHeader header;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return {};
  // A file shorter than a whole header counts as unreadable.
  const bool read = std::fread(header.bytes.data(), 1, kPacketHeaderSize, in) == kPacketHeaderSize;
  std::fclose(in);
  return read ? packet_dest_address(header) : FidoAddress{};
}

// All that write_plan needs, settled before anything is written; only the time and the MSGID
// serial are added there.
struct Plan {
  DraftHeader header;
  DraftSettings settings;
  std::string text;
  FidoAddress packet_from{};
  // Goes into the header of a new packet and, for echomail, into settings.link as well; an append
  // leaves it out of any header.
  FidoAddress packet_to{};
  std::string password;
  enum class Target { kNewPacket, kAppend, kFolder } target = Target::kNewPacket;
};

// Works in a fixed order: own identity, the reply's values, explicit options over them, checks on
// the merged header, the target, and standard input last, so that a bad argument is refused
// without waiting for text.
Plan plan_message(const WriteOptions& options) {
  Plan plan;
  DraftHeader& h = plan.header;
  // What the arguments leave out comes from satchel.conf; a value there that cannot be used
  // counts only where it is needed.
  const Identity identity = identity_from_settings(live_settings());
  auto from_file = [&](const char* key) {
    auto found = identity.errors.find(key);
    if (found != identity.errors.end()) refuse("satchel.conf", found->second);
  };
  if (options.has("--from-address")) {
    h.from_address = parse_address("--from-address", options.get("--from-address"));
  } else {
    from_file("addresses");
    if (identity.addresses.empty())
      refuse("--from-address",
             "this system's address is given neither here nor in satchel.conf [identity]");
    h.from_address = identity.addresses.front();
  }
  // An explicitly empty --from does not fall back to the settings; it is refused below.
  h.from = options.has("--from") ? options.get("--from") : identity.name;
  if (h.from.empty())
    refuse("--from", "the sender's name is given neither here nor in satchel.conf [identity]");

  const std::string charset_name = options.has("--charset") ? options.get("--charset") : "";
  if (charset_name.empty()) from_file("charset");
  // The option wins over satchel.conf, and that over the run's code page. An empty --charset
  // counts as not given. Zero means a name that cannot be written with, refused next.
  h.charset = !charset_name.empty()     ? charset_for_writing(charset_name)
              : identity.charset != 0 ? identity.charset
                                      : WGETCODEPAGE();
  if (h.charset == 0)
    refuse("--charset",
           std::string("'") + charset_name + "' is none of " + written_charset_names());
  if (options.has("--attributes")) h.attributes = parse_attributes(options.get("--attributes"));

  std::string quote;
  if (options.has("--reply-to")) {
    const RepliedMessage original = load_replied(options.get("--reply-to"));
    // Must run before --to, --subject, --area and --to-address are applied, or the reply's values
    // would replace what the user typed.
    quote = start_reply(original, h, plan.settings);
    close_message_file(collection());
    free_messages(collection());
  }
  if (options.has("--to")) h.to = options.get("--to");
  if (options.has("--subject")) h.subject = options.get("--subject");
  if (options.has("--area")) h.area = options.get("--area");
  if (options.has("--to-address"))
    h.to_address = parse_address("--to-address", options.get("--to-address"), &h.from_address);
  // A stored message answered may know no zone of its sender: ours it is.
  if (h.to_address.zone == 0 && (h.to_address.net != 0 || h.to_address.node != 0))
    h.to_address.zone = h.from_address.zone;
  if (h.to.empty()) refuse("--to", "the recipient's name is not given");
  // An empty subject passes when it was asked for with --subject "" or comes from the message
  // answered.
  if (h.subject.empty() && !options.has("--subject") && !options.has("--reply-to"))
    refuse("--subject", "the subject is not given");
  if (h.area.find_first_of(" \t\r\n") != std::string::npos) refuse("--area", "a tag has no blanks");
  const bool echomail = !h.area.empty();
  if (!echomail && h.to_address.zone == 0)
    refuse("--to-address", "a netmail needs the recipient's address");
  if (echomail && options.has("--attributes"))
    refuse("--attributes", "an echomail carries none");

  // An existing directory is a netmail folder, any other existing path is appended to, and a
  // missing one becomes a new packet.
  if (is_directory(options.target)) {
    plan.target = Plan::Target::kFolder;
    if (echomail) refuse("--area", "a netmail folder takes netmail only");
  } else {
    plan.target = access(options.target.c_str(), F_OK) == 0 ? Plan::Target::kAppend
                                                              : Plan::Target::kNewPacket;
  }
  // The packet's destination is --packet-to if given, else the existing packet's own when
  // appending, else the recipient for netmail. Echomail in a new packet has no such fallback,
  // hence the refusal below.
  plan.packet_from = h.from_address;
  if (options.has("--packet-to"))
    plan.packet_to = parse_address("--packet-to", options.get("--packet-to"), &h.from_address);
  else if (plan.target == Plan::Target::kAppend)
    plan.packet_to = packet_destination(options.target);
  else if (!echomail)
    plan.packet_to = h.to_address;
  if (echomail && plan.target == Plan::Target::kNewPacket && plan.packet_to.zone == 0)
    refuse("--packet-to", "an echomail packet needs the link it goes to");
  if (echomail) plan.settings.link = plan.packet_to;
  if (options.has("--password")) {
    plan.password = options.get("--password");
  } else if (plan.target == Plan::Target::kNewPacket) {
    // Errors in the configured links matter only here: appending writes no packet header, so no
    // password is looked up.
    from_file("links");
    plan.password = link_password(identity, plan.packet_to);
  }
  if (plan.password.size() > packet_field::kPasswordSize)
    refuse(options.has("--password") ? "--password" : "satchel.conf",
           "a packet password has at most 8 characters");

  std::string typed;
  if (!read_standard_input(typed)) refuse("standard input", std::strerror(errno));
  // The quote of the message answered goes ahead of the typed text, on lines of its own.
  plan.text = quote.empty() ? typed : quote + "\n" + typed;
  plan.settings.tear = identity.tear.empty() ? "Satchel" : identity.tear;
  plan.settings.origin = identity.origin.empty() ? h.from : identity.origin;
  return plan;
}

// Composes twice: a trial that finds characters the set cannot hold, then, once a serial is
// reserved, the message that is written. Every refusal falls before the reservation and before the
// target is touched.
int write_plan(const std::string& target, Plan& plan) {
  ComposedMessage message;
  char32_t unwritable = 0;
  const std::time_t now = std::time(nullptr);
  plan.settings.now = now;
  // The serial is taken last: refused input spends none.
  {
    // The trial works on a copy, so plan.settings reaches the real composition unchanged but for
    // its serial.
    DraftSettings probe = plan.settings;
    if (!compose_message(plan.header, plan.text, probe, message, unwritable)) {
      const std::string set = charset_chrs_name(plan.header.charset);
      // U+FFFD stands for bytes that were not UTF-8; a NUL would end the message.
      if (unwritable == 0xFFFD || unwritable == 0)
        throw BadInput{std::string("standard input: ") +
                       (unwritable == 0 ? "a NUL (U+0000) cannot be written in a message"
                                        : "bytes that are not UTF-8 (U+FFFD)")};
      // Only the part of the name before the first blank is shown: "CP866 2" would appear as
      // "CP866".
      throw BadInput{std::string("--charset: ") + character_name(unwritable) +
                     " cannot be written in " + set.substr(0, set.find(' '))};
    }
  }
  const int error = reserve_msgid_serial(msgid_serial_path(), now, plan.settings.serial);
  if (error != 0) {
    std::fprintf(stderr, "satchel: the MSGID serial cannot be kept in '%s': %s\n",
                 msgid_serial_path().c_str(), std::strerror(error));
    return kWriteExitNotWritten;
  }
  // The result needs no check: the same header and text passed the trial, and only the serial
  // differs.
  compose_message(plan.header, plan.text, plan.settings, message, unwritable);
  int result = 0;
  // The packet cases report the target itself; the folder case hands this to
  // write_next_stored_message, since a folder's name alone would not tell which file was written.
  std::string written = target;
  switch (plan.target) {
    case Plan::Target::kFolder:
      result = write_next_stored_message(target, stored_message_bytes(message), written);
      break;
    case Plan::Target::kAppend:
      result = append_to_packet(target, [&](std::FILE* out) {
        return write_packed_messages(out, packed_message_bytes(message), target);
      });
      break;
    case Plan::Target::kNewPacket: {
      // Taken from the same `now` as the message, so the packet header and the message agree on
      // the time.
      std::tm local{};
      localtime_r(&now, &local);
      result = write_new_packet(
          target, new_packet_header(plan.packet_from, plan.packet_to, plan.password, local),
          packed_message_bytes(message));
      break;
    }
  }
  if (result != 0) return kWriteExitNotWritten;
  std::printf("Written: %s\n", written.c_str());
  return kWriteExitWritten;
}

}  // namespace

// Plans completely, then writes. Both handlers fall through to the shared clean-up, so a refusal
// halfway through loading a reply still releases the collection and restores the prompts.
int run_write(const std::vector<std::string>& arguments) {
  ErrorLines prompts;
  UserPrompts* previous = set_user_prompts(&prompts);
  load_defaults(live_config());
  program_state().quick_view = false;
  int code = kWriteExitWritten;
  try {
    const WriteOptions options = parse_options(arguments);
    Plan plan = plan_message(options);
    code = write_plan(options.target, plan);
  } catch (const BadInput& bad) {
    std::fprintf(stderr, "satchel: %s; nothing was written\n", bad.text.c_str());
    code = kWriteExitBadInput;
  } catch (const std::bad_alloc&) {
    std::fputs("satchel: Not enough memory.\n", stderr);
    code = kWriteExitNotWritten;
  }
  close_message_file(collection());
  free_messages(collection());
  std::fflush(stdout);
  // `prompts` is local to this function, so the earlier handler has to be back before it goes out
  // of scope.
  set_user_prompts(previous);
  return code;
}

}  // namespace satchel
