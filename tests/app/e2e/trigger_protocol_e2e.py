#!/usr/bin/python3
"""The protocol trigger rows against the running instrument over VXI-11 (pyvisa-py and
lxi-tools): bit patterns read back raw at their field's width, ending in a lone line feed,
clamped settings read back as stored, a refused pattern leaves its error in the queue, and
lxi reads a protocol setting. (That a pattern reaches the FPGA's trigger registers at the next
acquisition iteration is checked in-process by the TRIGGER window's simulated-board test.)

usage: trigger_protocol_e2e.py <source dir> <build dir>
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

# (set commands, query, raw reply)
ROUND_TRIPS = [
    (':TRIG:RS232:DATA "01000001"', ":TRIG:RS232:DATA?", b"01000001\n"),
    (':TRIG:RS232:DATA "1x0"', ":TRIG:RS232:DATA?", b"000001X0\n"),
    (':TRIG:CAN:IDF STAN;:TRIG:CAN:ID "1X0"', ":TRIG:CAN:ID?", b"000000001X0\n"),
    (":TRIG:CAN:IDF EXT", ":TRIG:CAN:ID?", b"0" * 26 + b"1X0\n"),
    (':TRIG:LIN:ID:PAR ON;:TRIG:LIN:ID "10X101"', ":TRIG:LIN:ID?", b"0010X101\n"),
    (':TRIG:SPI:DWID 5;:TRIG:SPI:DLEN 3;:TRIG:SPI:DATA "1X"', ":TRIG:SPI:DATA?", b"0" * 13 + b"1X\n"),
    (':TRIG:ONEW:ID "10X1000000000001"', ":TRIG:ONEW:ID?", b"0" * 48 + b"10X1000000000001\n"),
    (":TRIG:CANFD:SPOS 95", ":TRIG:CANFD:SPOS?", b"9.000000e+01\n"),
    (":TRIG:MANC:BIT 260", ":TRIG:MANC:BIT?", b"32\r\n"),
    (":TRIG:CANXL:DLEN 16;:TRIG:CANXL:DATA:OFFS 3000", ":TRIG:CANXL:DATA:OFFS?", b"2032\r\n"),
    (":TRIG:I3C:QUAL SDRRESET", ":TRIG:I3C:QUAL?", b"SDRReset\r\n"),
]


def main():
    if shutil.which("lxi") is None:
        print("lxi-tools missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77

    root = tempfile.mkdtemp(prefix="osc-trigger-protocol-")
    proc = None
    try:
        proc, inst = start_remote(SRC, BUILD, root)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
            return 1
        inst.write(":TRIG:MODE RS232")
        check(inst.query(":TRIG:MODE?").strip() == "RS232", "the type is the UART")
        for command, query, reply in ROUND_TRIPS:
            inst.write(command)
            inst.write(query)
            got = inst.read_raw()
            check(got == reply, "%s answers %r: %r" % (query, reply, got))
        # A pattern with another character is refused and changes nothing.
        inst.write(':TRIG:RS232:DATA "0101 1010"')
        check(inst.query(":SYST:ERR?").strip().startswith("-200,"), "a blank in a pattern: -200")
        inst.write(":TRIG:RS232:DATA?")
        check(inst.read_raw() == b"000001X0\n", "the refused pattern changed nothing")
        inst.write(":TRIG:CAN:BAUD 500KHZ")
        inst.close()

        lxi = lxi_run(":TRIG:CAN:BAUD?")
        check(lxi.returncode == 0 and lxi.stdout.strip() == b"500000", "lxi reads :TRIG:CAN:BAUD?: %r" % lxi.stdout)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
