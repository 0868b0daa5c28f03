#!/usr/bin/env bash
# Uses an installed Satchel as a user and a developer would: the layout (program, library
# with its SONAME and development link, header, bramble.pc, data files, manual page), one
# version throughout, the installed satchel run from another directory, and a C program
# built against the installed header and library through pkg-config.
# Usage: check_tree.sh <destdir> <prefix>   (the installation is <destdir><prefix>)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(cd "${1:?destdir}" && pwd)
root="$stage${2:?prefix}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

pc=$(find "$root" -path '*/pkgconfig/bramble.pc' | head -n 1)
[ -n "$pc" ] || fail "bramble.pc not installed"
libdir=$(dirname "$(dirname "$pc")")
for f in bin/satchel include/bramble.h share/satchel/satchel.hlp share/satchel/ftscprod.fe; do
  [ -e "$root/$f" ] || fail "$f not installed"
done
man=$(find "$root/share/man/man1" -name 'satchel.1*' | head -n 1)
[ -n "$man" ] || fail "manual page not installed"
soname=$(objdump -p "$libdir/libbramble.so" | awk '$1 == "SONAME" {print $2}')
[[ "$soname" =~ ^libbramble\.so\.[0-9]+$ ]] || fail "SONAME is '$soname'"
[ -f "$libdir/$soname" ] || fail "$soname not installed"
[ -L "$libdir/libbramble.so" ] || fail "libbramble.so is no development symlink"
# (Read whole first: grep -q could end objdump early, a failure under pipefail.)
program_dynamic=$(objdump -p "$root/bin/satchel")
grep -q "NEEDED *$soname" <<<"$program_dynamic" || fail "satchel does not need $soname"

# One version: bramble.pc's, the library file's, the manual page's and the banner's.
version=$(sed -n 's/^Version: //p' "$pc")
[ -f "$libdir/libbramble.so.$version" ] || fail "no libbramble.so.$version beside bramble.pc $version"
zcat -f "$man" | head -n 1 | grep -qF "\"Satchel $version\"" || fail "manual page is not of $version"

# The installed program runs from anywhere, with the library and data of its own prefix. One
# without a run path expects the library where the dynamic linker looks, as a package puts it.
grep -qE '(RUNPATH|RPATH) ' <<<"$program_dynamic" || export LD_LIBRARY_PATH="$libdir"
mkdir -p "$work/home"
cd "$work"
export HOME="$work/home" XDG_CONFIG_HOME= XDG_CACHE_HOME=
banner=$("$root/bin/satchel" --version) || fail "--version exited $?"
short=${version%.*}
grep -q "^Satchel/2 v${short//./\\.}\.pre-release" <<<"$banner" || fail "--version: $banner"
fixture="${SATCHEL_SHARED_DIR:-$source_dir/../shared}/fixtures/0d73f767.pkt"
if [ -f "$fixture" ]; then
  cp "$fixture" mail.pkt
  out=$("$root/bin/satchel" --dump mail.pkt) || fail "--dump exited $?"
  grep -qx 'Password: RUSHPKT' <<<"$out" || fail "--dump: $out"
  grep -qx '@TID: Mystic BBS 1.12 A45' <<<"$out" || fail "--dump text: $out"
elif [ "${SATCHEL_REQUIRE_FIXTURES:-0}" = 1 ]; then
  fail "missing shared fixture $fixture"
fi

# A C program against the installed header and library, found through pkg-config.
cat >use_bramble.c <<'C'
#include <bramble.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  FidoAddress address;
  char text[48];
  char utf8[16];
  if (FIDOSTR2ADDR("2:5020/1042.7", &address, NULL) != 1) return 1;
  CHRSTOUTF8(CHRSNAME("CP866"), "\x8F\xE0\xA8", 3, 0, utf8, sizeof utf8);
  printf("%s %s\n", FIDOADDR2STR(&address, text), utf8);
  return 0;
}
C
# The system's own directories count too: under /usr they hold this tree's files.
export PKG_CONFIG_PATH="$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$stage"
export PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1
flags=$(pkg-config --cflags --libs bramble) || fail "pkg-config"
[ "$(pkg-config --modversion bramble)" = "$version" ] || fail "pkg-config --modversion"
cc -std=c99 -Wall -Werror -o use_bramble use_bramble.c $flags || fail "compiling against bramble.h"
out=$(LD_LIBRARY_PATH="$libdir" ./use_bramble) || fail "the C program exited $?"
[ "$out" = "2:5020/1042.7 При" ] || fail "the C program printed '$out'"
echo "installed tree ok: $root, version $version"
