#!/usr/bin/python3
"""A decoded UART stream end to end: the real program on the simulated board, whose board file
sends "Hello" at 115200 bit/s into CH1; decode bus 0 is set to UART on CH1 at that rate through
its setting files before the start; CH1 is switched on and the timebase turned to 100 us/div with
their keys in the panel window.
The running program triggers on the stream, the simulated FPGA decodes each acquisition, and
bus 0's decoded rows as the remote interface lists them (:BUS1:DATA?, in the ASCII format) must
hold the stream's characters.

usage: decode_uart_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when Xvfb or a VXI-11 need is missing, 1 otherwise."""
import json
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import bus_rows, bus_text, open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
TEXT = "Hello"


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    # The program registers VXI-11 with the machine's one portmapper: outside a network of its own,
    # take turns with the other suites that start it.
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-decode-e2e-")
    screen = PanelScreen()
    inst = None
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

        inst = open_vxi11(60, 30000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":BUS1:FORMat ASCII")
        check(wait_for(lambda: TEXT in bus_text(bus_rows(inst, 1)), int(os.environ.get("OSC_WAIT", "60")), step=0.5),
              "bus 0 holds the stream's characters")
        inst.close()
        inst = None
        check(proc.poll() is None, "keeps running")
        check(stop(proc) == 0, "ends in order")
    finally:
        if inst is not None:
            inst.close()
        screen.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("root kept:", root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
