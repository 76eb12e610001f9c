#!/usr/bin/python3
"""Every end-to-end script starts the instrument through this folder's helpers (osc_program:
start_instrument, start_remote, restart_instrument, launch_updater, launch_unrooted), which lay
out the root from the prepared template and keep a test's starts alike. A script under tests/
(this folder left out) that calls launch( or lay_out_root( itself, or hands bin/oscillograph to
subprocess, is named here. Nothing is started: the scripts are only parsed.

usage: e2e_start_check.py <source dir>
Exit 0 when no script starts the instrument by hand, 1 otherwise."""
import ast
import os
import sys

# Scripts allowed to start the instrument by hand for now, with the reason. An entry whose
# script no longer does (or no longer exists) is named too, so the table holds no stale names.
ALLOWED = {
    "tests/boot_updater/e2e/boot_updater_e2e.py": "lays out roots for the upgrade program, which it starts "
                                                  "through launch_updater; it starts no instrument",
}

BY_HAND = ("launch", "lay_out_root")
SUBPROCESS_STARTS = ("Popen", "run", "call", "check_call", "check_output")


def _called_name(func):
    """The name a call goes by: f(...) and module.f(...) both give f."""
    if isinstance(func, ast.Name):
        return func.id
    if isinstance(func, ast.Attribute):
        return func.attr
    return None


def _names_program(node, program_names):
    """Whether an expression names the instrument's binary: a text ending in bin/oscillograph, a
    path joined of "bin" and "oscillograph", or a name bound to one of those."""
    texts = [n.value for n in ast.walk(node) if isinstance(n, ast.Constant) and isinstance(n.value, str)]
    if any(t.rstrip("/").endswith("bin/oscillograph") for t in texts):
        return True
    if "oscillograph" in texts and "bin" in texts:
        return True
    return any(isinstance(n, ast.Name) and n.id in program_names for n in ast.walk(node))


def starts_by_hand(source, filename="<script>"):
    """[(line, what)] of the starts of the instrument a script makes by hand."""
    tree = ast.parse(source, filename)
    # Names bound to the binary's path (PROGRAM = os.path.join(BUILD, "bin", "oscillograph")),
    # followed through further bindings until none is added.
    program_names = set()
    while True:
        before = len(program_names)
        for node in ast.walk(tree):
            if isinstance(node, ast.Assign) and _names_program(node.value, program_names):
                program_names.update(t.id for t in node.targets if isinstance(t, ast.Name))
        if len(program_names) == before:
            break
    found = []
    for node in ast.walk(tree):
        if not isinstance(node, ast.Call):
            continue
        name = _called_name(node.func)
        if name in BY_HAND:
            found.append((node.lineno, name + "("))
        elif name in SUBPROCESS_STARTS and any(_names_program(a, program_names)
                                              for a in node.args + [k.value for k in node.keywords]):
            found.append((node.lineno, "subprocess %s on bin/oscillograph" % name))
    return sorted(found)


# What the detector must tell apart: (source, starts by hand).
CASES = [
    ("from osc_program import launch\nlaunch(BUILD, root)\n", True),
    ("import osc_program\nosc_program.lay_out_root(SRC, BUILD, root)\n", True),
    ("p = subprocess.Popen([os.path.join(BUILD, 'bin', 'oscillograph'), 'uart'])\n", True),
    ("PROGRAM = os.path.join(BUILD, 'bin', 'oscillograph')\nexe = PROGRAM\nsubprocess.run([exe])\n", True),
    ("subprocess.Popen(['build/bin/oscillograph'], env=env)\n", True),
    ("proc = start_instrument(SRC, BUILD, root, ['uart'], screen=screen)\n"
     "again = restart_instrument(BUILD, root)\nproc, inst = start_remote(SRC, BUILD, root)\n", False),
    ("launch_updater(SRC, BUILD, root)\nlaunch_unrooted(BUILD, 'oscillograph', cwd)\n", False),
    ("PROGRAM = os.path.join(BUILD, 'bin', 'oscillograph')\nos.path.exists(PROGRAM)\n"
     "subprocess.run(['lxi', 'scpi', '*IDN?'])\n", False),
    ("def launch(x):\n    return x\n", False),
]


def main():
    src = os.path.abspath(sys.argv[1])
    problems = []
    for source, expected in CASES:
        if bool(starts_by_hand(source)) != expected:
            problems.append("the check itself misreads %r (expected %s)" % (source, expected))
    flagged = set()
    for folder, dirs, files in os.walk(os.path.join(src, "tests")):
        dirs[:] = sorted(d for d in dirs if os.path.join(folder, d) != os.path.join(src, "tests", "support"))
        for name in sorted(files):
            if not name.endswith(".py"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            with open(path, encoding="utf-8") as f:
                starts = starts_by_hand(f.read(), rel)
            if not starts:
                continue
            flagged.add(rel)
            if rel not in ALLOWED:
                problems.append("%s starts the instrument by hand (%s); start it through tests/support/"
                                "osc_program.py (start_instrument, start_remote, restart_instrument)"
                                % (rel, ", ".join("line %d: %s" % s for s in starts)))
    for rel in sorted(set(ALLOWED) - flagged):
        problems.append("%s is allowed to start the instrument by hand (%s) but no longer does: take it "
                        "out of the table" % (rel, ALLOWED[rel]))
    for p in problems:
        print("FAIL " + p)
    print("%d script(s) start by hand, %d allowed for now; %d problem(s)"
          % (len(flagged), len(flagged & set(ALLOWED)), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
