#!/usr/bin/python3
"""What the instrument costs the machine while nobody touches it: the real program on the
simulated board, started as a user runs it ("uart" switch; headless on SDL's dummy video driver,
or in its panel window on a private X server), on a fresh runtime root.

Per build and round:
- headless, every channel off (a fresh root, default timebase): CPU seconds used per second of
  running (1.0 = one core busy) and the console lines it prints per minute;
- headless, CH1 and CH2 on at 1 ms/div (set over VXI-11, then left alone): the same two, and
  the simulated board's share of the acquisition loop (below);
- headless, the same with the UART decode bus on: CPU seconds per second (each frame decodes);
- in the panel window with CH1 and CH2 on at 1 ms/div: CPU, resident memory and its peak.

The board's share. The program runs with the simulated board's CPU report (OSC_SIM_CPU_REPORT):
the board's own threads are named "sim_...", and its work on the program's threads (the display
image and the records, made as the acquisition loop reads them through the FPGA seam) is timed
in their CPU clocks. Board = the board's own threads and its work on every thread; the loop =
the acquisition loop's thread ("mso_thread") less the board's work on it. Two readings are
printed; the honest one divides by the loop's own work:
- board / loop's own work: the share asked for (the loop pays for the board's work it calls,
  but that work is the board's, not the loop's);
- board / loop thread's whole CPU: counts the board's work on the loop's thread twice, as the
  board's and as the loop's, and so reads lower: shown only beside the other.

usage: idle_cost.py [seconds per window, default 20] [rounds, default 3] [build dir ...]
(builds are measured in turns, round by round)"""
import os
import shutil
import sys
import time

import program_bench as pb

SETTLE_S = 5.0
LOOP_THREAD = "mso_thread"
BOARD_SHARE = "headless, CH1+CH2 at 1 ms/div: board / loop's own work (the honest share)"
BOARD_OF_WHOLE = "headless, CH1+CH2 at 1 ms/div: board / loop thread's whole CPU (counted twice)"
BOARD_MS = "headless, CH1+CH2 at 1 ms/div: board CPU ms/s (own threads + on the loop's)"
LOOP_MS = "headless, CH1+CH2 at 1 ms/div: loop's own CPU ms/s"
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


def board_report(root):
    """{thread id: (name, board CPU s, thread CPU s, monotonic s)} from the board's CPU report."""
    out = {}
    try:
        with open(os.path.join(root, "sim-cpu.txt")) as f:
            for line in f:
                tid, name, board, thread, mono = line.split()
                out[int(tid)] = (name, int(board) / 1e9, int(thread) / 1e9, int(mono) / 1e9)
    except (OSError, ValueError):
        pass
    return out


def share_window(proc, root, seconds):
    """(board / loop's own, board / loop thread's whole, board CPU s/s, loop's own CPU s/s) over
    the next seconds, or None without the board's report (a program that keeps none)."""
    t0, r0 = pb.thread_cpu_seconds(proc.pid), board_report(root)
    m0 = time.monotonic()
    time.sleep(seconds)
    t1, r1 = pb.thread_cpu_seconds(proc.pid), board_report(root)
    span = time.monotonic() - m0
    loop = [k for k in t1 if k[1] == LOOP_THREAD]
    if not r1 or not loop:
        return None
    own_threads = sum(t1[k] - t0.get(k, 0.0) for k in t1 if k[1].startswith("sim_")) / span
    inline, loop_board, loop_whole = 0.0, 0.0, 0.0
    for tid, (name, board, thread, mono) in r1.items():
        _, board0, thread0, mono0 = r0.get(tid, (name, 0.0, 0.0, mono - span))
        if mono <= mono0:
            continue
        inline += (board - board0) / (mono - mono0)
        if tid == loop[0][0]:
            loop_board = (board - board0) / (mono - mono0)
            loop_whole = (thread - thread0) / (mono - mono0)
    board = own_threads + inline
    loop_own = loop_whole - loop_board
    if loop_own <= 0:
        return None
    return board / loop_own, board / loop_whole, board, loop_own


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
    proc = pb.start(build, root, extra_env={"OSC_SIM_CPU_REPORT": os.path.join(root, "sim-cpu.txt")})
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
        share = share_window(proc, root, seconds)
        if share:
            rows[BOARD_SHARE].append(share[0])
            rows[BOARD_OF_WHOLE].append(share[1])
            rows[BOARD_MS].append(share[2] * 1000)
            rows[LOOP_MS].append(share[3] * 1000)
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
             BOARD_SHARE, BOARD_OF_WHOLE, BOARD_MS, LOOP_MS,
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
                  "%.1f" if "MB" in n or "lines" in n or "ms/s" in n else "%.3f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
