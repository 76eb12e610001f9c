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
# A low floor with an interface: the floors above include low/api/ and the declared low/port.h,
# the drivers only from low/ itself and from the wiring on top.
FACE = TABLE + "interface low/: low/api/ low/port.h\n"
FACE_FILES = {"low/api/a.h": "", "low/port.h": "", "low/drv/d.h": '#include "low/api/a.h"\n',
              "low/drv/d.cpp": '#include "low/drv/d.h"\n#include "low/port.h"\n',
              "mid/b.cpp": '#include "low/api/a.h"\n#include "low/port.h"\n'}
WIRED = dict(FACE_FILES, **{"top/main.cpp": '#include "low/drv/d.h"\n'})
# Sub-floors of one top folder: its subfolders ordered bottom-up like the floors.
SUBS = TABLE + "subfloor mid/ bus: mid/bus/\nsubfloor mid/ view: mid/view/ mid/side/\n"
SUB_FILES = {"mid/bus/b.h": "", "mid/view/v.cpp": '#include "mid/bus/b.h"\n#include "low/a.h"\n',
             "low/a.h": ""}
SUB_UP = dict(SUB_FILES, **{"mid/bus/b.cpp": '#include "mid/view/v.h"\n', "mid/view/v.h": ""})
SUB_LOOP = dict(SUB_FILES, **{"mid/view/v.h": '#include "s.h"\n', "mid/side/s.h": '#include "v.h"\n'})
# Sub-floors of a folder inside a top folder (the windows' families under one folder of theirs).
DEEP = TABLE + "subfloor mid/win/ frame: mid/win/frame/\nsubfloor mid/win/ pane: mid/win/pane/\n"
DEEP_FILES = {"mid/win/frame/f.h": "", "mid/win/pane/p.cpp": '#include "mid/win/frame/f.h"\n',
              "mid/other.h": '#include "mid/win/pane/p.h"\n', "mid/win/pane/p.h": ""}
DEEP_UP = dict(DEEP_FILES, **{"mid/win/frame/f.cpp": '#include "mid/win/pane/p.h"\n'})
DEEP_BUILT = dict(DEEP_FILES, **{"mid/win/frame/f.cpp": "",
                                 "mid/win/frame/CMakeLists.txt": "add_library(frame_lib STATIC f.cpp)\n"
                                                                 "target_link_libraries(frame_lib PUBLIC pane_lib)\n",
                                 "mid/win/pane/CMakeLists.txt": "add_library(pane_lib STATIC p.cpp)\n"})
# A library on each sub-floor, the higher linking the lower.
SUB_BUILT = dict(SUB_FILES, **{"mid/bus/b.cpp": "", "mid/view/v.cpp": '#include "mid/bus/b.h"\n',
                               "mid/bus/CMakeLists.txt": "add_library(bus_lib STATIC b.cpp)\n",
                               "mid/view/CMakeLists.txt": "add_library(view_lib STATIC v.cpp)\n"
                                                          "target_link_libraries(view_lib PUBLIC bus_lib)\n"})
# The build: a library on each floor, each folder compiling its own sources.
BUILT = {"low/a.h": "int f(int x);\nclass C {\npublic:\n    void m();\n};\n",
         "low/a.cpp": '#include "low/a.h"\nint f(int x) { return x; }\nvoid C::m() {}\n',
         "low/sub/b.cpp": "", "top/c.cpp": '#include "low/a.h"\n',
         "low/CMakeLists.txt": "set(LOW_SOURCES a.cpp\n  sub/b.cpp)\nadd_library(low_lib STATIC ${LOW_SOURCES})\n",
         "top/CMakeLists.txt": "add_library(top_lib STATIC c.cpp)  # the top floor\n"
                               "target_link_libraries(top_lib PUBLIC low_lib Threads::Threads)\n"}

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
    ("the floors above reach a folder through its interface folder and files; the folder itself"
     " includes its drivers", FACE_FILES, FACE, True, None),
    ("a driver header included from a floor above fails, file by file",
     dict(FACE_FILES, **{"mid/c.cpp": '#include "d.h"\n'}), FACE, False,
     "include past the interface of low/: mid/c.cpp -> low/drv/d.h"),
    ("a driver header included from the top floor fails without a wiring line", WIRED, FACE, False,
     "include past the interface of low/: top/main.cpp -> low/drv/d.h"),
    ("a wiring line lets its folder pair past the interface", WIRED,
     FACE + "wiring top/ -> low/: creates the drivers\n", True, None),
    ("a wiring line covers only its own pair",
     dict(WIRED, **{"mid/c.cpp": '#include "low/drv/d.h"\n'}),
     FACE + "wiring top/ -> low/: creates the drivers\n", False,
     "include past the interface of low/: mid/c.cpp -> low/drv/d.h"),
    ("a wiring line that matches nothing any more fails", FACE_FILES,
     FACE + "wiring top/ -> low/: creates the drivers\n", False,
     "wiring matches no include any more: top/ -> low/"),
    ("an interface path outside its folder is refused", FACE_FILES,
     TABLE + "interface low/: mid/\n", False, "an interface lies inside its folder low/: mid/"),
    ("includes pointing down the sub-floors pass", SUB_FILES, SUBS, True, None),
    ("an include from a lower sub-floor to a higher one fails", SUB_UP, SUBS, False,
     "upward include not declared: mid/bus/ -> mid/view/ (1)"),
    ("a declared exception lets its sub-floor pair pass", SUB_UP,
     SUBS + "allow mid/bus/ -> mid/view/: why\n", True, None),
    ("two subfolders of one sub-floor including each other fail",
     SUB_LOOP, SUBS, False, "cycle between folders without the exceptions: mid/side/ mid/view/"),
    ("a declared cycle between subfolders passes", SUB_LOOP, SUBS + "cycle mid/side/ mid/view/: why\n",
     True, None),
    ("a subfolder without a sub-floor fails", dict(SUB_FILES, **{"mid/new/n.h": ""}), SUBS, False,
     "folder without a sub-floor: mid/new/"),
    ("a sub-floor folder not right below its folder is refused", SUB_FILES,
     SUBS + "subfloor mid/ deep: mid/view/x/\n", False, "a sub-floor holds folders right below"),
    ("sub-floors of a folder inside a top folder: includes down pass, and the top folder's other"
     " files include the subfolders freely", DEEP_FILES, DEEP, True, None),
    ("sub-floors of a folder inside a top folder: an include up fails", DEEP_UP, DEEP, False,
     "upward include not declared: mid/win/frame/ -> mid/win/pane/ (1)"),
    ("sub-floors of a folder inside a top folder: a link up fails", DEEP_BUILT, DEEP, False,
     "library links a higher sub-floor: frame_lib (mid/win/frame/) -> pane_lib (mid/win/pane/)"),
    ("a sub-floor's list goes on over lines of the same name: one sub-floor, no cycle between its"
     " lines", {"mid/win/frame/f.h": '#include "mid/win/pane/p.h"\n', "mid/win/pane/p.h": ""},
     TABLE + "subfloor mid/win/ frame: mid/win/frame/\nsubfloor mid/win/ frame: mid/win/pane/\n", True, None),
    ("sub-floors of a folder that no floor holds are refused", DEEP_FILES,
     DEEP + "subfloor none/x/ a: none/x/a/\n", False, "sub-floors of a folder without a floor: none/x/"),
    ("each folder building its own sources (its subfolders' too), links pointing down and links to"
     " libraries outside the tree pass", BUILT, TABLE, True, None),
    ("a source compiled by another folder's CMakeLists.txt fails",
     dict(BUILT, **{"top/CMakeLists.txt": "add_library(top_lib STATIC c.cpp\n"
                                          "  ${CMAKE_SOURCE_DIR}/low/sub/b.cpp)\n"}),
     TABLE, False, "source built outside its folder: low/sub/b.cpp by top/CMakeLists.txt (top_lib)"),
    ("a library linking one of a higher floor fails",
     dict(BUILT, **{"low/CMakeLists.txt": "add_library(low_lib STATIC a.cpp sub/b.cpp)\n"
                                          "target_link_libraries(low_lib PRIVATE top_lib)\n"}),
     TABLE, False, "library links a higher floor: low_lib (low/) -> top_lib (top/)"),
    ("a library linking one of a lower sub-floor passes", SUB_BUILT, SUBS, True, None),
    ("a library linking one of a higher sub-floor fails",
     dict(SUB_BUILT, **{"mid/bus/CMakeLists.txt": "add_library(bus_lib STATIC b.cpp)\n"
                                                  "target_link_libraries(bus_lib PRIVATE view_lib)\n"}),
     SUBS, False, "library links a higher sub-floor: bus_lib (mid/bus/) -> view_lib (mid/view/)"),
    ("a free function declared low and defined high fails",
     dict(BUILT, **{"low/a.cpp": '#include "low/a.h"\nvoid C::m() {}\n',
                    "top/c.cpp": '#include "low/a.h"\nint f(int x) {\n    return x;\n}\n'}),
     TABLE, False, "declared on a lower floor, defined on a higher one: f declared in low/a.h,"
     " defined in top/c.cpp"),
    ("a method of a class declared low and defined high fails",
     dict(BUILT, **{"low/a.cpp": '#include "low/a.h"\nint f(int x) { return x; }\n',
                    "mid/m.cpp": '#include "low/a.h"\nnamespace ns {\n}\nvoid C::m() {\n}\n'}),
     TABLE, False, "declared on a lower floor, defined on a higher one: C::m declared in low/a.h,"
     " defined in mid/m.cpp"),
    ("a function declared on a lower sub-floor and defined on a higher one fails",
     dict(SUB_BUILT, **{"mid/bus/b.h": "int g(int x);\n",
                        "mid/view/v.cpp": '#include "mid/bus/b.h"\nint g(int x) { return x; }\n'}),
     SUBS, False, "declared on a lower floor, defined on a higher one: g declared in mid/bus/b.h,"
     " defined in mid/view/v.cpp"),
    ("a function defined on its declaration's sub-floor passes",
     dict(SUB_BUILT, **{"mid/bus/b.h": "int g(int x);\n", "mid/bus/b.cpp": '#include "mid/bus/b.h"\n'
                                                                          'int g(int x) { return x; }\n'}),
     SUBS, True, None),
    ("a higher floor's own functions of the same name, file-local or in a class of its own, pass",
     dict(BUILT, **{"top/c.cpp": '#include "low/a.h"\nnamespace {\nint f(int x) { return -x; }\n}'
                                 '\nstatic int g() { return 1; }\nstruct D { void m(); };\n'
                                 'void D::m() {}\n'}),
     TABLE, True, None),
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
