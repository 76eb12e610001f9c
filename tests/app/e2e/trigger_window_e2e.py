#!/usr/bin/python3
"""The TRIGGER window in the real program's panel window: the front-panel TMENu key (the
window's "t" key) opens it, 800 x 460 and centred between the main screen's bars, and a second press
closes it again.

usage: trigger_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import ceiling, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
WIN_W, WIN_H = 800, 460
# The rows between the top bar (to row 45) and the bottom bar (from row 511): a window that fits
# there is centred between them.
WORK_FIRST, WORK_LAST = 46, 510
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def image(screen, Image):
    raw, bpl = screen.pixels()
    return Image.frombuffer("RGB", (screen.W, screen.H), raw, "raw", "BGRX", bpl, 1)


# The trigger level line crosses the whole waveform area for two seconds after each change of
# the trigger settings or of the area's geometry (start-up included) and is then hidden; on a
# busy machine it can still show when the picture before the press is taken. A window changes
# hundreds of pixels in each of its columns and rows, such a line only a few.
THIN = 16


def longest_run(indices):
    """(first, last + 1) of the longest run of consecutive numbers in a sorted sequence."""
    best, start, prev = None, None, None
    for i in indices:
        if prev is None or i != prev + 1:
            start = i
        prev = i
        if best is None or i + 1 - start > best[1] - best[0]:
            best = (start, i + 1)
    return best


def window_box(before, after, ImageChops):
    """The box (x0, y0, x1, y1) of the window a press opened: the longest runs of columns, then
    of rows within them, where more than THIN pixels changed (the clock left out); None when
    no column changed so (a line drawn or hidden meanwhile is no window)."""
    import numpy
    diff = ImageChops.difference(PanelScreen.without_clock(before), PanelScreen.without_clock(after))
    changed = numpy.asarray(diff.convert("L")) > 0
    cols = longest_run(numpy.flatnonzero(changed.sum(axis=0) > THIN))
    if cols is None:
        return None
    rows = longest_run(numpy.flatnonzero(changed[:, cols[0]:cols[1]].sum(axis=1) > THIN))
    if rows is None:
        return None
    return cols[0], rows[0], cols[1], rows[1]


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    try:
        import numpy  # noqa: F401
        from PIL import Image, ImageChops
    except ImportError:
        print("python3-pil or python3-numpy missing")
        return 77
    # The program registers VXI-11: outside a network of its own the suites that do take turns
    # at the portmapper (the window check needs no VXI-11 link, so it runs without one too).
    turn = take_portmapper_turn(SRC) if shutil.which("rpcinfo") else None  # noqa: F841  (held to the end)
    root = tempfile.mkdtemp(prefix="osc-trigger-window-")
    screen = PanelScreen()
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")
        # The first pictures drawn; every channel is off, so the screen holds still once the
        # start-up drawing (in steps up to a few seconds apart on a busy machine, as many times
        # longer under a checker as its patience factor says) and the level line's two seconds
        # are over. A press made during the start-up drawing is lost.
        check(screen.settle(quiet=ceiling(3.0)), "the panel window is drawn")
        before = image(screen, Image)

        screen.press("t")
        box = None

        def opened():
            nonlocal box
            box = window_box(before, image(screen, Image), ImageChops)
            return box is not None and box[2] - box[0] >= WIN_W - 4 and box[3] - box[1] >= WIN_H - 4
        check(wait_for(opened, 15, 0.5), "TMENu opens a window: %s" % (box,))
        if box:
            x0, y0, x1, y1 = box
            check(abs((x1 - x0) - WIN_W) <= 2 and abs((y1 - y0) - WIN_H) <= 2, "800 x 460: %d x %d" % (x1 - x0, y1 - y0))
            top = WORK_FIRST + (WORK_LAST - WORK_FIRST + 1 - WIN_H) // 2
            check(abs(x0 - (screen.W - WIN_W) // 2) <= 2 and abs(y0 - top) <= 2,
                  "centred between the bars: at (%d, %d)" % (x0, y0))
            shown = image(screen, Image)
            title = shown.getpixel(((x0 + x1) // 2, y0 + 18))
            check(title != (0, 0, 0), "the title bar is drawn: %s" % (title,))
            shown.save(os.path.join(BUILD, "trigger_window_e2e.png"))

        screen.press("t")
        check(wait_for(lambda: window_box(before, image(screen, Image), ImageChops) is None, 15, 0.5),
              "a second TMENu closes it")
        rc = stop(proc)
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
