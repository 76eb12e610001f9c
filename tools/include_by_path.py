#!/usr/bin/python3
"""Rewrites every #include "name" of the tree that names a file of the tree by its bare name (or a
path relative to an include directory) into the path from the tree's root
("core/horizontal/XControl.h"), so a reader sees where a header lives and when an include
crosses a floor. Run it once on a configured tree, then build.

usage: include_by_path.py <source dir> <build dir> [--dry-run] [--report FILE]

How a name is resolved: as the compiler does, through the compile commands of the build
(<build dir>/compile_commands.json): the including file's own folder first, then the -I folders
of each translation unit in their order. A header is resolved once for every translation unit
that includes it (directly or through other headers); the include is rewritten only when all of
them find the same file of the tree. Files no compile command reaches (the sources of the other
board backend, fuzz entries built by custom commands, headers nobody includes) are resolved
through the including file's folder and then the union of every -I folder, and rewritten only
when exactly one file of the tree matches.

Left alone, and listed in the report:
  - names that reach a file outside the tree (generated headers in the build folder, system
    headers included with quotes);
  - names that different translation units resolve to different files (ambiguous);
  - names no folder resolves (dead includes inside a disabled #if, or missing files).

The build files: the tree's root goes first on every target's include path
(include_directories(${CMAKE_SOURCE_DIR}) in the top CMakeLists.txt) and into the hand-written
-I lists of custom compile commands; the existing include directories stay, so an include left
alone still resolves. Nothing else of the build changes."""
import collections
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SKIP = ("build", ".git", "run-root")
ROOT_LINE = "include_directories(${CMAKE_SOURCE_DIR})"


def tree_files(src):
    out = []
    for top, dirs, names in os.walk(src):
        rel = os.path.relpath(top, src)
        first = rel.split(os.sep)[0]
        if first in SKIP or first.startswith("build"):
            dirs[:] = []
            continue
        out += [os.path.normpath(os.path.join(rel, n)) for n in names if n.endswith(SOURCES)]
    return out


def compile_units(src, build):
    """(source file relative to the tree, [-I folders, absolute]) of each compile command."""
    path = os.path.join(build, "compile_commands.json")
    units = []
    for entry in json.load(open(path)):
        args = entry.get("arguments") or shlex.split(entry["command"])
        dirs = []
        i = 0
        while i < len(args):
            a = args[i]
            if a in ("-I", "-isystem", "-iquote") and i + 1 < len(args):
                dirs.append(args[i + 1])
                i += 2
                continue
            for flag in ("-I", "-iquote", "-isystem"):
                if a.startswith(flag) and len(a) > len(flag):
                    dirs.append(a[len(flag):])
            i += 1
        dirs = [os.path.normpath(os.path.join(entry["directory"], d)) for d in dirs]
        f = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(f, src)
        if not rel.startswith(".."):
            units.append((rel, dirs))
    return units


class Resolver:
    def __init__(self, src, files):
        self.src = os.path.abspath(src)
        self.known = set(files)
        self.texts = {}

    def includes(self, rel):
        if rel not in self.texts:
            try:
                text = open(os.path.join(self.src, rel), errors="replace").read()
            except OSError:
                text = ""
            self.texts[rel] = INCLUDE.findall(text)
        return [name for _, name in self.texts[rel]]

    def find(self, including, name, dirs):
        """The file `name` reaches from `including` with the -I folders `dirs`: a path relative
        to the tree, an absolute path outside it, or None."""
        for d in [os.path.join(self.src, os.path.dirname(including))] + dirs:
            cand = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(cand):
                rel = os.path.relpath(cand, self.src)
                return cand if rel.startswith("..") else rel
        return None


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    src, build = os.path.abspath(args[0]), os.path.abspath(args[1])
    dry = "--dry-run" in args
    report_path = args[args.index("--report") + 1] if "--report" in args else None
    files = tree_files(src)
    res = Resolver(src, files)
    units = compile_units(src, build)

    # (including file, name) -> set of what it resolved to, over every translation unit.
    seen = collections.defaultdict(set)
    reached = set()
    for unit, dirs in units:
        stack, visited = [unit], set()
        while stack:
            f = stack.pop()
            if f in visited:
                continue
            visited.add(f)
            for name in res.includes(f):
                target = res.find(f, name, dirs)
                seen[(f, name)].add(target)
                if target is not None and not os.path.isabs(target):
                    stack.append(target)
        reached |= visited

    # Files no compile command reaches: their own folder, then every -I folder of the build.
    all_dirs = []
    for _, dirs in units:
        for d in dirs:
            if d not in all_dirs:
                all_dirs.append(d)
    by_name = collections.defaultdict(list)
    for f in files:
        by_name[os.path.basename(f)].append(f)
    unreached = [f for f in files if f not in reached]
    for f in unreached:
        for name in res.includes(f):
            here = res.find(f, name, [])
            if here is not None:
                seen[(f, name)].add(here)
                continue
            cands = {c for c in by_name.get(os.path.basename(name), [])
                     if c == name or c.endswith("/" + name)}
            cands = {c for c in cands
                     if any(os.path.normpath(os.path.join(d, name)) == os.path.join(src, c)
                            for d in all_dirs)} or cands
            seen[(f, name)] |= cands if cands else {None}

    rewrites = collections.defaultdict(dict)
    outside, ambiguous, missing = [], [], []
    for (f, name), targets in sorted(seen.items()):
        if len(targets) > 1:
            ambiguous.append((f, name, sorted(str(t) for t in targets)))
            continue
        target = next(iter(targets))
        if target is None:
            missing.append((f, name))
        elif os.path.isabs(target):
            outside.append((f, name, target))
        elif target != name:
            # The including file's own folder is searched first: the new name must not find
            # another file there.
            shadow = os.path.normpath(os.path.join(os.path.dirname(f), target))
            if shadow != target and os.path.isfile(os.path.join(src, shadow)):
                ambiguous.append((f, name, [target, shadow]))
                continue
            rewrites[f][name] = target

    changed = 0
    for f, names in sorted(rewrites.items()):
        path = os.path.join(src, f)
        text = open(path, errors="surrogateescape").read()
        new = INCLUDE.sub(lambda m: '%s"%s"' % (m.group(1), names.get(m.group(2), m.group(2))), text)
        if new != text:
            changed += 1
            if not dry:
                open(path, "w", errors="surrogateescape").write(new)

    cmake_changes = [] if dry else patch_cmake(src)

    lines = ["%d includes rewritten in %d files (%d files reached by no compile command)"
             % (sum(len(v) for v in rewrites.values()), changed, len(unreached))]
    lines += ["build files: " + c for c in cmake_changes]
    lines.append("%d includes left alone: they reach a file outside the tree" % len(outside))
    lines += ["  %s: \"%s\" -> %s" % x for x in outside]
    lines.append("%d includes left alone: translation units resolve them to different files" % len(ambiguous))
    lines += ["  %s: \"%s\" -> %s" % (f, n, " | ".join(t)) for f, n, t in ambiguous]
    lines.append("%d includes left alone: no folder resolves them" % len(missing))
    lines += ["  %s: \"%s\"" % x for x in missing]
    text = "\n".join(lines) + "\n"
    if report_path:
        open(report_path, "w").write(text)
        print(lines[0])
        print("\n".join(l for l in lines[1:] if not l.startswith("  ")))
    else:
        sys.stdout.write(text)
    return 0


def patch_cmake(src):
    """The tree's root on every include path: the top CMakeLists.txt and the hand-written -I lists
    of custom compile commands (fuzz entries built with another compiler)."""
    changes = []
    top = os.path.join(src, "CMakeLists.txt")
    text = open(top).read()
    if ROOT_LINE not in text:
        anchor = "include(cmake/osc_helpers.cmake)"
        line = ("# Includes name their header by its path from the tree's root.\n" + ROOT_LINE + "\n")
        text = text.replace(anchor, line + anchor, 1) if anchor in text else text + "\n" + line
        open(top, "w").write(text)
        changes.append("CMakeLists.txt: " + ROOT_LINE)
    for top_dir, dirs, names in os.walk(src):
        rel = os.path.relpath(top_dir, src)
        if rel.split(os.sep)[0] in SKIP or rel.split(os.sep)[0].startswith("build"):
            dirs[:] = []
            continue
        for n in names:
            if n != "CMakeLists.txt" and not n.endswith(".cmake"):
                continue
            path = os.path.join(top_dir, n)
            lines = open(path).read().split("\n")
            depth, in_cmd, done, edited = 0, False, False, False
            for i, line in enumerate(lines):
                if re.match(r"\s*add_custom_command\s*\(", line):
                    in_cmd, done, depth = True, False, 0
                if in_cmd:
                    stripped = line.strip()
                    if not done and (stripped.startswith("-I") or stripped.startswith('"-I')):
                        if "-I${CMAKE_SOURCE_DIR} " not in line + " ":
                            indent = line[:len(line) - len(line.lstrip())]
                            lines[i] = indent + "-I${CMAKE_SOURCE_DIR} " + stripped
                            edited = True
                        done = True
                    depth += line.count("(") - line.count(")")
                    if depth <= 0 and ")" in line:
                        in_cmd = False
            if edited:
                open(path, "w").write("\n".join(lines))
                changes.append("%s: -I${CMAKE_SOURCE_DIR} in its custom compile commands"
                               % os.path.relpath(path, src))
    return changes


if __name__ == "__main__":
    sys.exit(main())
