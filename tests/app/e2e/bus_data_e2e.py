#!/usr/bin/python3
"""Decoded events and search events read over VXI-11 from the running instrument on the
simulated board: bus 1 decodes the board's UART stream on D0 (the digital channels on, the
trigger on D0, 2 ms/div, as the digital channels' own end-to-end suite sets them up), and
:BUS1:DATA? read as a binary block parses as CSV with the stream's characters in its Data
column; with CH2 on as well, a rising-edge search on the board's 1 kHz square lists its
edges 1 ms apart in the search event block, read with the same reader. A run stopped before
its first acquisition (the trigger moved to CH4, which rests at 0 V) stops with the record the run
request cleared: the analog and the digital screen blocks carry columns without data and bus 1
lists no row; a run stopped after its acquisitions keeps the stream on the bus and D0's levels in
the digital block.

usage: bus_data_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import os
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, restart_instrument, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import bus_rows, bus_text, ceiling  # noqa: E402  (the ceilings of the waits)
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
STARTED = b"Thread [ hotplug_check_thread ] initialized"
TEXT = "Hello"
NO_DATA_WORD = 0xFFFFFFFF  # a digital screen column without data
NO_DATA_CODE = 0xFFFF      # an analog screen point without data (WORD format)


def quietly(pred):
    """A check that a failed read or parse answers as not yet."""
    def run():
        try:
            return pred()
        except Exception as e:  # noqa: BLE001  (a reply still arriving or not yet decodable)
            print("  (%s)" % e)
            return False
    return run


def table(block):
    """The rows of a comma-separated block after its two header lines."""
    lines = list(csv.reader(io.StringIO(block.decode("latin-1"))))
    return lines[0], lines[1], lines[2:]


def main():
    if shutil.which("Xvfb") is None or shutil.which("rpcinfo") is None:
        print("Xvfb or rpcbind missing")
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

    root = tempfile.mkdtemp(prefix="osc-bus-data-")
    screen = proc = None
    try:
        def prepare(laid_out):
            write_cell_files(laid_out, {"[0]bus_switch": "1", "[0]decode_type": "0",
                                        "[0]decode_uart_baudrate": "9600", "[0]decode_uart_data_bit": "3",
                                        "[0]decode_src": "04" + "00" * 399})
        first = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare)
        check(wait_for(lambda: STARTED in read(first), 180), "first start")
        check(stop(proc) == 0, "first start ends in order")
        set_eeprom_cells(root, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01",
                                "[0]trigger_src": b"\x04", "[0]trigger_mode": b"\x01", "[1]Active": b"\x01"})

        screen = PanelScreen()
        second = os.path.join(root, "second.txt")
        proc = restart_instrument(BUILD, root, ["uart"], screen=screen.name, out=os.path.basename(second), err=None)
        check(wait_for(lambda: STARTED in read(second), 180), "second start")

        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        inst.timeout = ceiling(20000)

        # 1 us/div to 2 ms/div with the timebase key, the user's way: each press is seen in the
        # timebase before the next, and a press the loaded machine lost (the program still
        # starting its window) is made again.
        def scale():
            try:
                return float(inst.query(":TIM:SCAL?"))
            except Exception:
                return None
        now = scale()
        for _ in range(20):
            if now is not None and now >= 2e-3 * 0.99:
                break
            before = now
            screen.press("Left")
            wait_for(lambda: scale() not in (None, before), 15, step=0.2)
            now = scale()
        check(now is not None and abs(now - 2e-3) < 2e-3 * 0.01, "the timebase key steps to 2 ms/div: %r" % now)
        inst.write(":BUS1:FORMat ASCII")

        def decoded():
            block = inst.query_binary_values(":BUS1:DATA?", datatype="B", container=bytes)
            name, titles, rows = table(block)
            return name == ["RS232", ""] and titles[:3] == ["Id", "Time", "Data"] and \
                TEXT in "".join(r[2] for r in rows if len(r) > 2 and len(r[2]) == 1)
        check(wait_for(quietly(decoded), 90, step=1), ":BUS1:DATA? carries the stream's characters in order")

        # The search event block over the same reader: rising edges of the 1 kHz square on CH2.
        inst.write(":SEAR:MODe EDGe;:SEAR:EDGE:SOUR CHAN2;:SEAR:EDGE:LEV 0;:SEAR:EDGE:PO POS;:SEAR:ENAB ON")
        seen = {}

        def edges_1ms_apart():
            block = inst.query_binary_values(":SEAR:EVEN:DATA?", datatype="B", container=bytes)
            name, titles, rows = table(block)
            times = [float(r[1]) for r in rows if len(r) > 1 and r[1]]
            seen["times"] = times[:12]
            steps = [b - a for a, b in zip(times, times[1:])]
            # 2 ms/div over ten divisions and the record's points: one sample is well under
            # a microsecond; 2 us allows for the rounding of the printed times.
            return name == ["EDGe", ""] and titles == ["index", "time", ""] and len(steps) >= 5 and \
                all(abs(d - 1e-3) <= 2e-6 for d in steps)
        found = wait_for(quietly(edges_1ms_apart), 60, step=1)
        check(found, ":SEAR:EVEN:DATA? lists the square's rising edges 1 ms apart: %s" % seen.get("times"))
        inst.write(":SEAR:ENAB OFF")

        last_status = {}

        def status():
            last_status["seen"] = inst.query(":TRIGger:STATus?").strip()
            return last_status["seen"]

        def screen_block(source, fmt, size):
            """The values of a screen read; [] when it answered the line end alone (no record)."""
            inst.write(":WAVeform:SOURce %s;:WAVeform:MODe NORMal" % source)
            try:
                block = inst.query_binary_values(":WAVeform:DATA?", datatype="B", container=bytes)
            except ValueError:  # pyvisa-py: no block in the reply
                return []
            return list(struct.unpack("<%d%s" % (len(block) // size, fmt), block[:len(block) // size * size]))

        def stopped_screens():
            """(CH2's screen codes, the digital screen words, bus 1's rows) of the stopped instrument."""
            return screen_block("CHANnel2", "H", 2), screen_block("DIGital", "I", 4), bus_rows(inst, 1)

        # A run stopped before its first acquisition. The run request clears the record and no
        # trigger comes on CH4 (at rest, 0 V) in NORMAL sweep.
        inst.write(":STOP")
        check(wait_for(quietly(lambda: status() == "STOP"), 30, step=0.2),
              "stopped (last status %r)" % last_status.get("seen"))
        check(wait_for(quietly(lambda: TEXT in bus_text(bus_rows(inst, 1))), 30, step=0.5),
              "the stopped record's stream on bus 1")
        inst.write(":TRIGger:EDGe:SOURce CHAN4;:TRIGger:EDGe:LEVel 0.3")
        inst.write(":RUN")
        inst.write(":STOP")
        # The stop decodes the buses again (a hardware command the acquisition thread runs); the
        # first answer after it is of that read-out, not of the record before the run.
        rows = bus_rows(inst, 1)
        check(rows == [], "the first answer after the stop lists no row of the record the run request "
              "cleared: %s" % (None if rows is None else bus_text(rows) or len(rows)))
        check(wait_for(quietly(lambda: status() == "STOP"), 30, step=0.2), "stopped before a trigger came")
        codes, words, rows = stopped_screens()
        check(all(c == NO_DATA_CODE for c in codes),
              "CH2's screen block has no point with data (%d points, %d with data)" %
              (len(codes), sum(c != NO_DATA_CODE for c in codes)))
        check(all(w == NO_DATA_WORD for w in words),
              "the digital screen block has no column with data, not the levels of the record before "
              "(%d words, %d with data)" % (len(words), sum(w != NO_DATA_WORD for w in words)))
        check(rows == [], "bus 1 still lists no row: %s" % (None if rows is None else len(rows)))

        # A run stopped after its acquisitions: the stream stays on the bus and D0's levels in the
        # digital block.
        inst.write(":TRIGger:EDGe:SOURce D0")
        inst.write(":RUN")
        check(wait_for(quietly(lambda: TEXT in bus_text(bus_rows(inst, 1))), 90, step=1),
              "running on D0 again, bus 1 decodes the stream")
        inst.write(":STOP")
        check(wait_for(quietly(lambda: status() == "STOP"), 30, step=0.2), "stopped after the acquisitions")

        def kept():
            codes, words, rows = stopped_screens()
            levels = {w & 1 for w in words if w != NO_DATA_WORD}
            return TEXT in bus_text(rows) and levels == {0, 1} and any(c != NO_DATA_CODE for c in codes)
        check(wait_for(quietly(kept), 30, step=0.5),
              "the stopped screens keep the record: the stream on bus 1, D0's levels, CH2's trace")
        inst.close()
        rm.close()
    finally:
        if proc:
            stop(proc)
        if screen:
            screen.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
