#!/usr/bin/python3
"""The voltmeter of the running program on the simulated board, over VXI-11: on the board's
1 kHz sine on CH1 and 1 kHz square on CH2 (2 Vpp each, no offset) it reads, within 2 % of full
swing, the RMS and DC values those signals have, and the channel's set-up is what it was.

usage: dvm_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import math
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
NO_VALUE = 3.4e38
TOLERANCE = 0.02

# (source, mode, expected volts)
READINGS = [
    ("CHAN1", "ACRM", 1.0 / math.sqrt(2)),
    ("CHAN1", "DCRM", 1.0 / math.sqrt(2)),
    ("CHAN1", "DC", 0.0),
    ("CHAN2", "ACRM", 1.0),
    ("CHAN2", "DC", 0.0),
]


def reading(inst, expected):
    """The readout once it agrees with the expected value (a mode change shows the previous
    mode's value until the next refresh), else the last one read within the time."""
    got = []

    def settled():
        v = float(inst.query(":DVM:CURR?"))
        got.append(v)
        return abs(v - expected) <= TOLERANCE * max(1.0, abs(expected))
    wait_for(settled, 30, step=0.5)
    return got[-1] if got else NO_VALUE


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-dvm-e2e-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 90), "the program started")
        inst = open_vxi11()
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1
        for ch in (1, 2):
            inst.write(":CHAN%d:DISP ON" % ch)
            inst.write(":CHAN%d:SCAL 0.5" % ch)
        before = [inst.query(q).strip() for q in (":CHAN1:SCAL?", ":CHAN1:COUP?", ":CHAN1:OFFS?", ":TIM:SCAL?")]
        for source, mode, expected in READINGS:
            inst.write(":DVM:SOUR %s" % source)
            inst.write(":DVM:MOD %s" % mode)
            inst.write(":DVM:ENAB ON")
            v = reading(inst, expected)
            check(abs(v - expected) <= TOLERANCE * max(1.0, abs(expected)),
                  "%s %s reads %.4f V: %.4f" % (source, mode, expected, v))
        after = [inst.query(q).strip() for q in (":CHAN1:SCAL?", ":CHAN1:COUP?", ":CHAN1:OFFS?", ":TIM:SCAL?")]
        check(before == after, "the set-up stays as it was: %r -> %r" % (before, after))
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "no error queued")
        inst.close()
    finally:
        if proc:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
