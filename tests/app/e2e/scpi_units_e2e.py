#!/usr/bin/python3
"""Program data as a client script sends it, against the running instrument over VXI-11
(pyvisa-py): a number with the unit of another quantity is refused with -131 and the setting
reads back as it was, one with its own unit and an SI multiplier is taken in the base unit, and
a definite-length block one byte short of its declared length (":ID #14AAA", whose line end the
length would take in) fails without taking the next message's bytes: *IDN? then answers in full.

usage: scpi_units_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"

# A unit of another quantity, in the order a new user met them: (set, query).
REFUSED = [
    (":CHANnel1:SCALe 1 KHZ", ":CHANnel1:SCALe?"),
    (":CHANnel1:SCALe 1 S", ":CHANnel1:SCALe?"),
    (":CHANnel1:OFFSet 1 KHZ", ":CHANnel1:OFFSet?"),
    (":TRIGger:EDGe:LEVel 1 KHZ", ":TRIGger:EDGe:LEVel?"),
    (":TRIGger:EDGe:LEVel 2 S", ":TRIGger:EDGe:LEVel?"),
    (":FFT1:FREQuency:SPAN 1 MS", ":FFT1:FREQuency:SPAN?"),
    (":COUNter:INTerval 1 KHZ", ":COUNter:INTerval?"),
    (":TIMebase:POSition 1 KHZ", ":TIMebase:POSition?"),
]

# The row's own unit with a multiplier: (set, query, reply).
TAKEN = [
    (":CHANnel1:OFFSet 500 MV", ":CHANnel1:OFFSet?", 0.5),
    (":TIMebase:SCALe 200 US", ":TIMebase:SCALe?", 2e-4),
    (":DVM:INTerval 500 MS", ":DVM:INTerval?", 0.5),
]


def error(inst):
    return inst.query(":SYSTem:ERRor?").strip()


def main():
    if shutil.which("rpcinfo") is None:
        print("rpcbind missing")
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

    root = tempfile.mkdtemp(prefix="osc-units-scpi-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])  # "uart": the start-up log
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")

        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        inst.timeout = ceiling(10000)
        error(inst)
        for command, query in REFUSED:
            before = inst.query(query).strip()
            check(error(inst).startswith("0,"), "%s answers (%s)" % (query, before))
            inst.write(command)
            err = error(inst)
            check(err == '-131,"Invalid suffix"', "%s is refused with -131: %s" % (command, err))
            after = inst.query(query).strip()
            check(after == before, "%s leaves %s as it was: %s -> %s" % (command, query, before, after))
        for command, query, value in TAKEN:
            inst.write(command)
            err = error(inst)
            reply = inst.query(query).strip()
            check(err.startswith("0,") and abs(float(reply) - value) <= 1e-9 * value,
                  "%s is taken as %g: %s (%s)" % (command, value, reply, err))

        idn = inst.query("*IDN?").strip()
        check("," in idn, "*IDN? answers the identification: %r" % idn)
        # The client ends its messages with a lone line feed, which the block's length would take in.
        inst.write_termination = "\n"
        inst.write(":ID #14AAA")
        after = inst.query("*IDN?").strip()
        check(after == idn, "after :ID #14AAA, *IDN? answers in full, not IDN?: %r" % after)
        err = error(inst)
        check(err.startswith("-161,"), "the short block is refused: %s" % err)
        check(error(inst).startswith("0,"), "nothing else is queued")
        inst.close()
        rm.close()
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
