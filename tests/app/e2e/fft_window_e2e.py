#!/usr/bin/python3
"""The FFT waveform window in the running program on the simulated board, under a private X
server: with FFT1 left on (source CH1, 16384 points, 0 to 10 kHz) and the timebase at 2 ms per division, the
window opens beside the main window and its spectrum of the board's 1 kHz sine on CH1 peaks a tenth
of the way across; the screenshot is kept.

usage: fft_window_e2e.py <source dir> <build dir> [screenshot path]
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import os
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import first_start, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files, eeprom_map  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
XSCALE_2MS = 28
SPAN_HZ, LINE_HZ = 10000.0, 1000.0
# The FFT window takes the right half of the waveform area; its title bar (red, green, blue),
# focused or not.
TITLE_RGB = ((30, 90, 150), (58, 63, 71))
AREA_X, AREA_Y = range(515, 1010), range(84, 505)
TRACE_RGB = (255, 0, 0)


def on_trace(raw, bpl, x, y):
    """A pixel of FFT1's trace, drawn in its channel colour (red). Other saturated pixels are no
    part of the spectrum: FFT1's blue position label at the window's left edge sits above the line
    (the line peaks below the zero level), and the yellow peak mark over the line comes a frame
    after the first spectrum."""
    return PanelScreen.rgb(raw, bpl, x, y) == TRACE_RGB


def spectrum_columns(raw, bpl):
    """{x: topmost trace row} over the window's drawing area."""
    top = {}
    for x in AREA_X:
        for y in AREA_Y:
            if on_trace(raw, bpl, x, y):
                top[x] = y
                break
    return top


def store_cells(root, cells):
    """EEPROM cells where the map has them, per-cell files otherwise."""
    known = eeprom_map(root)
    set_eeprom_cells(root, {k: v for k, v in cells.items() if k in known})
    write_cell_files(root, {k: struct.unpack("<b", v)[0] for k, v in cells.items() if k not in known})


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn = take_portmapper_turn(SRC)
    root = tempfile.mkdtemp(prefix="osc-fft-e2e-")
    screen = PanelScreen()
    proc = None
    try:
        def prepare(laid_out):
            # The settings laid out (by a first start when the root has none yet); then CH1 and
            # FFT1 on as a user leaves them.
            check(first_start(BUILD, laid_out), "the first start laid out the settings")
            store_cells(laid_out, {
                "[0]Active": b"\x01", "[12]Active": b"\x01",
                "[FFT1]onoff": b"\x01", "[FFT1]fft_src": b"\x00", "[FFT1]fft_points": b"\x01",
                "[FFT1]fft_freqmode": b"\x01", "[FFT1]fft_startfreq": struct.pack("<d", 0.0),
                "[FFT1]fft_endfreq": struct.pack("<d", SPAN_HZ), "[FFT1]fft_displaymode": b"\x00",
                "[0]M_xScale": struct.pack("<b", XSCALE_2MS)})
        out_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        check(wait_for(lambda: READY in read(out_path) and screen.pixels()[1] > 0, 180), "the program is up")

        def peak():
            top = spectrum_columns(*screen.pixels())
            if len(top) < 100:
                return None
            # The middle of the columns that reach within 2 pixels of the highest point.
            best = min(top.values())
            near = [k for k in top if top[k] <= best + 2]
            return sum(near) / float(len(near)), top
        check(wait_for(lambda: PanelScreen.rgb(*screen.pixels(), 760, 62) in TITLE_RGB, 90),
              "FFT1: its window has its title bar at the top right")
        found = wait_for(lambda: peak() is not None, 90)
        check(found, "FFT1: a spectrum is drawn in the window")
        raw, bpl = screen.pixels()
        if found:
            x, top = peak()
            left, right = min(top), max(top)
            share = (x - left) / float(right - left)
            expected = LINE_HZ / SPAN_HZ
            check(abs(share - expected) < 0.03,
                  "FFT1: the spectrum peaks at 1 kHz (%.3f of the span, expected %.3f)" % (share, expected))
            floor = sorted(top.values())[len(top) // 2]
            height = floor - min(top.values())
            check(height > 40, "FFT1: the line stands %d pixels above the floor" % height)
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
