#!/usr/bin/python3
"""The resident memory of the real program through full sweeps of every remote command: started
headless on the simulated board through tests/support, then the rows of
tests/plugins/scpi/command_sweep.csv sent over VXI-11 as the command sweep check sends them
(each query form, each readable setting written, read back and put back), twice. Prints the
resident size (and its anonymous part) after the start, after each sweep, after the analog
channels are switched off, and once more after the wait in which switched-off parts give their
memory back; with --runs N the whole start-and-sweep is repeated and min/median/max printed.

A setting put back must give its memory back: the second sweep may not add what the first one
did, and switching the channels off must not keep what they took.

Run it in a network of its own (the program registers with the portmapper there):
  python3 tests/support/private_net.py /usr/bin/python3 bench/command_sweep_memory.py <src> <build> [--runs N]"""
import csv
import importlib.util
import os
import shutil
import statistics
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
RUNS = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 1
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import READY, open_vxi11, read, start_instrument, stop, wait_for  # noqa: E402

# The sweep itself is the end-to-end check's: one table, one way of sending it.
_spec = importlib.util.spec_from_file_location(
    "command_sweep_e2e", os.path.join(SRC, "tests", "app", "e2e", "command_sweep_e2e.py"))
sweep_check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sweep_check)

# Switched-off FFT buffers go 5 s after their last use at the earliest: the wait covers that twice.
SETTLE_S = 12
POINTS = ("started", "sweep 1", "sweep 2", "channels off", "settled")


def status_mb(pid, field):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024.0
    return -1.0


def one_run():
    with open(sweep_check.TABLE, newline="") as f:
        rows = [r for r in csv.DictReader(f) if not r["skip"]]
    root = tempfile.mkdtemp(prefix="osc-sweep-memory-")
    proc = start_instrument(SRC, BUILD, root, ["uart"])
    marks = {}
    try:
        if not wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180):
            print("the program did not start")
            return None
        inst = open_vxi11(60, sweep_check.QUERY_TIMEOUT_MS)
        if inst is None:
            print("no VXI-11 link")
            return None
        inst.timeout = 20000
        inst.query("*OPC?")
        marks["started"] = (status_mb(proc.pid, "VmRSS"), status_mb(proc.pid, "RssAnon"))
        s = sweep_check.Session(inst, proc)
        for n in (1, 2):
            start = time.monotonic()
            sweep_check.sweep(s, rows)
            if proc.poll() is not None:
                print("the program ended in sweep %d" % n)
                return None
            marks["sweep %d" % n] = (status_mb(proc.pid, "VmRSS"), status_mb(proc.pid, "RssAnon"))
            print("  sweep %d: %.0f s" % (n, time.monotonic() - start), flush=True)
        inst = s.inst or open_vxi11(30, 20000)
        inst.timeout = 20000
        for ch in range(1, 5):
            inst.write(":CHANnel%d:DISPlay OFF" % ch)
        inst.query("*OPC?")
        marks["channels off"] = (status_mb(proc.pid, "VmRSS"), status_mb(proc.pid, "RssAnon"))
        time.sleep(SETTLE_S)  # the program's own hold before it frees switched-off buffers
        inst.query("*OPC?")
        marks["settled"] = (status_mb(proc.pid, "VmRSS"), status_mb(proc.pid, "RssAnon"))
        inst.close()
    finally:
        stop(proc, 60)
        shutil.rmtree(root, ignore_errors=True)
    return marks


def main():
    runs = []
    for k in range(RUNS):
        print("run %d of %d (load %.1f)" % (k + 1, RUNS, os.getloadavg()[0]), flush=True)
        m = one_run()
        if m is None:
            return 1
        for p in POINTS:
            print("  %-13s RSS %7.1f MB  anonymous %7.1f MB" % (p, m[p][0], m[p][1]))
        runs.append(m)
    if RUNS > 1:
        print("RSS over %d runs, min / median / max (MB):" % RUNS)
        for p in POINTS:
            v = [r[p][0] for r in runs]
            print("  %-13s %7.1f %7.1f %7.1f" % (p, min(v), statistics.median(v), max(v)))
    print("load average at the end: %.1f %.1f %.1f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
