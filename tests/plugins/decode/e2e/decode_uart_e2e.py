#!/usr/bin/python3
"""A decoded UART stream end to end: the real program on the simulated board, whose board file
sends "Hello" at 115200 bit/s into CH1; decode bus 0 is set to UART on CH1 at that rate through
its setting files before the start; CH1 is switched on and the timebase turned to 100 us/div with
their keys in the panel window.
The running program triggers on the stream, the simulated FPGA decodes each acquisition, and
the read-out's record dump (the console output of the "uart" switch) must hold the stream's
characters.

usage: decode_uart_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import json
import os
import re
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

# The program registers VXI-11 with the machine's one portmapper: outside a network of its own,
# take turns with the other suites that start it.
_turn = take_portmapper_turn(SRC) if shutil.which("rpcinfo") else None
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
TEXT = "Hello"


def records(text):
    """Decoder records (code, data) from the read-out's hex dump."""
    hexes = re.findall(r"\b([0-9a-f]{2}) ", text)
    data = bytes(int(h, 16) for h in hexes)
    out = []
    i = data.find(b"\xaa\xa5\x5a")
    while i >= 0 and i + 20 <= len(data):
        out.append((data[i + 3] & 0x7F, int.from_bytes(data[i + 12:i + 16], "little")))
        i = data.find(b"\xaa\xa5\x5a", i + 20)
    return out


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    root = tempfile.mkdtemp(prefix="osc-decode-e2e-")
    screen = PanelScreen()
    try:
        def prepare(laid_out):
            board = os.path.join(laid_out, "sim", "board.json")
            with open(board) as f:
                cfg = json.load(f)
            cfg["buses"] = [{"protocol": "uart", "inputs": ["CH1"], "rate": 115200, "text": TEXT,
                             "low": -1.5, "high": 1.5, "frame_gap": 20}]
            with open(board, "w") as f:
                json.dump(cfg, f)
            cells = os.path.join(laid_out, "run/media/mmcblk0p7/run_param_test")
            os.makedirs(cells, exist_ok=True)
            for name, value in (("[0]bus_switch", 1), ("[0]decode_type", 0), ("[0]decode_uart_baudrate", 115200),
                                ("[0]decode_uart_data_bit", 3)):
                with open(os.path.join(cells, name), "w") as f:
                    f.write("%s:%d;\n" % (name, value))

        out_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        # Every thread up and the first pictures composed, then CH1 on.
        check(wait_for(lambda: b"Thread [ hotplug_check_thread ] initialized" in read(out_path), 60), "started")
        screen.settle()
        screen.changes(lambda: screen.press("1"))
        # A timebase that holds several characters: 1 us/div to 100 us/div.
        for _ in range(6):
            screen.press("Left")
            time.sleep(0.3)

        def decoded():
            chars = "".join(chr(d) for c, d in records(read(out_path).decode("latin-1")) if c == 2 and d < 128)
            return TEXT in chars
        check(wait_for(decoded, int(os.environ.get("OSC_WAIT", "60"))), "bus 0 holds the stream's characters")
        check(proc.poll() is None, "keeps running")
        check(stop(proc) == 0, "ends in order")
    finally:
        screen.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("root kept:", root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
