// The console version of the user prompts and the switch between it and the installed one.
#include "base/user_prompts.h"

#include <cstdarg>
#include <cstdio>

namespace satchel {

namespace {

class ConsolePrompts : public UserPrompts {
 public:
  void show_error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void show_notice(const std::string& text) override { show_error(text); }
  // Nothing can be typed yet, so the answer that changes nothing.
  int ask_question(const std::string& line1, const std::string& line2) override {
    std::fprintf(stderr, "%s %s [Cancel]\n", line1.c_str(), line2.c_str());
    return kAnswerCancel;
  }
};

ConsolePrompts console_prompts;
UserPrompts* installed = &console_prompts;

}  // namespace

UserPrompts* set_user_prompts(UserPrompts* prompts) {
  UserPrompts* previous = installed;
  installed = prompts != nullptr ? prompts : &console_prompts;
  return previous;
}

UserPrompts& user_prompts() {
  return *installed;
}

void show_error(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  installed->show_error(text);
}

int ask_question(const std::string& line1, const std::string& line2) {
  return installed->ask_question(line1, line2);
}

}  // namespace satchel
