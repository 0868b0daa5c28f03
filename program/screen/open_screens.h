// The screens open at a time, bottom first, each with what draws its contents again after
// the terminal changed size (the window system has already moved and sized the windows).
#pragma once
#include <functional>

namespace satchel {

// A screen is on the list while its OpenScreen lives; they end in the opposite order.
class OpenScreen {
 public:
  explicit OpenScreen(std::function<void()> repaint);
  ~OpenScreen();
  OpenScreen(const OpenScreen&) = delete;
  OpenScreen& operator=(const OpenScreen&) = delete;

 private:
  std::function<void()> repaint_;
  friend void repaint_open_screens();
};

// Draws every open screen again, bottom first.
void repaint_open_screens();

}  // namespace satchel
