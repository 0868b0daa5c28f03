// The setup dialog's buffers: loading, storing edits, and the sort names.
#include "screen/setup_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using satchel::Config;
using satchel::SetupFields;

// Replaces the whole field, terminator included, so the text may have at most kSetupTextLength
// characters.
void type_into(std::array<char, satchel::kSetupTextLength + 1>& buffer, const char* text) {
  std::strcpy(buffer.data(), text);
}

// The field holds only 259 of the 400 characters. Storing must therefore tell an untouched field
// from an edited one, or the cut copy would overwrite the longer setting. Here texts[0] (temp_dir)
// is edited and texts[1] (viewer) is not.
TEST(SetupFields, TextLongerThanTheFieldSurvivesUnlessEdited) {
  Config config;
  satchel::copy_config(config, satchel::default_config());
  const std::string long_text(400, 'x');
  config.command_sets[0].viewer = long_text;
  config.command_sets[0].temp_dir = long_text;
  SetupFields fields;
  satchel::load_setup_texts(fields, config, 0, 0);
  EXPECT_EQ(std::strlen(fields.texts[1].data()), 259u);
  type_into(fields.texts[0], "/tmp");
  satchel::store_setup_fields(fields, config);
  EXPECT_EQ(config.command_sets[0].viewer, long_text);
  EXPECT_EQ(config.command_sets[0].temp_dir, "/tmp");
}

// Storing is given no set or archiver number, so the edit has to land where the preceding load
// pointed: set 1, zip. The store comes before the next load because that load refills the same
// buffers.
TEST(SetupFields, EditsOfOneArchiverStayWhenAnotherIsShown) {
  Config config;
  satchel::copy_config(config, satchel::default_config());
  SetupFields fields;
  satchel::load_setup_texts(fields, config, 1, satchel::kZip);
  type_into(fields.texts[2], "unpack zip");
  satchel::store_setup_fields(fields, config);
  satchel::load_setup_texts(fields, config, 1, satchel::kArj);
  EXPECT_STREQ(fields.texts[2].data(), config.command_sets[1].archivers[satchel::kArj][0].c_str());
  satchel::load_setup_texts(fields, config, 1, satchel::kZip);
  EXPECT_STREQ(fields.texts[2].data(), "unpack zip");
  EXPECT_EQ(config.command_sets[1].archivers[satchel::kZip][0], "unpack zip");
  // The same archiver in set 0 keeps its default.
  EXPECT_EQ(config.command_sets[0].archivers[satchel::kZip][0],
            satchel::default_config().command_sets[0].archivers[satchel::kZip][0]);
}

TEST(SetupFields, SortNamesAreLookedUpIgnoringCase) {
  struct Case {
    const char* files;
    const char* archives;
    const char* messages;
    uint16_t file_sort, archive_sort, message_sort;
  };
  // Each list has its own numbering: "size" is 3 for archives but 6 for messages. An unknown or
  // empty name gives 0.
  const Case cases[] = {
      {"Time", "size", "SUBJ", 2, 3, 4},
      {"unknown", "", "Nothing", 0, 0, 0},
      {"Unsorted", "Extension", "Size", 4, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    Config config;
    SetupFields fields;
    satchel::load_setup_texts(fields, config, 0, 0);
    std::strcpy(fields.sorts[0].data(), c.files);
    std::strcpy(fields.sorts[1].data(), c.archives);
    std::strcpy(fields.sorts[2].data(), c.messages);
    satchel::store_setup_fields(fields, config);
    EXPECT_EQ(config.file_sort, c.file_sort);
    EXPECT_EQ(config.archive_sort, c.archive_sort);
    EXPECT_EQ(config.message_sort, c.message_sort);
    satchel::load_setup_sorts(fields, config);
    // Loading turns the number back into a name, so "unknown", stored as 0, comes back as the
    // first name in the list.
    EXPECT_STRCASEEQ(fields.sorts[0].data(), satchel::file_sort_names[c.file_sort]);
  }
}

}  // namespace
