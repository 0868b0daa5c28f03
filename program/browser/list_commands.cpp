// Copy (F5), Move (F6) and Delete (F8, Del) as the message list and the viewer start them.
#include "browser/list_commands.h"

#include "base/program_state.h"
#include "browser/message_list.h"
#include "model/message.h"
#include "operations/message_commands.h"
#include "screen/list_state.h"
#include "screen/open_file.h"

namespace satchel {

// Runs one command on the list's file and judges its effect by comparing the message count before
// and after. An empty file or an unknown key changes nothing and gives kStay.
CommandOutcome run_message_command(std::uint16_t key) {
  MailFile& c = collection();
  if (c.message_count == 0) return CommandOutcome::kStay;
  const std::string path = list_state().list_path;
  const unsigned before = c.message_count;
  switch (key) {
    case MKEY_F5:
      copy_messages(path);
      break;
    case MKEY_F6:
      move_messages(path);
      break;
    case MKEY_F8:
    case MKEY_DEL:
      delete_messages(path);
      break;
    default:
      return CommandOutcome::kStay;
  }
  // This test comes before the comparison of counts, so the rows are not rebuilt for a list that
  // is about to close.
  if (program_state().reload_requested || c.message_count == 0) return CommandOutcome::kClose;
  if (c.message_count == before) return CommandOutcome::kStay;
  rebuild_message_list();
  return CommandOutcome::kListChanged;
}

}  // namespace satchel
