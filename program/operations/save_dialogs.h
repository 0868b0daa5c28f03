// The dialogs of Copy, Move and Delete: the source chooser, the target dialog, the
// existing-file question and the header of a new packet. The screen installs its own;
// tests install scripted answers.
#pragma once
#include <string>

#include "operations/new_packet_settings.h"

namespace satchel {

// Target kinds.
constexpr int kTargetPacket = 0;
constexpr int kTargetStored = 1;
constexpr int kTargetText = 2;

// Answers of the existing-file question.
constexpr int kExistingNone = 0;  // the target did not exist
constexpr int kExistingAppend = 1;
constexpr int kExistingOverwrite = 2;
constexpr int kExistingAll = 3;
constexpr int kExistingNextFree = 4;
constexpr int kExistingCancel = -1;
constexpr int kExistingEscape = -6;

// Answers of the source chooser.
constexpr int kSourceCurrent = 0;
constexpr int kSourceMarked = 1;

// Longest target path the dialog edits.
constexpr std::size_t kMaxTargetPath = 260;

class SaveDialogs {
 public:
  virtual ~SaveDialogs() = default;
  // "<heading> from": kSourceMarked, kSourceCurrent, or negative when cancelled.
  virtual int choose_source(const std::string& heading) = 0;
  // The target path (edited in place) and its kind, or negative when cancelled.
  virtual int choose_target(const std::string& title, const std::string& prompt,
                            std::string& path) = 0;
  // The existing-file question for a target of `kind`: one of the answers above.
  virtual int ask_existing(int kind, const std::string& path, const std::string& title) = 0;
  // Edits the new-packet settings: 0 when accepted, negative when cancelled.
  virtual int edit_new_header(NewPacketSettings& settings) = 0;
};

// Installs `dialogs` (not owned; nullptr brings back the screen's) and returns the previous.
SaveDialogs* set_save_dialogs(SaveDialogs* dialogs);
SaveDialogs& save_dialogs();

}  // namespace satchel
