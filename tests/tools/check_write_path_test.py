#!/usr/bin/python3
"""The write-path checker on small trees: each case lays out a writer table and a few sources
and states whether `check_write_path.py` passes and, when it fails, a text its report names.

usage: check_write_path_test.py <tools dir>"""
import os
import subprocess
import sys
import tempfile

TABLE = """constexpr const char* kWave = "/w";
constexpr WriterRow kRows[] = {
    {"wave", WriteKind::replaced, "feat/wave.cpp", ":FILE:SAVe \\"%s.csv\\"", kWave},
    {"console log", WriteKind::appended, "base/log.cpp", "", ""},
    {"lines", WriteKind::board_model, "sim/gpio.cpp", "", ""},
};
"""
WAVE = 'void save() { osc::StagedFile out(p); out.commit(); }\n'
LOG = 'void log() { osc::open_appended("console log", p); }\n'
GPIO = 'void set() { FILE* f = std::fopen(p, "w"); }\n'
GOOD = {"platform/write_table.cpp": TABLE, "feat/wave.cpp": WAVE, "base/log.cpp": LOG, "sim/gpio.cpp": GPIO,
        "feat/read.cpp": '#include <fstream>\nvoid r() { std::ifstream in(p); std::fopen(p, "rb"); }\n',
        "tests/t.cpp": 'void t() { std::ofstream o(p); }\n'}

# (case, files changed from GOOD (None: removed), passes, a text the report must name)
CASES = [
    ("the tree keeps the rules", {}, True, "0 fault(s)"),
    ("a file opened for writing by hand", {"feat/export.cpp": 'void e() { std::FILE* f = std::fopen(p, "w+"); }\n'},
     False, 'feat/export.cpp:1: fopen(..., "w+")'),
    ("an output stream", {"feat/export.cpp": 'void e() {\n    std::ofstream out(p);\n}\n'}, False,
     "feat/export.cpp:2: std::ofstream"),
    ("a created descriptor", {"feat/export.cpp": "int e() { return ::open(p, O_WRONLY | O_CREAT, 0644); }\n"},
     False, "feat/export.cpp:1: open with O_CREAT"),
    ("a mode the check cannot see", {"feat/export.cpp": "void e(const char* m) { std::fopen(p, m); }\n"}, False,
     "fopen with a mode the check cannot see"),
    ("a comment is no write", {"feat/export.cpp": '// std::fopen(p, "w") was the old way\nvoid e() {}\n'}, True,
     "0 fault(s)"),
    ("a log under no appended row", {"base/log.cpp": 'void log() { osc::open_appended("debug", p); }\n'}, False,
     'open_appended("debug") names no appended row'),
    ("an appended row used elsewhere", {"feat/wave.cpp": WAVE + LOG}, False, "belongs to base/log.cpp"),
    ("a writer of the path without a row", {"feat/bode.cpp": "void b() { write_file_atomic(p, d, n); }\n"}, False,
     "feat/bode.cpp:1: writes through the write path but has no row"),
    ("a PDF saved under its final name",
     {"feat/wave.cpp": WAVE + 'int pdf() { HPDF_SaveToFile(doc, path); return osc::commit_staged(path); }\n'},
     False, "feat/wave.cpp:2: HPDF_SaveToFile given path, not the write path's temporary file"),
    ("a PDF saved to its temporary file and never put in place",
     {"feat/wave.cpp": WAVE + 'void pdf() { HPDF_SaveToFile(doc, osc::staged_path_for(path).c_str()); }\n'},
     False, "HPDF_SaveToFile given osc::staged_path_for(path).c_str()"),
    ("a PDF saved through the path", {"feat/wave.cpp": WAVE + (
        'int pdf() {\n    const std::string staged = osc::staged_path_for(path);\n'
        '    if (HPDF_SaveToFile(doc_, staged.c_str()) != 0) return -1;\n    return osc::commit_staged(path);\n}\n')},
     True, "0 fault(s)"),
    ("an image library's writer under its final name",
     {"feat/wave.cpp": WAVE + 'void shot() { stbi_write_png(name.c_str(), w, h, 4, px, 0); }\n'},
     False, "feat/wave.cpp:2: stbi_write_png given name.c_str()"),
    ("a shell redirection into a file",
     {"feat/wave.cpp": WAVE + 'void labels() {\n    system_printf("blkid %s | grep sd > %s", d, f);\n}\n'},
     False, "feat/wave.cpp:3: a shell redirection writes a file"),
    ("a shell copy by redirection", {"feat/wave.cpp": WAVE + 'void c() { osc::run_shell("cat " + a + " >> " + b, nullptr); }\n'},
     False, "a shell redirection writes a file"),
    ("a device setting, a discarded output, a quoted '>'", {"feat/wave.cpp": WAVE + (
        'void d() {\n    system_printf("echo %d > %s", duty, pwm);\n    system("ls x > /dev/null 2>&1");\n'
        '    osc::run_shell("grep \\"a > b\\" f", &out);\n}\n')},
     True, "0 fault(s)"),
    ("a row whose source is gone", {"sim/gpio.cpp": None}, False, "which is not a source of the program"),
    ("a row whose source writes nothing", {"feat/wave.cpp": "void save() {}\n"}, False, "which writes no file"),
]


def lay_out(root, files):
    for rel, text in files.items():
        if text is None:
            continue
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def main():
    tools = sys.argv[1]
    failures = 0
    for name, change, passes, said in CASES:
        files = dict(GOOD)
        files.update(change)
        with tempfile.TemporaryDirectory(prefix="write-path-") as root:
            lay_out(root, files)
            r = subprocess.run([sys.executable, os.path.join(tools, "check_write_path.py"), root],
                               capture_output=True, text=True)
        ok = (r.returncode == 0) == passes and said in r.stdout
        if not ok:
            failures += 1
            print("FAIL %s: exit %d, report:\n%s" % (name, r.returncode, r.stdout + r.stderr))
        else:
            print("ok   %s" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
