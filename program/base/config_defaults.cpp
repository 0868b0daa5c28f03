// Built-in defaults of the configuration and the copy operations on Config.
#include <cstring>

#include "base/config.h"

namespace satchel {

const char* const file_sort_names[kFileSortNames] = {"Name", "Extension", "Time", "Size",
                                                     "Unsorted"};
const char* const message_sort_names[kMessageSortNames] = {"Unsorted", "From", "To",  "Area",
                                                           "Subj",     "Time", "Size"};

uint16_t file_sort_word(uint16_t word) {
  return word < kFileSortNames ? word : kFileUnsorted;
}

uint16_t message_sort_word(uint16_t word) {
  return word < kMessageSortNames ? word : kMessageUnsorted;
}

namespace {

// Colour numbers 0-16 of each distinct scheme, and which schemes use it.
struct SchemeRow {
  std::array<uint8_t, kColoursPerScheme> colours;
  std::array<int, 6> schemes;  // -1 ends the list
};

const SchemeRow scheme_rows[] = {
    {{0x1E, 0x3E, 0x1F, 0x1E, 0x1C, 0x1E, 0x1D, 0x17, 0x5E, 0x3E, 0x1E, 0x1E, 0x1E, 0, 0, 0, 0},
     {0, 12, 14, -1, -1, -1}},
    {{0x0E, 0x0E, 0x00, 0x00, 0x04, 0x02, 0x00, 0x03, 0x00, 0x0F, 0x0E, 0x07, 0, 0, 0, 0, 0},
     {1, 13, -1, -1, -1, -1}},
    {{0x1E, 0x30, 0x1F, 0x00, 0x1B, 0x1E, 0x3E, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {2, 6, -1, -1, -1, -1}},
    {{0x1E, 0x30, 0x1F, 0x1E, 0x1C, 0x1E, 0x1D, 0x17, 0x5E, 0x30, 0x1E, 0x1E, 0x1E, 0, 0, 0, 0},
     {3, -1, -1, -1, -1, -1}},
    {{0x30, 0x07, 0x00, 0x00, 0x00, 0x30, 0x00, 0x38, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {4, -1, -1, -1, -1, -1}},
    {{0x4F, 0x70, 0x4E, 0x4F, 0x4F, 0x4E, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {5, -1, -1, -1, -1, -1}},
    {{0x70, 0x30, 0x70, 0x70, 0x70, 0x00, 0x00, 0x78, 0x00, 0x30, 0, 0, 0, 0, 0, 0, 0},
     {7, 9, 11, 16, 17, -1}},
    {{0x1E, 0x30, 0x1F, 0x00, 0x1B, 0x1A, 0x20, 0x1A, 0x00, 0x1E, 0x3E, 0, 0, 0, 0, 0, 0},
     {8, -1, -1, -1, -1, -1}},
    {{0x70, 0x30, 0x70, 0x70, 0x70, 0x71, 0x30, 0x78, 0x00, 0x30, 0, 0, 0, 0, 0, 0, 0},
     {10, -1, -1, -1, -1, -1}},
    {{0x70, 0x30, 0x70, 0x70, 0x70, 0x70, 0x30, 0x78, 0x00, 0x30, 0, 0, 0, 0, 0, 0, 0},
     {15, -1, -1, -1, -1, -1}},
};  // schemes 18 to 23 stay all zero

void set_archiver(CommandSet& set, Archiver archiver, const char* unpack, const char* extract,
                  const char* remove) {
  set.archivers[archiver][kUnpack] = unpack;
  set.archivers[archiver][kExtract] = extract;
  set.archivers[archiver][kDelete] = remove;
}

Config make_defaults() {
  Config config;
  for (const SchemeRow& row : scheme_rows) {
    for (int scheme : row.schemes) {
      if (scheme < 0) break;
      std::memcpy(&config.colours[scheme * kColoursPerScheme], row.colours.data(),
                  kColoursPerScheme);
    }
  }

  // Set 0 runs here: the user's cache directory, the user's pager and '/' between paths.
  CommandSet& run = config.command_sets[0];
  run.temp_dir = "$XDG_CACHE_HOME/satchel";
  run.viewer = "pager %f";
  // The archivers Debian ships; each value is quoted for the shell when expanded. No stored
  // name may stand where the archiver reads an option: unzip takes its directory before the
  // archive (after it only "-x" is an option, and the program writes that name as a
  // pattern), zip, arj and unar end their options with "--", lha reads options only from its
  // first word. arj matches the full stored path (-p1) and reads no list files (-! sets no
  // list character).
  set_archiver(run, kZip, "unzip -oj -d %t %a %f", "unzip -o -d %d %a %f", "zip -d %a -- %f");
  set_archiver(run, kArj, "arj e -y -p1 -! %a %t/ -- %f", "arj x -y -p1 -! %a %d/ -- %f",
               "arj d -y -p1 -! %a -- %f");
  set_archiver(run, kLha, "lha xiqfw=%t %a %f", "lha xqfw=%d %a %f", "lha dq %a %f");
  set_archiver(run, kRar, "unar -q -f -D -o %t %a -- %f", "unar -q -f -D -o %d %a -- %f",
               "rar d -y %a -- %f");

  // Set 1 is only kept: the same archivers with the options of the DOS set's commands.
  CommandSet& other = config.command_sets[1];
  other.temp_dir = "C:\\TMP";
  other.viewer = "hiew %f";
  set_archiver(other, kZip, "unzip -oj -d %t %a %f", "unzip -o -d %d %a %f", "zip -d %a -- %f");
  set_archiver(other, kArj, "arj e -y -ha -p1 -! %a %t/ -- %f", "arj x -y -p1 -! %a %d/ -- %f",
               "arj d -y -p1 -! %a -- %f");
  set_archiver(other, kLha, "lha eiqfw=%t %a %f", "lha xqfw=%d %a %f", "lha d %a %f");
  set_archiver(other, kRar, "rar e -std -y -c- -av- %a %t/ -- %f",
               "rar x -std -y -c- -av- %a %d/ -- %f", "rar d -std -y -c- -av- %a -- %f");
  return config;
}

}  // namespace

std::string& config_text(Config& config, int index) {
  CommandSet& set = config.command_sets[index / kTextsPerSet];
  int entry = index % kTextsPerSet;
  if (entry == 0) return set.temp_dir;
  if (entry == 1) return set.viewer;
  entry -= 2;
  return set.archivers[entry / kCommandsPerArchiver][entry % kCommandsPerArchiver];
}

const std::string& config_text(const Config& config, int index) {
  return config_text(const_cast<Config&>(config), index);
}

const Config& default_config() {
  static const Config defaults = make_defaults();
  return defaults;
}

Config& live_config() {
  static Config live = make_defaults();
  return live;
}

void copy_config(Config& destination, const Config& source) {
  if (&destination == &source) return;
  for (int i = 0; i < kConfigTexts; ++i) config_text(destination, i) = config_text(source, i);
  destination.internal_unzip = source.internal_unzip;
  destination.sort_enabled = source.sort_enabled;
  destination.file_sort = source.file_sort;
  destination.archive_sort = source.archive_sort;
  destination.message_sort = source.message_sort;
  destination.colours = source.colours;
}

void load_defaults(Config& config) {
  copy_config(config, default_config());
}

}  // namespace satchel
