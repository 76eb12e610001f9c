#!/usr/bin/python3
"""The decode-bus commands against the running instrument over VXI-11 (pyvisa-py and lxi-tools):
a protocol, its bit rate and the bus switch read back as set, CAN FD answers the shared CAN
rate, the sample point answers with a lone line feed, and a refused bus number leaves its error
queued. (That the settings program the decoder's registers is checked in-process, on the
simulated FPGA's register log, by the bus commands' test: with the analog channels off at a
fresh start the decoder's read-out has no source to run on.)

usage: bus_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, start_remote, stop, vxi11_turn  # noqa: E402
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

    root = tempfile.mkdtemp(prefix="osc-bus-scpi-")
    proc = None
    try:
        proc, inst = start_remote(SRC, BUILD, root)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
            return 1
        inst.write(":BUS1:TYPe CAN")
        inst.write(":BUS1:CAN:BAUD 500000")
        inst.write(":BUS1:CAN:STYPe H")
        inst.write(":BUS1:DISP ON")
        check(inst.query(":BUS1:TYPe?").strip() == "CAN", ":BUS1:TYPe? answers CAN")
        check(inst.query(":BUS1:CAN:BAUD?").strip() == "500000", "the bit rate reads back")
        check(inst.query(":BUS1:CANFD:BAUD?").strip() == "500000", "CAN FD shares the arbitration rate")
        check(inst.query(":BUS1:DISP?").strip() == "1", "the bus is on")
        check(inst.query(":BUS1:CANFD:STYPe?").strip() == "H", "CAN FD shares the signal type")
        # The sample point answers with a lone line feed.
        inst.write(":BUS1:CANFD:SPOS 95")
        inst.write(":BUS1:CANFD:SPOS?")
        check(inst.read_raw() == b"9.000000e+01\n", "the sample point is limited and answered as text")

        inst.write(":BUS5:TYPe CAN")
        check(inst.query(":SYST:ERR?").strip().startswith("-222,"), ":SYST:ERR? reads -222 after :BUS5:TYPe CAN")
        inst.close()

        lxi = lxi_run(":BUS1:TYPe?")
        check(lxi.returncode == 0 and lxi.stdout.strip() == b"CAN", "lxi reads :BUS1:TYPe?: %r" % lxi.stdout)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
