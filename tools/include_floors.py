#!/usr/bin/python3
"""The include graph of the tree by floors: every #include "..." of the sources, resolved to the
file it names, and each include from a lower floor to a higher one listed by folder pair.

usage: include_floors.py <source dir> [--files]
The floor of a file is the last entry of FLOORS whose folder prefix it starts with (the longest
prefix wins). --files lists each upward include, not only the counts per folder pair."""
import collections
import os
import re
import sys

# (folder prefix, floor). Higher floors may include lower ones, never the reverse.
FLOORS = [
    ("runtime_utils/", 0), ("data/", 0), ("utils/", 0), ("meas_lib/", 0),
    ("power_analysis_lib/", 0), ("thirdpart/fft/", 0), ("thirdpart/libHaru/", 0),
    ("platform/", 1),
    ("talvenoxa_bsp/channel/", 2), ("talvenoxa_bsp/input/", 2), ("talvenoxa_bsp/capture/", 2),
    ("sim/", 2),
    ("core/", 3),
    ("plugins/", 4), ("web_ctrl_lib/", 4),
    ("toolkit/", 5), ("thirdpart/lvgl_interface/", 5), ("thirdpart/lvgl/", 5), ("usr_lib/", 5),
    ("ui/", 6),
    ("talvenoxa_bsp/", 7), ("core/mso/core_init", 7),
]
NAMES = ["base", "platform", "board", "core", "features", "UI toolkit", "windows", "composition"]
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SKIP = ("build", "tests", "bench", "fuzz", "tools", "boot_updater", "run-root", ".git")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def floor_of(path):
    best = None
    for prefix, floor in FLOORS:
        if path.startswith(prefix) and (best is None or len(prefix) >= len(best[0])):
            best = (prefix, floor)
    return best[1] if best else None


def folder_of(path, depth=2):
    return "/".join(path.split("/")[:depth])


def main():
    src = sys.argv[1]
    files = []
    for top, dirs, names in os.walk(src):
        rel = os.path.relpath(top, src)
        if rel.split(os.sep)[0] in SKIP:
            dirs[:] = []
            continue
        files += [os.path.normpath(os.path.join(rel, n)) for n in names if n.endswith(SOURCES)]
    by_name = collections.defaultdict(list)
    for f in files:
        by_name[os.path.basename(f)].append(f)
    up = collections.Counter()
    listed = []
    unresolved = 0
    for f in files:
        fl = floor_of(f)
        if fl is None:
            continue
        text = open(os.path.join(src, f), errors="replace").read()
        for inc in INCLUDE.findall(text):
            here = os.path.normpath(os.path.join(os.path.dirname(f), inc))
            if here in by_name.get(os.path.basename(inc), []):
                target = here
            elif inc in files:
                target = inc
            else:
                cands = [c for c in by_name.get(os.path.basename(inc), []) if c.endswith(inc)]
                if not cands:
                    unresolved += 1
                    continue
                target = cands[0]
            tl = floor_of(target)
            if tl is not None and tl > fl:
                up[(folder_of(f), folder_of(target))] += 1
                listed.append((f, target))
    for (a, b), n in sorted(up.items(), key=lambda x: -x[1]):
        print("%5d  %-32s -> %s" % (n, a, b))
    print("%d upward includes between %d folder pairs (%d includes not resolved in the tree)"
          % (sum(up.values()), len(up), unresolved))
    if "--files" in sys.argv:
        for f, t in listed:
            print("%s -> %s" % (f, t))


if __name__ == "__main__":
    sys.exit(main())
