#!/usr/bin/python3
"""The paths the README and docs/ name are the tree's: every `backticked` path that starts with a
folder of the tree (`core/trigger`, `plugins/scpi/scpi_cmd/scpi_cmd_cursor.cpp`,
`board/sim/fpga/Sim*`) names a file or folder that exists (a `*` matches as in the shell); the
README's floor list names every floor of tools/floors.txt with exactly its folders; and every
row of the README's "where to look" table names, for its subsystem, a back end or windows
folder that exists, and each command file it names by its bare name is one of
plugins/scpi/scpi_cmd/.

usage: doc_paths_test.py <source dir>"""
import glob
import os
import re
import sys

TICK = re.compile(r"`([^`\s]+)`")


def top_folders(src):
    return {n for n in os.listdir(src) if os.path.isdir(os.path.join(src, n)) and not n.startswith(".")
            and n not in ("build", "run-root") and not n.startswith("build")}


def doc_files(src):
    return [os.path.join(src, "README.md")] + sorted(glob.glob(os.path.join(src, "docs", "*.md")))


def names_path(token, tops):
    first = token.split("/", 1)[0]
    return "/" in token and first in tops and "<" not in token


def resolves(src, token):
    token = token.rstrip("/").rstrip(".,;:")
    if any(c in token for c in "*?["):
        return bool(glob.glob(os.path.join(src, token)))
    return os.path.exists(os.path.join(src, token))


def floors(src):
    out = []
    for line in open(os.path.join(src, "tools", "floors.txt")):
        line = line.split("#", 1)[0].strip()
        if line.startswith("floor "):
            head, _, tail = line[len("floor "):].partition(":")
            out.append((head.strip(), tail.split()))
    return out


def main():
    src = sys.argv[1]
    tops = top_folders(src)
    failures = []
    for path in doc_files(src):
        rel = os.path.relpath(path, src)
        for number, line in enumerate(open(path), 1):
            for token in TICK.findall(line):
                if names_path(token, tops) and not resolves(src, token):
                    failures.append("%s:%d: `%s` names no file of the tree" % (rel, number, token))
    readme = open(os.path.join(src, "README.md")).read()
    # The floor list: one line per floor, "- <floor>: `folder/` ...".
    listed = {}
    for m in re.finditer(r"^- \*\*(\w+)\*\* \(([^)]*)\)", readme, re.M):
        listed[m.group(1)] = sorted(t.rstrip("/") + "/" for t in TICK.findall(m.group(2)))
    for name, folders in floors(src):
        if listed.get(name) != sorted(folders):
            failures.append("README floor line of %s names %s, tools/floors.txt %s"
                            % (name, listed.get(name), sorted(folders)))
    for name in set(listed) - {n for n, _ in floors(src)}:
        failures.append("README names a floor tools/floors.txt does not have: %s" % name)
    # The "where to look" table: each subsystem row names at least one path, all of them real.
    table = readme.split("## Where to look", 1)
    if len(table) < 2:
        failures.append("README has no \"Where to look\" section")
    else:
        rows = [l for l in table[1].split("\n## ", 1)[0].splitlines()
                if l.startswith("|") and not l.startswith("|---") and not l.startswith("| subsystem")]
        if not rows:
            failures.append("the \"where to look\" table has no rows")
        for row in rows:
            cells = [c.strip() for c in row.strip("|").split("|")]
            paths = [t for c in cells[1:] for t in TICK.findall(c) if names_path(t, tops)]
            if not paths:
                failures.append("where to look: the row of %s names no path" % cells[0])
            # The remote commands column names files of plugins/scpi/scpi_cmd/ by their name.
            for t in TICK.findall(cells[-1]) if len(cells) > 1 else []:
                if "/" not in t and not resolves(src, "plugins/scpi/scpi_cmd/" + t):
                    failures.append("where to look: %s names no file of plugins/scpi/scpi_cmd/" % t)
    for f in failures:
        print(f)
    print("%d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
