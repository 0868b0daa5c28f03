#!/usr/bin/env python3
"""Checks every include of library/ and program/ against the README's folder table.

The table under "Folders and what each may use" is the one statement of the order. Its rows
read as follows:
- the first cell names the folders of the row (`library/fido`, `program/model`);
- the last cell names what they may use: folders of the row's own tree by their short name
  (`util`, `base`) or by their full name (`library/util`); "header-only" before names allows
  only the headers of those folders that have no source file of the same name; "X and below"
  and a plain "X" both bring what X itself may use; "everything" is every other folder of the
  row's tree; "nothing" is nothing.
Every source may include `bramble.h`. A quoted include without a folder must name a file of
the including file's own folder, and no include may climb with "../". The table itself must
point downward only: a folder that reaches itself through it is reported.

Usage: folder_layers.py [SOURCE_ROOT]   (exit 0 when every include fits)
"""
import os
import re
import sys

HEADING = "### Folders and what each may use"
PUBLIC_HEADER = "bramble.h"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NAME = re.compile(r"`([^`]+)`")


class Rules:
    def __init__(self):
        self.direct = {}  # folder -> {folder: header_only}
        self.everything = set()

    def parse(self, readme_text):
        lines = readme_text.splitlines()
        try:
            start = lines.index(HEADING)
        except ValueError:
            raise SystemExit(f"README has no '{HEADING}' section")
        rows = []
        for line in lines[start + 1:]:
            if line.startswith("#"):
                break
            if line.startswith("|") and not line.startswith("|---"):
                rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
        for cells in rows[1:]:  # the first row is the table's heading
            folders = NAME.findall(cells[0])
            for folder in folders:
                self.direct[folder] = {}
                if cells[-1].strip() == "everything":
                    self.everything.add(folder)
            for folder in folders:
                self.direct[folder].update(self.parse_uses(folder, cells[-1]))
        for folder in self.everything:
            tree = folder.split("/")[0]
            for other in self.direct:
                if other != folder and other.startswith(tree + "/") and other not in self.everything:
                    self.direct[folder][other] = False

    def parse_uses(self, folder, cell):
        tree = folder.split("/")[0]
        uses = {}
        header_only = False
        for word in re.split(r"(`[^`]+`|header-only)", cell):
            if word == "header-only":
                header_only = True
            elif word.startswith("`"):
                name = word.strip("`")
                if name == PUBLIC_HEADER:
                    continue
                full = name if "/" in name else f"{tree}/{name}"
                uses[full] = header_only and uses.get(full, True)
        return uses

    def allowed(self, folder, seen=None):
        """Every folder `folder` may include, each with whether only its header-only files count."""
        seen = seen or []
        if folder in seen:
            raise SystemExit("the folder table goes round: " + " -> ".join(seen + [folder]))
        result = {}
        for used, header_only in self.direct.get(folder, {}).items():
            result[used] = header_only and result.get(used, True)
            for deeper, deeper_header_only in self.allowed(used, seen + [folder]).items():
                # What a header-only use brings along is header-only too.
                only = deeper_header_only or header_only
                result[deeper] = only and result.get(deeper, True)
        return result


def sources(root):
    for tree in ("library", "program"):
        for path, _dirs, files in os.walk(os.path.join(root, tree)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(path, name), root)


def is_header_only(root, folder, header):
    stem, _ = os.path.splitext(header)
    return not os.path.exists(os.path.join(root, folder, stem + ".cpp"))


def check(root):
    rules = Rules()
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        rules.parse(readme.read())
    problems = []
    allowed_cache = {}
    for file in sorted(sources(root)):
        folder = os.path.dirname(file)
        if folder == "library/include":
            continue
        if folder not in rules.direct:
            problems.append(f"{folder} has no row in the README's folder table")
            continue
        tree = folder.split("/")[0]
        allowed = allowed_cache.setdefault(folder, rules.allowed(folder))
        with open(os.path.join(root, file), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                where = f"{file}:{number}: includes \"{included}\""
                if included == PUBLIC_HEADER:
                    continue
                if ".." in included.split("/"):
                    problems.append(f"{where}: no include climbs with ../")
                    continue
                if "/" not in included:
                    if not os.path.exists(os.path.join(root, folder, included)):
                        problems.append(f"{where}: not a file of {folder}")
                    continue
                first, header = included.split("/", 1)
                target = f"{tree}/{first}"
                if not os.path.isdir(os.path.join(root, target)):
                    target = f"library/{first}"
                if target == folder:
                    continue
                if target not in allowed:
                    problems.append(f"{where}: {folder} may not use {target}")
                elif allowed[target] and not is_header_only(root, target, header):
                    problems.append(f"{where}: {folder} may use only header-only files of {target}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the README's folder table")
        return 1
    print("every include fits the README's folder table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
