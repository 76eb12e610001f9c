#!/usr/bin/python3
"""Bulk replies of the running program through pyvisa-py (VXI-11), as a remote user reads them:
- a 25,000-point WORD waveform of CH1 (:WAV:MODE RAW, 50,013 bytes), read through pyvisa-py and
  through a raw VXI-11 client in C (bench/vxi11_wave_floor of the build: 1 MiB reads into a
  buffer allocated once), each against the protocol's floor measured in the same run by the same
  C program: one RPC NULL call to the program's server plus a plain loopback TCP transfer of the
  same bytes (fixed buffers);
- the BMP screen picture (:DISPlay:DATA?, 1,843,267 bytes) in MB/s, through pyvisa-py and
  through the same raw client in C, beside the floor of its bytes, and the program's CPU
  milliseconds per picture beyond what it spends meanwhile on its own (measured just before):
  far less dependent on the machine's load than the wall time;
- PNG screen pictures (:DISPlay:DATA? PNG) per second, and the program's CPU milliseconds per
  picture as for the BMP;
- the first 1M points of a 5M-point record (CH1, RAW, WORD) read by the raw client in C as 40
  pages of 25,000 points (a query and a read each), against 40 times the floor of one page: two
  RPC NULL calls (the query's write and the read) plus the plain TCP transfer of its bytes; the
  first pass over them on its own (the first read of the new stopped record), and the passes
  after it.
pyvisa-py reads at most its chunk_size (20,480 bytes unless the user sets it) per read, and each
read is a call of its own: the waveform takes a write and three reads, the query alone a write
and a read. So the waveform is also read with chunk_size 1 MiB (a write and one read), and the
*IDN? query is timed against the NULL call: what one call costs pyvisa-py beside the C client.
Every waveform and BMP reply is checked to be the full definite-length block ("#", the digit
count, the length, the bytes, CR LF) of its size: a run whose replies fall short gives no
figure.

usage: remote_pictures.py [reads per round, default 20] [rounds, default 3] [build dir ...]
(builds are measured in turns, round by round)"""
import os
import shutil
import statistics
import subprocess
import sys
import time

import program_bench as pb

WAVE_POINTS = 25000
WAVE_REPLY = 11 + 2 * WAVE_POINTS + 2
BMP_REPLY = 1843267
ROWS = ["waveform 50,013 B, pyvisa-py (us)", "waveform 50,013 B, raw client in C (us)",
        "floor: RPC NULL call + plain TCP transfer of the bytes, in C (us)",
        "pyvisa-py / floor", "raw client / floor", "BMP screen picture, pyvisa-py: MB/s",
        "BMP screen picture, raw client in C: MB/s",
        "BMP floor: RPC NULL call + plain TCP transfer of the bytes, in C: MB/s",
        "BMP screen picture: program CPU ms per picture", "PNG screen pictures per second",
        "waveform 50,013 B, pyvisa-py read whole (chunk_size 1 MiB): us", "pyvisa-py read whole / floor",
        "*IDN? through pyvisa-py / RPC NULL call in C", "PNG screen picture: program CPU ms per picture",
        "1M points in 40 RAW pages of 25,000 (WORD), raw client in C (ms)",
        "floor: 40 x (two RPC NULL calls + plain TCP transfer of 50,013 B), in C (ms)",
        "1M points in RAW pages, raw client / floor",
        "first pass over the 1M points of the new record, raw client in C (ms)",
        "first pass over the 1M points / floor"]
DEEP_DEPTH = "5M"  # the shortest depth that holds 1M points
DEEP_PAGES = 40


def block_fault(reply, expected):
    """Why reply is not the full definite-length block of expected bytes ("#", the digit count,
    the length, the bytes, CR LF); None when it is."""
    if len(reply) != expected:
        return "%d bytes, not %d" % (len(reply), expected)
    if reply[:1] != b"#" or not reply[1:2].isdigit() or reply[1:2] == b"0":
        return "no definite-length block"
    digits = int(reply[1:2])
    declared = reply[2:2 + digits]
    if not declared.isdigit() or 2 + digits + int(declared) + 2 != len(reply):
        return "a block declaring %r bytes in a reply of %d" % (declared, len(reply))
    if reply[-2:] != b"\r\n":
        return "a block that does not end with CR LF"
    return None


def timed_reads(inst, query, reads, expected, rewind=None):
    """Seconds of each reply, and the first reply that was not the full block of expected bytes
    (why, or None). rewind, when given, is written (untimed) before each query."""
    times, fault = [], None
    for _ in range(reads):
        if rewind:
            inst.write(rewind)
        t0 = time.monotonic()
        inst.write(query)
        reply = inst.read_raw()
        times.append(time.monotonic() - t0)
        fault = fault or (expected and block_fault(reply, expected))
    return times, fault


def errors(inst):
    """The error queue's entries, read until "0,..."."""
    found = []
    for _ in range(50):
        e = inst.query(":SYST:ERR?").strip()
        if e.startswith("0,") or e.startswith("+0,"):
            break
        found.append(e)
    return found


def wait_for_record(inst, seconds=120, depth="25K", points=WAVE_POINTS):
    """True once CH1's record at depth holds at least points samples and a RAW read returns a
    page of WAVE_POINTS of them as the full block.

    The depth applies to the records taken after it was set, and the RAW mode stops the
    acquisition where it stands: switched to right after the depth or a :RUN, it keeps the
    old record (its length, and the point count set meanwhile cut to it). So the acquisition
    runs at the depth until a screen read in NORMal mode answers with a screen made at the
    current settings: such a read waits for that screen a moment and answers -230 (data stale)
    while a settings pass is still pending. Only then is the record read in RAW mode."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        inst.write(":WAV:MODE NORM")
        # A depth set while the program is still busy starting may not hold, and the
        # acquisition may stand stopped (the RAW mode of a try before stopped it).
        if inst.query(":ACQ:MEM:DEPT?").strip().upper() != depth:
            inst.write(":ACQ:MEM:DEPT " + depth)
        if inst.query(":TRIG:STAT?").strip().upper() == "STOP":
            inst.write(":RUN")
        inst.query("*OPC?")
        errors(inst)
        inst.write(":WAV:DATA?")
        screen = inst.read_raw()
        if not screen.startswith(b"#") or errors(inst):
            time.sleep(0.2)
            continue
        # The record holds the points when its last page is whole.
        inst.write(":WAV:MODE RAW")
        inst.write(":WAV:POIN %d" % WAVE_POINTS)
        inst.write(":WAV:STAR %d" % (points - WAVE_POINTS))
        inst.write(":WAV:DATA?")
        if block_fault(inst.read_raw(), WAVE_REPLY) is None and not errors(inst):
            inst.write(":WAV:STAR 0")
            return True
        time.sleep(0.2)
    return False


def floor_figures(build, reads, expected, query=None, pages=1):
    """{row: median microseconds} of the C program: raw client read of query (default the
    waveform; pages replies of expected bytes in a row), NULL call, TCP transfer of expected
    bytes; None when it is missing or a reply was not the full block."""
    # The client and the floor do not depend on the program measured: a build without them
    # (one made without its benchmarks) is read by this checkout's.
    exe = os.path.join(build, "bench", "vxi11_wave_floor")
    if not os.access(exe, os.X_OK):
        exe = os.path.join(pb.SRC, "build", "bench", "vxi11_wave_floor")
    if not os.access(exe, os.X_OK):
        print("%s: no bench/vxi11_wave_floor: build it for the raw client and the floor" % build)
        return None
    out = subprocess.run([exe, str(reads), str(expected), query or ":WAV:DATA?", str(pages)],
                         capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        f = line.split()
        if f and f[0] == "error":
            print("%s: %s" % (build, line))
            return None
        if len(f) == 4:
            rows[f[0]] = float(f[2])
    return rows if {"null", "raw_read", "tcp"} <= set(rows) else None


def deep_pages(build, inst, reads, rows):
    """The 1M-point rows: the record at DEEP_DEPTH read from its beginning in DEEP_PAGES pages."""
    if not wait_for_record(inst, depth=DEEP_DEPTH, points=DEEP_PAGES * WAVE_POINTS):
        print("%s: no %s record to read: the deep record rows are left out" % (build, DEEP_DEPTH))
        return
    deep = floor_figures(build, reads, WAVE_REPLY, ":WAV:DATA?", DEEP_PAGES)
    if deep is None:
        return
    floor_us = DEEP_PAGES * (2 * deep["null"] + deep["tcp"])
    rows[ROWS[14]].append(deep["raw_read"] / 1e3)
    rows[ROWS[15]].append(floor_us / 1e3)
    rows[ROWS[16]].append(deep["raw_read"] / floor_us)
    if "first_read" in deep:
        rows[ROWS[17]].append(deep["first_read"] / 1e3)
        rows[ROWS[18]].append(deep["first_read"] / floor_us)


def measure(build, reads, rows):
    root = pb.fresh_root(build)
    proc = pb.start(build, root)
    try:
        inst = pb.open_instrument(120)
        if inst is None:
            print("%s: the program did not answer" % build)
            return
        for command in (":CHAN1:DISP ON", ":ACQ:MEM:DEPT 25K", ":WAV:SOUR CHAN1", ":WAV:FORM WORD"):
            inst.write(command)
        inst.query("*OPC?")
        if not wait_for_record(inst):
            print("%s: no %d-point record to read: the waveform rows are left out" % (build, WAVE_POINTS))
        else:
            wave, fault = timed_reads(inst, ":WAV:DATA?", reads, WAVE_REPLY, ":WAV:STAR 0")
            floor = floor_figures(build, reads, WAVE_REPLY)
            if fault:
                print("%s: a waveform reply of %s" % (build, fault))
            elif floor is not None:
                py_us = statistics.median(wave) * 1e6
                floor_us = floor["null"] + floor["tcp"]
                rows[ROWS[0]].append(py_us)
                rows[ROWS[1]].append(floor["raw_read"])
                rows[ROWS[2]].append(floor_us)
                rows[ROWS[3]].append(py_us / floor_us)
                rows[ROWS[4]].append(floor["raw_read"] / floor_us)
                chunk = inst.chunk_size
                inst.chunk_size = 1 << 20
                whole, fault = timed_reads(inst, ":WAV:DATA?", reads, WAVE_REPLY, ":WAV:STAR 0")
                inst.chunk_size = chunk
                if fault:
                    print("%s: a waveform reply read whole of %s" % (build, fault))
                else:
                    whole_us = statistics.median(whole) * 1e6
                    rows[ROWS[10]].append(whole_us)
                    rows[ROWS[11]].append(whole_us / floor_us)
                idn, _ = timed_reads(inst, "*IDN?", reads, None)
                rows[ROWS[12]].append(statistics.median(idn) * 1e6 / floor["null"])
        deep_pages(build, inst, max(3, reads // 4), rows)
        inst.write(":WAV:MODE NORM")
        inst.query("*OPC?")
        # What the program spends meanwhile on its own (acquiring, drawing) is taken off.
        idle0, t0 = pb.cpu_seconds(proc.pid), time.monotonic()
        time.sleep(2)
        idle_rate = (pb.cpu_seconds(proc.pid) - idle0) / (time.monotonic() - t0)
        cpu0, t0 = pb.cpu_seconds(proc.pid), time.monotonic()
        bmp, fault = timed_reads(inst, ":DISP:DATA?", reads, BMP_REPLY)
        cpu = pb.cpu_seconds(proc.pid) - cpu0 - idle_rate * (time.monotonic() - t0)
        if fault:
            print("%s: a BMP reply of %s" % (build, fault))
        else:
            rows[ROWS[5]].append(BMP_REPLY / statistics.median(bmp) / 1e6)
            rows[ROWS[8]].append(cpu / reads * 1e3)
        raw = floor_figures(build, reads, BMP_REPLY, ":DISP:DATA?")
        if raw is not None:
            rows[ROWS[6]].append(BMP_REPLY / raw["raw_read"])
            rows[ROWS[7]].append(BMP_REPLY / (raw["null"] + raw["tcp"]))
        cpu0, t0 = pb.cpu_seconds(proc.pid), time.monotonic()
        png, _ = timed_reads(inst, ":DISP:DATA? PNG", reads, None)
        cpu = pb.cpu_seconds(proc.pid) - cpu0 - idle_rate * (time.monotonic() - t0)
        rows[ROWS[9]].append(1.0 / statistics.median(png))
        rows[ROWS[13]].append(cpu / reads * 1e3)
        inst.close()
    finally:
        pb.stop(proc)
        shutil.rmtree(root, ignore_errors=True)


def main():
    args = sys.argv[1:]
    reads = int(args.pop(0)) if args and args[0].isdigit() else 20
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 3
    builds = pb.builds(args)
    again = pb.in_private_net(__file__)
    if again is not None:
        return again
    turn = pb.take_portmapper_turn(pb.SRC)
    if turn is None:
        print("no portmapper: VXI-11 cannot be reached")
        return 1
    names = ROWS
    rows = {b: {n: [] for n in names} for b in builds}
    for _ in range(rounds):
        for b in builds:
            measure(b, reads, rows[b])
    print("load average: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    for n in names:
        pb.report(n + " (min / median / max of the rounds' medians)", {b: rows[b][n] for b in builds},
                  "%.2f" if "/" in n and "MB/s" not in n else "%.1f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
