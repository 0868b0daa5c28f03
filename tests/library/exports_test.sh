#!/usr/bin/env bash
# libbramble.so exports upper-case C names only: no C++ symbols, nothing lower-case.
set -euo pipefail
lib="$SATCHEL_BIN_DIR/libbramble.so"
[ -f "$lib" ] || { echo "missing $lib"; exit 1; }
bad=$(nm -D --defined-only "$lib" | awk '{print $NF}' | grep -v -E '^[A-Z][A-Z0-9_]*$' || true)
if [ -n "$bad" ]; then
  echo "unexpected exports:"; echo "$bad"; exit 1
fi
echo "exports ok: $(nm -D --defined-only "$lib" | wc -l) symbols"
