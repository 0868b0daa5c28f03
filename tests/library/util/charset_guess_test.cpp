// Telling the set of undeclared text from its bytes, on running text Debian ships (fortunes in
// Russian, German and English, Ukrainian manual pages the model was not trained on) written
// in every set it travels in, and on text that must not change: ASCII and pseudo-graphics.
#include <dirent.h>
#include <iconv.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bramble.h"
#include "util/charset.h"
#include "util/charset_guess.h"

namespace {

using namespace bramble;

// UTF-8 text in the converter's set `name`, what it cannot hold approximated; "" when that
// fails too.
std::string encode(const std::string& utf8, const char* name) {
  iconv_t cd = iconv_open((std::string(name) + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* at = out.data();
  size_t out_left = out.size();
  const size_t done = iconv(cd, &in, &in_left, &at, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "";
  out.resize(out.size() - out_left);
  return out;
}

std::string read_file(const std::string& path) {
  std::string out;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  char buffer[65536];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) out.append(buffer, got);
  gzclose(file);
  return out;
}

std::vector<std::string> files_in(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name[0] == '.' || name.find(".dat") != std::string::npos ||
        name.find(".u8") != std::string::npos)
      continue;
    names.push_back(directory + "/" + name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Lines of running text: fortune separators, blank lines and, in manual pages, requests and
// escapes left out.
void add_lines(const std::string& text, bool roff, std::vector<std::string>& lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (roff) {
      if (!line.empty() && (line[0] == '.' || line[0] == '\'')) continue;
      std::string plain;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
          plain += line[i];
          continue;
        }
        if (i + 1 < line.size() && line[i + 1] == 'f') i += 1;
        i += 1;
      }
      line = plain;
    }
    if (line.empty() || line == "%" || line.find('\t') != std::string::npos) continue;
    lines.push_back(line);
  }
}

// The Ukrainian pages the model leaves out: those whose name hashes odd.
bool held_out(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return crc32(0, reinterpret_cast<const Bytef*>(name.data()), name.size()) % 2 == 1;
}

struct Corpus {
  const char* language;
  std::vector<std::string> lines;
  std::vector<const char*> sets;  // converter names of the sets the text travels in
};

std::vector<Corpus> corpora() {
  std::vector<Corpus> all;
  Corpus ru{"Russian", {}, {"CP866", "KOI8-R", "CP1251"}};
  for (const std::string& file : files_in("/usr/share/games/fortunes/ru"))
    add_lines(read_file(file), false, ru.lines);
  Corpus uk{"Ukrainian", {}, {"CP866", "CP1125", "KOI8-U", "CP1251"}};
  for (const char* section : {"man1", "man5", "man7", "man8"})
    for (const std::string& file : files_in(std::string("/usr/share/man/uk/") + section))
      if (held_out(file)) add_lines(read_file(file), true, uk.lines);
  Corpus de{"German", {}, {"CP437", "ISO-8859-1"}};
  for (const std::string& file : files_in("/usr/share/games/fortunes/de"))
    if (file.find("asciiart") == std::string::npos) add_lines(read_file(file), false, de.lines);
  Corpus en{"English", {}, {"CP437", "ISO-8859-1"}};
  add_lines(read_file("/usr/share/games/fortunes/fortunes"), false, en.lines);
  for (Corpus* c : {&ru, &uk, &de, &en})
    if (!c->lines.empty()) all.push_back(std::move(*c));
  return all;
}

int set_number(const char* name) {
  return charset_from_name(name);
}

// Ukrainian in code page 866, as it was written: the Latin i for і, which 866 lacks.
std::string as_written(const std::string& utf8, const char* set) {
  if (std::strcmp(set, "CP866") != 0) return utf8;
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.compare(i, 2, "і") == 0) {
      out += 'i', ++i;
    } else if (utf8.compare(i, 2, "І") == 0) {
      out += 'I', ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

TEST(CharsetGuess, RunningTextInEverySetReadsRight) {
  const std::vector<Corpus> all = corpora();
  if (all.size() < 4)
    GTEST_SKIP() << "the fortunes-ru, fortunes-de, fortunes-min and manpages-uk "
                    "packages give the texts";
  const int lengths[] = {1, 2, 3, 5, 10, 20};
  constexpr int kSamples = 400;
  std::printf("%-10s %-11s", "text", "set");
  for (int length : lengths) std::printf(" %5d", length);
  std::printf("  (lines: share read right)\n");
  for (const Corpus& corpus : all) {
    for (const char* set : corpus.sets) {
      std::printf("%-10s %-11s", corpus.language, set);
      for (int length : lengths) {
        int right = 0, tried = 0;
        const std::size_t span = corpus.lines.size() - static_cast<std::size_t>(length);
        for (int sample = 0; sample < kSamples; ++sample) {
          const std::size_t first = span * static_cast<std::size_t>(sample) / kSamples;
          std::string utf8;
          for (int l = 0; l < length; ++l) utf8 += corpus.lines[first + l] + "\r";
          const std::string bytes = encode(as_written(utf8, set), set);
          if (bytes.empty()) continue;
          ++tried;
          const int guessed = CHRSGUESS(bytes.data(), bytes.size(), kCharsetCp437);
          // Right when the text shows as written, whatever the set's name (KOI8-R and KOI8-U
          // share their Russian letters).
          if (decode_to_utf8(guessed, bytes) == decode_to_utf8(set_number(set), bytes)) ++right;
        }
        const double share = tried > 0 ? 100.0 * right / tried : 0;
        std::printf(" %5.1f", share);
        // One line may hold a word or two; from two lines on nearly every text reads right. The
        // texts come from the installed packages, whose versions differ from one Debian point
        // release to the next, so the floor leaves a few points for other samples.
        const double least = length == 1 ? 92 : 95;
        EXPECT_GE(share, least) << corpus.language << " in " << set << ", " << length << " lines";
      }
      std::printf("\n");
    }
  }
}

TEST(CharsetGuess, TextWithoutEvidenceKeepsTheFallback) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"ASCII", "Hello All!\r\rJust a test.\r--- \r * Origin: here (2:5020/1)\r"},
      {"box", "\xC9\xCD\xCD\xCD\xCD\xBB\r\xBA Hi \xBA\r\xC8\xCD\xCD\xCD\xCD\xBC\r"},
      {"small boxes", "\xC9\xCD\xBB\r\xC8\xCD\xBC\r\xC9\xCD\xBB \xC9\xCD\xBB\r"},
      {"shades", "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0 \xDC\xDC\xDF\xDF\r"},
      {"table",
       "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF\r\xB3 1 \xB3 2 \xB3\r"
       "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4\r\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9\r"},
      {"empty", ""},
  };
  for (const Case& c : cases)
    for (int fallback : {kCharsetCp437, kCharsetCp866}) {
      const int guessed = guess_charset(c.bytes, fallback);
      EXPECT_EQ(decode_to_utf8(fallback, c.bytes), decode_to_utf8(guessed, c.bytes))
          << c.what << " guessed " << guessed;
    }
}

TEST(CharsetGuess, LettersInsideBoxDrawingsStillTell) {
  // "╔══════╗ ║ Привет ║ ╚══════╝" in 866: the box reads the same in 437 and 866.
  const std::string bytes =
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\xBA \x8F\xE0\xA8\xA2\xA5\xE2 \xA2\xE1\xA5\xAC "
      "\xBA\r"
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r";
  EXPECT_EQ(kCharsetCp866, guess_charset(bytes, kCharsetCp437));
  // Valid UTF-8 beyond ASCII is UTF-8; ASCII alone keeps the fallback.
  EXPECT_EQ(kCharsetUtf8, CHRSGUESS("Привет", std::strlen("Привет"), kCharsetCp437));
  EXPECT_EQ(kCharsetCp437, CHRSGUESS("Hello", 5, kCharsetCp437));
  EXPECT_EQ(kCharsetCp866, CHRSGUESS(nullptr, 0, kCharsetCp866));
}

}  // namespace
