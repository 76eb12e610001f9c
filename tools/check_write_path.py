#!/usr/bin/python3
"""Holds the program's sources to the writer table (platform/write_table.cpp).

A file the program writes is replaced through the write path (platform/atomic_file.h) or, for
a log appended to by design, opened through open_appended under an appended row of the table.
This check fails on:
- a file opened for writing anywhere else: fopen/fdopen/freopen in a writing mode (or with a
  mode it cannot see), std::ofstream, std::fstream, an ios::out stream, an open() with O_CREAT
  or O_APPEND, a call of osc::open_for_write;
- an open_appended under a name that is no appended row, or from a source other than the row's;
- a library's own save-to-file call (the PDF library's, the image writers', the INI writer's)
  given a path that is not the write path's temporary file: its path must come from
  staged_path_for(...) and a commit_staged must follow it;
- a shell command (system, popen, system_printf, run_shell, runSystemCMD) that writes a file
  through a redirection (`>` or `>>`, other than to /dev/null or another descriptor): files
  are copied and written through the path. The runner's device setting "echo WORD > FILE"
  (written in place by the runner itself, the shell_echo row) is the one form let through;
- a source that writes through the path but has no row (the fault-injection runs and this
  check would miss it), and a row whose source is gone or writes nothing.
Raw opens are let through only in the path's own files and in the sources of path_part,
in_place, board_model and check_output rows.

usage: check_write_path.py <source dir> [--list]   (--list prints the rows as TSV)
Exit 0 when the tree keeps the rules, 1 otherwise (each fault on its own line)."""
import os
import re
import sys

PROGRAM_SKIP = {"tests", "bench", "fuzz", "tools", "cmake", "scripts", "assets", "docs", "run-root"}
TABLE = "platform/write_table.cpp"
# The write path itself: its own opens are the sanctioned ones.
PATH_FILES = {"platform/atomic_file.cpp", "platform/atomic_file.h", "platform/write_table.cpp",
              "platform/write_table.h", "platform/command_policy.cpp", "platform/command_policy.h"}
RAW_KINDS = {"path_part", "in_place", "board_model", "check_output"}
ROW = re.compile(r'\{"([^"]+)",\s*WriteKind::(\w+),\s*"([^"]*)",\s*"((?:[^"\\]|\\.)*)",\s*(\w+|"[^"]*")\}')
PATH_CALLS = re.compile(r"\b(StagedFile\b|write_file_atomic\s*\(|copy_file_atomic\s*\(|commit_staged\s*\(|"
                        r"WriteDataToFile\s*\(|FileSystem::copy_file\s*\(|open_appended\s*\()")


def read_rows(src):
    """The table's rows as dicts, in order; the folder constants resolved."""
    text = open(os.path.join(src, TABLE), encoding="utf-8").read()
    consts = dict(re.findall(r'constexpr const char\* (\w+) = "([^"]*)";', text))
    rows = []
    for name, kind, source, save, folder in ROW.findall(text):
        folder = folder.strip('"') if folder.startswith('"') else consts.get(folder, "")
        rows.append({"name": name, "kind": kind, "source": source,
                     "save": save.encode().decode("unicode_escape"), "folder": folder})
    return rows


def strip_comments(text):
    """The text with comments blanked (strings kept, line numbers kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_args(text, start):
    """The argument text of the call whose "(" is at start."""
    depth, i = 0, start
    while i < len(text):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
        elif text[i] == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        i += 1
    return text[start + 1:]


# A library's save-to-file calls and the index of their path argument.
LIBRARY_SAVES = {"HPDF_SaveToFile": 1, "stbi_write_png": 0, "stbi_write_bmp": 0, "stbi_write_jpg": 0,
                 "stbi_write_tga": 0, "tjSaveImage": 0, "tj3SaveImage8": 1, "SaveFile": 0}
COMMANDS = re.compile(r"(?<![\w.])(?:(?:std::|::)?system|(?:std::|::)?popen|system_printf|(?:osc::)?run_shell|"
                      r"runSystemCMD::runSystemsCMD)\s*\(")
# A redirection of a command's output into a file: not 2>&1, >&2, > /dev/null.
REDIRECT = re.compile(r"(?<![0-9&<>])[0-9]?>>?(?![&>])(?!\s*/dev/null\b)")


def split_args(args):
    """The top-level comma-separated arguments of a call's argument text."""
    out, depth, cur, i = [], 0, [], 0
    while i < len(args):
        c = args[i]
        if c == '"':
            j = i + 1
            while j < len(args) and args[j] != '"':
                j += 2 if args[j] == "\\" else 1
            cur.append(args[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            out.append("".join(cur))
            cur = []
        else:
            cur.append(c)
        i += 1
    out.append("".join(cur))
    return [a.strip() for a in out]


def library_saves(text):
    """(line, what) for every library save-to-file call not given the write path's temporary file."""
    found = []
    for m in re.finditer(r"\b(%s)\s*\(" % "|".join(LIBRARY_SAVES), text):
        args = split_args(call_args(text, m.end() - 1))
        index = LIBRARY_SAVES[m.group(1)]
        path = args[index] if index < len(args) else ""
        staged = "staged_path_for(" in path
        name = re.match(r"([A-Za-z_]\w*)(?:\.c_str\(\)|\.data\(\))?$", path)
        if not staged and name:
            staged = re.search(r"\b%s\s*(?:=|\(|\{)\s*(?:osc::)?staged_path_for\s*\(" % re.escape(name.group(1)),
                               text[:m.start()]) is not None
        committed = re.search(r"\bcommit_staged\s*\(", text[m.end():]) is not None
        if not (staged and committed):
            found.append((text.count("\n", 0, m.start()) + 1,
                          "%s given %s, not the write path's temporary file (staged_path_for(...), then "
                          "commit_staged)" % (m.group(1), path or "no path")))
    return found


def shell_redirections(text):
    """(line, what) for every shell command that writes a file through a redirection."""
    found = []
    for m in COMMANDS.finditer(text):
        args = call_args(text, m.end() - 1)
        # The command (or its format): the first argument's literals; what the shell quotes in
        # it is no redirection.
        first = split_args(args)[0] if args.strip() else ""
        command = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', first))
        bare = re.sub(r"""\\"(?:[^"\\]|\\[^"])*\\"|'[^']*'""", "", command)
        for part in re.split(r";|\|\|?|&&", bare):
            if REDIRECT.search(part) and not re.match(r"\s*echo\s+[^>]*>\s*[^>]", part):
                found.append((text.count("\n", 0, m.start()) + 1,
                              "a shell redirection writes a file (%r)" % command.strip()))
                break
    return found


def raw_writes(text):
    """(line, what) for every open for writing outside the write path."""
    found = []

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    for m in re.finditer(r"\b(fopen|fdopen|freopen)\s*\(", text):
        args = call_args(text, m.end() - 1)
        modes = re.findall(r'"([^"]*)"', args)
        mode = modes[-1] if modes else None
        if m.group(1) == "fopen" and modes and len(modes) == 1 and not args.rstrip().endswith('"'):
            mode = None  # the one literal is the path, not the mode
        if mode is None:
            found.append((line_of(m.start()), "%s with a mode the check cannot see" % m.group(1)))
        elif re.search(r"[wa+]", mode):
            found.append((line_of(m.start()), '%s(..., "%s")' % (m.group(1), mode)))
    for pat, what in ((r"\bofstream\b", "std::ofstream"), (r"(?<![\w<])fstream\b(?!>)", "std::fstream"),
                      (r"\bios(?:_base)?::out\b", "a stream opened with ios::out"),
                      (r"\bO_CREAT\b", "open with O_CREAT"), (r"\bO_APPEND\b", "open with O_APPEND"),
                      (r"\bopen_for_write\s*\(", "open_for_write")):
        for m in re.finditer(pat, text):
            found.append((line_of(m.start()), what))
    return found


def program_sources(src):
    for top in sorted(os.listdir(src)):
        full = os.path.join(src, top)
        if not os.path.isdir(full) or top.startswith(".") or top.startswith("build") or top in PROGRAM_SKIP:
            continue
        for dirpath, dirnames, filenames in os.walk(full):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith((".cpp", ".h", ".c", ".hpp", ".cc")):
                    p = os.path.join(dirpath, f)
                    yield os.path.relpath(p, src).replace(os.sep, "/"), p


def check(src):
    rows = read_rows(src)
    faults = []
    if not rows:
        return ["%s: no rows read" % TABLE]
    names = [r["name"] for r in rows]
    for n in sorted({n for n in names if names.count(n) > 1}):
        faults.append("%s: the row %r is there twice" % (TABLE, n))
    by_source = {}
    for r in rows:
        by_source.setdefault(r["source"], []).append(r)
    appended = {r["name"]: r for r in rows if r["kind"] == "appended"}
    writes_seen = {}
    for rel, path in program_sources(src):
        text = strip_comments(open(path, encoding="utf-8", errors="replace").read())
        kinds = {r["kind"] for r in by_source.get(rel, [])}
        raw = raw_writes(text)
        lib = library_saves(text)
        shell = shell_redirections(text)
        calls = [m for m in PATH_CALLS.finditer(text)]
        writes_seen[rel] = bool(raw or calls or lib or shell)
        if rel in PATH_FILES:
            continue
        for line, what in lib + shell:
            faults.append("%s:%d: %s" % (rel, line, what))
        if not (kinds & RAW_KINDS):
            for line, what in raw:
                faults.append("%s:%d: %s outside the write path (platform/atomic_file.h) and the writer "
                              "table's appended kinds" % (rel, line, what))
        for m in re.finditer(r'\bopen_appended\s*\(\s*"([^"]*)"', text):
            line = text.count("\n", 0, m.start()) + 1
            row = appended.get(m.group(1))
            if row is None:
                faults.append("%s:%d: open_appended(\"%s\") names no appended row of %s" % (rel, line, m.group(1), TABLE))
            elif row["source"] != rel:
                faults.append("%s:%d: open_appended(\"%s\") belongs to %s" % (rel, line, m.group(1), row["source"]))
        for m in re.finditer(r"\bopen_appended\s*\(\s*[^\"\s]", text):
            faults.append("%s:%d: open_appended with a name the check cannot see" % (rel, text.count("\n", 0, m.start()) + 1))
        if calls and rel not in by_source and not rel.endswith(".h"):
            line = text.count("\n", 0, calls[0].start()) + 1
            faults.append("%s:%d: writes through the write path but has no row in %s" % (rel, line, TABLE))
    for source, rs in by_source.items():
        if source not in writes_seen:
            faults.append("%s: the row %r names %s, which is not a source of the program" % (TABLE, rs[0]["name"], source))
        elif not writes_seen[source]:
            faults.append("%s: the row %r names %s, which writes no file" % (TABLE, rs[0]["name"], source))
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    src = os.path.abspath(argv[1])
    if "--list" in argv:
        for r in read_rows(src):
            print("\t".join([r["name"], r["kind"], r["source"], r["save"], r["folder"]]))
        return 0
    faults = check(src)
    for f in faults:
        print(f)
    rows = read_rows(src)
    print("%d writer rows, %d fault(s)" % (len(rows), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
