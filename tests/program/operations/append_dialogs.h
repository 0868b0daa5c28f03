// The dialogs of a Move of the marked messages onto an existing packet, answered Append.
#pragma once

#include <string>
#include <utility>

#include "operations/save_dialogs.h"

namespace satchel {

class AppendDialogs : public SaveDialogs {
 public:
  explicit AppendDialogs(std::string target) : target_(std::move(target)) {}
  int choose_source(const std::string&) override { return kSourceMarked; }
  int choose_target(const std::string&, const std::string&, std::string& path) override {
    path = target_;
    return kTargetPacket;
  }
  int ask_existing(int, const std::string&, const std::string&) override { return kExistingAppend; }
  int edit_new_header(NewPacketSettings&) override { return 0; }

 private:
  std::string target_;
};

}  // namespace satchel
