// The mail file the screens show, and how its readings follow the run's settings.
#pragma once
#include <cstdint>

#include "model/message.h"
#include "model/message_keys.h"
#include "model/read_options.h"

namespace satchel {

// The open packet, stored message or message directory the screens show. The screens own it
// and hand it to the model's readers, writers, sort and search; the model itself keeps no file.
MailFile& collection();

// The list order chosen for the run (the configuration's default, then the sort dialog's).
SortChoice& current_sort_choice();
// From the configuration's default order: 1 to 6 choose From ... Size, anything else Unsorted.
void set_initial_sort_choice(std::uint16_t message_sort);

// What a reading of the shown file is told: the quick view as switched, the configured order
// at load with the run's sort choice, and the screen's code page.
ReadOptions configured_read_options();

}  // namespace satchel
