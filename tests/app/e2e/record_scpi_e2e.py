#!/usr/bin/python3
"""Waveform record, navigation and marks against the running instrument over VXI-11 (pyvisa-py and
lxi-tools): ten frames recorded from the simulated board, played back with the shown frame
advancing; a command that takes the acquisition lock is served while playback pauses 10 s
between frames; marks placed at three positions read back as a block in ascending time; the
mark number is limited to the marks there are; a refused start queues no error and the recording
stays off.

usage: record_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import ceiling, first_start, lxi, start_remote, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")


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

    root = tempfile.mkdtemp(prefix="osc-record-scpi-")
    proc = None
    try:
        def prepare(root):
            # CH1 stored on, as a user leaves it.
            check(first_start(BUILD, root), "the first start laid out the settings")
            set_eeprom_cells(root, {"[0]Active": b"\x01"})
        # Started, and its VXI-11 instrument opened once it answers.
        proc, inst = start_remote(SRC, BUILD, root, prepare=prepare, timeout_ms=15000)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            return 1

        # Recording switched off: the start is refused and says why.
        inst.write(":REC:STAR ON")
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), ":SYST:ERR? reads no error after a refused start")
        check(inst.query(":REC:STAR?").strip() == "0", "the refused start leaves the recording off")

        inst.write(":RUN")
        inst.write(":REC:ENAB ON")
        inst.write(":REC:FRAM 10")
        inst.write(":REC:STAR ON")
        check(wait_for(lambda: inst.query(":REC:STAR?").strip() == "0", 60), "the recording of 10 frames ended")
        check(inst.query(":REC:PLAY:STOP?").strip() == "10", "10 frames recorded")

        inst.write(":REC:PLAY:INT 0.05")
        inst.write(":REC:PLAY:MOD LOOP")
        inst.write(":REC:PLAY ON")
        seen = set()
        deadline = time.monotonic() + ceiling(20)
        while time.monotonic() < deadline and len(seen) < 3:
            seen.add(inst.query(":REC:PLAY:CURR?").strip())
            time.sleep(0.05)
        check(len(seen) >= 3, "the shown frame advances while playing: %r" % sorted(seen))

        # A 10 s pause between frames holds no lock: :STOP takes "mtxMainThread" at once.
        inst.write(":REC:PLAY:INT 10")
        time.sleep(0.5)
        t0 = time.time()
        inst.write(":STOP")
        errors = inst.query(":SYST:ERR?").strip()
        elapsed = time.time() - t0
        check(elapsed < 5.0 and errors.startswith("0,"), ":STOP served in %.2f s during the pause (%s)" % (elapsed, errors))
        inst.write(":REC:PLAY OFF")

        # Marks: none, then three at different positions (time navigation moves the position).
        block = inst.query_binary_values(":MARK:DATA?", datatype="B", container=bytes)
        check(block == b"MARKER,\nIndex,Time,\n", "no marks: the 20-byte title alone (%r)" % block)
        inst.write(":REC:ENAB OFF")
        inst.write(":NAV:ENAB ON")
        inst.write(":NAV:MOD TIM")
        inst.write(":MARK:APPL")

        def marks():
            block = inst.query_binary_values(":MARK:DATA?", datatype="B", container=bytes)
            return len(list(csv.reader(io.StringIO(block.decode())))) - 2

        # Each move goes on until a mark at the new place is taken: on a loaded machine the
        # navigation may not have moved yet when a short move ends, and a second mark at the same
        # place is not added.
        for request in (":NAV:PLAY:NEXT", ":NAV:PLAY:BACK"):
            before = marks()
            for _ in range(10):
                inst.write(request)
                time.sleep(0.8)
                inst.write(":NAV:PLAY OFF")
                inst.write(":MARK:APPL")
                if marks() > before:
                    break
        block = inst.query_binary_values(":MARK:DATA?", datatype="B", container=bytes)
        rows = list(csv.reader(io.StringIO(block.decode())))
        check(rows[:2] == [["MARKER", ""], ["Index", "Time", ""]], "the block's title rows: %r" % rows[:2])
        times = [float(r[1]) for r in rows[2:]]
        check(len(times) == 3 and times == sorted(times), "three marks in ascending time: %r" % times)
        inst.write(":MARK:IND 7")
        check(inst.query(":MARK:IND?").strip() == "3", ":MARK:INDex 7 with three marks stores 3")
        inst.close()

        status, answer = lxi(":NAV:MOD?")
        check(status == 0 and answer == "TIMe", "lxi reads :NAV:MODe?: %r" % answer)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
