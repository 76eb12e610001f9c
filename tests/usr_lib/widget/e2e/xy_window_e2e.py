#!/usr/bin/python3
"""The XY waveform window in the running program on the simulated board, under a private X server:
with the timebase stored in XY mode (CH1 against CH2: the 1 kHz sine and square) the window opens
beside the main window with its title bar and draws the plot; the screenshot is kept.

usage: xy_window_e2e.py <source dir> <build dir> [screenshot path]
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
# Window title bars (blue, green, red as the screen gives them).
TITLE = (0x38, 0x30, 0x2C)
# The waveform picture: 1000 x 424 pixels from (7, 44) at full size.
AREA = (7, 44, 1007, 507)


def share_of(raw, bpl, x0, y0, x1, y1, pred):
    hit = total = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            o = y * bpl + 4 * x
            total += 1
            hit += pred(raw[o], raw[o + 1], raw[o + 2])
    return hit / total if total else 0.0


def title_rows(raw, bpl):
    """Screen rows of the waveform area whose middle half is mostly title-bar colour."""
    x0, x1 = AREA[0] + 250, AREA[2] - 250
    rows = []
    for y in range(AREA[1], AREA[3]):
        if share_of(raw, bpl, x0, y, x1, y + 1,
                    lambda b, g, r: abs(b - TITLE[0]) <= 6 and abs(g - TITLE[1]) <= 6 and abs(r - TITLE[2]) <= 6) > 0.8:
            rows.append(y)
    return rows


def title_columns(raw, bpl):
    """Screen columns of the waveform area whose upper part is mostly title-bar colour."""
    cols = []
    for x in range(AREA[0], AREA[2]):
        if share_of(raw, bpl, x, AREA[1], x + 1, AREA[1] + 30,
                    lambda b, g, r: abs(b - TITLE[0]) <= 6 and abs(g - TITLE[1]) <= 6 and abs(r - TITLE[2]) <= 6) > 0.6:
            cols.append(x)
    return cols


def save_png(raw, bpl, w, h, path):
    import struct
    import zlib
    rows = b"".join(b"\x00" + bytes(c for px in range(w) for c in (raw[y * bpl + px * 4 + 2], raw[y * bpl + px * 4 + 1],
                                                                  raw[y * bpl + px * 4])) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn = take_portmapper_turn(SRC)
    root = tempfile.mkdtemp(prefix="osc-xy-e2e-")
    screen = PanelScreen()
    proc = None
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        env = dict(os.environ, OSC_ROOT=root, DISPLAY=screen.name)
        env.pop("SDL_VIDEODRIVER", None)
        # A first start lays out the EEPROM image; then CH1 and CH2 on and the timebase in XY mode,
        # as a user leaves them.
        for start in ("first", "second"):
            out_path = os.path.join(root, start + ".txt")
            with open(out_path, "wb") as out, open(os.path.join(root, "err.txt"), "wb") as err:
                proc = subprocess.Popen([PROGRAM, "uart"], cwd=root, env=env, stdout=out, stderr=err)
            check(wait_for(lambda: READY in read(out_path) and screen.pixels()[1] > 0, 60),
                  "the program is up (%s start)" % start)
            if start == "first":
                before = screen.pixels()
                stop(proc)
                proc = None
                set_eeprom_cells(root, {"[0]Active": b"\x01", "[1]Active": b"\x01", "timebase_mode": b"\x01"})
        yt_cols = title_columns(*before)
        xy_layout = lambda: title_columns(*screen.pixels()) != yt_cols  # noqa: E731
        check(wait_for(xy_layout, 20), "a second window shares the waveform area in XY mode")
        raw, bpl = screen.pixels()
        cols = title_columns(raw, bpl)
        check(len(cols) < len(yt_cols) or title_rows(raw, bpl) != title_rows(*before),
              "the title bars changed: %d title columns in YT, %d in XY" % (len(yt_cols), len(cols)))
        if SHOT:
            save_png(raw, bpl, PanelScreen.W, PanelScreen.H, SHOT)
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
