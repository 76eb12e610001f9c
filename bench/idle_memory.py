#!/usr/bin/python3
"""The resident memory of the real program left alone: started headless on the simulated board
through tests/support (no client, or one that only polls *IDN? now and then when asked), sampled
for a number of minutes. Prints the samples (resident size, its anonymous part, threads, open
descriptors) and the growth per minute over the first and the second half, so that a leak (growth
that goes on) can be told from an allocator that settles (growth that levels off).

With --heaptrack the program's heap is recorded by heaptrack attached after the warm-up, and the
recording is kept (its path printed) for heaptrack_print.

Run it in a network of its own (the program registers with the portmapper there):
  python3 tests/support/private_net.py /usr/bin/python3 bench/idle_memory.py <src> <build> [minutes] [--poll] [--heaptrack]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
ARGS = sys.argv[3:]
MINUTES = float(next((a for a in ARGS if not a.startswith("--")), "10"))
POLL = "--poll" in ARGS
HEAPTRACK = "--heaptrack" in ARGS
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import READY, open_vxi11, read, start_instrument, stop, wait_for  # noqa: E402

WARM_UP_S = 60
STEP_S = 30


def status_kib(pid, field):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return -1


def sample(pid, t0):
    return (time.monotonic() - t0, status_kib(pid, "VmRSS"), status_kib(pid, "RssAnon"),
            status_kib(pid, "Threads"), len(os.listdir("/proc/%d/fd" % pid)))


def per_minute(samples):
    if len(samples) < 2:
        return 0.0
    (t0, k0), (t1, k1) = (samples[0][0], samples[0][1]), (samples[-1][0], samples[-1][1])
    return (k1 - k0) / 1024.0 / ((t1 - t0) / 60.0)


def main():
    root = tempfile.mkdtemp(prefix="osc-idle-memory-")
    proc = start_instrument(SRC, BUILD, root, ["uart"])
    tracker = None
    try:
        if not wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180):
            print("the program did not start")
            return 1
        inst = open_vxi11(60, 20000) if POLL else None
        time.sleep(WARM_UP_S)
        if HEAPTRACK:
            out = os.path.join(root, "heaptrack")
            tracker = subprocess.Popen(["heaptrack", "-o", out, "-p", str(proc.pid)],
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            time.sleep(10)
        t0 = time.monotonic()
        samples = [sample(proc.pid, t0)]
        while time.monotonic() - t0 < MINUTES * 60 and proc.poll() is None:
            time.sleep(STEP_S)
            if inst is not None:
                inst.query("*IDN?")
            samples.append(sample(proc.pid, t0))
        if inst is not None:
            inst.close()
        print("s, RSS MB, anonymous MB, threads, descriptors")
        for t, rss, anon, threads, fds in samples:
            print("%5.0f %7.1f %7.1f %4d %4d" % (t, rss / 1024.0, anon / 1024.0, threads, fds))
        half = len(samples) // 2
        print("growth: %.3f MB/min first half, %.3f MB/min second half, %.3f MB/min overall" %
              (per_minute(samples[:half + 1]), per_minute(samples[half:]), per_minute(samples)))
    finally:
        status = stop(proc, 60)
        if tracker is not None:
            text = tracker.communicate(timeout=300)[0].decode("latin-1")
            print(text[-1500:])
            print("heaptrack recording kept in " + root)
        print("exit status %s" % status)
        if tracker is None:
            shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
