#!/usr/bin/python3
"""The layering checker on small trees: each case lays out a few files and a floor table and
states whether `include_floors.py --check` passes and, when it fails, a line its report names.

usage: include_floors_test.py <tools dir>"""
import os
import subprocess
import sys
import tempfile

TABLE = "floor low: low/\nfloor mid: mid/\nfloor top: top/\n"
PEERS = "floor low: low/ side/\nfloor top: top/\n"
UP = {"low/a.cpp": '#include "b.h"\n', "mid/b.h": ""}
LOOP = {"low/a.h": '#include "b.h"\n', "side/b.h": '#include "a.h"\n'}

# (case, files {path: text}, floor table, passes, a line the report must name)
CASES = [
    ("includes pointing down pass",
     {"low/a.h": "", "mid/b.h": "", "mid/b.cpp": '#include "a.h"\n',
      "top/c.cpp": '#include "b.h"\n#include "a.h"\n'}, TABLE, True, None),
    ("a bare name from a lower floor to a higher one fails", UP, TABLE, False,
     "upward include not declared: low/ -> mid/ (1)"),
    ("a path include from a lower floor to a higher one fails",
     {"low/a.cpp": '#include "top/c.h"\n', "top/c.h": ""}, TABLE, False,
     "upward include not declared: low/ -> top/ (1)"),
    ("a declared exception lets its folder pair pass", UP, TABLE + "allow low/ -> mid/: why\n",
     True, None),
    ("an exception covers only its own pair",
     {"low/a.cpp": '#include "b.h"\n#include "c.h"\n', "mid/b.h": "", "top/c.h": ""},
     TABLE + "allow low/ -> mid/: why\n", False, "upward include not declared: low/ -> top/ (1)"),
    ("an exception without its reason is refused", UP, TABLE + "allow low/ -> mid/\n", False,
     "allow and cycle need a reason"),
    ("an exception that matches nothing any more fails", {"low/a.h": ""},
     TABLE + "allow low/ -> mid/: why\n", False, "exception matches no include any more: low/ -> mid/"),
    ("a source folder without a floor fails", {"low/a.h": "", "other/x.cpp": '#include "a.h"\n'},
     TABLE, False, "folder without a floor: other"),
    ("a floor folder below the top fails: one top folder would hold two floors",
     {"low/a.h": "", "low/up/b.h": "", "top/c.h": ""}, "floor low: low/\nfloor top: top/ low/up/\n",
     False, "floor folder below the top of the tree: low/up/"),
    ("build folders of any name are not sources",
     {"low/a.h": "", "build-address/CMakeFiles/CompilerIdCXX/x.cpp": "", "out/CMakeCache.txt": "",
      "out/gen/y.cpp": '#include "a.h"\n'}, TABLE, True, None),
    ("two folders of one floor including each other fail", LOOP, PEERS, False,
     "cycle between folders without the exceptions: low/ side/"),
    ("a declared cycle passes", LOOP, PEERS + "cycle low/ side/: why\n", True, None),
    ("a declared cycle that is gone fails", {"low/a.h": "", "side/b.h": '#include "a.h"\n'},
     PEERS + "cycle low/ side/: why\n", False, "declared cycle no longer there: low/ side/"),
]


def run(tools, files, table_text):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        table = os.path.join(root, "floors.txt")
        with open(table, "w") as f:
            f.write(table_text)
        p = subprocess.run([sys.executable, os.path.join(tools, "include_floors.py"), root, "--check",
                            "--table", table], capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


def main():
    tools = sys.argv[1]
    failed = 0
    for name, files, table_text, passes, line in CASES:
        code, out = run(tools, files, table_text)
        ok = (code == 0) == passes and (line is None or line in out)
        if not ok:
            failed += 1
            print("FAIL %s (exit %d)\n%s" % (name, code, out))
        else:
            print("ok   %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
