// The prompts of the script modes: what the writers report goes to standard error on one line,
// after the program's name, and every question is answered with Cancel.
#pragma once

#include <cstdio>
#include <string>

#include "base/user_prompts.h"

namespace satchel {

class ErrorLines : public UserPrompts {
 public:
  void show_error(const std::string& text) override {
    std::string line = text;
    for (char& ch : line)
      if (ch == '\n') ch = ' ';
    std::fprintf(stderr, "satchel: %s\n", line.c_str());
  }
  int ask_question(const std::string&, const std::string&) override { return kAnswerCancel; }
};

}  // namespace satchel
