#!/usr/bin/python3
"""How soon a front-panel key shows on the screen: the real program in its panel window on a
private X server (the "uart" start of `make run`, a fresh root), CH1 and CH2 on at 1 ms/div (set
over VXI-11) and the measurement menu open over the waveform area, as a user works with it.

Each press is a key of the panel window; the screen is then captured over and over until the
press shows:
- timebase key (Right, then Left: a step faster, a step back): the timebase readout of the top
  bar changes, and the CH1 trace (a 1 kHz sine) is drawn with another number of periods: its
  crossings of its own middle line change by more than a quarter;
- channel key (3 on a closed CH3: it opens; 3 again: the selected CH3 closes): CH3's trace (a
  flat line, its own colour) shows, or is gone.
Each figure is the time from the key's release to the first capture that shows it; a capture
(only the part of the screen looked at) takes some milliseconds of its own (printed), which the
figures include. The load average is printed with them: on a busy machine they say little.

usage: key_response.py [presses per key, default 10] [build dir ...]
(builds are measured in turns, press by press)"""
import shutil
import sys
import time

import numpy as np

import program_bench as pb
from osc_panel_screen import PanelScreen

# The timebase button of the top bar (its scale and delay readouts) and nothing else: the top
# bar is a row of the logo (120 px), the acquisition-state picture (72 px: it changes by itself
# as the trigger state does) and this button (150 px).
READOUT = (192, 0, 342, 44)
AREA = (8, 48, 1012, 500)     # the waveform area


def grab(screen, box):
    """box (x0, y0, x1, y1) of the screen as a (rows, columns, 3) array of red, green, blue: a
    capture of that part only, so that a capture costs little beside what it measures."""
    import ctypes
    x0, y0, x1, y1 = box
    x = screen.x11
    img = x.XGetImage(screen.dpy, x.XDefaultRootWindow(screen.dpy), x0, y0, x1 - x0, y1 - y0, 0xFFFFFFFF, 2)
    if not img:
        return None
    bpl, h = img.contents.bytes_per_line, img.contents.height
    raw = ctypes.string_at(img.contents.data, bpl * h)
    x.XFree(img.contents.data)
    x.XFree(img)
    a = np.frombuffer(raw, np.uint8).reshape(h, bpl // 4, 4)[:, :x1 - x0, :3]
    return a[:, :, ::-1]


def yellow(a):
    return (a[:, :, 0] > 180) & (a[:, :, 1] > 180) & (a[:, :, 2] < 90)


def green(a):
    return (a[:, :, 1] > 170) & (a[:, :, 0] < 110) & (a[:, :, 2] < 110)


def crossings(a):
    """How often the CH1 trace crosses the middle of its own swing, column by column."""
    m = yellow(a)
    have = m.any(axis=0)
    if have.sum() < 50:
        return 0
    rows = np.arange(m.shape[0])[:, None]
    mean = (m * rows).sum(axis=0)[have] / m.sum(axis=0)[have]
    side = np.sign(mean - (mean.min() + mean.max()) / 2)
    return int((side[1:] * side[:-1] < 0).sum())


def until(screen, box, shows, seconds=10.0):
    """Seconds from now to the first capture of box for which shows(array) holds, or None."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        a = grab(screen, box)
        if a is not None and shows(a):
            return time.monotonic() - t0
    return None


def timebase_press(screen, key):
    """(seconds to the readout, seconds to the redrawn trace) of one timebase key."""
    readout, before = grab(screen, READOUT), crossings(grab(screen, AREA))
    screen.press(key)
    t0 = time.monotonic()
    t_readout = t_trace = None
    while time.monotonic() - t0 < 10 and (t_readout is None or t_trace is None):
        if t_readout is None and not np.array_equal(grab(screen, READOUT), readout):
            t_readout = time.monotonic() - t0
        if t_trace is None and abs(crossings(grab(screen, AREA)) - before) > max(2, before // 4):
            t_trace = time.monotonic() - t0
    return t_readout, t_trace


def channel_press(screen, on):
    """Seconds from the channel key to the frame that shows CH3's trace (on) or no longer does."""
    screen.press("3")
    return until(screen, AREA, lambda a: (int(green(a).sum()) > 400) == on)


def measure(build, presses, rows):
    root = pb.fresh_root(build)
    screen = PanelScreen()
    proc = pb.start(build, root, display=screen.name)
    try:
        inst = pb.open_instrument(180)
        if inst is None:
            print("%s: the program did not answer" % build)
            return
        for command in (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":TIM:SCAL 0.001"):
            inst.write(command)
        inst.query("*OPC?")
        inst.close()
        screen.settle(60, box=(0, 0, 1024, 46))
        screen.press("m")  # the measurement menu stays open over the waveform area
        time.sleep(3)
        t0 = time.monotonic()
        for _ in range(10):
            crossings(grab(screen, AREA))
        rows["one capture of the waveform area, analysed (s)"].append((time.monotonic() - t0) / 10)
        for i in range(presses):
            for key in ("Right", "Left"):
                readout, trace = timebase_press(screen, key)
                rows["timebase key -> top-bar readout (s)"].append(readout)
                rows["timebase key -> trace redrawn (s)"].append(trace)
                time.sleep(1)
            rows["channel key -> CH3 trace shown (s)"].append(channel_press(screen, True))
            time.sleep(1)
            rows["channel key -> CH3 trace gone (s)"].append(channel_press(screen, False))
            time.sleep(1)
    finally:
        pb.stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    presses = int(args.pop(0)) if args and args[0].isdigit() else 10
    found = pb.builds(args)
    turn = pb.take_portmapper_turn(pb.SRC)
    names = ["one capture of the waveform area, analysed (s)", "timebase key -> top-bar readout (s)",
             "timebase key -> trace redrawn (s)", "channel key -> CH3 trace shown (s)",
             "channel key -> CH3 trace gone (s)"]
    results = {n: {b: [] for b in found} for n in names}
    try:
        for build in found:
            rows = {n: results[n][build] for n in names}
            measure(build, presses, rows)
    finally:
        if turn is not None:
            turn.close()
    print("load average: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    for n in names:
        pb.report(n, results[n])


if __name__ == "__main__":
    sys.exit(main())
