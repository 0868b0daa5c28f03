#!/usr/bin/env bash
# Removes what "make install" put under DESTDIR + PREFIX from the given build tree: the list
# is what the same installation writes into a scratch folder, so it holds every file that
# install gave, whichever install came last. Directories of Satchel's own (share/satchel)
# go when empty; shared ones (bin, lib, share/man/man1 ...) stay.
# Usage: uninstall.sh <build directory> <prefix> [<destdir>]
set -euo pipefail
build=${1:?build directory}
prefix=${2:?prefix}
destdir=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null
removed=0
while IFS= read -r -d '' file; do
  target="$destdir/${file#"$scratch"/}"
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f -- "$target"
    echo "Removed: $target"
    removed=$((removed + 1))
  fi
done < <(find "$scratch" \( -type f -o -type l \) -print0)
while IFS= read -r -d '' dir; do
  rmdir -- "$destdir/${dir#"$scratch"/}" 2>/dev/null || true
done < <(find "$scratch" -type d -name satchel -path '*/share/satchel' -print0)
echo "$removed files removed"
