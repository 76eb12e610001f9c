#!/usr/bin/python3
"""The XY waveform window in the running program on the simulated board, under a private X server:
with the timebase stored in XY mode (CH1 against CH2) the window opens beside the main window, its
border splitting the waveform area, its title bar at the top right and frames drawn into it (its
graticule); at 1 ms/div two 1 kHz sines a quarter period apart, both within the screen, draw a
closed curve spanning the XY area; the screenshot is kept.

usage: xy_window_e2e.py <source dir> <build dir> [screenshot path]
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import json
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, restart_instrument, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
# The XY window takes the right half of the waveform area: its left border runs down the middle.
BORDER_X = range(505, 516)
BORDER_ROWS = range(100, 480, 2)
# Its title bar (red, green, blue), focused or not.
TITLE_RGB = ((30, 90, 150), (58, 63, 71))
XSCALE_1MS = 27
# The XY window's drawing area inside its axis labels (right column and bottom row).
TRACE_X = range(520, 950)
TRACE_Y = range(90, 475)


def border_share(raw, bpl):
    """Share of the rows of the waveform area with a border-blue pixel where the split's border
    runs (the grid's grey centre line and the traces there are not borders)."""
    def blue(o):
        return raw[o] > 150 and raw[o] > raw[o + 2] + 100  # B G R X
    lit = 0
    for y in BORDER_ROWS:
        lit += any(blue(y * bpl + 4 * x) for x in BORDER_X)
    return lit / len(BORDER_ROWS)


def grid_pixels(raw, bpl):
    """Grey graticule pixels inside the XY window's drawing area: the frame composition ran."""
    n = 0
    for y in range(90, 490, 2):
        for x in range(515, 1005):
            r, g, b = PanelScreen.rgb(raw, bpl, x, y)
            n += 40 < r < 220 and r == g == b
    return n


def trace_box(raw, bpl):
    """Coloured (not grey) pixels in the XY drawing area: their count and the width and height of
    their bounding box."""
    xs, ys = [], []
    for y in TRACE_Y:
        for x in TRACE_X:
            r, g, b = PanelScreen.rgb(raw, bpl, x, y)
            if max(r, g, b) - min(r, g, b) > 60:
                xs.append(x)
                ys.append(y)
    if not xs:
        return 0, 0, 0
    return len(xs), max(xs) - min(xs), max(ys) - min(ys)


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn = take_portmapper_turn(SRC)
    root = tempfile.mkdtemp(prefix="osc-xy-e2e-")
    screen = PanelScreen()
    proc = None
    try:
        def sines(laid_out):
            """1 Vpp sines on CH1 and CH2 (2.5 divisions at 200 mV/div, inside the screen), CH2 a
            quarter period later: X against Y is a circle around the centre."""
            board = os.path.join(laid_out, "sim", "board.json")
            with open(board) as f:
                cfg = json.load(f)
            for name, phase in (("CH1", 0), ("CH2", 90)):
                cfg["channels"][name] = {"type": "sine", "frequency": 1000, "amplitude": 1.0, "offset": 0.0,
                                         "phase": phase}
            with open(board, "w") as f:
                json.dump(cfg, f)
        # A first start lays out the EEPROM image; then CH1 and CH2 on and the timebase in XY mode,
        # as a user leaves them.
        for start in ("first", "second"):
            out_path = os.path.join(root, start + ".txt")
            if start == "first":
                proc = start_instrument(SRC, BUILD, root, args=("uart",), prepare=sines, screen=screen, out=start + ".txt",
                                        err="err.txt")
            else:
                proc = restart_instrument(BUILD, root, args=("uart",), screen=screen, out=start + ".txt", err="err.txt")
            check(wait_for(lambda: READY in read(out_path) and screen.pixels()[1] > 0, 180),
                  "the program is up (%s start)" % start)
            if start == "first":
                before = screen.pixels()
                stop(proc)
                proc = None
                set_eeprom_cells(root, {"[0]Active": b"\x01", "[1]Active": b"\x01", "timebase_mode": b"\x01",
                                        "[0]M_xScale": bytes([XSCALE_1MS])})
        check(border_share(*before) < 0.2, "YT: no split in the waveform area (%.2f)" % border_share(*before))
        check(wait_for(lambda: border_share(*screen.pixels()) > 0.9, 20),
              "XY: a second window's border splits the waveform area")
        raw, bpl = screen.pixels()
        title = PanelScreen.rgb(raw, bpl, 760, 62)
        check(title in TITLE_RGB, "XY: the window has its title bar at the top right: %r" % (title,))
        check(wait_for(lambda: grid_pixels(*screen.pixels()) > 200, 20),
              "XY: frames keep coming, the XY window has its graticule")
        # A record of 5 Mpts per channel takes the board a while: the first frames may be blank.
        check(wait_for(lambda: trace_box(*screen.pixels())[0] > 200, 90),
              "XY: the trace is drawn in the XY area (%d pixels)" % trace_box(*screen.pixels())[0])
        n, w, h = trace_box(*screen.pixels())
        check(w > 150 and h > 150, "XY: the curve spans the area both ways (%d x %d px)" % (w, h))
        raw, bpl = screen.pixels()
        if SHOT:
            PanelScreen.save_png(raw, bpl, SHOT)
    finally:
        if proc is not None:
            stop(proc)
        screen.close()
        if turn is not None:
            turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
