// The field buffers of the setup dialog and how they move to and from the working settings.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/config.h"

namespace satchel {

constexpr int kSetupTextLength = 259;  // temp directory, viewer and commands
constexpr int kSetupSortLength = 15;   // sort names
constexpr int kSetupTexts = 5;         // temp directory, viewer, Unpack, Extract, Delete
constexpr int kSetupSorts = 3;         // files, archives, messages

struct SetupFields {
  int set_index = 0;       // command set the texts show
  int archiver_index = 0;  // archiver whose three commands they show
  std::array<std::array<char, kSetupTextLength + 1>, kSetupTexts> texts{};
  std::array<std::array<char, kSetupSortLength + 1>, kSetupSorts> sorts{};
  // What each text buffer held when it was loaded: a text is stored back only when its buffer
  // differs, so a text longer than the field survives unless the user edited it.
  std::array<std::string, kSetupTexts> loaded;
};

// Fills the text buffers from command set `set_index` and archiver `archiver_index`.
void load_setup_texts(SetupFields& fields, const Config& config, int set_index, int archiver_index);
// Fills the three sort buffers with the names of the config's sort words.
void load_setup_sorts(SetupFields& fields, const Config& config);
// Stores the edited texts of the shown set and archiver and the sort names (looked up with
// letter case ignored; 0 when not found) into `config`.
void store_setup_fields(SetupFields& fields, Config& config);

}  // namespace satchel
