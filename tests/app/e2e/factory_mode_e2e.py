#!/usr/bin/python3
"""A production unit left in factory mode: with the factory application installed and the
marker present, every start of the real program runs the application once, with the board
serial as its only argument; without the marker it does not run. SIGTERM still ends the
program in order with status 0.

usage: factory_mode_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures  # noqa: E402
from osc_program import read, restart_instrument, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
APP = "run/media/mmcblk0p7/oscillograph/factory_app"
MARKER = "run/media/mmcblk0p7/oscillograph/lic/factory.lic"
APP_LOG = "sim-state/factory_app.log"


def install_app(root):
    """The factory application where the start-up looks for it (the marker's folder made too)."""
    os.makedirs(os.path.dirname(os.path.join(root, MARKER)), exist_ok=True)
    shutil.copy2(os.path.join(root, "sim-bin", "factory_app"), os.path.join(root, APP))


def run_once(root, tag, first=False):
    """Starts the program, waits until it is up, ends it; (started, exit status). The first start
    lays the root out with the factory application in it; the others start on that root again."""
    if first:
        out_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=install_app)
    else:
        out_path = os.path.join(root, "stdout-%s.txt" % tag)
        proc = restart_instrument(BUILD, root, ["uart"], out="stdout-%s.txt" % tag, err="stderr-%s.txt" % tag)
    try:
        up = wait_for(lambda: READY in read(out_path), 180)
    finally:
        status = stop(proc, 30)
    return up, status


def main():
    if not os.path.exists(PROGRAM):
        print("no program at " + PROGRAM)
        return 77
    root = tempfile.mkdtemp(prefix="osc-factory-mode-")
    turn = take_portmapper_turn(SRC)
    try:
        up, status = run_once(root, "plain", first=True)
        check(up and status == 0, "starts and ends with status 0 with the application but no marker")
        check(read(os.path.join(root, APP_LOG)) == b"", "without the marker the application does not run")

        open(os.path.join(root, MARKER), "w").close()
        for n in (1, 2):
            up, status = run_once(root, "marker%d" % n)
            check(up and status == 0, "start %d with the marker: up, and SIGTERM ends it with status 0" % n)
            lines = read(os.path.join(root, APP_LOG)).decode("utf-8", "replace").splitlines()
            runs = [i for i, l in enumerate(lines) if l.startswith("argc ")]
            check(len(runs) == n, "start %d ran the application once more (%d runs)" % (n, len(runs)))
            check(all(lines[i] == "argc 1" and lines[i + 1].startswith("arg ") for i in runs),
                  "its only argument is the serial: %r" % lines[-2:])
        check(os.path.exists(os.path.join(root, MARKER)), "entering factory mode keeps the marker")
        refusals = read(os.path.join(root, "var/log/command_refusals.log"))
        check(refusals == b"", "no command refused: %r" % refusals[:300])
    finally:
        if turn:
            turn.close()
        if not failures:
            shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures) + ("" if not failures else ", root kept at " + root))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
