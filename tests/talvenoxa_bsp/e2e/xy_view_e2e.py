#!/usr/bin/python3
"""The XY display on the real program's panel window: CH1 (the default board's 1 kHz sine) and
CH2 (its 1 kHz square) on at 500 mV/div, :TIMebase:TYPe XY opens the XY window beside the time
display, and its picture is CH1 against CH2: the curve (CH1's colour) reaches across a good part
of the plot's width and of its height, where the sine sweeps the X axis while the square holds
either level. The time display beside it shows each trace once (no displaced copy), and back in
YT, after switching between the modes a few times, the time display shows what it showed before
XY (no copy left from the XY picture). Screenshots are kept in the build folder
(xy_view_e2e_*.png).

usage: xy_view_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import read, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from osc_layout_check import Report  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# The waveform area under the windows' title bars, above the time labels.
AREA_TOP, AREA_BOTTOM = 84, 484


def yellow(p):
    """CH1's colour (the XY picture is drawn in it)."""
    return p[0] > 0x90 and p[1] > 0x90 and p[2] < 0x60


def shot(screen, name):
    s = Shot(screen)
    s.save(os.path.join(BUILD, "xy_view_e2e_%s.png" % name))
    return s


def spread(s, box, pred):
    """(width, height) of the pixels in box (x0, y0, x1, y1) that pred holds for: how far the
    curve reaches along each axis; (0, 0) when there is none."""
    x0, y0, x1, y1 = box
    xs, ys = set(), set()
    for y in range(y0, y1):
        for x in range(x0, x1):
            if pred(s.rgb(x, y)):
                xs.add(x)
                ys.add(y)
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs else (0, 0)


def doubled_columns(s, x0, x1, pred):
    """Columns of the time display where the colour shows in more than two runs more than 8
    rows apart: a trace drawn twice, one copy displaced."""
    n = 0
    for x in range(x0, x1):
        rows = [y for y in range(AREA_TOP, AREA_BOTTOM) if pred(s.rgb(x, y))]
        runs = sum(1 for a, b in zip(rows, rows[1:]) if b - a > 8) + (1 if rows else 0)
        n += runs > 2
    return n


def count(s, box, pred):
    return s.count(pred, *box)


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-xy-view-")
    screen = PanelScreen()
    proc = inst = None
    report = Report(root)
    try:
        proc, inst = start_remote(SRC, BUILD, root, screen=screen, env={"OSC_LAYOUT_REPORT": report.path})
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120), "the program started")
        for cmd in (":CHANnel1:DISPlay ON", ":CHANnel2:DISPlay ON", ":CHANnel1:SCALe 0.5", ":CHANnel2:SCALe 0.5",
                    ":TIMebase:SCALe 0.0002"):
            inst.write(cmd)
        whole = (10, AREA_TOP, 1010, AREA_BOTTOM)
        check(wait_for(lambda: count(Shot(screen), whole, yellow) > 500, 60, 0.5), "CH1's sine shows in YT")
        # The settings drawn in the top bar: the trace shot is of the set time base and scales.
        screen.settle(seconds=30, quiet=1.0, box=(0, 0, PanelScreen.W, 44))
        yt_before = shot(screen, "0_yt")

        inst.write(":TIMebase:TYPe XY")

        def xy_box():
            report.take()
            title = report.label_box("XY(")
            if not title:
                return None
            # The plot fills the window under its title; its axis labels (bottom row, right
            # column) are left out.
            return title[0], AREA_TOP, 1010 - 60, AREA_BOTTOM - 20
        check(wait_for(lambda: xy_box() is not None, 60, 0.5), "the XY window opens")
        box = xy_box()
        if box is None:
            return 1
        side = min(box[2] - box[0], box[3] - box[1])

        def curve_spans():
            w, h = spread(Shot(screen), box, yellow)
            return w >= 0.4 * side and h >= 0.4 * side
        spans = wait_for(curve_spans, 60, 0.5)
        xy = shot(screen, "1_xy")
        w, h = spread(xy, box, yellow)
        check(spans, "the XY curve (CH1 against CH2) spans both axes: %d x %d pixels of a %d-pixel plot" % (w, h, side))
        twice = doubled_columns(xy, 12, box[0] - 60, yellow)
        check(twice < 10, "beside XY the time display draws CH1 once (%d columns show it more than twice)" % twice)

        for mode in ("YT", "XY", "YT", "XY", "YT"):
            inst.write(":TIMebase:TYPe " + mode)
            wait_for(lambda: (report.take() and report.label_box("XY(") is None) == (mode == "YT"), 60, 0.5)
        screen.settle(seconds=30, quiet=1.0, box=(0, 0, 180, 44))

        def like_before():
            # The trace's thickness varies with the points of each frame: its extent and the
            # columns drawn twice are compared, not its pixel count.
            s = Shot(screen)
            now, then = spread(s, whole, yellow), spread(yt_before, whole, yellow)
            return (all(abs(a - b) <= 0.15 * b for a, b in zip(now, then))
                    and doubled_columns(s, 12, 940, yellow) < 10)
        back = wait_for(like_before, 60, 0.5)
        after = shot(screen, "2_yt_again")
        check(back, "back in YT the time display shows CH1 as before XY (%d x %d pixels, before %d x %d)"
              % (spread(after, whole, yellow) + spread(yt_before, whole, yellow)))
        check(proc.poll() is None, "the program lives")
    finally:
        if inst is not None:
            inst.close()
        if proc is not None:
            stop(proc)
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
