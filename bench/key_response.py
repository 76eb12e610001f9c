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
of the whole screen takes some milliseconds of its own (printed), which the figures include.

usage: key_response.py [presses per key, default 10] [build dir ...]
(builds are measured in turns, press by press)"""
import os
import shutil
import sys
import time

import program_bench as pb
from osc_panel_screen import PanelScreen

READOUT = (190, 0, 345, 44)   # the timebase summary of the top bar
AREA = (8, 48, 1012, 500)     # the waveform area


def is_yellow(r, g, b):
    return r > 180 and g > 180 and b < 90


def is_green(r, g, b):
    return g > 170 and r < 110 and b < 110


def columns(raw, bpl, pred, box=AREA, step=2):
    """For every step-th column of box, the mean row of the pixels that pred picks (None: none)."""
    x0, y0, x1, y1 = box
    out = []
    for x in range(x0, x1, step):
        ys = [y for y in range(y0, y1, 2) if pred(raw[y * bpl + 4 * x + 2], raw[y * bpl + 4 * x + 1],
                                                      raw[y * bpl + 4 * x])]
        out.append(sum(ys) / len(ys) if ys else None)
    return out


def crossings(raw, bpl):
    """How often the CH1 trace crosses the middle of its own swing."""
    cols = [c for c in columns(raw, bpl, is_yellow) if c is not None]
    if len(cols) < 50:
        return 0
    mid = (min(cols) + max(cols)) / 2
    return sum(1 for a, b in zip(cols, cols[1:]) if (a - mid) * (b - mid) < 0)


def count(raw, bpl, pred, box=AREA, step=3):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step)
               if pred(raw[y * bpl + 4 * x + 2], raw[y * bpl + 4 * x + 1], raw[y * bpl + 4 * x]))


def part(raw, bpl, box):
    x0, y0, x1, y1 = box
    return b"".join(raw[y * bpl + 4 * x0:y * bpl + 4 * x1] for y in range(y0, y1))


def until(screen, shows, seconds=10.0):
    """Seconds from now to the first capture for which shows(raw, bpl) holds, or None."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        raw, bpl = screen.pixels()
        if bpl and shows(raw, bpl):
            return time.monotonic() - t0
    return None


def timebase_press(screen, key):
    """(seconds to the readout, seconds to the redrawn trace) of one timebase key."""
    raw, bpl = screen.pixels()
    readout, before = part(raw, bpl, READOUT), crossings(raw, bpl)
    screen.press(key)
    t0 = time.monotonic()
    t_readout = t_trace = None
    while time.monotonic() - t0 < 10 and (t_readout is None or t_trace is None):
        raw, bpl = screen.pixels()
        now = time.monotonic() - t0
        if t_readout is None and part(raw, bpl, READOUT) != readout:
            t_readout = now
        if t_trace is None and abs(crossings(raw, bpl) - before) > max(2, before // 4):
            t_trace = now
    return t_readout, t_trace


def channel_press(screen, on):
    """Seconds from the channel key to the frame that shows CH3's trace (on) or no longer does."""
    screen.press("3")
    return until(screen, lambda raw, bpl: (count(raw, bpl, is_green) > 150) == on)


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
            screen.pixels()
        rows["one capture of the screen (s)"].append((time.monotonic() - t0) / 10)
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
    names = ["one capture of the screen (s)", "timebase key -> top-bar readout (s)",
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
