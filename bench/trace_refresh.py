#!/usr/bin/python3
"""How often the trace on the screen is new: the real program in its panel window on a private X
server (the "uart" start of `make run`, a fresh root), CH1 and CH2 on at 1 ms/div (set over
VXI-11), left alone.

CH1 carries the board's 1 kHz sine, which the trigger locks on; CH2's square runs at 1010 Hz
instead of the board's 1 kHz, so that each new record draws CH2's edges somewhere else: a
capture of the band across the middle of the waveform area (where both traces are drawn and
CH2's edges cross, all 1000 columns) that differs from the one before it shows a new trace.
The band is captured over and over for the given seconds and the captures that differ from
their predecessor are counted; the captures per second are printed too, the ceiling of the
count (a capture of the whole area takes tens of milliseconds on a busy machine).

Per build and round: new traces per second, the program's CPU seconds per second over the same
time (from /proc: the load of the machine changes it little), and the load average.

usage: trace_refresh.py [seconds, default 10] [rounds, default 3] [build dir ...]
(builds are measured in turns, round by round)"""
import hashlib
import os
import shutil
import sys
import time

import program_bench as pb
from osc_panel_screen import PanelScreen
from osc_program import set_board_channels

AREA = (8, 254, 1012, 294)  # the band across the middle of the waveform area
SETTLE_S = 5.0
CHANNELS_ON = [":CHAN1:DISP ON", ":CHAN2:DISP ON", ":TIM:SCAL 0.001"]


def grab_digest(screen, box):
    """A digest of box (x0, y0, x1, y1) of the screen, captured on its own."""
    import ctypes
    x0, y0, x1, y1 = box
    x = screen.x11
    img = x.XGetImage(screen.dpy, x.XDefaultRootWindow(screen.dpy), x0, y0, x1 - x0, y1 - y0, 0xFFFFFFFF, 2)
    if not img:
        return None
    raw = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * img.contents.height)
    x.XFree(img.contents.data)
    x.XFree(img)
    return hashlib.blake2b(raw, digest_size=16).digest()


def count_new(screen, seconds):
    """(new pictures of the area per second, captures per second) over the next seconds."""
    last, new, grabs = None, 0, 0
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        d = grab_digest(screen, AREA)
        grabs += 1
        if d is not None and last is not None and d != last:
            new += 1
        last = d
    t = time.monotonic() - t0
    return new / t, grabs / t


def measure(build, seconds, rows):
    root = pb.fresh_root(build)
    set_board_channels(root, {"CH2": {"type": "square", "frequency": 1010, "amplitude": 2.0, "duty": 50}})
    screen = PanelScreen()
    proc = pb.start(build, root, display=screen.name)
    try:
        inst = pb.open_instrument(180)
        if inst is None:
            print("%s: the program did not answer" % build)
            return
        for command in CHANNELS_ON:
            inst.write(command)
        inst.query("*OPC?")
        inst.close()
        time.sleep(SETTLE_S)
        c0, t0 = pb.cpu_seconds(proc.pid), time.monotonic()
        per_s, grabs = count_new(screen, seconds)
        cpu = (pb.cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
        rows["new traces per second"].append(per_s)
        rows["captures of the area per second (the ceiling of the count)"].append(grabs)
        rows["program CPU s/s meanwhile"].append(cpu)
        rows["load average (1 min)"].append(os.getloadavg()[0])
    finally:
        pb.stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    seconds = float(args.pop(0)) if args and args[0].replace(".", "", 1).isdigit() else 10.0
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    builds = pb.builds(args)
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    turn = pb.take_portmapper_turn(pb.SRC)
    if turn is None:
        print("no portmapper: the channels cannot be switched on over VXI-11")
        return 1
    names = ["new traces per second", "captures of the area per second (the ceiling of the count)",
             "program CPU s/s meanwhile", "load average (1 min)"]
    rows = {b: {n: [] for n in names} for b in builds}
    try:
        for _ in range(rounds):
            for b in builds:
                measure(b, seconds, rows[b])
    finally:
        turn.close()
    for n in names:
        pb.report(n + " (min / median / max)", {b: rows[b][n] for b in builds}, "%.2f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
