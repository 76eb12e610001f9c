#!/usr/bin/python3
"""Two starts of the real program in one root, as a user restarts the instrument:

- The interleave delay file is read while the start-up loads the calibration images, with its
  console lines: the first start finds no file ("can not open file"), the second start prints
  the delays of the file stored in between ("delay_interweave[n]=v", "delay_uninterweave[n]=v").
- The second start in the used root brings the Wi-Fi adapter up without a module error: a
  start of the simulated board is a power-on, so the modules the first run loaded are gone.

usage: used_root_restart_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures  # noqa: E402
from osc_program import READY, read, restart_instrument, start_instrument, stop, take_portmapper_turn, \
    wait_started  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
DELAYS = ("interweave\nch0:3\nch1:4\nch2:5\nch3:6\nuninterweave\nch0:7\nch1:8\nch2:9\nch3:300\n"
          "point_interweave\nch0:1\nch1:1\nch2:1\nch3:1\npoint_uninterweave\nch0:2\nch1:2\nch2:2\nch3:2\n")
DELAY_LINES = (b"delay_interweave[0]=3\ndelay_interweave[1]=4\ndelay_interweave[2]=5\ndelay_interweave[3]=6\n"
               b"delay_uninterweave[0]=7\ndelay_uninterweave[1]=8\ndelay_uninterweave[2]=9\n"
               b"delay_uninterweave[3]=44\n")
MODULE_ERROR = b"insmod: ERROR"


def one_start(root, first):
    """Starts the program (laying out the root the first time), waits for the end of its
    start-up and ends it; (start-up log, its error output, exit status)."""
    err = os.path.join(root, "stderr.txt")
    before = os.path.getsize(err) if os.path.exists(err) else 0
    if first:
        proc = start_instrument(SRC, BUILD, root, ["uart"])
    else:
        proc = restart_instrument(BUILD, root, ["uart"])
    try:
        started = wait_started(root, 180)
        check(started, "%s start: every ordered thread initialised" % ("first" if first else "second"))
    finally:
        rc = stop(proc)
    log = read(os.path.join(root, "stdout.txt"))
    return log, read(err)[before:], rc


def main():
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("skip: no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-used-root-")
    try:
        log, err, rc = one_start(root, True)
        check(rc == 0, "the first run ends with status 0 (status %s)" % rc)
        ready = log.find(READY)
        missing = log.find(b"can not open file\n")
        check(0 <= missing < ready, "no delay file: the start-up says so before it ends")
        check(b"delay_interweave[" not in log, "no delay file: no delays printed")

        delay_file = os.path.join(root, "home", "ch_delay", "ch_delay.txt")
        os.makedirs(os.path.dirname(delay_file), exist_ok=True)
        with open(delay_file, "w") as f:
            f.write(DELAYS)

        log, err, rc = one_start(root, False)
        check(rc == 0, "the second run ends with status 0 (status %s)" % rc)
        ready = log.find(READY)
        at = log.find(DELAY_LINES)
        check(0 <= at < ready, "the stored delays are printed while the start-up runs (300 as 44)")
        check(b"can not open file" not in log, "the stored file is found")
        both = log + err
        check(MODULE_ERROR not in both, "no module error on the restart in the used root: %r" %
              [line for line in both.splitlines() if MODULE_ERROR in line][:2])
        modules = read(os.path.join(root, "sim-state", "modules")).decode("latin-1")
        check(modules.count("wlan_mt7961_usb ") == 1 and modules.count("wlan_mt7961_usb_prealloc ") == 1,
              "the Wi-Fi modules are loaded once each: %r" % modules)
    finally:
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    for f in failures:
        print("failed: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
