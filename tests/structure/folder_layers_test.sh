#!/bin/bash
# Every include of library/ and program/ against the README's table "Folders and what each may
# use" (folder_layers.py says how the table reads).
root=${SATCHEL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
exec python3 "$(dirname "$0")/folder_layers.py" "$root"
