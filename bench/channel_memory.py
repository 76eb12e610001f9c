#!/usr/bin/python3
"""Whether the memory the channels take is given back when they go off: the real program,
headless on the simulated board on a fresh root, with its resident size (and the anonymous
part of it) read at each step:

  1. every channel off (after the start settled);
  2. CH1 and CH2 on at 1 ms/div, at the depth given (default 5M), a few seconds running;
  3. both channels off again, a few seconds later;
  4. on and off once more (what stays after a second round is what a cache keeps, not a leak).

usage: channel_memory.py [depth, default 5M] [rounds, default 3] [build dir ...]"""
import shutil
import sys
import time

import program_bench as pb

SETTLE_S = 6.0


def rss(pid):
    return pb.status_kb(pid, "VmRSS") / 1024.0, pb.status_kb(pid, "RssAnon") / 1024.0


def send(commands):
    inst = pb.open_instrument(120)
    if inst is None:
        return False
    for c in commands:
        inst.write(c)
    inst.query("*OPC?")
    inst.close()
    return True


def one_round(build, depth, rows):
    root = pb.fresh_root(build)
    proc = pb.start(build, root)
    on = [":TIM:SCAL 0.001", ":ACQ:MEM:DEPT " + depth, ":CHAN1:DISP ON", ":CHAN2:DISP ON", ":RUN"]
    off = [":CHAN1:DISP OFF", ":CHAN2:DISP OFF"]
    try:
        if pb.open_instrument(120) is None:
            return
        time.sleep(SETTLE_S)
        steps = [("off", None), ("on", on), ("off again", off), ("on, 2nd", on), ("off, 2nd", off)]
        for name, commands in steps:
            if commands and not send(commands):
                return
            time.sleep(SETTLE_S)
            r, a = rss(proc.pid)
            rows.setdefault(name + ": RSS MB", []).append(r)
            rows.setdefault(name + ": anonymous MB", []).append(a)
    finally:
        pb.stop(proc)
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    depth = args.pop(0) if args and not args[0].isdigit() and not args[0].startswith("/") else "5M"
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    builds = pb.builds(args)
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    turn = pb.take_portmapper_turn(pb.SRC)
    if turn is None:
        print("no portmapper: the channels cannot be switched over VXI-11")
        return 1
    rows = {b: {} for b in builds}
    for _ in range(rounds):
        for b in builds:
            one_round(b, depth, rows[b])
    names = list(next(iter(rows.values())).keys())
    for n in names:
        pb.report("%s (depth %s; min / median / max)" % (n, depth), {b: rows[b].get(n, []) for b in builds}, "%.1f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
