#!/bin/bash
# The folder check itself: on a copy of the tree, each kind of include against the README's
# table is refused, and the untouched copy passes.
set -u
root=${SATCHEL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
checker="$(dirname "$0")/folder_layers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh_copy() {
  rm -rf "$work/tree" && mkdir -p "$work/tree"
  cp -r "$root/README.md" "$root/library" "$root/program" "$work/tree/"
}

# expect_refused NAME FILE INCLUDE-LINE EXPECTED-TEXT
expect_refused() {
  local name=$1 file=$2 line=$3 expected=$4
  fresh_copy
  mkdir -p "$(dirname "$work/tree/$file")"
  echo "$line" >> "$work/tree/$file"
  check_refused "$name" "$expected"
}

check_refused() {
  local name=$1 expected=$2 output
  if output=$(python3 "$checker" "$work/tree" 2>&1); then
    echo "FAIL $name: accepted"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" <<< "$output"; then
    echo "FAIL $name: refused without '$expected':"; echo "$output"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

fresh_copy
if python3 "$checker" "$work/tree" > /dev/null; then echo "ok   the copy as it is passes"
else echo "FAIL the untouched copy is refused"; failures=$((failures + 1)); fi

expect_refused "controls -> fido" library/controls/menu.cpp '#include "fido/address.h"' \
  "library/controls may not use library/fido"
expect_refused "model -> window" program/model/message_text_reader.cpp '#include "window/services.h"' \
  "program/model may not use library/window"
expect_refused "model -> util with a source file" program/model/message_text_reader.cpp '#include "util/strings.h"' \
  "may use only header-only files of library/util"
expect_refused "model -> screen (upward)" program/model/message_text_reader.cpp '#include "screen/screen_texts.h"' \
  "program/model may not use program/screen"
expect_refused "fido beside archive" library/fido/address.cpp '#include "archive/file_kind.h"' \
  "library/fido may not use library/archive"
expect_refused "climbing path" program/screen/main_screen.cpp '#include "../base/paths.h"' \
  "no include climbs with ../"
expect_refused "bare name of another folder" program/browser/message_list.cpp '#include "paths.h"' \
  "not a file of program/browser"
expect_refused "folder without a row" program/extra/new_thing.cpp '#include "base/paths.h"' \
  "program/extra has no row"

fresh_copy
sed -i 's/^| `program\/base` | \(.*\) | \(.*\) |$/| `program\/base` | \1 | `screen`, \2 |/' "$work/tree/README.md"
check_refused "a table that goes round" "the folder table goes round"

[ "$failures" -eq 0 ] || { echo "$failures case(s) of the folder check failed"; exit 1; }
echo "the folder check refuses every kind of include against the table"
