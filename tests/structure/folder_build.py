#!/usr/bin/env python3
"""Shows that the build itself refuses an include against the README's folder table.

For every folder of library/ and program/ and every other folder, a one-line probe that
includes a header of the other folder is compiled with the very command the build uses for a
source of the first folder (from compile_commands.json). The probe must compile where the
table (as folder_layers.py reads it) lets the folder use the header, and must fail for want of
the header everywhere else. Each folder is probed with a header that has a source file of the
same name and, where it has one, a header-only file. The probe lives outside the tree, so only
the include roots the folder is given can find the header.

Usage: folder_build.py BUILD_DIR   (exit 0 when every probe behaves)
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import folder_layers  # noqa: E402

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


def probe_headers(root, folder):
    """A header with a source file of its name and a header-only one, where the folder has them."""
    headers = sorted(name for name in os.listdir(os.path.join(root, folder)) if name.endswith(".h"))
    with_source = [h for h in headers if not folder_layers.is_header_only(root, folder, h)]
    header_only = [h for h in headers if folder_layers.is_header_only(root, folder, h)]
    return with_source[:1] + header_only[:1]


def cases(root):
    """(folder, include, whether it compiles) for every pair of folders."""
    rules = folder_layers.Rules()
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        rules.parse(readme.read())
    folders = sorted(rules.direct)
    for folder in folders:
        allowed = rules.allowed(folder)
        for other in folders:
            if other == folder:
                continue
            for header in probe_headers(root, other):
                # An include names the folder by its short name ("fido/address.h").
                included = other.split("/", 1)[1] + "/" + header
                tree = folder.split("/")[0]
                # A short name means the folder of the including file's own tree first.
                if not other.startswith(tree + "/") and os.path.isdir(
                        os.path.join(root, tree, other.split("/", 1)[1])):
                    continue
                fits = other in allowed and (
                    not allowed[other] or folder_layers.is_header_only(root, other, header))
                yield folder, included, fits


def run_case(entries, root, work, case):
    folder, header, compiles = case
    name = f"{folder} includes {header}"
    found = folder_command(entries, root, folder)
    if found is None:
        return False, f"FAIL {name}: no compile command for a source of {folder}"
    directory, source, words = found
    probe_dir = tempfile.mkdtemp(dir=work)
    probe = os.path.join(probe_dir, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as out:
        out.write(f'#include "{header}"\n')
    run = subprocess.run(probe_command(words, source, probe), cwd=directory,
                         capture_output=True, text=True)
    # GCC: "fatal error: fido/address.h: No such file or directory"; clang: "'...' file not found".
    missing = any(f"{header}{tail}" in run.stderr
                  for tail in (": No such file", "' file not found"))
    if compiles and run.returncode == 0:
        return True, f"ok   {name}: compiles"
    if not compiles and run.returncode != 0 and missing:
        return True, f"ok   {name}: refused"
    expected = "compile" if compiles else "be refused for want of the header"
    return False, f"FAIL {name}: expected it to {expected}\n{run.stderr}"


def main():
    build = os.path.abspath(sys.argv[1])
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        entries = json.load(commands)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = pool.map(lambda case: run_case(entries, root, work, case), cases(root))
            for fine, report in results:
                print(report)
                failures += 0 if fine else 1
    if failures:
        print(f"{failures} probe(s) of the folder build failed")
        return 1
    print("the build refuses every include against the folder table and takes every other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
