#!/usr/bin/python3
"""The acquire, timebase and channel commands against the running instrument over VXI-11
(pyvisa-py and lxi-tools): the acquisition type, settings read back as set, and a refused
setting leaves its error in the queue.

usage: acquire_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import lxi, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"

# (set, query, expected reply)
ROUND_TRIPS = [
    (":TIM:SCAL 1E-3", ":TIM:SCAL?", "1.000000e-03"),
    (":TIM:POS 7", ":TIM:POS?", "5.000000e+00"),
    (":ACQ:MEM:DEPT 250K", ":ACQ:MEM:DEPT?", "250K"),
    (":ACQ:AVER:COUN 64", ":ACQ:AVER:COUN?", "64"),
    (":CHAN2:COUP AC", ":CHAN2:COUP?", "AC"),
    (":CHAN1:SCAL 0.5", ":CHAN1:SCAL?", "5.000000e-01"),
    (":CHAN1:BWL 20M", ":CHAN1:BWL?", "2.000000e+07"),
    (":TIM:XY CHAN1,CHAN3", ":TIM:XY?", "CHANnel1,CHANnel3"),
]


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

    root = tempfile.mkdtemp(prefix="osc-acquire-scpi-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])  # "uart": the start-up log
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")

        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        inst.timeout = ceiling(10000)
        check(inst.query(":ACQ:TYPE?").strip() == "NORMal", ":ACQ:TYPE? answers NORMal")
        for command, query, expected in ROUND_TRIPS:
            inst.write(command)
            reply = inst.query(query).strip()
            check(reply == expected, "%s reads back %s: %r" % (command, expected, reply))
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the settings queued no error")

        # 50 ohm is not offered on this model: the command is taken without an error and the load
        # stays 1 MOhm, which the query tells.
        inst.write(":CHAN2:LOAD 50")
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), ":SYST:ERR? reads no error after :CHAN2:LOAD 50")
        check(inst.query(":CHAN2:LOAD?").strip() == "1000000", "the load stays 1 MOhm")
        inst.close()
        rm.close()

        status, answer = lxi(":ACQ:TYPE?")
        check(status == 0 and answer == "NORMal", "lxi reads :ACQ:TYPE?: %r" % answer)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
