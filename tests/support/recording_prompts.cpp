// User prompts that record what would be shown and answer questions from a script.
#include "recording_prompts.h"

namespace test_prompts {

RecordingPrompts::RecordingPrompts() : previous_(satchel::set_user_prompts(this)) {}

RecordingPrompts::~RecordingPrompts() {
  satchel::set_user_prompts(previous_);
}

int RecordingPrompts::ask_question(const std::string& line1, const std::string& line2) {
  questions.push_back(line1 + "|" + line2);
  if (answers.empty()) return satchel::kAnswerCancel;
  int answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace test_prompts
