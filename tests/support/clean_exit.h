// The checks after a program in the terminal harness should have ended on its own.
#pragma once
#include <gtest/gtest.h>

#include "pty_terminal.h"

namespace test_terminal {

// Waits for the end: exit code `code`, the terminal's settings as before, the main screen.
inline void expect_clean_exit(PtyTerminal& term, int code = 0) {
  ExitStatus status = term.wait_exit();
  EXPECT_TRUE(status.ended);
  EXPECT_EQ(status.code, code);
  EXPECT_TRUE(term.settings_restored());
  EXPECT_FALSE(term.alt_screen());
}

}  // namespace test_terminal
