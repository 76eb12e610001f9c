#!/usr/bin/python3
"""The pass/fail and power-analysis commands against the running instrument over VXI-11
(pyvisa-py and lxi-tools): the harmonics, histogram and SOA point blocks read as definite-length
blocks, a created SOA mask rewrites soa_mask.csv, a saved template has the 8036-byte layout and
loads back, a save to "Udisk:/" lands on the stick in the port from power-on (the first one right
after the start-up), and lxi reads :POW:TYPe?.

usage: pf_power_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import os
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import attach_stick, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from osc_program import lxi_run  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

STORAGE = "run/media/mmcblk0p8/storage"
STICK = "mnt/usb0"


def block(inst, command):
    return bytes(inst.query_binary_values(command, datatype="B", container=bytes))


def main():
    if shutil.which("lxi") is None:
        print("lxi-tools missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77

    root = tempfile.mkdtemp(prefix="osc-pf-power-scpi-")
    proc = None
    try:
        def prepare(laid_out):
            os.makedirs(os.path.join(laid_out, STORAGE), exist_ok=True)
            attach_stick(laid_out, 0, "sda1", STICK, "1.1")
        # A stick in the port from power-on: a save to it right after the start-up must land.
        proc, inst = start_remote(SRC, BUILD, root, prepare=prepare)
        check(inst is not None, "the program starts and answers over VXI-11")
        if inst is None:
            print(open(os.path.join(root, "stdout.txt"), "rb").read().decode("latin-1")[-3000:])
            return 1
        inst.write(':PF:TEMP:SAVe "Udisk:/t0.tmp"')
        err = inst.query(":SYST:ERR?").strip()
        check(err.startswith("0,"), "a save to the stick right after the start-up reported no error: %s" % err)
        t0 = os.path.join(root, STICK, "t0.tmp")
        check(os.path.exists(t0) and os.path.getsize(t0) == 8036, "the first save landed on the stick")

        harm = block(inst, ":POW:HARM:DATA?").decode()
        check(harm.startswith("HARMONICS,"), "the harmonics block starts with its head: %r" % harm[:40])
        check(harm.count("NON SPEC") == 40, "40 harmonic rows before any run")
        hist = block(inst, ":POW:STAT:HIST:RES? VRMS").decode()
        check(hist.startswith("HISTOGRAM,0,0,") and hist.count("3.402823e+38") == 7,
              "the histogram block with statistics off: %r" % hist[:80])
        # A fresh instrument has the default mask: the block is the 19-byte head and its rows.
        first = block(inst, ":POW:SOA:CUST:CRE?")
        head = b"\nPoints,X(V),Y(A),\n"
        check(len(head) == 19 and first.startswith(head) and first.endswith(b"\n"),
              "the mask's point block: %r" % first[:40])

        inst.write(':POW:SOA:CUST:CRE "Points,X(V),Y(A),\n1,0,0,\n2,4,0,\n3,4,3,\r\n"')
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the mask was accepted")
        mask_path = os.path.join(root, "run/media/mmcblk0p7/soa_mask.csv")
        raw = open(mask_path, "rb").read() if os.path.exists(mask_path) else b""
        check(raw.startswith(b"\xef\xbb\xbf"), "soa_mask.csv starts with the byte-order mark")
        with open(mask_path, newline="", encoding="utf-8-sig") as f:
            rows = [r for r in csv.reader(f) if r]
        pts = []
        for r in rows[1:]:
            try:
                pts.append((float(r[1]), float(r[2])))
            except (IndexError, ValueError):
                pass
        check(pts == [(0.0, 0.0), (4.0, 0.0), (4.0, 3.0)], "csv reads the three points back: %r" % rows)
        points = block(inst, ":POW:SOA:CUST:CRE?").decode()
        check(points.count("\n") == 5, "the point block lists the three points: %r" % points)

        inst.write(':PF:TEMP:SAVe "Local:/t1.tmp"')
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the template save reported no error")
        t1 = os.path.join(root, STORAGE, "t1.tmp")
        data = open(t1, "rb").read() if os.path.exists(t1) else b""
        check(len(data) == 8036, "the template file has 8036 bytes: %d" % len(data))
        if len(data) == 8036:
            check(struct.unpack_from("<H", data, 0)[0] == 0x55AA, "head word 0x55AA")
            check(struct.unpack_from("<H", data, 8032)[0] == 0xAA55, "tail word 0xAA55")
        inst.write(':PF:TEMP:LOAD "Local:/t1.tmp"')
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the template loads back")

        # With a channel acquiring at a fast timebase (the roll switch on, as it is by default)
        # a saved template loads back too: that is neither scan nor roll.
        inst.write(":CHANnel1:DISPlay ON")
        inst.write(":MEAS:ITEM VPP,CHAN1")

        def acquiring():
            try:
                return 0 < float(inst.query(":MEAS:ITEM? VPP,CHAN1")) < 1e30
            except ValueError:
                return False
        check(wait_for(acquiring, 60, step=0.5), "CH1 acquires")
        inst.write(':PF:TEMP:SAVe "Local:/t3.tmp"')
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the template saved while CH1 acquires")
        inst.write(":PF:ENABle OFF")
        inst.write(':PF:TEMP:LOAD "Local:/t3.tmp"')
        err = inst.query(":SYST:ERR?").strip()
        check(err.startswith("0,"), "the template loads back while CH1 acquires: %s" % err)
        check(inst.query(":PF:ENABle?").strip() == "1", "the loaded template switched the test on")

        inst.write(':PF:TEMP:SAVe "Udisk:/t2.tmp"')
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the save to the stick reported no error")
        t2 = os.path.join(root, STICK, "t2.tmp")
        check(os.path.exists(t2) and os.path.getsize(t2) == 8036, "the template landed on the stick")
        inst.close()

        lxi = lxi_run(":POW:TYPe?")
        check(lxi.returncode == 0 and lxi.stdout.strip() != b"", "lxi reads :POW:TYPe?: %r" % lxi.stdout)
        refusals = os.path.join(root, "var/log/command_refusals.log")
        check(not os.path.exists(refusals) or os.path.getsize(refusals) == 0, "no command was refused")
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
