#!/usr/bin/env bash
# Installs the given build tree with "make install DESTDIR=<tmp> PREFIX=/usr", then uses the
# result as a user and a developer would: the installed satchel from another directory, and
# a C program built against the installed header and library through pkg-config.
# Usage: check_install.sh <build directory>
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

make -C "$source_dir" --no-print-directory install BUILD="$build" DESTDIR="$stage" PREFIX=/usr >/dev/null
root="$stage/usr"
for f in bin/satchel lib/libbramble.so include/bramble.h lib/pkgconfig/bramble.pc \
         share/satchel/satchel.hlp share/man/man1/satchel.1; do
  [ -e "$root/$f" ] || fail "$f not installed"
done
soname=$(objdump -p "$root/lib/libbramble.so" | awk '$1 == "SONAME" {print $2}')
[[ "$soname" =~ ^libbramble\.so\.[0-9]+$ ]] || fail "SONAME is '$soname'"
[ -f "$root/lib/$soname" ] || fail "$soname not installed"
[ -L "$root/lib/libbramble.so" ] || fail "libbramble.so is no development symlink"
objdump -p "$root/bin/satchel" | grep -q "NEEDED *$soname" || fail "satchel does not need $soname"

# The installed program runs from anywhere, with the library and data of its own prefix.
work="$stage/work"
mkdir -p "$work/home"
cd "$work"
export HOME="$work/home" XDG_CONFIG_HOME= XDG_CACHE_HOME=
"$root/bin/satchel" --version | grep -q '^Satchel/2 v0\.24' || fail "--version"
fixture="$source_dir/../shared/fixtures/0d73f767.pkt"
if [ -f "$fixture" ]; then
  cp "$fixture" mail.pkt
  out=$("$root/bin/satchel" --dump mail.pkt) || fail "--dump exited $?"
  grep -qx 'Password: RUSHPKT' <<<"$out" || fail "--dump: $out"
  grep -qx '@TID: Mystic BBS 1.12 A45' <<<"$out" || fail "--dump text: $out"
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
export PKG_CONFIG_PATH="$root/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$stage"
flags=$(pkg-config --cflags --libs bramble) || fail "pkg-config"
cc -std=c99 -Wall -Werror -o use_bramble use_bramble.c $flags || fail "compiling against bramble.h"
out=$(LD_LIBRARY_PATH="$root/lib" ./use_bramble) || fail "the C program exited $?"
[ "$out" = "2:5020/1042.7 При" ] || fail "the C program printed '$out'"
echo "install ok"
