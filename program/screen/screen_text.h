// Small painters shared by the list and viewer screens: texts written as glyphs (message
// fields may hold control characters), frame markers and frame fills.
#pragma once
#include <string>

namespace satchel {

// Writes `text` at column x, row y in scheme colour `colour`, every byte as a glyph, cut at
// the window's right edge.
void put_text(int window, int x, int y, int colour, const std::string& text);

// "%-*.*s": the text cut or padded with blanks to exactly `width` characters.
std::string fit(const std::string& text, int width);

// Writes `text` on the top (side 0) or bottom (side 2) frame from `position` in colour
// `colour`, then `fill` in colour 2 up to `total` positions from `position`.
void put_frame_text(int window, int side, int position, int colour, const std::string& text,
                    char fill, int total);

// A one-letter marker such as ┤b├ on a frame side from `position`: the brackets `open` and
// `close` in colour 2, the letters in colour `colour`; when `on` is false `width` copies of
// `fill` in colour 2 instead.
void put_frame_marker(int window, int side, int position, bool on, char open,
                      const std::string& letters, char close, int colour, char fill);

// The damaged (┤b├ from position 2) and read-only (┤ro├ from E - 4) markers of a header
// window of client width E.
void put_file_markers(int window, int client_width);

// Shift-F9: writes the live configuration to the run's configuration file and says so
// briefly; with none (-c alone) it says that nothing was saved, and why.
void save_configuration();

}  // namespace satchel
