#!/usr/bin/env python3
"""Two builds' main screen figures side by side, from runs taken in turn in one script run.

    bench/screen_draw_ab.py OLD_BUILD NEW_BUILD [--runs 9] [--rounds 41] [--cpu N]

Each run of build/bench/main_screen_bench times the memset floor, the full redraw and the
trace frame in alternating rounds and prints each draw's median ratio to the memset of its
own rounds. The two programs run one after the other, `--runs` times each (pinned to core N
with taskset when --cpu is given), so that a change in the machine's load falls on both
alike. Printed per build: the median over the runs of each ratio and of each per-call time,
and the spread of the ratios; then, per draw, the median and quartiles of each new run's
time and ratio over those of the old run beside it.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

ROWS = ("memset frame", "full redraw", "trace frame")
LINE = re.compile(r"^(memset frame|full redraw|trace frame)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+) us\s+([\d.]+)x")


def run_once(build, rounds, cpu):
    prog = os.path.join(build, "bench", "main_screen_bench")
    cmd = [prog, str(rounds)]
    if cpu is not None:
        cmd = ["taskset", "-c", str(cpu)] + cmd
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=600).stdout
    figures = {}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            figures[m.group(1)] = (float(m.group(3)), float(m.group(5)))
    if set(figures) != set(ROWS):
        sys.exit("%s printed no figures:\n%s" % (prog, out))
    return figures


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--rounds", type=int, default=41)
    ap.add_argument("--cpu", type=int, default=None)
    args = ap.parse_args()
    builds = {"old": args.old, "new": args.new}
    got = {k: [] for k in builds}
    for i in range(args.runs):
        # Which build goes first changes from run to run.
        order = ("old", "new") if i % 2 == 0 else ("new", "old")
        for k in order:
            got[k].append(run_once(builds[k], args.rounds, args.cpu))
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    print("main screen A/B, %d runs each in turn, %d rounds per run; load %s at the end" % (args.runs, args.rounds, load))
    for k in ("old", "new"):
        print("%s: %s" % (k, builds[k]))
        for row in ROWS:
            us = statistics.median(r[row][0] for r in got[k])
            ratios = sorted(r[row][1] for r in got[k])
            print("  %-13s %8.1f us   %6.2fx the memset (runs %.2f .. %.2f)"
                  % (row, us, statistics.median(ratios), ratios[0], ratios[-1]))
    # Each new run against the old run next to it: a load that drifts over the script's run
    # falls on both of a pair alike.
    print("new over old, run by run (median, quartiles):")
    for row in ROWS[1:]:
        for i, what in ((0, "time"), (1, "ratio")):
            q = statistics.quantiles([n[row][i] / o[row][i] for o, n in zip(got["old"], got["new"])], n=4)
            print("  %-13s %-5s %.3f (%.3f .. %.3f)" % (row, what, q[1], q[0], q[2]))


if __name__ == "__main__":
    main()
