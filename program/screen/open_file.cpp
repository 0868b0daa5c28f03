// The mail file the screens show, and how its readings follow the run's settings.
#include "screen/open_file.h"

#include <bramble.h>

#include "base/config.h"
#include "base/program_state.h"
#include "model/message_sort.h"

namespace satchel {

// Keeps the shown mail file and the run's sort choice as statics made on first use, and combines
// that choice with the settings into the options for a reading.
MailFile& collection() {
  static MailFile shown;
  return shown;
}

SortChoice& current_sort_choice() {
  static SortChoice choice = SortChoice::kUnsorted;
  return choice;
}

void set_initial_sort_choice(std::uint16_t message_sort) {
  current_sort_choice() = sort_choice_of(message_sort);
}

ReadOptions configured_read_options() {
  ReadOptions options;
  options.quick_view = program_state().quick_view;
  const bool sort_enabled = live_config().sort_enabled != 0;
  // Both settings must be nonzero; otherwise options.sort keeps its default, whatever the run
  // chose.
  if (sort_enabled && live_config().message_sort != 0) options.sort = current_sort_choice();
  options.number_order = sort_enabled;
  options.code_page = WGETCODEPAGE();
  return options;
}

}  // namespace satchel
