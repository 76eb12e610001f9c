#!/usr/bin/python3
"""A Bode sweep's time per measured point in the real program, in its panel window (a private
Xvfb) on the simulated board with the sample board file for frequency-response sweeps (G1 into
CH1, and through a 10 kHz low-pass into CH2): the APPS launcher opens the Bode window, a tap on
its switch starts a single sweep (1 kHz to 100 kHz), and the sweep ends when the window's close
button comes back. Per point: wall time and the program's CPU time from the tap to that end,
divided by the points.

usage: bode_sweep.py [rounds, default 3] [points, default 21] [build dir ...]
(builds are measured in turns, round by round)"""
import json
import os
import shutil
import sys
import time

import program_bench as pb
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import READY, launch, read  # noqa: E402
from osc_settings import write_cell_files  # noqa: E402

# The launcher's Bode button, the window's switch and close button (as the window check finds them).
APPS = (996, 22)
APPS_BODE = (414 + 2 * 64 + 10 + 28, 48 + 4 + 2 * 80 + 10 + 28)
WINDOW = (102, 70, 922, 530)
CLOSE_BTN = (890, 74, 920, 102)
SWITCH = (158, 202)
TOP_BAR = (0, 0, 1024, 44)
LAUNCHER = (414, 48, 1024, 488)


def close_button_shown(s):
    return s.count(lambda p: min(p) > 190, *CLOSE_BTN) > 15


def one_sweep(build, points):
    """(wall s, CPU s) per point of one single sweep, or (None, None)."""
    root = pb.fresh_root(build)
    screen = PanelScreen()
    proc = None
    try:
        shutil.copy(os.path.join(pb.source_of(build), "assets", "sim", "board-bode.json"),
                    os.path.join(root, "sim", "board.json"))
        write_cell_files(root, {"bode_start_rate_hz": "1000", "bode_end_rate_hz": "100000",
                                "bode_scan_point": str(points), "bode_scan_mode": "true",
                                "bode_amplitude_fixed": "1.000000", "bode_src_lode": "true"})
        proc = launch(build, root, screen=screen)
        out = os.path.join(root, "stdout.txt")
        if not pb.wait_for(lambda: READY in read(out) and screen.pixels()[1] > 0, 180):
            return None, None
        screen.settle(box=TOP_BAR)
        screen.changes(lambda: screen.tap(*APPS), box=LAUNCHER)
        screen.after(lambda: screen.tap(*APPS_BODE), box=WINDOW)
        if not close_button_shown(Shot(screen)):
            return None, None
        cpu0 = pb.cpu_seconds(proc.pid)
        t0 = time.monotonic()
        screen.tap(*SWITCH)
        # Running, the window hides its close button; it comes back when the sweep ends.
        if not pb.wait_for(lambda: not close_button_shown(Shot(screen)), 60, 0.02):
            return None, None
        if not pb.wait_for(lambda: close_button_shown(Shot(screen)), 600, 0.05):
            return None, None
        wall = time.monotonic() - t0
        cpu = pb.cpu_seconds(proc.pid) - cpu0
        return wall / points, cpu / points
    finally:
        if proc is not None:
            pb.stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    points = int(args.pop(0)) if args and args[0].isdigit() else 21
    builds = pb.builds(args)
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 1
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    pb.take_portmapper_turn(pb.SRC)
    wall = {b: [] for b in builds}
    cpu = {b: [] for b in builds}
    for _ in range(rounds):
        for b in builds:
            w, c = one_sweep(b, points)
            wall[b].append(w)
            cpu[b].append(c)
    pb.report("Bode single sweep, %d points: wall time per point (s, min / median / max)" % points, wall)
    pb.report("the program's CPU time per point (CPU-s)", cpu)
    return 0


if __name__ == "__main__":
    sys.exit(main())
