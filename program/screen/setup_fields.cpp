// The field buffers of the setup dialog and how they move to and from the working settings.
#include "screen/setup_fields.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace satchel {

namespace {

// Text `field` of the dialog (temp directory, viewer, then the archiver's three commands).
template <class C>
auto& setup_text(C& config, int set_index, int archiver_index, int field) {
  // C is deduced as const or non-const Config, so loading and storing share this one mapping of
  // fields. Fields 2 to 4 are the archiver's commands 0 to 2.
  auto& set = config.command_sets[set_index];
  if (field == 0) return set.temp_dir;
  if (field == 1) return set.viewer;
  return set.archivers[archiver_index][field - 2];
}

template <std::size_t N>
void put_text(std::array<char, N>& buffer, const std::string& text) {
  // Leaves room for the closing zero: a buffer of 260 takes at most 259 bytes, and the rest is
  // cut.
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(buffer.data(), text.data(), length);
  buffer[length] = '\0';
}

uint16_t sort_index(const char* name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (strcasecmp(name, names[i]) == 0) return static_cast<uint16_t>(i);
  }
  // An unknown name gives the first entry, the same result as a match at index 0.
  return 0;
}

}  // namespace

void load_setup_texts(SetupFields& fields, const Config& config, int set_index,
                      int archiver_index) {
  // The clamped indexes are kept in `fields` because store_setup_fields writes the texts back to
  // this set and archiver. Edits must therefore be stored before another pair is loaded over them.
  fields.set_index = std::clamp(set_index, 0, kCommandSets - 1);
  fields.archiver_index = std::clamp(archiver_index, 0, kArchiverCount - 1);
  for (int i = 0; i < kSetupTexts; ++i) {
    put_text(fields.texts[i], setup_text(config, fields.set_index, fields.archiver_index, i));
    // Remembers the text as cut to the buffer, not the config's full text, so a cut alone does not
    // count as an edit.
    fields.loaded[i] = fields.texts[i].data();
  }
}

void load_setup_sorts(SetupFields& fields, const Config& config) {
  put_text(fields.sorts[0], file_sort_names[file_sort_word(config.file_sort)]);
  put_text(fields.sorts[1], file_sort_names[file_sort_word(config.archive_sort)]);
  put_text(fields.sorts[2], message_sort_names[message_sort_word(config.message_sort)]);
}

void store_setup_fields(SetupFields& fields, Config& config) {
  for (int i = 0; i < kSetupTexts; ++i) {
    if (fields.loaded[i] == fields.texts[i].data()) continue;
    setup_text(config, fields.set_index, fields.archiver_index, i) = fields.texts[i].data();
    // The stored text becomes the new reference, so changing it back later is again seen as an
    // edit.
    fields.loaded[i] = fields.texts[i].data();
  }
  config.file_sort = sort_index(fields.sorts[0].data(), file_sort_names, kFileSortNames);
  config.archive_sort = sort_index(fields.sorts[1].data(), file_sort_names, kFileSortNames);
  config.message_sort = sort_index(fields.sorts[2].data(), message_sort_names, kMessageSortNames);
}

}  // namespace satchel
