// Small painters shared by the list and viewer screens.
#include "screen/screen_text.h"

#include <bramble.h>

#include "base/config.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/message.h"
#include "screen/charset_settings.h"
#include "screen/clipped_text.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// Paints text inside a window or on its frame, and saves the configuration with a report on the
// screen. put_file_markers shows the file's state through put_frame_marker, which, like
// put_frame_text, writes a fill character where there is nothing to show, so earlier text does not
// linger. Saving stops at the first step that fails.
constexpr char kSingleHorizontal = '\xC4';  // ─
constexpr char kRightTee = '\xB4';          // ┤
constexpr char kLeftTee = '\xC3';           // ├

}  // namespace

void put_text(int window, int x, int y, int colour, const std::string& text) {
  const std::string part = clip_to_window(window, x, text);
  if (part.empty()) return;
  WSETCURCOLOR(window, colour);
  WSETXY(window, x, y);
  WPUTSTR(window, part.c_str());
}

// The result has exactly `width` bytes: at 5, "abc" gains two blanks and "abcdef" loses its last
// letter.
std::string fit(const std::string& text, int width) {
  if (width <= 0) return {};
  std::string result = text.substr(0, static_cast<std::size_t>(width));
  result.resize(static_cast<std::size_t>(width), ' ');
  return result;
}

void put_frame_text(int window, int side, int position, int colour, const std::string& text,
                    char fill, int total) {
  WPUTBS(window, side, position, WGETSCHCOLOR(window, colour), text.c_str());
  const int used = static_cast<int>(text.size());
  // `total` counts from `position`: " Selected: 3 " has 13 characters, so a total of 20 adds 7
  // fills. A longer text is not cut.
  if (used < total) {
    std::string rest(static_cast<std::size_t>(total - used), fill);
    WPUTBS(window, side, position + used, WGETSCHCOLOR(window, 2), rest.c_str());
  }
}

void put_frame_marker(int window, int side, int position, bool on, char open,
                      const std::string& letters, char close, int colour, char fill) {
  const int frame = WGETSCHCOLOR(window, 2);
  if (!on) {
    // The two extra characters cover the places of `open` and `close`.
    std::string line(letters.size() + 2, fill);
    WPUTBS(window, side, position, frame, line.c_str());
    return;
  }
  WPUTB(window, side, position, frame, static_cast<unsigned char>(open));
  WPUTBS(window, side, position + 1, WGETSCHCOLOR(window, colour), letters.c_str());
  WPUTB(window, side, position + 1 + static_cast<int>(letters.size()), frame,
        static_cast<unsigned char>(close));
}

void put_file_markers(int window, int client_width) {
  const MailFile& c = collection();
  put_frame_marker(window, 0, 2, c.packet_damaged, kRightTee, "b", kLeftTee, 4, kSingleHorizontal);
  put_frame_marker(window, 0, client_width - 4, c.read_only, kRightTee, "ro", kLeftTee, 4,
                   kSingleHorizontal);
}

void save_configuration() {
  const std::string& path = program_state().config_path;
  if (path.empty()) {
    show_error("Configuration not saved:\n-c without a file name reads and writes no file.");
    return;
  }
  // The screen is up: a failure goes to the error box, not under the windows.
  if (write_config_quietly(path) != 0) {
    show_error("Error create config file %s", shorten_path(path, 50).c_str());
    return;
  }
  std::string written, error;
  // The configuration file is already written here, so a failure now leaves it in its new state.
  if (!save_charset_rules(path, written, error)) {
    show_error("%s", error.c_str());
    return;
  }
  std::string notice = "Configuration saved to " + shorten_path(path, 50);
  if (!written.empty()) {
    // Without a slash, npos + 1 wraps to 0 and the empty directory parts match. With "conf/a" and
    // "conf/b" the notice names just "b"; a file in a deeper directory is shown with its path.
    const std::size_t slash = path.rfind('/');
    const bool beside = written.compare(0, slash + 1, path, 0, slash + 1) == 0 &&
                        written.find('/', slash + 1) == std::string::npos;
    notice += " and " + (beside ? written.substr(slash + 1) : shorten_path(written, 40));
  }
  user_prompts().show_notice(notice);
}

}  // namespace satchel
