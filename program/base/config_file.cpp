// The configuration file "satchel.cfg": reading it over the live settings and writing them back.
//
// Layout, little-endian:
//   0   16  signature "Satchel/2 Config", no terminator
//   16   4  version, 2
//   20   4  size of the string block
//   24   4  0
//   28   4  reserved
//   32  2*5 internal_unzip, sort_enabled, file_sort, archive_sort, message_sort
//   42  64  reserved
//   106 408 colours
//   514 272 68 offsets into the string block (set 0 then set 1, 34 texts each)
//   786  -  string block: the 68 texts, each with its NUL
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "base/program_paths.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

constexpr char kSignature[] = "Satchel/2 Config";
constexpr size_t kSignatureSize = 16;
constexpr uint32_t kVersion = 2;
constexpr size_t kHeaderSize = 786;
constexpr size_t kVersionAt = 16, kBlockSizeAt = 20, kZeroAt = 24, kReserved1At = 28;
constexpr size_t kWordsAt = 32, kReserved2At = 42, kColoursAt = 106, kOffsetsAt = 514;
constexpr size_t kReserved1Size = 4, kReserved2Size = 64;
// A string block beyond this is not a configuration file, whatever its header says; only
// checked where the file's size cannot be asked (pipes and the like).
constexpr uint32_t kMaxBlockWithoutSize = 1u << 20;

static_assert(kOffsetsAt + 4 * kConfigTexts == kHeaderSize);
static_assert(kColoursAt + kColourSchemes * kColoursPerScheme == kOffsetsAt);

// Reserved bytes as last read from a configuration file, written back unchanged.
unsigned char reserved1[kReserved1Size];
unsigned char reserved2[kReserved2Size];

void print_config_message(const char* what, const std::string& path) {
  std::printf("\xE2\x96\xA0 Error %s config file %s\n", what, path.c_str());
  std::fflush(stdout);
}

// Every offset must name a text that ends with its NUL inside the block.
bool block_texts_valid(const unsigned char* header, const std::vector<char>& block) {
  for (int i = 0; i < kConfigTexts; ++i) {
    uint32_t offset = bramble::get_le32(header + kOffsetsAt + 4 * i);
    if (offset >= block.size()) return false;
    if (std::memchr(block.data() + offset, '\0', block.size() - offset) == nullptr) return false;
  }
  return true;
}

// Reads the header and the string block; 0, 11 or 30, with the message printed.
int read_config_file(std::FILE* file, const std::string& path, unsigned char* header,
                     std::vector<char>& block) {
  if (std::fread(header, 1, kHeaderSize, file) != kHeaderSize) {
    print_config_message("read", path);
    return 30;
  }
  if (std::memcmp(header, kSignature, kSignatureSize) != 0 ||
      bramble::get_le32(header + kVersionAt) != kVersion) {
    print_config_message("version", path);
    return 11;
  }
  uint32_t block_size = bramble::get_le32(header + kBlockSizeAt);
  struct stat st;
  bool sized = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  if (sized ? static_cast<uint64_t>(st.st_size) < kHeaderSize + uint64_t{block_size}
            : block_size > kMaxBlockWithoutSize) {
    print_config_message("read", path);
    return 30;
  }
  block.resize(block_size);
  if (block_size != 0 && std::fread(block.data(), 1, block_size, file) != block_size) {
    print_config_message("read", path);
    return 30;
  }
  if (!block_texts_valid(header, block)) {
    print_config_message("version", path);
    return 11;
  }
  return 0;
}

// The whole file image of `config`.
std::vector<unsigned char> config_image(const Config& config) {
  std::vector<unsigned char> image(kHeaderSize, 0);
  unsigned char* header = image.data();
  std::memcpy(header, kSignature, kSignatureSize);
  bramble::put_le32(header + kVersionAt, kVersion);
  bramble::put_le32(header + kZeroAt, 0);
  std::memcpy(header + kReserved1At, reserved1, kReserved1Size);
  const uint16_t words[5] = {config.internal_unzip, config.sort_enabled, config.file_sort,
                             config.archive_sort, config.message_sort};
  for (int i = 0; i < 5; ++i) bramble::put_le16(header + kWordsAt + 2 * i, words[i]);
  std::memcpy(header + kReserved2At, reserved2, kReserved2Size);
  std::memcpy(header + kColoursAt, config.colours.data(), config.colours.size());

  uint32_t offset = 0;
  for (int i = 0; i < kConfigTexts; ++i) {
    const std::string& text = config_text(config, i);
    bramble::put_le32(image.data() + kOffsetsAt + 4 * i, offset);
    image.insert(image.end(), text.begin(), text.end());
    image.push_back('\0');
    offset += static_cast<uint32_t>(text.size() + 1);
  }
  bramble::put_le32(image.data() + kBlockSizeAt, offset);
  return image;
}

// Mode for a new file: the old file's, else what the user's umask allows.
mode_t mode_for(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes `data` to a temporary file beside `path` and renames it over `path`.
bool replace_file(const std::string& path, const std::vector<unsigned char>& data) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode_for(path)) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

int read_config(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    print_config_message("open", path);
    return 110;
  }
  unsigned char header[kHeaderSize];
  std::vector<char> block;
  int result = read_config_file(file, path, header, block);
  std::fclose(file);
  if (result != 0) return result;

  // Build the new settings apart, so that nothing is half-applied.
  Config updated;
  copy_config(updated, live_config());
  for (int i = 0; i < kConfigTexts; ++i) {
    const char* text = block.data() + bramble::get_le32(header + kOffsetsAt + 4 * i);
    if (*text != '\0') config_text(updated, i) = text;  // an empty text keeps the current one
  }
  updated.internal_unzip = bramble::get_le16(header + kWordsAt);
  updated.sort_enabled = bramble::get_le16(header + kWordsAt + 2);
  updated.file_sort = file_sort_word(bramble::get_le16(header + kWordsAt + 4));
  updated.archive_sort = file_sort_word(bramble::get_le16(header + kWordsAt + 6));
  updated.message_sort = message_sort_word(bramble::get_le16(header + kWordsAt + 8));
  std::memcpy(updated.colours.data(), header + kColoursAt, updated.colours.size());

  copy_config(live_config(), updated);
  std::memcpy(reserved1, header + kReserved1At, kReserved1Size);
  std::memcpy(reserved2, header + kReserved2At, kReserved2Size);
  return 0;
}

int write_config_quietly(const std::string& path) {
  // The user's own file may be the first one under ~/.config; other places must exist.
  bool placed = path != user_config_path() || make_parent_directories(path);
  return placed && replace_file(path, config_image(live_config())) ? 0 : 110;
}

int write_config(const std::string& path) {
  const int result = write_config_quietly(path);
  if (result != 0) print_config_message("create", path);
  return result;
}

int create_default_config(const std::string& path) {
  load_defaults(live_config());
  return write_config(path);
}

}  // namespace satchel
