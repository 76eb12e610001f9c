#!/usr/bin/python3
"""The current-harmonics bar chart and table in the real program's panel window: the simulated
board gives CH2 a 50 Hz sine with its 3rd harmonic at 30 % and its 5th at 15 % of the
fundamental. Over VXI-11 CH2 is shown whole over a few periods and the analysis is switched to
current harmonics with CH1 as voltage and CH2 as current, class A at 50 Hz, and applied (which
opens the table). As a user, the launcher's power-analysis icon opens the settings window, whose
histogram switch opens the bar chart. Through the measurement thread the 3rd and 5th bars stand
at their set ratios to the fundamental within 2 %, and the table's orders 3 and 5 carry the same
values. With the table switched off and the settings and launcher windows closed, the bar chart
stands beside the main waveform window; the screen is kept as harmonics_window_e2e.png in the
build folder.

usage: harmonics_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import (open_vxi11, read, set_board_channels, start_instrument, stop,  # noqa: E402
                         take_portmapper_turn, wait_for)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# The toolbar's APPS button opens the launcher; icon 13 (power analysis) sits in its second row,
# fifth column of 64 x 80 cells.
APPS = (996, 22)
APPS_POWER = (414 + 4 * 64 + 10 + 28, 48 + 4 + 80 + 10 + 28)
# The settings window (620 x 400) centred between the main screen's bars (rows 46 to 510, 22 rows
# above the screen's centre): a drag on its page area's blank
# left margin scrolls it to its end, which brings the harmonics page's table and histogram
# switches into view.
PAGE_DRAG = (214, 448, 214, 108)
TABLE_SWITCH = (266, 283)
HIST_SWITCH = (266, 367)
# The settings page's switches and their labels, which hold still while the traces run.
PAGE_AREA = (230, 150, 800, 490)
TITLE_ROW_Y = 60
DOCK_TITLES = [(0x25, 0x29, 0x2F), (0x1E, 0x5A, 0x96)]
RATIOS = {3: 0.30, 5: 0.15}


def around(xy, dx=35, dy=13):
    return (xy[0] - dx, xy[1] - dy, xy[0] + dx, xy[1] + dy)


# Parts of the screen that hold still once drawn while the traces run: the launcher's
# power-analysis icon, and the settings window's analysis switch (its first row).
LAUNCHER_ICON = around(APPS_POWER, 28, 28)
TIMEBASE_LABEL = (195, 2, 340, 42)
ANALYSIS_SWITCH = around((267, 173))


def close_to(a, b, tol=3):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def title_share(shot, x0, x1):
    """The share of the title row between x0 and x1 in a dock window's title colour."""
    xs = range(x0, x1)
    hits = sum(1 for x in xs if any(close_to(shot.getpixel((x, TITLE_ROW_Y)), c) for c in DOCK_TITLES))
    return hits / len(xs)


def is_bar(c):
    return c[0] < 60 and c[1] > 200 and c[2] < 60


def is_trace(c):
    return c[0] > 150 and c[1] > 150 and c[2] < 60 and abs(c[0] - c[1]) < 30


def colour_count(shot, x0, x1, test, y0=85, y1=500):
    return sum(1 for x in range(x0, x1, 2) for y in range(y0, y1, 2) if test(shot.getpixel((x, y))))


def last(out, pattern, order):
    rows = re.findall(pattern % order, out)
    return rows[-1] if rows else None


def bars(out):
    """{order: (height, value)} of the newest bar lines of orders 1, 3 and 5."""
    got = {}
    for order in (1, 3, 5):
        m = last(out, rb"harmonics bar %d: (\d+) ([0-9.]+)", order)
        if m:
            got[order] = (int(m[0]), float(m[1]))
    return got


def rows(out):
    got = {}
    for order in (1, 3, 5):
        m = last(out, rb"harmonics row %d: ([0-9.]+) ", order)
        if m:
            got[order] = float(m)
    return got


def ratios_hold(values):
    if 1 not in values or values[1] <= 0:
        return False
    return all(k in values and abs(values[k] / values[1] - r) <= 0.02 * r for k, r in RATIOS.items())



def main():
    if shutil.which("Xvfb") is None or shutil.which("pngcheck") is None or shutil.which("rpcinfo") is None:
        print("Xvfb, pngcheck or rpcbind missing")
        return 77
    try:
        from PIL import Image
        import pyvisa  # noqa: F401
    except ImportError:
        print("python3-pil or pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-harmonics-")
    screen = PanelScreen()
    proc = None
    out_path = os.path.join(root, "stdout.txt")
    try:
        def prepare(laid_out):
            set_board_channels(laid_out, {
                "CH1": {"type": "sine", "frequency": 50, "amplitude": 2.0, "offset": 0.0},
                "CH2": {"type": "sine", "frequency": 50, "amplitude": 2.0, "offset": 0.0,
                        "harmonics": [[3, 0.6], [5, 0.3]]},
            })
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        screen.settle()  # the first pictures drawn

        inst = open_vxi11()
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        # The channels and the timebase first, until the panel shows the new timebase (the
        # analysis takes what the acquisition has then); then the analysis.
        def display_setup():
            for command in (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":CHAN1:SCAL 0.5", ":CHAN2:SCAL 0.5", ":TIM:SCAL 0.01"):
                inst.write(command)
                inst.query("*OPC?")
        screen.after(display_setup, box=TIMEBASE_LABEL, seconds=120)
        for command in (":POW:ENAB ON", ":POW:TYP HARM", ":POW:VOLT:SOUR CHAN1", ":POW:CURR:SOUR CHAN2",
                        ":POW:HARM:LFREQ 50Hz", ":POW:HARM:IEC:CLA A", ":POW:HARM:APPL"):
            inst.write(command)
            inst.query("*OPC?")
        check(inst.query(":POW:TYP?").strip().upper().startswith("HARM"), "the analysis is current harmonics")
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the set-up commands were accepted")
        # The apply opens the table, which logs its rows.
        wait_for(lambda: b"harmonics row" in read(out_path), 60)

        screen.after(lambda: screen.tap(*APPS), box=LAUNCHER_ICON, seconds=120)
        screen.after(lambda: screen.tap(*APPS_POWER), box=ANALYSIS_SWITCH, seconds=120)
        # The page starts at its top. On a loaded machine a drag may throw it short of its end,
        # where the switches lie elsewhere, or be lost: it is dragged until it has moved and a
        # drag no longer moves it. A drag that moved nothing before the page ever moved was lost
        # (reported as a tap without effect is) and is made again.
        moved = at_end = False
        for attempt in range(6):
            before, mark = screen.pixels(), screen.output_size()
            screen.drag(*PAGE_DRAG)
            screen.settle(120, quiet=2.0, box=PAGE_AREA)
            if not screen.same(before, screen.pixels(), PAGE_AREA):
                moved = True
            elif moved:
                at_end = True
                break
            else:
                screen.report_miss("page drag %d" % (attempt + 1), mark, proc.pid)
        check(at_end, "the settings page scrolls to its end")
        # The switch drawn on is the tap's effect; the bars come with the next measurement.
        hist_off = screen.pixels()
        check(screen.tap_for(HIST_SWITCH, lambda: not screen.same(hist_off, screen.pixels(), around(HIST_SWITCH)),
                             30, tries=3, pid=proc.pid, what="the histogram switch"),
              "the histogram switch turns on")
        if not wait_for(lambda: b"harmonics bar" in read(out_path), 120, step=1):
            screen.image().save(os.path.join(BUILD, "harmonics_window_e2e_no_bars.png"))

        def settled():
            out = read(out_path)
            b = bars(out)
            return ratios_hold({k: v[1] for k, v in b.items()}) and ratios_hold(rows(out))
        check(wait_for(settled, 120, step=1), "both windows settle after a few measurement cycles")
        out = read(out_path)
        b, r = bars(out), rows(out)
        check(ratios_hold({k: v[1] for k, v in b.items()}), "bars 3 and 5 stand at 30 %% and 15 %%: %r" % b)
        heights = {k: v[0] for k, v in b.items()}
        check(1 in heights and all(k in heights and abs(heights[k] / heights[1] - x) <= 0.02 * x + 1.0 / heights[1]
                                   for k, x in RATIOS.items()),
              "the drawn bars keep those ratios: %r" % heights)
        check(all(k in r and k in b and abs(r[k] - b[k][1]) <= 1e-6 * max(1.0, r[k]) for k in (1, 3, 5)),
              "the table's orders carry the bars' values: %r %r" % (r, b))

        screen.after(lambda: screen.tap(*TABLE_SWITCH), box=around(TABLE_SWITCH), seconds=120)
        # The launcher closes the settings window; APPS again closes the launcher.
        screen.after(lambda: screen.tap(*APPS), box=LAUNCHER_ICON, seconds=120)
        screen.changes(lambda: screen.tap(*APPS), box=LAUNCHER_ICON, seconds=120)

        def side_by_side(shot):
            return (title_share(shot, 530, 990) >= 0.7 and colour_count(shot, 512, 1024, is_bar) > 150
                    and colour_count(shot, 0, 505, is_bar) == 0 and colour_count(shot, 0, 505, is_trace) > 100)
        wait_for(lambda: side_by_side(screen.image()), 120, step=0.5)
        shot = screen.image()
        path = os.path.join(BUILD, "harmonics_window_e2e.png")
        shot.save(path)
        check(subprocess.run(["pngcheck", "-q", path], capture_output=True).returncode == 0, "pngcheck passes")
        saved = Image.open(path).convert("RGB")
        # Both windows carry a dock title (the title text and close button take part of each row),
        # so the halves are told apart by what they show: the green bars and the yellow CH1 trace.
        right = title_share(saved, 530, 990)
        check(right >= 0.7, "a dock window's title row spans the right half: %.2f" % right)
        bars_right, bars_left = colour_count(saved, 512, 1024, is_bar), colour_count(saved, 0, 505, is_bar)
        check(bars_right > 150 and bars_left == 0, "the bars stand in the right half only: %d / %d"
              % (bars_right, bars_left))
        trace_left = colour_count(saved, 0, 505, is_trace)
        check(trace_left > 100, "the main waveform keeps the left half: %d trace pixels" % trace_left)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        if failures:
            tail = read(out_path)[-4000:].decode("utf-8", "replace")
            print("program output, last lines:\n" + "\n".join(l for l in tail.splitlines() if "harmonics" in l.lower()))
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
