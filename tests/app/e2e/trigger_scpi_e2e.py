#!/usr/bin/python3
"""The trigger commands against the running instrument over VXI-11 (pyvisa-py and lxi-tools):
settings read back as set, the status follows :STOP, and refused commands leave their error in
the queue. (That the settings reach the FPGA's trigger registers at the next acquisition
iteration is checked in-process, on the registers themselves, by the TRIGGER window's
simulated-board test.)

usage: trigger_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from osc_program import lxi_run  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402


def main():
    if shutil.which("lxi") is None:
        print("lxi-tools missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77

    root = tempfile.mkdtemp(prefix="osc-trigger-scpi-")
    proc = None
    try:
        proc, inst = start_remote(SRC, BUILD, root)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
            return 1
        # The pulse-width lower limit: 1 us is 625 counts of 1.6 ns.
        inst.write(":TRIG:MODE PULS")
        check(inst.query(":TRIG:MODE?").strip() == "PULSe", "the type is the pulse width")
        inst.write(":TRIG:PULS:TIM:LOW 1E-6")
        check(inst.query(":TRIG:PULS:TIM:LOW?").strip() == "1.000000e-06", "the lower limit reads back")

        # The edge level on CH1.
        inst.write(":TRIG:MODE EDGE;:TRIG:SOUR CHAN1")
        inst.write(":TRIG:EDG:LEV 0.5")
        level = inst.query(":TRIG:EDG:LEV?").strip()
        check(abs(float(level) - 0.5) < 0.05, "the level reads back near 0.5 V: %s" % level)

        inst.write(":STOP")
        check(wait_for(lambda: inst.query(":TRIG:STAT?").strip() == "STOP", 10), ":TRIG:STAT? answers STOP")
        inst.write(":TRIG:SWE 7")
        check(inst.query(":SYST:ERR?").strip().startswith("-101,"), ":SYST:ERR? reads -101 after :TRIG:SWE 7")
        inst.close()

        lxi = lxi_run(":TRIG:SWE?")
        check(lxi.returncode == 0 and lxi.stdout.strip() in (b"AUTO", b"NORMal", b"SINGle"),
              "lxi reads :TRIG:SWE?: %r" % lxi.stdout)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
