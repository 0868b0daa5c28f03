#!/bin/bash
# The build's include roots against the README's table "Folders and what each may use": a
# probe compiled as each folder's sources are refuses the headers the table keeps from it
# (folder_build.py). The build tree is the one above the program's folder.
exec python3 "$(dirname "$0")/folder_build.py" "${SATCHEL_BIN_DIR:?}/.."
