#!/usr/bin/python3
"""What the instrument costs the machine while nobody touches it: the real program on the
simulated board, started as a user runs it ("uart" switch; headless on SDL's dummy video driver,
or in its panel window on a private X server), on a fresh runtime root.

Per build and round:
- headless, every channel off (a fresh root, default timebase): CPU seconds used per second of
  running (1.0 = one core busy) and the console lines it prints per minute;
- headless, CH1 and CH2 on at 1 ms/div (set over VXI-11, then left alone): the same two;
- headless, the same with the UART decode bus on: CPU seconds per second (each frame decodes);
- in the panel window with CH1 and CH2 on at 1 ms/div: CPU, resident memory and its peak.

usage: idle_cost.py [seconds per window, default 20] [rounds, default 3] [build dir ...]
(builds are measured in turns, round by round)"""
import os
import shutil
import sys
import time

import program_bench as pb

SETTLE_S = 5.0
CHANNELS_ON = [":CHAN1:DISP ON", ":CHAN2:DISP ON", ":TIM:SCAL 0.001"]
DECODE_ON = [":BUS1:DISP ON"]


def stdout_lines(root):
    try:
        with open(os.path.join(root, "bench-stdout.txt"), "rb") as f:
            return f.read().count(b"\n")
    except OSError:
        return 0


def window(proc, root, seconds):
    """(CPU s/s, console lines per minute) over the next seconds."""
    c0, l0, t0 = pb.cpu_seconds(proc.pid), stdout_lines(root), time.monotonic()
    time.sleep(seconds)
    c1, l1, t1 = pb.cpu_seconds(proc.pid), stdout_lines(root), time.monotonic()
    return (c1 - c0) / (t1 - t0), (l1 - l0) * 60.0 / (t1 - t0)


def switch_channels_on(commands=CHANNELS_ON):
    inst = pb.open_instrument(120)
    if inst is None:
        return False
    for command in commands:
        inst.write(command)
    inst.query("*OPC?")
    inst.close()
    return True


def headless(build, seconds, rows):
    root = pb.fresh_root(build)
    proc = pb.start(build, root)
    try:
        if pb.open_instrument(120) is None:
            return
        time.sleep(SETTLE_S)
        cpu, lines = window(proc, root, seconds)
        rows["headless, channels off: CPU s/s"].append(cpu)
        rows["headless, channels off: console lines/min"].append(lines)
        if not switch_channels_on():
            return
        time.sleep(SETTLE_S)
        cpu, lines = window(proc, root, seconds)
        rows["headless, CH1+CH2 at 1 ms/div: CPU s/s"].append(cpu)
        rows["headless, CH1+CH2 at 1 ms/div: console lines/min"].append(lines)
        if not switch_channels_on(DECODE_ON):
            return
        time.sleep(SETTLE_S)
        cpu, _ = window(proc, root, seconds)
        rows["headless, CH1+CH2 at 1 ms/div, UART decode on: CPU s/s"].append(cpu)
    finally:
        pb.stop(proc)
        shutil.rmtree(root, ignore_errors=True)


def in_window(build, seconds, rows):
    from osc_panel_screen import PanelScreen
    screen = PanelScreen()
    root = pb.fresh_root(build)
    proc = pb.start(build, root, display=screen.name)
    try:
        if not switch_channels_on():
            return
        time.sleep(SETTLE_S)
        cpu, _ = window(proc, root, seconds)
        rows["window, CH1+CH2 at 1 ms/div: CPU s/s"].append(cpu)
        rows["window, CH1+CH2 at 1 ms/div: RSS MB"].append(pb.status_kb(proc.pid, "VmRSS") / 1024.0)
        rows["window, CH1+CH2 at 1 ms/div: peak RSS MB"].append(pb.status_kb(proc.pid, "VmHWM") / 1024.0)
    finally:
        pb.stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    seconds = float(args.pop(0)) if args and args[0].replace(".", "", 1).isdigit() else 20.0
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    builds = pb.builds(args)
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    turn = pb.take_portmapper_turn(pb.SRC)
    if turn is None:
        print("no portmapper: the channels cannot be switched on over VXI-11")
        return 1
    rows = {b: {} for b in builds}
    names = ["headless, channels off: CPU s/s", "headless, channels off: console lines/min",
             "headless, CH1+CH2 at 1 ms/div: CPU s/s", "headless, CH1+CH2 at 1 ms/div: console lines/min",
             "headless, CH1+CH2 at 1 ms/div, UART decode on: CPU s/s",
             "window, CH1+CH2 at 1 ms/div: CPU s/s", "window, CH1+CH2 at 1 ms/div: RSS MB",
             "window, CH1+CH2 at 1 ms/div: peak RSS MB"]
    for b in builds:
        for n in names:
            rows[b][n] = []
    with_window = shutil.which("Xvfb") is not None
    for _ in range(rounds):
        for b in builds:
            headless(b, seconds, rows[b])
            if with_window:
                in_window(b, seconds, rows[b])
    for n in names:
        pb.report(n + " (min / median / max)", {b: rows[b][n] for b in builds},
                  "%.1f" if "MB" in n or "lines" in n else "%.3f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
