#!/usr/bin/env python3
"""Prints lsar's JSON listing of an archive as tab-separated lines: name, size, compressed
size, modification date (YYYY-MM-DD HH:MM:SS) and 1 for a directory, else 0."""
import json
import sys

listing = json.load(sys.stdin)
for entry in listing["lsarContents"]:
    print("\t".join([
        entry["XADFileName"],
        str(entry.get("XADFileSize", 0)),
        str(entry.get("XADCompressedSize", 0)),
        entry.get("XADLastModificationDate", "")[:19],
        "1" if entry.get("XADIsDirectory") else "0",
    ]))
