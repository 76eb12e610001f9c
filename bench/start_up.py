#!/usr/bin/python3
"""How long the program takes from exec to its first *IDN? answer over VXI-11 (pyvisa-py),
headless on SDL's dummy video driver: on a freshly laid-out root (the first start writes its
settings and calibration files) and again on the same root once it has run.

usage: start_up.py [rounds, default 3] [build dir ...] (builds are measured in turns)"""
import shutil
import sys
import time

import program_bench as pb


def timed_start(build, root):
    """(wall seconds, CPU seconds of the program and of the commands it ran and waited for)
    from exec to the first *IDN? answer; (None, None) without an answer. The CPU figure
    depends far less on the machine's load than the wall time."""
    t0 = time.monotonic()
    proc = pb.start(build, root)
    try:
        inst = pb.open_instrument(120)
        took = time.monotonic() - t0 if inst is not None else None
        cpu = pb.cpu_seconds(proc.pid, children=True) if inst is not None else None
        if inst is not None:
            inst.close()
        return took, cpu
    finally:
        pb.stop(proc)


def main():
    args = sys.argv[1:]
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    builds = pb.builds(args)
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    turn = pb.take_portmapper_turn(pb.SRC)
    if turn is None:
        print("no portmapper: VXI-11 cannot be reached")
        return 1
    rows = {k: {b: [] for b in builds} for k in ("fresh", "fresh cpu", "laid", "laid cpu")}
    for _ in range(rounds):
        for b in builds:
            root = pb.fresh_root(b)
            try:
                for kind in ("fresh", "laid"):
                    wall, cpu = timed_start(b, root)
                    rows[kind][b].append(wall)
                    rows[kind + " cpu"][b].append(cpu)
            finally:
                shutil.rmtree(root, ignore_errors=True)
    pb.report("exec to first *IDN? answer, fresh root (s, min / median / max)", rows["fresh"])
    pb.report("  CPU seconds until then, program and its commands", rows["fresh cpu"])
    pb.report("exec to first *IDN? answer, root already laid out and run (s)", rows["laid"])
    pb.report("  CPU seconds until then, program and its commands", rows["laid cpu"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
