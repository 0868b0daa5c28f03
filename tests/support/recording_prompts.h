// User prompts that record what would be shown and answer questions from a script.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "base/user_prompts.h"

namespace test_prompts {

// Installed while it lives; the previous prompts come back afterwards.
class RecordingPrompts : public satchel::UserPrompts {
 public:
  RecordingPrompts();
  ~RecordingPrompts() override;

  void show_error(const std::string& text) override { errors.push_back(text); }
  int ask_question(const std::string& line1, const std::string& line2) override;
  void scan_begin() override { ++scans; }
  void scan_progress(unsigned count) override { progress.push_back(count); }
  void scan_total(unsigned count) override { totals.push_back(count); }
  void scan_end() override { --scans; }

  std::vector<std::string> errors;
  std::vector<std::string> questions;  // line1 + "|" + line2
  std::deque<int> answers;             // given in order; Cancel once they run out
  std::vector<unsigned> progress;
  std::vector<unsigned> totals;  // the count given at the end of each scan
  int scans = 0;                 // scan_begin minus scan_end

 private:
  satchel::UserPrompts* previous_;
};

}  // namespace test_prompts
