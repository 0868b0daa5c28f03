#!/usr/bin/env bash
# Installs the given build tree with "make install" under a temporary DESTDIR (PREFIX
# /usr/local), then checks the installation (check_tree.sh); the program finds its library
# through its run path there.
# Usage: check_install.sh <build directory>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

make -C "$source_dir" --no-print-directory install BUILD="$build" DESTDIR="$stage" \
  PREFIX=/usr/local >/dev/null
dynamic=$(objdump -p "$stage/usr/local/bin/satchel")
grep -qE 'RUNPATH +\$ORIGIN/\.\./lib$' <<<"$dynamic" ||
  { echo "FAIL: satchel has no run path to ../lib"; exit 1; }
bash "$here/check_tree.sh" "$stage" /usr/local
