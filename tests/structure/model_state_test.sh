#!/bin/bash
# The model keeps no open file and no setting of its own: none of its sources calls the
# program-wide objects, and its library neither defines nor uses any of them. Every open
# file is a MailFile its caller owns (model/message.h); read settings come in ReadOptions.
root=${SATCHEL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
library=${1:-${SATCHEL_BIN_DIR:?}/../program/libsatchel_model.a}
failed=0

calls=$(grep -nE '\b(collection|program_state|live_config)\(\)' "$root"/program/model/*.cpp \
  "$root"/program/model/*.h)
if [ -n "$calls" ]; then
  echo "program/model calls a program-wide object:"
  echo "$calls"
  failed=1
fi

[ -f "$library" ] || { echo "no model library at $library"; exit 1; }
pattern='satchel::(collection|program_state|live_config|last_stored_header|current_sort_choice)\(\)'
pattern+='|split_scan_(size|waits)|CollectionOnThisThread|collection_on_this_thread'
pattern+='|::scanner$|look_ahead_buffer|::gathered\(\)|::last_line$|::last_charset$'
symbols=$(nm -C "$library" | grep -E "$pattern")
if [ -n "$symbols" ]; then
  echo "$library holds program-wide objects:"
  echo "$symbols"
  failed=1
fi
exit $failed
