#!/usr/bin/python3
"""Bulk replies of the running program through pyvisa-py (VXI-11), as a remote user reads them:
- a 25,000-point WORD waveform of CH1 (:WAV:MODE RAW, 50,013 bytes), as a fraction of the speed
  of a plain loopback TCP transfer of the same bytes in this same process;
- the BMP screen picture (:DISPlay:DATA?, 1,843,267 bytes) in MB/s;
- PNG screen pictures (:DISPlay:DATA? PNG) per second.

usage: remote_pictures.py [reads per round, default 20] [rounds, default 3] [build dir ...]
(builds are measured in turns, round by round)"""
import shutil
import socket
import sys
import threading
import time

import program_bench as pb

WAVE_SETUP = [":CHAN1:DISP ON", ":ACQ:MEM:DEPT 25K", ":WAV:SOUR CHAN1", ":WAV:MODE RAW", ":WAV:FORM WORD", ":WAV:POIN 25000"]


def tcp_seconds(size, reads):
    """Seconds per transfer of size bytes over a plain loopback socket (one request byte, then
    the bytes, read as they come)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    payload = b"x" * size

    def serve():
        conn, _ = listener.accept()
        with conn:
            while conn.recv(1):
                conn.sendall(payload)
    t = threading.Thread(target=serve, daemon=True)
    t.start()
    c = socket.create_connection(listener.getsockname())
    c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    t0 = time.monotonic()
    for _ in range(reads):
        c.sendall(b"q")
        got = 0
        while got < size:
            chunk = c.recv(1 << 20)
            if not chunk:
                break
            got += len(chunk)
    spent = (time.monotonic() - t0) / reads
    c.close()
    listener.close()
    return spent


def timed_reads(inst, query, reads, rewind=None):
    """(seconds per reply, reply size). rewind, when given, is written (untimed) before each
    query."""
    size = 0
    spent = 0.0
    for _ in range(reads):
        if rewind:
            inst.write(rewind)
        t0 = time.monotonic()
        inst.write(query)
        size = len(inst.read_raw())
        spent += time.monotonic() - t0
    return spent / reads, size


def measure(build, reads, rows):
    root = pb.fresh_root(build)
    proc = pb.start(build, root)
    try:
        inst = pb.open_instrument(120)
        if inst is None:
            return
        for command in WAVE_SETUP:
            inst.write(command)
            inst.query("*OPC?")
        inst.query("*OPC?")
        # A raw read walks on through the record: each one starts again at its beginning.
        end = time.monotonic() + 60
        while time.monotonic() < end:
            inst.write(":WAV:STAR 0")
            inst.write(":WAV:DATA?")
            if len(inst.read_raw()) == 50013:
                break
            time.sleep(0.2)
            # The record in memory may be one taken before the depth was set: take another.
            inst.write(":WAV:MODE RAW")
        wave_s, wave_size = timed_reads(inst, ":WAV:DATA?", reads, ":WAV:STAR 0")
        if wave_size != 50013:
            print("%s: the waveform reply has %d bytes, not 50,013" % (build, wave_size))
        rows["waveform 50,013 B: pyvisa-py speed / plain TCP speed"].append(tcp_seconds(wave_size, reads) / wave_s)
        bmp_s, bmp_size = timed_reads(inst, ":DISP:DATA?", reads)
        rows["BMP screen picture: MB/s"].append(bmp_size / bmp_s / 1e6)
        png_s, _ = timed_reads(inst, ":DISP:DATA? PNG", reads)
        rows["PNG screen pictures per second"].append(1.0 / png_s)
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
    names = ["waveform 50,013 B: pyvisa-py speed / plain TCP speed", "BMP screen picture: MB/s",
             "PNG screen pictures per second"]
    rows = {b: {n: [] for n in names} for b in builds}
    for _ in range(rounds):
        for b in builds:
            measure(b, reads, rows[b])
    for n in names:
        pb.report(n + " (min / median / max)", {b: rows[b][n] for b in builds}, "%.4f" if "TCP" in n else "%.1f")
    return 0


if __name__ == "__main__":
    sys.exit(main())
