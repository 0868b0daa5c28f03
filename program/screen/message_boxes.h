// The error box, the question box and the scanning window of the main screen, and the user
// prompts that show them.
#pragma once
#include <string>
#include <vector>

namespace satchel {

// The display lines of an error text (UTF-8, as shown_name gives it) in a box `width`
// characters wide: a line ends at each '\n' (which is dropped) and after `width` characters.
std::vector<std::string> error_box_lines(const std::string& text, int width);

// First client row and step between rows for `count` lines in the five-row error box.
void error_box_rows(int count, int& first, int& step);

// Shows the text in the error box until a key is pressed.
void show_error_box(const std::string& text);

// Shows one line in a small box in the middle of the screen until a key is pressed (the key
// then does its own work) or a moment has passed.
void show_notice_box(const std::string& text);

// Two lines over "[ Ok ]" and "[ Cancel ]": 0 for Ok, 1 for Cancel, -6 for Esc.
int show_question_box(const std::string& line1, const std::string& line2);

// Makes the program's errors and questions appear in these boxes (after build_main_screen).
void install_screen_prompts();
// Gives them back to the console when the boxes are installed (the screen is closing).
void remove_screen_prompts();

}  // namespace satchel
