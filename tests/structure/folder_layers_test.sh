#!/bin/bash
# Folders depend downward only. Each folder of library/ and program/ has a layer; a source may
# include headers of its own folder and of folders on lower layers, never of a folder on its
# own layer or above. With every step going down, no chain of includes can come back to where
# it started, so this also rules out cycles among the folders.
set -u
root=${SATCHEL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 1

# Lowest first. The program sees the library through bramble.h and the header-only helpers of
# library/util and library/fido.
declare -A layer=(
  [library/util]=1
  [library/fido]=2 [library/archive]=2
  [library/window]=3
  [library/controls]=4
  [program/base]=10
  [program/model]=11
  [program/screen]=12
  [program/operations]=13
  [program/browser]=14
  [program/files]=15
  [program/archives]=16
  [program/startup]=17
)

# The folder an include names: the including side's own tree first, then the library's.
target_folder() {
  local tree=$1 first=$2
  if [ -d "$tree/$first" ]; then echo "$tree/$first"; else echo "library/$first"; fi
}

failures=0
while IFS= read -r file; do
  folder=${file%/*}
  tree=${folder%%/*}
  [ -n "${layer[$folder]:-}" ] || { echo "$folder has no layer in $0"; failures=$((failures + 1)); continue; }
  while IFS= read -r included; do
    target=$(target_folder "$tree" "${included%%/*}")
    [ "$target" = "$folder" ] && continue
    if [ -z "${layer[$target]:-}" ]; then
      echo "$file includes $included: $target has no layer"
      failures=$((failures + 1))
    elif [ "${layer[$target]}" -ge "${layer[$folder]}" ]; then
      echo "$file includes $included: $target is not below $folder"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done < <(find library program -mindepth 2 \( -name '*.cpp' -o -name '*.h' \) | grep -v '^library/include/' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the folder layers"
  exit 1
fi
echo "every include goes down the folder layers"
