#!/usr/bin/env python3
"""Shows that the build itself refuses an include against the README's folder table.

Each row compiles a one-line probe that includes a header, with the very command the build
uses for a source of the named folder (from compile_commands.json), and expects it to compile
or to fail for want of the header. The probe lives outside the tree, so only the include
roots the folder is given can find the header.

Usage: folder_build.py BUILD_DIR   (exit 0 when every row behaves)
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# folder, include, whether it compiles
CASES = [
    ("library/util", "util/strings.h", True),
    ("library/util", "fido/address.h", False),
    ("library/fido", "util/strings.h", True),
    ("library/fido", "archive/file_kind.h", False),
    ("library/archive", "fido/address.h", False),
    ("library/window", "controls/menu.h", False),
    ("library/controls", "window/services.h", True),
    ("library/controls", "util/list.h", True),
    ("library/controls", "fido/address.h", False),
    ("program/model", "util/little_endian.h", True),
    ("program/model", "fido/stored_header.h", True),
    ("program/model", "fido/control_line_addresses.h", True),
    ("program/model", "util/strings.h", False),
    ("program/model", "fido/stored_message.h", False),
    ("program/model", "window/services.h", False),
    ("program/screen", "controls/menu.h", False),
]

# Flags that write files beside the real objects, and the ones naming input and output.
DROP_WITH_VALUE = {"-o", "-c", "-MF", "-MT", "-MQ"}
DROP = {"-MD", "-MMD"}


def folder_command(entries, source_root, folder):
    prefix = os.path.join(source_root, folder) + os.sep
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if path.startswith(prefix) and os.path.dirname(path) == prefix.rstrip(os.sep):
            words = entry.get("arguments") or shlex.split(entry["command"])
            return entry["directory"], path, words
    return None


def probe_command(words, source, probe):
    result = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in DROP_WITH_VALUE:
            skip = True
            continue
        if word in DROP or os.path.normpath(word) == source:
            continue
        result.append(word)
    return result + ["-fsyntax-only", probe]


def main():
    build = os.path.abspath(sys.argv[1])
    source_root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        entries = json.load(commands)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        probe = os.path.join(work, "probe.cpp")
        for folder, header, compiles in CASES:
            found = folder_command(entries, source_root, folder)
            name = f"{folder} includes {header}"
            if found is None:
                print(f"FAIL {name}: no compile command for a source of {folder}")
                failures += 1
                continue
            directory, source, words = found
            with open(probe, "w", encoding="utf-8") as out:
                out.write(f'#include "{header}"\n')
            run = subprocess.run(probe_command(words, source, probe), cwd=directory,
                                 capture_output=True, text=True)
            missing = "No such file" in run.stderr or "file not found" in run.stderr
            if compiles and run.returncode == 0:
                print(f"ok   {name}: compiles")
            elif not compiles and run.returncode != 0 and missing:
                print(f"ok   {name}: refused")
            else:
                print(f"FAIL {name}: expected it to {'compile' if compiles else 'be refused'}")
                print(run.stderr)
                failures += 1
    if failures:
        print(f"{failures} case(s) of the folder build failed")
        return 1
    print("the build refuses every include against the folder table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
