// The character set of a message text that declares none, told from its bytes.
#pragma once
#include <string_view>

namespace bramble {

// The set `text` is most likely written in: UTF-8 when it is valid UTF-8 holding at least one
// character beyond ASCII; else the one of code pages 437, 866 and 1125, KOI8-R and KOI8-U,
// 1251 and Latin-1 whose letters read most like running Russian, Ukrainian or Western European
// text, when that is clear; else `fallback` (plain ASCII, pseudo-graphics, too little text).
// Looks at no more than the first few hundred bytes above ASCII.
int guess_charset(std::string_view text, int fallback);

}  // namespace bramble
