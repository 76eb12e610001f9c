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
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import launch, lay_out_root, read, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"


def main():
    if shutil.which("rpcinfo") is None or shutil.which("lxi") is None:
        print("lxi-tools or rpcbind missing")
        return 77
    try:
        import pyvisa
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-bus-scpi-")
    proc = None
    try:
        lay_out_root(SRC, BUILD, root)
        stdout_path = os.path.join(root, "stdout.txt")
        proc = launch(BUILD, root)
        check(wait_for(lambda: READY in read(stdout_path), 180), "the program started")

        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        inst.timeout = 10000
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
        rm.close()

        lxi = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", ":BUS1:TYPe?"], capture_output=True,
                             timeout=20)
        check(lxi.returncode == 0 and lxi.stdout.strip() == b"CAN", "lxi reads :BUS1:TYPe?: %r" % lxi.stdout)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
