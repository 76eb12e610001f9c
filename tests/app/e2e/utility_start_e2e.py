#!/usr/bin/python3
"""The start-up steps of the utility settings in the real program on the simulated board:

- A key-panel image left waiting by an upgrade (its flag file) is flashed before the key-panel
  link opens: the simulated panel has no bootloader, so all attempts fail ("ret = 1"), the flag
  stays for the next start, and the panel's link opens afterwards and gets its LED frames.
- The rear-panel reference clock is programmed for the stored clock-sync mode (off on a fresh
  root: the clock chip's two writes of mode 0) and its direction line is an output.

usage: utility_start_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures  # noqa: E402
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"


def main():
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("skip: no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-utility-start-")
    try:
        flag = os.path.join(root, "mcu_bin", "keyboard_runflag")

        def leave_flag(root):
            os.makedirs(os.path.dirname(flag), exist_ok=True)
            open(flag, "w").close()
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=leave_flag)
        try:
            started = wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180)
            check(started, "every ordered thread initialised")
            log = read(os.path.join(root, "stdout.txt"))
            flashed = log.find(b"ret = 1\r\n")
            led = log.find(b"simulated key panel LED")
            check(flashed >= 0, "the waiting key-panel image was tried at start-up and failed")
            check(led > flashed >= 0, "the key-panel link opened after the flashing and got LED frames")
            check(os.path.exists(flag), "the flag stays for the next start")

            chip = read(os.path.join(root, "sim-state", "hmc7044.log")).decode("latin-1")
            check(chip == "250=0xD1\n10=0xD1\n", "the rear-panel clock set to the stored mode (off): %r" % chip)
            direction = read(os.path.join(root, "sys", "class", "gpio", "gpio37", "direction")).strip()
            check(direction == b"out", "the reference connector's direction line is an output (%r)" % direction)
        finally:
            rc = stop(proc)
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    for f in failures:
        print("failed: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
