#!/usr/bin/env bash
# Installs for real, as root, with "make install PREFIX=/usr/local" (no DESTDIR), as a user
# does after building: the installed satchel and a C program built through pkg-config run
# at once, with no further step (no ldconfig, no LD_LIBRARY_PATH); then "make uninstall"
# leaves no file of it in /usr/local. It changes the system it runs on, so it runs only
# when asked to: .ci/run calls it in a scratch root.
# Usage: check_system_install.sh --change-this-system
set -euo pipefail
[ "${1:-}" = --change-this-system ] || { echo "usage: $0 --change-this-system" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "$0: needs root" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Files only: directories that were made stay, as make uninstall leaves shared ones.
find /usr/local -mindepth 1 ! -type d | sort >"$work/before"
make -C "$source_dir" --no-print-directory install PREFIX=/usr/local >/dev/null
[ -x /usr/local/bin/satchel ] || fail "no /usr/local/bin/satchel"

cd "$work"
env -u LD_LIBRARY_PATH /usr/local/bin/satchel --version | grep -q '^Satchel/2 ' ||
  fail "the installed satchel --version"
cat >tool.c <<'C'
#include <bramble.h>
#include <stdio.h>

int main(void) {
  FidoAddress address;
  char text[48];
  if (FIDOSTR2ADDR("2:5020/1042.7", &address, NULL) != 1) return 1;
  puts(FIDOADDR2STR(&address, text));
  return 0;
}
C
# pkg-config's own search path, as a user has it.
env -u PKG_CONFIG_PATH cc -o tool tool.c $(env -u PKG_CONFIG_PATH pkg-config --cflags --libs bramble) ||
  fail "building through pkg-config"
[ "$(env -u LD_LIBRARY_PATH ./tool)" = "2:5020/1042.7" ] || fail "the pkg-config program does not run"

make -C "$source_dir" --no-print-directory uninstall PREFIX=/usr/local >/dev/null
find /usr/local -mindepth 1 ! -type d | sort >"$work/after"
diff "$work/before" "$work/after" || fail "make uninstall left /usr/local changed (above)"
! ldconfig -p | grep -q libbramble || fail "the linker's cache still lists libbramble"
echo "system install ok: /usr/local, pkg-config program, make uninstall"
