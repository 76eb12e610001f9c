#!/usr/bin/python3
"""Every program a script of bench/ runs is built: a program of the build's bench/ folder that a
script names (`os.path.join(build, "bench", "NAME")`, or `bench/NAME` in its text) is a target of
the `benches` target (osc_add_bench or osc_add_bench_program in a folder that bench/CMakeLists.txt
adds), and a program of the build's bin/ folder (`"bin", "NAME"`) is a program of the tree
(add_executable outside bench/ and tests/). A plain add_executable under bench/ is refused: no
target builds it (bench/ is added outside the default build). First the checker on small trees,
then on the tree itself.

usage: bench_programs_test.py <source dir>"""
import os
import re
import sys
import tempfile

JOINED = re.compile(r"""["'](bench|bin)["']\s*,\s*["']([\w.-]+)["']""")
PROSE = re.compile(r"(?<![\w/.-])bench/([A-Za-z0-9_]+)(?![\w./-])")
BENCH_TARGET = re.compile(r"\bosc_add_bench(?:_program)?\(\s*([\w.-]+)")
PLAIN = re.compile(r"\badd_executable\(\s*([\w.-]+)")
SKIP = {"build", "run-root", ".git"}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def without_comments(cmake):
    return "\n".join(l.split("#", 1)[0] for l in cmake.splitlines())


def reached_dirs(src, failures):
    """The folders under bench/ whose CMakeLists.txt the build reads: those bench/CMakeLists.txt
    lists (OSC_BENCH_DIRS) and those they add in turn. A listed folder without a CMakeLists.txt
    fails: the list is stale and its programs go unbuilt."""
    text = without_comments(read(os.path.join(src, "bench", "CMakeLists.txt")))
    m = re.search(r"set\(\s*OSC_BENCH_DIRS\b([^)]*)\)", text)
    todo = []
    for d in m.group(1).split() if m else []:
        if os.path.exists(os.path.join(src, "bench", d, "CMakeLists.txt")):
            todo.append(os.path.normpath(os.path.join("bench", d)))
        else:
            failures.append("bench/CMakeLists.txt lists %s, a folder without a CMakeLists.txt" % d)
    reached = set()
    while todo:
        d = todo.pop()
        if d in reached:
            continue
        reached.add(d)
        for sub in re.findall(r"\badd_subdirectory\(\s*([\w./-]+)", without_comments(read(os.path.join(src, d, "CMakeLists.txt")))):
            path = os.path.normpath(os.path.join(d, sub))
            if os.path.exists(os.path.join(src, path, "CMakeLists.txt")):
                todo.append(path)
    return reached


def built_bench_programs(src):
    """{name: folder} of the benches target, and the failures of bench/'s CMake files."""
    built, failures = {}, []
    reached = reached_dirs(src, failures)
    for d, dirs, files in os.walk(os.path.join(src, "bench")):
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(d, src)
        text = without_comments(read(os.path.join(d, "CMakeLists.txt")))
        names = BENCH_TARGET.findall(text)
        if rel != "bench" and rel not in reached:
            failures.append("%s/CMakeLists.txt: a folder the build never reads (bench/CMakeLists.txt "
                            "does not add it)" % rel)
            continue
        for name in names:
            built[name] = rel
        plain = set(PLAIN.findall(text)) - set(names)
        for name in sorted(plain):
            failures.append("%s/CMakeLists.txt: %s is a plain add_executable outside the benches target "
                            "(use osc_add_bench_program)" % (rel, name))
    return built, failures


def tree_programs(src):
    names = set()
    for d, dirs, files in os.walk(src):
        dirs[:] = [x for x in dirs if x not in SKIP and not x.startswith("build")]
        rel = os.path.relpath(d, src)
        if rel.split(os.sep)[0] in ("bench", "tests"):
            continue
        if "CMakeLists.txt" in files:
            names.update(PLAIN.findall(without_comments(read(os.path.join(d, "CMakeLists.txt")))))
    return names


def named_programs(src):
    """[(script, folder, name)] of the programs the scripts of bench/ run."""
    out = []
    for f in sorted(os.listdir(os.path.join(src, "bench"))):
        if not f.endswith(".py"):
            continue
        text = read(os.path.join(src, "bench", f))
        found = set(JOINED.findall(text))
        for name in PROSE.findall(text):
            # bench/<a folder or script of the tree> is a source path, not a program
            if not os.path.exists(os.path.join(src, "bench", name)):
                found.add(("bench", name))
        out += [(f, folder, name) for folder, name in sorted(found)]
    return out


def check(src):
    built, failures = built_bench_programs(src)
    programs = tree_programs(src)
    for script, folder, name in named_programs(src):
        if folder == "bench" and name not in built:
            failures.append("bench/%s runs bench/%s, which no target of `benches` builds" % (script, name))
        if folder == "bin" and name not in programs:
            failures.append("bench/%s runs bin/%s, which no target of the tree builds" % (script, name))
    return failures


CMAKE_TOP = "set(OSC_BENCH_DIRS\n  tool\n)\n"
SCRIPT = 'exe = os.path.join(build, "bench", "floor")\nprog = os.path.join(build, "bin", "app")\n'
# (case, files {path: text}, passes, a line the report must name)
CASES = [
    ("programs built by the benches target and the tree pass",
     {"bench/CMakeLists.txt": CMAKE_TOP, "bench/tool/CMakeLists.txt": "osc_add_bench_program(floor SOURCES f.cpp)\n",
      "app/CMakeLists.txt": "add_executable(app main.cpp)\n", "bench/run.py": SCRIPT + '"""bench/floor, bench/run.py"""\n'},
     True, None),
    ("a plain add_executable under bench/ fails",
     {"bench/CMakeLists.txt": CMAKE_TOP, "bench/tool/CMakeLists.txt": "add_executable(floor f.cpp)\n",
      "app/CMakeLists.txt": "add_executable(app main.cpp)\n", "bench/run.py": SCRIPT},
     False, "bench/run.py runs bench/floor, which no target of `benches` builds"),
    ("a program named only in a script's text fails when nothing builds it",
     {"bench/CMakeLists.txt": CMAKE_TOP, "app/CMakeLists.txt": "add_executable(app main.cpp)\n",
      "bench/run.py": '"""runs bench/gone of the build"""\n'},
     False, "bench/run.py runs bench/gone, which no target of `benches` builds"),
    ("a bench folder that bench/CMakeLists.txt does not add builds nothing",
     {"bench/CMakeLists.txt": CMAKE_TOP, "bench/other/CMakeLists.txt": "osc_add_bench(floor SOURCES f.cpp)\n",
      "app/CMakeLists.txt": "add_executable(app main.cpp)\n", "bench/run.py": SCRIPT},
     False, "bench/other/CMakeLists.txt: a folder the build never reads (bench/CMakeLists.txt does not add it)"),
    ("a folder the list names that has no CMakeLists.txt fails (its programs moved away)",
     {"bench/CMakeLists.txt": "set(OSC_BENCH_DIRS\n  tool\n  gone\n)\n",
      "bench/tool/CMakeLists.txt": "add_subdirectory(deep)\n",
      "bench/tool/deep/CMakeLists.txt": "osc_add_bench_program(floor SOURCES f.cpp)\n",
      "app/CMakeLists.txt": "add_executable(app main.cpp)\n", "bench/run.py": SCRIPT},
     False, "bench/CMakeLists.txt lists gone, a folder without a CMakeLists.txt"),
    ("a program of bin/ that no target of the tree builds fails",
     {"bench/CMakeLists.txt": CMAKE_TOP, "bench/tool/CMakeLists.txt": "osc_add_bench(floor SOURCES f.cpp)\n",
      "tests/CMakeLists.txt": "add_executable(app t.cpp)\n", "bench/run.py": SCRIPT},
     False, "bench/run.py runs bin/app, which no target of the tree builds"),
]


def self_test():
    failures = []
    for name, files, passes, line in CASES:
        with tempfile.TemporaryDirectory() as tree:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
                with open(os.path.join(tree, path), "w") as f:
                    f.write(text)
            got = check(tree)
            if passes != (not got) or (line and line not in got):
                failures.append("checker case \"%s\": reported %s" % (name, got))
    return failures


def main():
    failures = self_test() + check(sys.argv[1])
    for f in failures:
        print(f)
    print("%d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
