// The one place through which the program reports errors and asks the user questions.
//
// The screen installs its message boxes here; tests install a recorder. Until something is
// installed, a console version writes to standard error and answers questions with Cancel.
#pragma once
#include <string>

namespace satchel {

// Results of ask_question.
constexpr int kAnswerOk = 0;
constexpr int kAnswerCancel = 1;
constexpr int kAnswerEscape = -6;

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // Shows the text (lines separated by '\n') and waits until the user has seen it.
  virtual void show_error(const std::string& text) = 0;
  // Shows a short confirmation for a moment; no key is needed to go on.
  virtual void show_notice(const std::string& text) { (void)text; }
  // Two lines with "[ Ok ]" and "[ Cancel ]": kAnswerOk, kAnswerCancel or kAnswerEscape.
  virtual int ask_question(const std::string& line1, const std::string& line2) = 0;
  // The scanning window while a packet or directory is read: count is the messages so far.
  virtual void scan_begin() {}
  virtual void scan_progress(unsigned count) { (void)count; }
  // The number of messages read, once the scan is over.
  virtual void scan_total(unsigned count) { (void)count; }
  // True once the user asked (with Esc) to stop the scan; other keys typed meanwhile are
  // kept for after it.
  virtual bool scan_stop_asked() { return false; }
  virtual void scan_end() {}
};

// Shows nothing and answers every question with Cancel: for runs with nobody to ask.
class SilentPrompts : public UserPrompts {
 public:
  void show_error(const std::string&) override {}
  int ask_question(const std::string&, const std::string&) override { return kAnswerCancel; }
};

// Installs `prompts` (not owned; nullptr brings back the console version) and returns the
// one it replaces.
UserPrompts* set_user_prompts(UserPrompts* prompts);
UserPrompts& user_prompts();

// Formats the message (at most 255 characters, as printf) and shows it.
void show_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ask_question(const std::string& line1, const std::string& line2);

}  // namespace satchel
