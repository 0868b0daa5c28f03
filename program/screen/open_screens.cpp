// The screens open at a time (see open_screens.h).
#include "screen/open_screens.h"

#include <algorithm>
#include <vector>

namespace satchel {

namespace {

std::vector<OpenScreen*>& open_screens() {
  // A function-local static is built on first use, so a screen can register whatever the order of
  // static initialisation.
  static std::vector<OpenScreen*> screens;
  return screens;
}

}  // namespace

OpenScreen::OpenScreen(std::function<void()> repaint) : repaint_(std::move(repaint)) {
  open_screens().push_back(this);
}

OpenScreen::~OpenScreen() {
  auto& screens = open_screens();
  // Removes by address and keeps the order of the rest, which the bottom-first repaint relies on.
  screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
}

void repaint_open_screens() {
  for (OpenScreen* screen : open_screens()) screen->repaint_();
}

}  // namespace satchel
