// The record of a Move in progress, kept in the user's cache folder from just before its
// target is written until its source has lost the messages: a Move cut short in between (the
// program killed, the machine stopped) may leave them in both files, and the next start says
// which.
#pragma once
#include <string>

namespace satchel {

// Records files named "move-" and a random part; a list the user was told about gets ".txt".
constexpr const char* kMoveRecordPrefix = "move-";

class MoveRecord {
 public:
  MoveRecord() = default;
  ~MoveRecord() { finish(); }
  MoveRecord(const MoveRecord&) = delete;
  MoveRecord& operator=(const MoveRecord&) = delete;

  // Writes the record of the chosen messages (mark not blank) moving from `source` to
  // `target` into `folder` (the cache folder, made when missing), locked for as long as it
  // lives. A record that cannot be written does not stop the Move.
  void begin(const std::string& folder, const std::string& source, const std::string& target);
  // The Move is over, one way or the other: the record goes.
  void finish();

 private:
  int fd_ = -1;
  std::string path_;
};

// Tells about each record in `folder` that no running satchel holds (its Move was cut short):
// how many messages may be in both files, and the list of them, which is kept beside it as
// "move-....txt" for the user. Errors go through show_error; nothing is shown without records.
void report_cut_short_moves(const std::string& folder);

}  // namespace satchel
