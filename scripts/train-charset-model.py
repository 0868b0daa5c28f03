#!/usr/bin/env python3
"""Writes library/util/charset_model.h: the letter-pair model that tells the single-byte sets of
mail without a charset line apart.

Trained on running text that Debian packages ship: the Russian, Ukrainian, German and French
manual pages (manpages-ru, manpages-uk, manpages-de, manpages-fr). Every Ukrainian page whose
name hashes odd is left out, for the accuracy test. Each language weighs the same.

  bash scripts/install-deps.sh model
  python3 scripts/train-charset-model.py > library/util/charset_model.h

Characters fall into symbols: 0 anything not a letter, 1-26 the ASCII letters, then the
Cyrillic and the Latin-1 letters (case folded) and one symbol for every other character; the
model is the cost in quarter bits of each symbol after each other one. Typographic
punctuation is one more symbol, with costs of its own.
"""
import glob
import gzip
import math
import re
import sys
import zlib

BOUNDARY = 0
CYRILLIC = 27  # а..я are 27..58
CYR_EXTRA = {0x451: 59, 0x454: 60, 0x456: 61, 0x457: 62, 0x45E: 63, 0x491: 64}
CYR_OTHER = 65
LATIN = 66  # à..ÿ are 66..97 (÷ unused)
SHARP_S = 98
OTHER = 99
PUNCTUATION = 100
SYMBOLS = 101
OTHER_COST = 48  # quarter bits
# Typographic punctuation (quotes, dashes) is written in ASCII in most mail: the pages' own is
# read as ASCII punctuation, and where a set decodes a byte to such a character it costs this
# much beside a letter, less beside a space or more punctuation.
PUNCTUATION_BESIDE_LETTER = 36
PUNCTUATION_BESIDE_SPACE = 8


def is_punctuation(cp):
    """Quotes, dashes, the no-break space and the numero sign: what mail writes in ASCII, or
    in the few sets that have them, between words."""
    return cp in (0xA0, 0xAB, 0xBB, 0x2116) or 0x2010 <= cp <= 0x205E


def symbol(cp, decoding=False):
    """The symbol of code point `cp` and whether it is a capital; `decoding`: as the decoder
    sees it, not as training reads it."""
    if decoding and is_punctuation(cp):
        return PUNCTUATION, False
    if cp < 0x80 or is_punctuation(cp):
        if 0x61 <= cp <= 0x7A:
            return cp - 0x60, False
        if 0x41 <= cp <= 0x5A:
            return cp - 0x40, True
        return BOUNDARY, False
    upper = False
    if 0x410 <= cp <= 0x42F or 0x400 <= cp <= 0x40F or cp == 0x490:
        upper = True
        cp = cp + 0x50 if cp <= 0x40F else cp + 0x20 if cp <= 0x42F else cp + 1
    if 0x430 <= cp <= 0x44F:
        return CYRILLIC + cp - 0x430, upper
    if cp in CYR_EXTRA:
        return CYR_EXTRA[cp], upper
    if 0x450 <= cp <= 0x45F:
        return CYR_OTHER, upper
    if 0xC0 <= cp <= 0xDE and cp != 0xD7:
        upper = True
        cp += 0x20
    if cp == 0xDF:
        return SHARP_S, False
    if 0xE0 <= cp <= 0xFF and cp != 0xF7:
        return LATIN + cp - 0xE0, upper
    return OTHER, False


ESCAPES = re.compile(r'\\f(\[[^\]]*\]|\(..|.)|\\\((..)|\\\[[^\]]*\]|\\\*(\(..|\[[^\]]*\]|.)|'
                     r'\\s[-+]?\d|\\[-&e|^ 0~%c]|\\.')


def roff_text(path):
    try:
        raw = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
        text = raw.decode("utf-8")
    except (OSError, UnicodeDecodeError, EOFError, zlib.error):
        return ""
    out = []
    for line in text.splitlines():
        if line.startswith((".", "'")):
            parts = line.split(None, 1)
            if parts[0] in (".B", ".I", ".BR", ".IR", ".RB", ".RI", ".BI", ".IB", ".SH", ".SS",
                            ".TP", ".IP") and len(parts) > 1:
                line = parts[1].replace('"', "")
            else:
                continue
        out.append(ESCAPES.sub("", line))
    return "\n".join(out)


def pair_counts(texts):
    counts = [[0] * SYMBOLS for _ in range(SYMBOLS)]
    for text in texts:
        previous = BOUNDARY
        for ch in text:
            s, _ = symbol(ord(ch))
            counts[previous][s] += 1
            previous = s
        counts[previous][BOUNDARY] += 1
    return counts


def punctuation_cost(neighbour):
    if neighbour == OTHER:
        return OTHER_COST
    if neighbour in (BOUNDARY, PUNCTUATION):
        return PUNCTUATION_BESIDE_SPACE
    return PUNCTUATION_BESIDE_LETTER


def held_out(path):
    return zlib.crc32(path.split("/")[-1].encode()) % 2 == 1


def pages(language, keep=lambda path: True):
    return [roff_text(p) for p in sorted(glob.glob("/usr/share/man/%s/man*/*" % language))
            if keep(p)]


def main():
    corpora = {
        "ru": pages("ru"),
        "uk": pages("uk", lambda p: not held_out(p)),
        "de": pages("de"),
        "fr": pages("fr"),
    }
    total = [[0.0] * SYMBOLS for _ in range(SYMBOLS)]
    for language, texts in corpora.items():
        counts = pair_counts(texts)
        # Pairs of two ASCII symbols are never scored; the rest of each language weighs the same.
        mass = sum(counts[a][b] for a in range(SYMBOLS) for b in range(SYMBOLS)
                   if a > 26 or b > 26)
        if mass == 0:
            sys.exit("no text for " + language + ": install manpages-" + language)
        for a in range(SYMBOLS):
            for b in range(SYMBOLS):
                total[a][b] += counts[a][b] * 1e6 / mass
    out = sys.stdout
    out.write("// Generated by scripts/train-charset-model.py from the Russian, Ukrainian, German "
              "and\n// French manual pages Debian ships; do not edit.\n#pragma once\n\n"
              "#include <cstdint>\n\nnamespace bramble::charset_model {\n\n")
    out.write("inline constexpr int kSymbols = %d;\ninline constexpr int kBoundary = %d;\n"
              "inline constexpr int kOther = %d;\ninline constexpr int kPunctuation = %d;\n\n"
              % (SYMBOLS, BOUNDARY, OTHER, PUNCTUATION))
    out.write("// (code point, symbol, capital) for each character above ASCII with a symbol other "
              "than\n// kOther: letters and typographic punctuation.\n")
    out.write("struct LetterSymbol {\n  char16_t code;\n  std::uint8_t symbol;\n  bool capital;\n"
              "};\ninline constexpr LetterSymbol kLetters[] = {\n")
    for cp in list(range(0x80, 0x500)) + list(range(0x2010, 0x205F)) + [0x2116]:
        s, upper = symbol(cp, True)
        if s != OTHER:
            out.write("    {0x%04X, %d, %s},\n" % (cp, s, "true" if upper else "false"))
    out.write("};\n\n")
    out.write("// kCost[a][b]: -log2 P(b after a) in quarter bits, at most 255.\n"
              "inline constexpr std::uint8_t kCost[kSymbols][kSymbols] = {\n")
    for a in range(SYMBOLS):
        if a == PUNCTUATION:
            out.write("    {" + ", ".join(str(punctuation_cost(b)) for b in range(SYMBOLS)) + "},\n")
            continue
        row = total[a]
        smooth = 0.05
        denominator = sum(row) + smooth * SYMBOLS
        costs = [min(255, int(round(-math.log2((row[b] + smooth) / denominator) * 4)))
                 for b in range(SYMBOLS)]
        # Running text in the sets of mail holds no box drawings, symbols or other scripts
        # beside its letters: a character of none of the model's symbols costs at least this.
        costs = [max(c, OTHER_COST) if OTHER in (a, b) else c for b, c in enumerate(costs)]
        costs[PUNCTUATION] = punctuation_cost(a)
        out.write("    {" + ", ".join(str(c) for c in costs) + "},\n")
    out.write("};\n\n}  // namespace bramble::charset_model\n")


main()
