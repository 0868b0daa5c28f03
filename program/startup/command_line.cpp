// The banner, the usage text and the reading of the command line.
#include "startup/command_line.h"

#include <cstdio>

#include "base/version.h"

namespace satchel {

// Builds the banner and usage texts and turns the argument list into a CommandLine, without
// printing anything or touching a file. The parser makes one pass from left to right: some words
// end it at once, others set a field and let it go on, and what is left over becomes the file
// names. It reports no errors, so a missing name or text simply stays empty for the caller to deal
// with.
std::string banner_text() {
  char version[64];
  std::snprintf(version, sizeof version, "v%hu.%hu.pre-release", satchel_version_major,
                satchel_version_minor);
  return std::string("\nSatchel/2 ") + version + " - FidoNet mail viewer, by the Satchel authors\n";
}

std::string usage_text() {
  return "\n"
         "Satchel views and edits FidoNet packets, stored messages and mail bundles.\n"
         "Written by the Satchel authors, with thanks to every FidoNet sysop who tested it.\n"
         "\n"
         "satchel [<filename.ext>] [[-switch][data]]\n"
         "   <switch>\n"
         "      h: help\n"
         "      q: no quick view window\n"
         "      a: auto view message\n"
         "      c: config file\n"
         "      s: create config file\n"
         "\n"
         "satchel --dump <file>   write a packet, a .msg file or a message directory as text\n"
         "satchel --list <file>   one line per message: number, from, to, area, subject\n"
         "satchel --list --find <text> <file>\n"
         "                        only the messages holding the text, in any character set\n"
         "satchel --dump --find <text> <file>\n"
         "                        the same messages written whole, as --dump does\n"
         "satchel --salvage <damaged.pkt> <new.pkt>\n"
         "                        write what a damaged packet still holds into a new packet\n"
         "satchel --write <out.pkt|netmail folder> --to <name> --to-address <addr>\n"
         "        --subject <text> [--from <name>] [--from-address <addr>]\n"
         "        [--area <tag> --packet-to <addr>] [--reply-to <file>:<n>] [--charset <set>]\n"
         "        [--attributes pvt,crash,hold,kill,frq] [--password <pw>]\n"
         "                        write one message, its text read from standard input\n"
         "satchel --version       print the version\n";
}

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // The long words must be tested before the one-letter switches: there "--help" would be read
    // as the letter '-' and have no effect. An argument that merely begins with '?' also asks for
    // the usage text.
    if (argument == "--help" || (!argument.empty() && argument[0] == '?')) {
      line.action = StartAction::kUsage;
      return line;
    }
    if (argument == "--version") {
      line.action = StartAction::kVersion;
      return line;
    }
    if (argument == "--dump" || argument == "--list") {
      // The last mode word wins: "--dump --list" ends as kList.
      line.action = argument == "--dump" ? StartAction::kDump : StartAction::kList;
      continue;
    }
    if (argument == "--find") {
      line.find_given = true;
      // The text is taken whatever it looks like, so in "--find --dump" the word "--dump" is the
      // text searched for. As the last argument, --find leaves find_text empty but find_given
      // true.
      if (at + 1 < arguments.size()) line.find_text = arguments[++at];
      // Only an earlier --dump is kept; a --dump after the text still works, because it sets the
      // action itself.
      if (line.action != StartAction::kDump) line.action = StartAction::kList;
      continue;
    }
    if (argument == "--write") {
      line.action = StartAction::kWrite;
      // Starts just past --write, so the list is empty when nothing follows. Switches read earlier
      // keep their effect on the other fields.
      line.write_arguments.assign(arguments.begin() + static_cast<long>(at) + 1, arguments.end());
      return line;
    }
    if (argument == "--salvage") {
      line.action = StartAction::kSalvage;
      continue;
    }
    if (argument.size() >= 1 && argument[0] == '-') {
      // A lone "-" gets the letter '\0' and falls to the default case, so it is not taken as a
      // file name.
      char letter = argument.size() >= 2 ? argument[1] : '\0';
      switch (letter) {
        case '?':
        case 'h':
        case 'H':
          line.action = StartAction::kUsage;
          return line;
        case 'a':
        case 'A':
          line.auto_view = true;
          break;
        case 'c':
        case 'C':
          // The path must be joined to the switch: "-cmy.cfg" gives "my.cfg", while "-c my.cfg"
          // gives an empty path and leaves "my.cfg" as a file name. Reaching this case means at
          // least two characters, so substr(2) is in range.
          line.config_path = argument.substr(2);
          line.config_given = true;
          break;
        case 'q':
        case 'Q':
          line.quick_view = false;
          break;
        case 's':
        case 'S':
          line.action = StartAction::kCreateConfig;
          return line;
        default:  // -l and any other letter: accepted, no effect
          break;
      }
      continue;
    }
    // Names fill the two places in order and a third is dropped. An empty argument leaves its
    // place open for the next name.
    if (line.file_name.empty())
      line.file_name = argument;
    else if (line.second_name.empty())
      line.second_name = argument;
  }
  return line;
}

}  // namespace satchel
