// Edits the text of the file named on the command line (lines ending in CR LF) in a window
// for the terminal tests. The status row shows the cursor's line and column before each key;
// Esc writes the text back when it changed and ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bramble.h"

namespace {

const char kSingle[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
int status = 0;

void show_position(WEDITOR* editor) {
  WCLEAR(status);
  WPRINTF(status, "Line %u Col %u %s", editor->line + 1u, editor->column + 1u,
          editor->insert ? "Ins" : "Ovr");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<char> text(4096, '\0');
  if (std::FILE* file = std::fopen(argv[1], "rb")) {
    const std::size_t n = std::fread(text.data(), 1, text.size() - 1, file);
    text[n] = '\0';
    std::fclose(file);
  }
  MTERMSTART();
  WINIT(0);
  WENABLECURSOR();
  const int rows = WSCRMAXY();
  const int window = WDEFINE(5, 2, 44, 11, 0, 0, kSingle, " Edit ");  // 38 x 8 inside
  status = WDEFINE(0, rows - 1, WSCRMAXX() - 1, rows - 1, 0, 0x03, nullptr, nullptr);
  WSHOW(status);

  WEDITOR editor{};
  editor.window = window;
  editor.text = text.data();
  editor.size = static_cast<std::uint32_t>(text.size());
  editor.before_key = show_position;
  editor.tab_width = 8;
  editor.insert = 1;
  WSETCURSOR(window, 14, 15);
  const int result = WEDITTEXT(&editor);
  std::free(editor.cut_text);
  WRESTORE(0);
  if (result == 0 && editor.modified) {
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fputs(text.data(), file) < 0 || std::fclose(file) != 0) return 1;
  }
  return result == 0 ? 0 : 1;
}
