#!/usr/bin/python3
"""What sixteen VXI-11 links cost the real program in memory, on the simulated board: the
program's resident and virtual size (VmRSS and VmSize of its /proc status) after start, with 16 links open, after each
link has read a screen picture (:DISPlay:DATA?, about 1.8 MB), after each link has asked one
short query more, and after the links are closed; then what register queries cost
(:RP1:ADDR2048? and :RP1:ADDR2049? in turn on one link): the resident size after a warm-up of
20,000 of them and after REGISTER_QUERIES more (default 200,000; the first argument after the
build folder changes it), and the bytes per query between the two.

Run it in a network of its own (the program registers with the portmapper there):
  python3 tests/support/private_net.py /usr/bin/python3 bench/vxi11_link_memory.py <src> <build>"""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import READY, open_vxi11, read, start_instrument, stop, wait_for  # noqa: E402

LINKS = 16
REGISTER_QUERIES = int(sys.argv[3]) if len(sys.argv) > 3 else 200000
REGISTER_WARM_UP = 20000


def status_kib(pid, field):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return -1


def rss_kib(pid):
    return status_kib(pid, "VmRSS")


def settle(pid):
    """The resident size once it stops moving (the program's own threads keep running)."""
    last = [rss_kib(pid)]

    def steady():
        now = rss_kib(pid)
        same = abs(now - last[0]) < 512
        last[0] = now
        return same
    wait_for(steady, 10, step=1)
    return last[0], status_kib(pid, "VmSize")


def main():
    root = tempfile.mkdtemp(prefix="osc-vxi11-memory-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root)
        wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180)
        first = open_vxi11(60, 60000)
        first.query("*IDN?")
        rows = [("started, one link", settle(proc.pid))]
        links = [first] + [open_vxi11(60, 60000) for _ in range(LINKS - 1)]
        for inst in links:
            inst.query("*IDN?")
        rows.append(("%d links open" % LINKS, settle(proc.pid)))
        size = 0
        for inst in links:
            size = len(inst.query_binary_values(":DISPlay:DATA? BMP", datatype="B", container=bytes))
        rows.append(("each read a %d-byte picture" % size, settle(proc.pid)))
        for inst in links:
            inst.query("*IDN?")
        rows.append(("each asked *IDN? after it", settle(proc.pid)))
        for inst in links:
            inst.close()
        rows.append(("links closed", settle(proc.pid)))
        reg = open_vxi11(60, 60000)
        for i in range(REGISTER_WARM_UP):
            reg.query(":RP1:ADDR%d?" % (2048 + i % 2))
        warm = settle(proc.pid)
        rows.append(("%d register queries" % REGISTER_WARM_UP, warm))
        for i in range(REGISTER_QUERIES):
            reg.query(":RP1:ADDR%d?" % (2048 + i % 2))
        after = settle(proc.pid)
        rows.append(("%d register queries more" % REGISTER_QUERIES, after))
        reg.close()
        print("%-36s %12s %12s" % ("", "resident", "virtual"))
        for what, (rss, vsz) in rows:
            print("%-36s %8.1f MiB %8.1f MiB" % (what, rss / 1024.0, vsz / 1024.0), flush=True)
        print("register queries: %+.1f bytes resident each over %d" % ((after[0] - warm[0]) * 1024.0 / REGISTER_QUERIES,
                                                                       REGISTER_QUERIES), flush=True)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
