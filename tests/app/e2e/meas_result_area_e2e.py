#!/usr/bin/python3
"""The measurement result area in the real program's panel window: CH1 on (its key "1") at 1 ms
per division (nine timebase steps, "Left"), the MEASure key ("m") opens the measurement menu, its
Add button the add window, and touching the frequency item of the Horizontal tab adds FREQ of
CH1 (the default source). The tile appears under the waveform, in the row the area keeps at the
bottom of the screen (1024 x 58, 90 pixels above the bottom edge, the waveform area 402 high),
and reads the simulated board's 1 kHz sine. The screen is kept as meas_result_area_e2e.png in
the build folder.

usage: meas_result_area_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import Report, close_point  # noqa: E402
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# The measurement menu's Add button (the sixth of its 180 x 40 buttons, the window at (724, 60)
# under a 36-pixel title), the add window's second tab ("Horizontal"), its second item (FREQ)
# and its close button.
ADD_BUTTON = (824, 326)
HORIZONTAL_TAB = (355, 158)
FREQ_ITEM = (350, 224)
ADD_CLOSE = (808, 68)
# The result area: 1024 x 58, bottom-centred 90 pixels above the 600-pixel screen's bottom; the
# tiles start right of the 80-pixel caption column.
AREA_TOP, AREA_H = 600 - 90 - 58, 58
TILE_X0 = 4 + 80 + 2
TILE_BG = (0x25, 0x29, 0x2F)
# Parts of the screen a key or tap changes and that then hold still while the trace runs: the
# timebase label in the top bar, the menu's Add button, the add window's Horizontal tab and its
# FREQ item, and the add window's close button.
TIMEBASE_LABEL = (195, 2, 340, 42)
# The right end of the main waveform window's title bar (where a close button would be), and the
# measurement menu's snapshot switch (its third button).
MAIN_TITLE_RIGHT = (996, 62)
SNAP_SWITCH = (824, 206)


def around(xy, dx=40, dy=14):
    return (xy[0] - dx, xy[1] - dy, xy[0] + dx, xy[1] + dy)


def image(screen, Image):
    raw, bpl = screen.pixels()
    return Image.frombuffer("RGB", (screen.W, screen.H), raw, "raw", "BGRX", bpl, 1)


def close_to(a, b, tol=2):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def tile_columns(shot):
    """The x range of the tile background along the middle of the area's row."""
    y = AREA_TOP + AREA_H // 2
    xs = [x for x in range(TILE_X0, TILE_X0 + 130) if close_to(shot.getpixel((x, y)), TILE_BG)]
    return (min(xs), max(xs)) if xs else None


def main():
    if shutil.which("Xvfb") is None or shutil.which("pngcheck") is None:
        print("Xvfb or pngcheck missing")
        return 77
    try:
        from PIL import Image
    except ImportError:
        print("python3-pil missing")
        return 77
    # The program registers VXI-11: suites that do take turns at the portmapper.
    turn = take_portmapper_turn(SRC)
    root = tempfile.mkdtemp(prefix="osc-meas-area-")
    screen = PanelScreen()
    proc = None
    out_path = os.path.join(root, "stdout.txt")
    try:
        report = Report(root)
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen, env={"OSC_LAYOUT_REPORT": report.path})
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        screen.settle()  # the first pictures drawn

        def names():
            return [name for _box, name in report.take()[0] or []]
        check("Wave win" in names(), "the main waveform window shows")
        screen.tap(*MAIN_TITLE_RIGHT)
        screen.settle(60, box=(0, 44, screen.W, 90))
        check("Wave win" in names(), "a tap at the right end of its title bar leaves the main waveform window")

        screen.changes(lambda: screen.press("1"))
        steps = 0
        for _ in range(9):  # 1 us -> 1 ms per division: a few periods of the sine on screen
            steps += screen.after(lambda: screen.press("Left"), box=TIMEBASE_LABEL, seconds=120)
        print("the timebase label changed after %d of the 9 Left keys" % steps)
        screen.after(lambda: screen.press("m"), box=around(ADD_BUTTON), seconds=120)
        screen.after(lambda: screen.tap(*ADD_BUTTON), box=around(HORIZONTAL_TAB), seconds=120)
        screen.after(lambda: screen.tap(*HORIZONTAL_TAB), box=around(FREQ_ITEM), seconds=120)
        screen.tap(*FREQ_ITEM)

        tile_line = re.compile(rb"meas tile FREQ C1: ([0-9.]+)kHz")
        check(wait_for(lambda: tile_line.search(read(out_path)) is not None, 120), "a FREQ tile of CH1 shows a value")
        found = tile_line.findall(read(out_path))
        if found:
            khz = float(found[-1])
            check(abs(khz - 1.0) <= 0.001, "the tile reads 1 kHz: %.4f kHz" % khz)
        # The add window closes; the area stays.
        screen.changes(lambda: screen.tap(*ADD_CLOSE), box=around(ADD_CLOSE, 12, 12), seconds=120)

        def tile_drawn():
            # The add window goes in more than one picture: its last part has the tile's colour.
            cols = tile_columns(image(screen, Image))
            return cols is not None and abs(cols[0] - TILE_X0) <= 4 and abs(cols[1] - (TILE_X0 + 119)) <= 4
        wait_for(tile_drawn, 120)
        shot = image(screen, Image)
        path = os.path.join(BUILD, "meas_result_area_e2e.png")
        shot.save(path)
        check(subprocess.run(["pngcheck", "-q", path], capture_output=True).returncode == 0, "pngcheck passes")
        cols = tile_columns(Image.open(path).convert("RGB"))
        check(cols is not None and cols[1] - cols[0] >= 100, "the tile row under the waveform: %s" % (cols,))
        if cols:
            # The background's border and the indicator outline take the outer pixels.
            check(abs(cols[0] - TILE_X0) <= 4 and abs(cols[1] - (TILE_X0 + 119)) <= 4,
                  "the first tile at x %d, 120 wide: %s" % (TILE_X0, cols))
        saved = Image.open(path).convert("RGB")
        rows = [y for y in range(AREA_TOP - 20, AREA_TOP + AREA_H + 10)
                if close_to(saved.getpixel((TILE_X0 + 60, y)), TILE_BG)]
        check(rows and rows[0] >= AREA_TOP and rows[-1] < AREA_TOP + AREA_H,
              "the tile inside the area's row %d..%d: %s" % (AREA_TOP, AREA_TOP + AREA_H,
                                                              (rows[0], rows[-1]) if rows else None))

        # The snapshot takes the area's place; its close button gives the area back.
        if not wait_for(lambda: "Item" in names(), 60, 0.5):
            check(False, "the result area shows: %s" % names())
        if "Measure" not in names():  # the measurement menu
            screen.after(lambda: screen.press("m"), box=around(SNAP_SWITCH), seconds=120)
        screen.tap(*SNAP_SWITCH)
        check(wait_for(lambda: "Snapshot" in names() and "Item" not in names(), 60, 0.5),
              "the snapshot switch puts the snapshot in the area's place: %s" % names())
        boxes = [box for box, name in report.take()[0] or [] if name == "Snapshot"]
        if boxes:
            screen.tap(*close_point(boxes[-1]))
        check(wait_for(lambda: "Item" in names() and "Snapshot" not in names(), 60, 0.5),
              "the snapshot's close button gives the result area back: %s" % names())
        check(wait_for(tile_drawn, 120), "the tile shows again")
        check("Wave win" in names() and proc.poll() is None, "the main waveform window stays and the program lives")
        rc = stop(proc)
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        if turn is not None:
            turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
