#!/usr/bin/python3
"""The resident memory of the real program through full sweeps of every remote command: started
headless on the simulated board through tests/support, then the rows of
tests/plugins/scpi/command_sweep.csv sent over VXI-11 as the command sweep check sends them
(each query form, each readable setting written, read back and put back), twice. The sweep's
commands also change settings of their own (its :AUTO switches CH2 on, :FFT#:AUToset FFT1): after
each sweep every readable setting of the table and every channel's switch that differs from what
it read at the start is put back, and the hold in which switched-off parts give their memory back
is waited for, before the resident size is taken, so the figure is what a user who puts things
back gets. Prints the resident size (and its anonymous part, and how much of that is the main
heap) after the start, after each sweep, after the analog channels are switched off, and once
more after the hold; with --runs N the whole start-and-sweep is repeated and min/median/max
printed. With --owners the resident size at each point is also split by owner: the main heap,
the threads' own allocator pools, the other anonymous mappings (large blocks with pages of their
own, the program's zeroed data), thread stacks and mapped files (code, fonts).

A setting put back must give its memory back: the second sweep may not add what the first one
did, and switching the channels off must not keep what they took.

Run it in a network of its own (the program registers with the portmapper there):
  python3 tests/support/private_net.py /usr/bin/python3 bench/command_sweep_memory.py <src> <build> [--runs N] [--owners]"""
import csv
import importlib.util
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
RUNS = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 1
OWNERS = "--owners" in sys.argv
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


def heap_mb(pid):
    """Resident size of the main heap (the brk area), where freed blocks may stay resident."""
    rss, in_heap = 0, False
    for line in read("/proc/%d/smaps" % pid).decode("latin-1").splitlines():
        if re.match(r"[0-9a-f]+-[0-9a-f]+ ", line):
            in_heap = line.rstrip().endswith("[heap]")
        elif in_heap and line.startswith("Rss:"):
            rss += int(line.split()[1])
    return rss / 1024.0


# A thread's own allocator pool is a mapping at a 64 MB boundary, what it does not use yet
# reserved (no access) up to the next one.
POOL_SPAN = 64 << 20


def stack_pointers(pid):
    """The stack pointer of each thread waiting in a system call."""
    out = []
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            fields = read("/proc/%d/task/%s/syscall" % (pid, tid)).decode().split()
            out.append(int(fields[-2], 16))
        except (OSError, ValueError, IndexError):
            pass
    return out


def owners_mb(pid):
    """Resident MB by owner (see the module's text)."""
    maps, cur = [], None
    for line in read("/proc/%d/smaps" % pid).decode("latin-1").splitlines():
        m = re.match(r"([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)", line)
        if m:
            cur = [int(m.group(1), 16), int(m.group(2), 16), m.group(3), m.group(4).strip(), 0]
            maps.append(cur)
        elif line.startswith("Rss:"):
            cur[4] = int(line.split()[1])
    sps = stack_pointers(pid)
    out = {}
    for i, (lo, hi, perm, path, rss) in enumerate(maps):
        nxt = maps[i + 1] if i + 1 < len(maps) else None
        if path == "[heap]":
            k = "main heap"
        elif path == "[stack]" or any(lo <= sp < hi for sp in sps):
            k = "stacks"
        elif path.startswith("/"):
            k = "files"
        elif path.startswith("["):
            k = "other"
        elif lo % POOL_SPAN == 0 and (hi - lo == POOL_SPAN or (nxt and nxt[2].startswith("---") and nxt[0] == hi
                                                              and nxt[1] - lo == POOL_SPAN)):
            k = "thread pools"
        else:
            k = "other anonymous"
        out[k] = out.get(k, 0) + rss / 1024.0
    return out


def sample(pid):
    if OWNERS:
        print("    " + ", ".join("%s %.1f MB" % kv for kv in sorted(owners_mb(pid).items())), flush=True)
    return status_mb(pid, "VmRSS"), status_mb(pid, "RssAnon"), heap_mb(pid)


# Settings not put back: the clock (it moves on by itself).
NOT_PUT_BACK = (":SYSTem:RTC",)
# The switches of the channels the table names only by their first suffix.
SWITCHES = [":%s%d:DISPlay" % (kind, n) for kind in ("CHANnel", "FFT", "MATH", "BUS") for n in range(1, 5)]


def settings(rows):
    """(query, how a value is written back) of each readable setting the sweep writes, and of
    every channel's switch; written back as the sweep itself puts a setting back."""
    out, seen = [], set()
    for row in rows:
        pattern, args, value = row["pattern"], row["query_args"], row["set_value"]
        if not pattern.endswith("[?]") or not value:
            continue
        h = sweep_check.header(pattern)
        if h.upper() in (n.upper() for n in NOT_PUT_BACK):
            continue
        tail = ("," + args) if args and value in ("=", "=str", "~") else ""
        q = h + "?" + (" " + args if args else "")
        out.append((q, h, tail, value == "=str"))
        seen.add(q.upper())
    for h in SWITCHES:
        if h.upper() + "?" not in seen:
            out.append((h + "?", h, "", False))
    return out


def answer(s, q):
    """The answer to one query, without the error queue read after it (None when none came)."""
    try:
        s.inst.write(q)
        return s.inst.read_raw().decode("latin-1").rstrip("\r\n")
    except Exception:  # noqa: BLE001  (a time-out: the link is opened afresh)
        s.reopen(q)
        return None


def read_settings(s, table):
    return {q: answer(s, q) for q, _, _, _ in table}


def put_back(s, table, start):
    """Writes back every setting whose answer differs from the one at the start (twice over, as
    one setting may move another); returns the queries still different."""
    todo = [t for t in table if start.get(t[0]) is not None]
    for _ in range(2):
        left = []
        for q, h, tail, quoted in todo:
            now = answer(s, q)
            if now is not None and sweep_check.same(now, start[q]):
                continue
            was = '"%s"' % start[q] if quoted else start[q]
            try:
                s.inst.write("%s %s%s" % (h, was, tail))
            except Exception:  # noqa: BLE001
                s.reopen(h)
            left.append((q, h, tail, quoted))
        todo = left
        if not todo:
            break
    s.inst.write("*CLS")  # what the writes back refused is not the next sweep's to read
    return [q for q, _, _, _ in todo if not sweep_check.same(answer(s, q) or "", start[q])]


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
        marks["started"] = sample(proc.pid)
        s = sweep_check.Session(inst, proc)
        table = settings(rows)
        at_start = read_settings(s, table)
        for n in (1, 2):
            start = time.monotonic()
            sweep_check.sweep(s, rows)
            if proc.poll() is not None or s.inst is None:
                print("the program ended in sweep %d" % n)
                return None
            swept = time.monotonic()
            left = put_back(s, table, at_start)
            print("  sweep %d: %.0f s, settings put back in %.0f s; still different: %s"
                  % (n, swept - start, time.monotonic() - swept, ", ".join(left) or "none"), flush=True)
            time.sleep(SETTLE_S)  # the program's own hold before it frees switched-off buffers
            s.inst.query("*OPC?")
            marks["sweep %d" % n] = sample(proc.pid)
        inst = s.inst
        inst.timeout = 20000
        for ch in range(1, 5):
            inst.write(":CHANnel%d:DISPlay OFF" % ch)
        inst.query("*OPC?")
        marks["channels off"] = sample(proc.pid)
        time.sleep(SETTLE_S)
        inst.query("*OPC?")
        marks["settled"] = sample(proc.pid)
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
            print("  %-13s RSS %7.1f MB  anonymous %7.1f MB  main heap %7.1f MB" % ((p,) + m[p]))
        runs.append(m)
    if RUNS > 1:
        for k, what in enumerate(("RSS", "anonymous", "main heap")):
            print("%s over %d runs, min / median / max (MB):" % (what, RUNS))
            for p in POINTS:
                v = [r[p][k] for r in runs]
                print("  %-13s %7.1f %7.1f %7.1f" % (p, min(v), statistics.median(v), max(v)))
    print("load average at the end: %.1f %.1f %.1f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
