// The settings record of the program, its built-in defaults and the configuration file.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace satchel {

// Archivers in the order of the command tables, and the uses of their commands.
enum Archiver { kZip = 0, kArj = 1, kLha = 2, kRar = 3 };
enum ArchiverCommand { kUnpack = 0, kExtract = 1, kDelete = 2 };
constexpr int kArchiverCount = 4;
constexpr int kCommandsPerArchiver = 8;

// One set of outside command templates. Commands 3 to 7 of each archiver have no use but are
// stored and copied like the others.
struct CommandSet {
  std::string temp_dir;
  std::string viewer;
  std::array<std::array<std::string, kCommandsPerArchiver>, kArchiverCount> archivers;
};

constexpr int kColourSchemes = 24;
constexpr int kColoursPerScheme = 17;
constexpr int kCommandSets = 2;  // set 0 ("OS/2") is used at run time, set 1 ("DOS") only edited
constexpr int kTextsPerSet = 2 + kArchiverCount * kCommandsPerArchiver;  // 34
constexpr int kConfigTexts = kCommandSets * kTextsPerSet;                // 68

// Names of the sort orders the sort words index.
constexpr int kFileSortNames = 5;     // Name, Extension, Time, Size, Unsorted
constexpr int kMessageSortNames = 7;  // Unsorted, From, To, Area, Subj, Time, Size
extern const char* const file_sort_names[kFileSortNames];
extern const char* const message_sort_names[kMessageSortNames];
constexpr uint16_t kFileUnsorted = 4;
constexpr uint16_t kMessageUnsorted = 0;

// The order a sort word of the file stands for: the word itself when it names one, else
// Unsorted (a damaged or foreign file never picks an order of its own).
uint16_t file_sort_word(uint16_t word);     // file_sort and archive_sort
uint16_t message_sort_word(uint16_t word);  // message_sort

struct Config {
  uint16_t internal_unzip = 1;
  uint16_t sort_enabled = 1;
  uint16_t file_sort = 0;
  uint16_t archive_sort = 0;
  uint16_t message_sort = 0;
  // Scheme i is bytes 17 i to 17 i + 16: one text attribute per colour number.
  std::array<uint8_t, kColourSchemes * kColoursPerScheme> colours{};
  std::array<CommandSet, kCommandSets> command_sets;
};

// Text number `index` (0-67) in file order: per set temp dir, viewer, ZIP 0-7, ARJ, LHA, RAR.
std::string& config_text(Config& config, int index);
const std::string& config_text(const Config& config, int index);

// The built-in defaults.
const Config& default_config();

// The live configuration of the run.
Config& live_config();

// Gives `destination` copies of all texts, the five words and the colours of `source`.
void copy_config(Config& destination, const Config& source);
void load_defaults(Config& config);

// Overrides the live configuration from the file: 0, 11 (bad signature, version or layout),
// 30 (file shorter than its header or string block) or 110 (cannot open). Messages go to
// standard output; on any failure the live configuration stays as it was.
int read_config(const std::string& path);

// Writes the live configuration: 0, or 110 after the create message when the file could not be
// written completely. The old file is replaced only by a complete new one.
int write_config(const std::string& path);
// The same without the message, for callers that report the failure themselves.
int write_config_quietly(const std::string& path);

// Loads the defaults into the live configuration and writes them.
int create_default_config(const std::string& path);

}  // namespace satchel
