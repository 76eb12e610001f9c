#!/usr/bin/python3
"""The measurement commands against the running instrument over VXI-11 (pyvisa-py and lxi-tools),
on the simulated board's default signals (CH1 a 2 Vpp 1 kHz sine): an added item reads a value
that the 39-value snapshot block repeats, the counter's 1 kHz, the voltmeter's answer, the cursor
and area-histogram tables read as definite-length blocks and split by python's csv, lxi reading
the histogram type, -222 queued for an item given by number, and a setting changed between two
queries followed by the next answer, running (the probe factor) and on a stopped record (the
vertical scale).

usage: meas_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import first_start, lxi, open_vxi11, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
NO_VALUE = 3.402823e+38
PEAK = 1.0  # the default CH1 sine: 2 Vpp around 0 V


def block(inst, command):
    return bytes(inst.query_binary_values(command, datatype="B", container=bytes))


def rows_of(data):
    return [r for r in csv.reader(io.StringIO(data.decode())) if r]


def main():
    if shutil.which("rpcinfo") is None or shutil.which("lxi") is None:
        print("lxi-tools or rpcbind missing")
        return 77
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-meas-scpi-")
    proc = None
    try:
        def prepare(laid_out):
            # CH1 stored on, as a user leaves it.
            check(first_start(BUILD, laid_out), "the first start laid out the settings")
            set_eeprom_cells(laid_out, {"[0]Active": b"\x01", "[0]yScale": b"\x08"})  # 500 mV/div
        stdout_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare)
        check(wait_for(lambda: READY in read(stdout_path), 180), "the program started")

        inst = open_vxi11(60, 15000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":RUN")

        def write_ok(command):
            inst.write(command)
            err = inst.query(":SYST:ERR?").strip()
            check(err.startswith("0,"), "%s is accepted: %s" % (command, err))

        write_ok(":MEAS:ITEM VMAX,CHAN1")
        peak = None

        def peak_read():
            nonlocal peak
            peak = float(inst.query(":MEAS:ITEM? VMAX,CHAN1"))
            return 0 < peak < NO_VALUE
        check(wait_for(peak_read, 30, step=0.5), "VMAX of CH1 reads a value: %r" % peak)
        vpp = float(inst.query(":MEAS:ITEM? VPP,CHAN1"))
        check(peak is not None and abs(vpp - 2 * peak) <= 0.05 * vpp,
              "the sine's peak-to-peak is twice its peak: %r, %r" % (vpp, peak))
        # The level the simulated acquisition delivers, for the record (the board's sine is
        # 2 Vpp; see the report on level scaling).
        print("VMAX %r V, VPP %r V of the %r V peak sine" % (peak, vpp, PEAK))

        # A setting changed between two queries is measured by the next one, never the last
        # snapshot's value. Running: a probe factor of 10 scales the records taken after it
        # tenfold (a record taken before it reads as it was). Stopped (answered at once from the
        # record as it stands): at 50 mV/div the 2 Vpp sine overfills the ADC's range, and its
        # peak-to-peak reads what the range holds.
        write_ok(":TIM:SCAL 0.001")
        check(wait_for(lambda: 1.5 < float(inst.query(":MEAS:ITEM? VPP,CHAN1")) < 2.5, 30, step=0.2),
              "at 1 ms/div the sine's peak-to-peak reads 2 V")
        for state, setting, value, expect in ((":RUN", ":CHAN1:PROB", "10", lambda v, b: abs(v - 10 * b) <= 0.5 * b),
                                              (":STOP", ":CHAN1:SCAL", "0.05", lambda v, b: v < 0.25 * b)):
            write_ok(state)
            if state == ":STOP":
                check(wait_for(lambda: inst.query(":TRIG:STAT?").strip().upper() == "STOP", 30),
                      "the acquisition stops")
            before = float(inst.query(":MEAS:ITEM? VPP,CHAN1"))
            old = inst.query(setting + "?").strip()
            write_ok("%s %s" % (setting, value))
            changed = float(inst.query(":MEAS:ITEM? VPP,CHAN1"))
            write_ok("%s %s" % (setting, old))
            again = float(inst.query(":MEAS:ITEM? VPP,CHAN1"))
            check(1.5 < before < 2.5 and expect(changed, before) and abs(again - before) <= 0.05 * before,
                  "%s: the next answer follows %s: %r, at %s %r, back at %s %r"
                  % (state, setting, before, value, changed, old, again))
        write_ok(":RUN")
        write_ok(":TIM:SCAL 0.000001")

        data = block(inst, ":MEAS:DATa? CHAN1").decode()
        values = data.split(",")
        check(data.endswith(",") and len(values) == 40 and values[-1] == "",
              "39 comma-ended values in the snapshot block: %r" % data[:80])
        if len(values) == 40 and peak:
            check(abs(float(values[0]) - peak) <= 0.02 * abs(peak),
                  "the snapshot's VMAX is the item's: %s, %r" % (values[0], peak))

        freq = None

        def counter_read():
            nonlocal freq
            freq = float(inst.query(":COUN:CURR?"))
            return abs(freq - 1000.0) <= 1.0
        check(wait_for(counter_read, 30, step=0.5), "the counter reads 1 kHz within 0.1 %%: %r" % freq)

        write_ok(":DVM:ENAB ON")
        volts = inst.query(":DVM:CURR?").strip()
        try:
            volts = float(volts)
        except ValueError:
            pass
        check(isinstance(volts, float), "the voltmeter answers a number: %r" % volts)

        write_ok(":CURS:MEAS ON")
        table = block(inst, ":CURS?")
        rows = rows_of(table)
        check(table[:1] == b"\n" and rows and rows[0] == ["NAME", "A", "B", "DELTA", "1/DELTA"],
              "the cursor table block: %r" % table[:60])
        check(all(len(r) == 5 for r in rows), "every cursor row has its five columns: %r" % rows)
        xy = block(inst, ":CURS:XY?")
        rows = rows_of(xy)
        check(rows and rows[0] == ["NAME", "A", "B", "DELTA"] and len(rows) == 8 and all(len(r) == 4 for r in rows),
              "the XY table: the header and seven rows of four columns: %r" % rows)

        write_ok(":HIST:TYP VERT")
        write_ok(":HIST:ENAB ON")
        stats = block(inst, ":HIST:STAT:RES?")
        rows = rows_of(stats)
        check(stats.startswith(b"\n\n") and stats.endswith(b"\n") and len(rows) == 2 and len(rows[0]) == 10
              and len(rows[1]) == 10 and rows[0][0] == "Sample",
              "the area-histogram statistics block, whole: %r" % stats)
        status, answer = lxi(":HIST:TYPe?")
        check(status == 0 and answer == "VERTical", "lxi reads the histogram type: %r" % answer)

        inst.write(":MEAS:ITEM 60,CHAN1")
        err = inst.query(":SYST:ERR?").strip()
        check(err.startswith("-222,"), "an item given by number queues -222: %s" % err)
        inst.close()
    finally:
        if proc is not None:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
