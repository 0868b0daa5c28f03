#!/usr/bin/env bash
# Installs the given build tree with "make install" under a temporary DESTDIR (PREFIX
# /usr/local), then checks the installation (check_tree.sh); the program finds its library
# through its run path there. The same tree installed with "cmake --install --prefix" under
# another prefix gets the run path too, and under /usr, where the library lands in a system
# directory, none. "make uninstall" then removes every file "make install" put there.
# Usage: check_install.sh <build directory>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
runpath() { objdump -p "$1" | awk '$1 == "RUNPATH" || $1 == "RPATH" {print $2}'; }

make -C "$source_dir" --no-print-directory install BUILD="$build" DESTDIR="$stage/make" \
  PREFIX=/usr/local >/dev/null
[ "$(runpath "$stage/make/usr/local/bin/satchel")" = '$ORIGIN/../lib' ] ||
  fail "satchel has no run path to ../lib"
[ ! -e "$build/bramble.pc" ] || fail "make install wrote bramble.pc into the build tree"
bash "$here/check_tree.sh" "$stage/make" /usr/local

DESTDIR="$stage/opt" cmake --install "$build" --prefix /opt/satchel >/dev/null
[ "$(runpath "$stage/opt/opt/satchel/bin/satchel")" = '$ORIGIN/../lib' ] ||
  fail "cmake --install --prefix /opt/satchel: run path '$(runpath "$stage/opt/opt/satchel/bin/satchel")'"
bash "$here/check_tree.sh" "$stage/opt" /opt/satchel
DESTDIR="$stage/usr" cmake --install "$build" --prefix /usr >/dev/null
[ -z "$(runpath "$stage/usr/usr/bin/satchel")" ] || fail "satchel under /usr has a run path"

make -C "$source_dir" --no-print-directory uninstall BUILD="$build" DESTDIR="$stage/make" \
  PREFIX=/usr/local >/dev/null
left=$(find "$stage/make" -type f -o -type l)
[ -z "$left" ] || fail "make uninstall left: $left"
[ ! -e "$stage/make/usr/local/share/satchel" ] || fail "make uninstall left share/satchel/"
echo "install ok: make install and uninstall, cmake --install under /opt/satchel and /usr"
