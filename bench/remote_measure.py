#!/usr/bin/python3
"""Remote measurement queries of the running program through pyvisa-py (VXI-11), as a script
reads them: `:MEASure:ITEM? FREQuency,CHANnel1` of the default 1 kHz sine on CH1 while the
acquisition runs and on a stopped record, each as the median of a series of queries in a row,
beside *IDN? through the same client in the same run (what a query costs without a
measurement). A running query waits for the next snapshot of the waveforms, which the
acquisition takes at most every 100 ms; a stopped record does not change, so its answer needs
no wait. Every answer is checked to be 1 kHz within 1 %: a run whose answers are wrong or
missing gives no figure.

The first answer after something changed is timed on its own, since the ones after it are
served from a snapshot already taken: on the stopped record, the first query after each kind of
setting change (a channel's scale, the timebase, a change right after the previous one's answer,
a scale that clips the sine), and the first query after :STOP once the trigger status reads
STOP. Each row is the worst of its turns in a round (every query of a stopped instrument should
answer at once, the first included).

usage: remote_measure.py [queries per round, default 20] [rounds, default 3] [build dir ...]
(builds are measured in turns, round by round)"""
import shutil
import statistics
import sys
import time

import program_bench as pb

QUERY = ":MEAS:ITEM? FREQ,CHAN1"
# The settings changed on the stopped record, each with the value it goes back to, so that every
# turn is a real change.
CHANGES = [("after a CH1 scale change", ":CHAN1:SCAL", ("0.5", "1")),
           ("after a timebase change", ":TIM:SCAL", ("0.002", "0.001")),
           ("after a CH1 scale that clips the sine", ":CHAN1:SCAL", ("0.05", "1"))]
FIRST_ROWS = ["first FREQ %s (ms)" % c[0] for c in CHANGES] + ["first FREQ after :STOP (ms)"]
ROWS = ["*IDN? through pyvisa-py (ms)", "FREQ of CH1 while running (ms)", "FREQ of CH1 on a stopped record (ms)",
        "running / *IDN?", "stopped / *IDN?"] + FIRST_ROWS
TURNS = 4  # of each change, and of :STOP, a round


def stop(inst):
    inst.write(":STOP")
    return pb.wait_for(lambda: inst.query(":TRIG:STAT?").strip().upper() == "STOP", 30)


def first_answers(inst):
    """The worst first answer of each row, in ms, or None when an answer was wrong."""
    worst = {}
    for name, header, values in CHANGES:
        times = []
        for _ in range(TURNS):
            for value in values:
                inst.write("%s %s" % (header, value))
                t = timed(inst, QUERY, 1, one_khz)
                if t is None:
                    return None
                times += t
        worst["first FREQ %s (ms)" % name] = max(times) * 1e3
    times = []
    for _ in range(TURNS):
        inst.write(":RUN")
        if not pb.wait_for(lambda: one_khz(inst.query(QUERY)), 60) or not stop(inst):
            return None
        t = timed(inst, QUERY, 1, one_khz)
        if t is None:
            return None
        times += t
    worst["first FREQ after :STOP (ms)"] = max(times) * 1e3
    return worst


def timed(inst, query, count, check=None):
    """Seconds of each answer; None when an answer fails check."""
    times = []
    for _ in range(count):
        t0 = time.monotonic()
        answer = inst.query(query)
        times.append(time.monotonic() - t0)
        if check and not check(answer):
            print("  answer %r to %s" % (answer.strip(), query))
            return None
    return times


def one_khz(answer):
    try:
        return abs(float(answer) - 1000.0) <= 10.0
    except ValueError:
        return False


def measure(build, count, rows):
    root = pb.fresh_root(build)
    proc = pb.start(build, root)
    try:
        inst = pb.open_instrument(120)
        if inst is None:
            print("%s: the program did not answer" % build)
            return
        # 1 ms/div: the screen holds ten periods of the sine.
        for command in (":CHAN1:DISP ON", ":TIM:SCAL 0.001", ":RUN"):
            inst.write(command)
        inst.query("*OPC?")
        if not pb.wait_for(lambda: one_khz(inst.query(QUERY)), 60):
            print("%s: CH1's frequency does not read 1 kHz" % build)
            return
        idn = timed(inst, "*IDN?", count)
        running = timed(inst, QUERY, count, one_khz)
        stop(inst)
        inst.query(QUERY)  # the first answer after the stop is timed below, among the first answers
        stopped = timed(inst, QUERY, count, one_khz)
        first = first_answers(inst) if stopped is not None else None
        inst.close()
        if idn is None or running is None or stopped is None or first is None:
            return
        i, r, s = (statistics.median(t) * 1e3 for t in (idn, running, stopped))
        for name, value in zip(ROWS, (i, r, s, r / i, s / i)):
            rows[name].append(value)
        for name in FIRST_ROWS:
            rows[name].append(first[name])
    finally:
        pb.stop(proc)
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    count = int(args.pop(0)) if args and args[0].isdigit() else 20
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    builds = pb.builds(args)
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    turn = pb.take_portmapper_turn(pb.SRC)
    if turn is None:
        print("no portmapper: VXI-11 cannot be reached")
        return 1
    rows = {b: {n: [] for n in ROWS} for b in builds}
    for _ in range(rounds):
        for b in builds:
            measure(b, count, rows[b])
    print("load average: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    for n in ROWS:
        pb.report(n + (" (min / median / max of the rounds' worst)" if n in FIRST_ROWS
                       else " (min / median / max of the rounds' medians)"), {b: rows[b][n] for b in builds},
                  "%.2f" if "/" in n else "%.1f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
