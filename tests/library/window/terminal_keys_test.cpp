// Terminal key decoding: what xterm-compatible terminals, tmux and the Linux console send,
// decoded into PC key codes, scan codes and shift state included.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bramble.h"
#include "window/terminal_keys.h"

namespace bramble {
namespace {

struct Piece {
  std::string bytes;
  int gap_ms = 0;  // time before the first byte of the piece
};

std::string hex(const std::vector<std::uint32_t>& keys) {
  std::string out;
  for (std::uint32_t key : keys) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X ", key);
    out += text;
  }
  return out.empty() ? "(none)" : out;
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02X", c);
      out += text;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

const KeyTable& table_for(const std::string& term) {
  static std::map<std::string, KeyTable> tables;
  auto it = tables.find(term);
  if (it == tables.end()) it = tables.emplace(term, terminfo_key_table(term.c_str())).first;
  return it->second;
}

// Feeds the pieces, then lets the decoder wait long enough for anything held.
std::vector<std::uint32_t> decode(const std::string& term, const std::vector<Piece>& pieces,
                                  std::uint8_t erase = 0x7F, CodePage page = CodePage::cp437) {
  KeyDecoderOptions options;
  options.erase = erase;
  options.codepage = page;
  options.escdelay_ms = 25;
  KeyDecoder decoder(options, table_for(term));
  std::vector<std::uint32_t> keys;
  KeyEvent event;
  for (const Piece& piece : pieces) {
    if (piece.gap_ms > 0) decoder.idle(piece.gap_ms);
    for (std::size_t i = 0; i < piece.bytes.size(); ++i)
      decoder.feed(static_cast<std::uint8_t>(piece.bytes[i]), i == 0 ? piece.gap_ms : 0);
    while (decoder.next(event)) keys.push_back(key_code(event));
  }
  decoder.idle(1000);
  while (decoder.next(event)) keys.push_back(key_code(event));
  return keys;
}

struct Row {
  const char* term;
  std::string bytes;
  std::uint8_t erase;
  std::vector<std::uint32_t> keys;  // full key codes: shift state, scan code, code
};

constexpr const char* kXterm = "xterm-256color";
constexpr const char* kTmux = "tmux-256color";
constexpr const char* kLinux = "linux";
constexpr const char* kScreen = "screen-256color";
constexpr const char* kXterm8 = "xterm";

// Each row of the table of what terminals send.
const Row kRows[] = {
    // Enter, keypad Enter, Esc
    {kXterm, "\r", 0x7F, {0x001C000D}},
    {kLinux, "\r", 0x7F, {0x001C000D}},
    {kXterm, "\x1bOM", 0x7F, {0x00E0E00D}},
    {kTmux, "\x1bOM", 0x7F, {0x00E0E00D}},
    {kXterm, "\x1b", 0x7F, {0x0001001B}},
    {kTmux, "\x1b", 0x7F, {0x0001001B}},
    {kLinux, "\x1b", 0x7F, {0x0001001B}},
    // Arrows: cursor-key mode, normal mode, the console
    {kXterm, "\x1bOA", 0x7F, {0x00484800}},
    {kXterm, "\x1bOB", 0x7F, {0x00505000}},
    {kXterm, "\x1bOC", 0x7F, {0x004D4D00}},
    {kXterm, "\x1bOD", 0x7F, {0x004B4B00}},
    {kTmux, "\x1bOA", 0x7F, {0x00484800}},
    {kXterm, "\x1b[A", 0x7F, {0x00484800}},
    {kLinux, "\x1b[A", 0x7F, {0x00484800}},
    {kLinux, "\x1b[D", 0x7F, {0x004B4B00}},
    // Home and End in every form
    {kXterm, "\x1bOH", 0x7F, {0x00474700}},
    {kXterm, "\x1bOF", 0x7F, {0x004F4F00}},
    {kXterm, "\x1b[1~", 0x7F, {0x00474700}},
    {kXterm, "\x1b[4~", 0x7F, {0x004F4F00}},
    {kXterm, "\x1b[H", 0x7F, {0x00474700}},
    {kXterm, "\x1b[F", 0x7F, {0x004F4F00}},
    {kTmux, "\x1b[1~", 0x7F, {0x00474700}},
    {kTmux, "\x1b[4~", 0x7F, {0x004F4F00}},
    {kLinux, "\x1b[1~", 0x7F, {0x00474700}},
    {kLinux, "\x1b[4~", 0x7F, {0x004F4F00}},
    // Ins, Del, PgUp, PgDn
    {kXterm, "\x1b[2~", 0x7F, {0x00525200}},
    {kXterm, "\x1b[3~", 0x7F, {0x00535300}},
    {kXterm, "\x1b[5~", 0x7F, {0x00494900}},
    {kXterm, "\x1b[6~", 0x7F, {0x00515100}},
    {kTmux, "\x1b[3~", 0x7F, {0x00535300}},
    {kLinux, "\x1b[2~", 0x7F, {0x00525200}},
    // F1-F10; the console's F1-F5
    {kXterm, "\x1bOP", 0x7F, {0x003B3B00}},
    {kXterm, "\x1bOQ", 0x7F, {0x003C3C00}},
    {kXterm, "\x1bOR", 0x7F, {0x003D3D00}},
    {kXterm, "\x1bOS", 0x7F, {0x003E3E00}},
    {kXterm, "\x1b[15~", 0x7F, {0x003F3F00}},
    {kXterm, "\x1b[17~", 0x7F, {0x00404000}},
    {kXterm, "\x1b[18~", 0x7F, {0x00414100}},
    {kXterm, "\x1b[19~", 0x7F, {0x00424200}},
    {kXterm, "\x1b[20~", 0x7F, {0x00434300}},
    {kXterm, "\x1b[21~", 0x7F, {0x00444400}},
    {kTmux, "\x1bOP", 0x7F, {0x003B3B00}},
    {kLinux, "\x1b[[A", 0x7F, {0x003B3B00}},
    {kLinux, "\x1b[[B", 0x7F, {0x003C3C00}},
    {kLinux, "\x1b[[C", 0x7F, {0x003D3D00}},
    {kLinux, "\x1b[[D", 0x7F, {0x003E3E00}},
    {kLinux, "\x1b[[E", 0x7F, {0x003F3F00}},
    {kLinux, "\x1b[17~", 0x7F, {0x00404000}},
    {kLinux, "\x1b[21~", 0x7F, {0x00444400}},
    // Shift-F9; the console's Shift-F1 to Shift-F8 (its F13-F20)
    {kXterm, "\x1b[20;2~", 0x7F, {0x025C5C00}},
    {kTmux, "\x1b[20;2~", 0x7F, {0x025C5C00}},
    {kXterm, "\x1b[1;2P", 0x7F, {0x02545400}},
    {kLinux, "\x1b[25~", 0x7F, {0x02545400}},
    {kLinux, "\x1b[26~", 0x7F, {0x02555500}},
    {kLinux, "\x1b[34~", 0x7F, {0x025B5B00}},
    // Alt-F1, F2, F4; Ctrl-Fn
    {kXterm, "\x1b[1;3P", 0x7F, {0x08686800}},
    {kXterm, "\x1b[1;3Q", 0x7F, {0x08696900}},
    {kXterm, "\x1b[1;3S", 0x7F, {0x086B6B00}},
    {kTmux, "\x1b[1;3P", 0x7F, {0x08686800}},
    {kXterm, "\x1b[1;5P", 0x7F, {0x045E5E00}},
    {kXterm, "\x1b[15;5~", 0x7F, {0x04626200}},
    {kXterm, "\x1b[21;3~", 0x7F, {0x08717100}},
    // Shift-Tab
    {kXterm, "\x1b[Z", 0x7F, {0x020F0F00}},
    {kTmux, "\x1b[Z", 0x7F, {0x020F0F00}},
    // Ctrl with the cursor block
    {kXterm, "\x1b[1;5D", 0x7F, {0x04737300}},
    {kXterm, "\x1b[1;5C", 0x7F, {0x04747400}},
    {kXterm, "\x1b[1;5H", 0x7F, {0x04777700}},
    {kXterm, "\x1b[1;5F", 0x7F, {0x04757500}},
    {kXterm, "\x1b[5;5~", 0x7F, {0x04848400}},
    {kXterm, "\x1b[6;5~", 0x7F, {0x04767600}},
    {kTmux, "\x1b[1;5D", 0x7F, {0x04737300}},
    {kScreen, "\x1b[1;5D", 0x7F, {0x04737300}},
    {kXterm8, "\x1b[1;5D", 0x7F, {0x04737300}},
    {kXterm, "\x1b[1;5A", 0x7F, {0x048D8D00}},
    {kXterm, "\x1b[3;5~", 0x7F, {0x04939300}},
    {kXterm, "\x1b[1;3D", 0x7F, {0x089B9B00}},
    {kXterm, "\x1b[1;2A", 0x7F, {0x02484800}},
    // Alt with letters and digits: Esc followed at once by the key
    {kXterm, "\x1bx", 0x7F, {0x082D2D00}},
    {kXterm, "\x1bX", 0x7F, {0x082D2D00}},
    {kXterm, "\x1bq", 0x7F, {0x08101000}},
    {kXterm,
     "\x1b"
     "a",
     0x7F,
     {0x081E1E00}},
    {kXterm, "\x1bz", 0x7F, {0x082C2C00}},
    {kLinux, "\x1bx", 0x7F, {0x082D2D00}},
    {kXterm,
     "\x1b"
     "1",
     0x7F,
     {0x08787800}},
    {kXterm,
     "\x1b"
     "0",
     0x7F,
     {0x08818100}},
    {kXterm, "\x1b\r", 0x7F, {0x081C1C00}},
    {kXterm, "\x1b\x1b[A", 0x7F, {0x08989800}},
    // Esc twice (or more) in one write is as many Esc keys; a sequence after the second
    // Esc takes Alt, any other key after it is decoded on its own
    {kXterm, "\x1b\x1b", 0x7F, {0x0001001B, 0x0001001B}},
    {kXterm, "\x1b\x1b\x1b", 0x7F, {0x0001001B, 0x0001001B, 0x0001001B}},
    {kXterm, "\x1b\x1bx", 0x7F, {0x0001001B, 0x082D2D00}},
    {kXterm, "\x1b\x1b[", 0x7F, {0x0001001B, 0x081A1A00}},
    {kLinux, "\x1b\x1b\x1b[A", 0x7F, {0x0001001B, 0x08989800}},
    // Ctrl-R, Ctrl-\, Ctrl-letter, Ctrl-J
    {kXterm, "\x12", 0x7F, {0x04130012}},
    {kXterm, "\x1c", 0x7F, {0x042B001C}},
    {kXterm, "\x01", 0x7F, {0x041E0001}},
    {kXterm, "\x1a", 0x7F, {0x042C001A}},
    {kXterm, "\n", 0x7F, {0x041C000A}},
    {kXterm, "\t", 0x7F, {0x000F0009}},
    // Backspace and Ctrl-Backspace, both ways round
    {kXterm, "\x7f", 0x7F, {0x000E0008}},
    {kXterm, "\x08", 0x7F, {0x040E007F}},
    {kXterm, "\x08", 0x08, {0x000E0008}},
    {kXterm, "\x7f", 0x08, {0x040E007F}},
    {kLinux, "\x7f", 0x7F, {0x000E0008}},
    {kXterm, "\x1b\x7f", 0x7F, {0x080E0E00}},
    // Ctrl-Enter: modifyOtherKeys and CSI u
    {kXterm, "\x1b[27;5;13~", 0x7F, {0x041C000A}},
    {kXterm, "\x1b[13;5u", 0x7F, {0x041C000A}},
    {kTmux, "\x1b[13;5u", 0x7F, {0x041C000A}},
    // Keypad star against the star key
    {kXterm, "\x1bOj", 0x7F, {0x0037002A}},
    {kTmux, "\x1bOj", 0x7F, {0x0037002A}},
    {kXterm, "*", 0x7F, {0x0009002A}},
    {kXterm, "\x1bOo", 0x7F, {0x00E0E02F}},
    {kXterm, "\x1bOk", 0x7F, {0x004E002B}},
    // Plain characters carry their key's scan code
    {kXterm, "a", 0x7F, {0x001E0061}},
    {kXterm, "A", 0x7F, {0x001E0041}},
    {kXterm, " ", 0x7F, {0x00390020}},
    {kXterm, "ab", 0x7F, {0x001E0061, 0x00300062}},
    // Unknown sequences are swallowed whole
    {kXterm,
     "\x1b[1;9X"
     "a",
     0x7F,
     {0x001E0061}},
    {kXterm, "\x1b[?1;2c", 0x7F, {}},
    {kXterm, "\x1b[200~", 0x7F, {}},
    {kXterm, "\x1b[999~b", 0x7F, {0x00300062}},
    {kXterm, "\x1bOz", 0x7F, {}},
    {kXterm, "\x1b[>0;276;0c", 0x7F, {}},
    {kLinux, "\x1b[G", 0x7F, {}},
    {kXterm, "\x1b[1\x1b[A", 0x7F, {0x00484800}},
    {kXterm, "\x1b[12", 0x7F, {}},
};

TEST(TerminalKeyDecoder, EveryRowOfTheTable) {
  for (const Row& row : kRows) {
    std::vector<std::uint32_t> keys = decode(row.term, {{row.bytes}}, row.erase);
    EXPECT_EQ(hex(keys), hex(row.keys))
        << row.term << " \"" << printable(row.bytes) << "\" erase 0x" << std::hex << int(row.erase);
  }
}

TEST(TerminalKeyDecoder, KnowsTheTerminfoEntries) {
  for (const char* term : {kXterm, kTmux, kLinux, kScreen, kXterm8})
    EXPECT_FALSE(table_for(term).empty()) << term;
  EXPECT_TRUE(terminfo_key_table("no-such-terminal").empty());
}

TEST(TerminalKeyDecoder, EscAloneAgainstEscStartingASequence) {
  // Alone: Esc once the delay has passed, and not before.
  KeyDecoder decoder({0x7F, CodePage::cp437, 25});
  KeyEvent event;
  decoder.feed(0x1B, 500);
  decoder.idle(10);
  EXPECT_FALSE(decoder.next(event));
  EXPECT_EQ(decoder.hold_ms(), 25);
  decoder.idle(25);
  ASSERT_TRUE(decoder.next(event));
  EXPECT_EQ(key_code(event) & 0xFFFF, 27u);

  // A letter after the delay is a key of its own; at once it is Alt with it.
  EXPECT_EQ(hex(decode(kXterm, {{"\x1b"}, {"x", 30}})), hex({0x0001001B, 0x002D0078}));
  EXPECT_EQ(hex(decode(kXterm, {{"\x1b"}, {"x", 10}})), hex({0x082D2D00}));
  // Two Esc presses apart are two Escs.
  EXPECT_EQ(hex(decode(kXterm, {{"\x1b"}, {"\x1b", 40}})), hex({0x0001001B, 0x0001001B}));
  // A sequence split across reads still makes one key.
  EXPECT_EQ(hex(decode(kXterm, {{"\x1b[1;"}, {"5D", 40}})), hex({0x04737300}));
  // Esc [ and Esc O typed as Alt-[ and Alt-Shift-O.
  EXPECT_EQ(hex(decode(kXterm, {{"\x1b["}})), hex({0x081A1A00}));
  EXPECT_EQ(hex(decode(kXterm, {{"\x1bO"}})), hex({0x08181800}));
  // Esc with the start of a sequence, then a late byte: the start is taken as Alt-[.
  EXPECT_EQ(hex(decode(kXterm, {{"\x1b["}, {"A", 30}})), hex({0x081A1A00, 0x001E0041}));
}

// A character the code page holds is its byte; any other is a Unicode key (its low byte, 0xFF,
// its upper bits above), so a field that takes any character gets it.
TEST(TerminalKeyDecoder, TypedCharactersBecomeCodePageBytesOrUnicodeKeys) {
  struct Case {
    std::string utf8;
    CodePage page;
    std::vector<std::uint32_t> keys;
  };
  const Case cases[] = {
      {"\xC3\xA9", CodePage::cp437, {0x00000082}},      // é
      {"\xC3\x9C", CodePage::cp437, {0x0000009A}},      // Ü
      {"\xE2\x96\x88", CodePage::cp437, {0x000000DB}},  // █
      {"\xCE\xB1", CodePage::cp437, {0x000000E0}},      // α
      {"\xD0\x96", CodePage::cp437, {0x0004FF16}},      // Ж has no byte in 437
      {"\xD0\x96", CodePage::cp866, {0x00000086}},      // Ж
      {"\xD1\x8F", CodePage::cp866, {0x000000EF}},      // я
      {"\xD1\x91", CodePage::cp866, {0x000000F1}},      // ё
      {"\xE2\x96\x88", CodePage::cp866, {0x000000DB}},  // █ in both
      {"\xC3\xA9", CodePage::cp866, {0x0000FFE9}},      // é has no byte in 866
      {"\xC2\x85", CodePage::cp437, {}},                // a C1 control is no character
      {"\xE2\x80\xA2", CodePage::cp437, {0x0020FF22}},  // •, BEL's glyph, is no Ctrl-G
      {"\xE2\x86\x90", CodePage::cp866, {0x0021FF90}},  // ←, Esc's glyph, is no Esc
      {"\xE2\x8C\x82", CodePage::cp437, {0x0023FF02}},  // ⌂, 0x7F's glyph
      {"\xF0\x9F\x98\x80"
       "a",
       CodePage::cp437,
       {0x01F6FF00, 0x001E0061}},  // U+1F600
      {"\xC3"
       "a",
       CodePage::cp437,
       {0x001E0061}},                                   // broken character dropped
      {"\x1b\xD0\x96", CodePage::cp866, {0x08000086}},  // Alt with a Cyrillic letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(hex(decode(kXterm, {{c.utf8}}, 0x7F, c.page)), hex(c.keys))
        << printable(c.utf8) << " cp" << static_cast<int>(c.page);
  // The macros give the character back, for every plane.
  for (std::uint32_t c : {0xA0u, 0x416u, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
    EXPECT_TRUE(MKEY_IS_UNICODE(MKEY_OF_UNICODE(c)));
    EXPECT_EQ(MKEY_UNICODE_CHAR(MKEY_OF_UNICODE(c)), c);
  }
  EXPECT_FALSE(MKEY_IS_UNICODE(0x00000086u));
}

// A single-byte locale: a byte its set has is that character; a byte of none is an 8-bit
// meta key, Alt with the low seven bits.
TEST(TerminalKeyDecoder, SingleByteLocalesReadCharactersAndEightBitMeta) {
  KeyDecoderOptions options;
  options.codepage = CodePage::cp866;
  options.single_byte = true;
  options.high_bytes[0xF3 - 0x80] = U'С';  // as in KOI8-R
  const struct {
    std::string bytes;
    std::vector<std::uint32_t> keys;
  } cases[] = {
      {"\xF3", {0x00000091}},               // С, code page 866's byte
      {"\x1b\xF3", {0x08000091}},           // Alt with it
      {"\xE1", {0x081E1E00}},               // Alt-A
      {"\xF8", {0x082D2D00}},               // Alt-X
      {"\xB1", {0x08787800}},               // Alt-1
      {"\xFF", {0x080E0E00}},               // Alt-Backspace
      {"\xE3s", {0x082E2E00, 0x001F0073}},  // Alt-C, then s
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(options);
    for (char byte : c.bytes) decoder.feed(static_cast<std::uint8_t>(byte), 0);
    decoder.idle(1000);
    std::vector<std::uint32_t> keys;
    KeyEvent event;
    while (decoder.next(event)) keys.push_back(key_code(event));
    EXPECT_EQ(hex(keys), hex(c.keys)) << printable(c.bytes);
  }
}

TEST(TerminalKeyDecoder, ResetDropsWhatIsHeld) {
  KeyDecoder decoder;
  decoder.feed('a', 0);
  decoder.feed(0x1B, 0);
  decoder.reset();
  KeyEvent event;
  EXPECT_FALSE(decoder.next(event));
  EXPECT_EQ(decoder.hold_ms(), -1);
}

TEST(TerminalKeyDecoder, KeyCodeFollowsTheRawEvent) {
  KeyEvent shift_only;
  shift_only.ch = 0;
  shift_only.scan = 0x2A;
  shift_only.status = 0x01;
  shift_only.shift = 0x02;
  EXPECT_EQ(key_code(shift_only) & 0xFFFF, 0u);
  KeyEvent grey_up;
  grey_up.ch = 0xE0;
  grey_up.scan = 0x48;
  grey_up.status = 0x02;
  EXPECT_EQ(key_code(grey_up), 0x00484800u);
}

}  // namespace
}  // namespace bramble
