#!/usr/bin/python3
"""Soak of the remote control: the real program on the simulated board (best the build made
with -DOSC_SANITIZE=ON), driven for a number of minutes by four VXI-11 clients that send
random SCPI and keep making and dropping links and connections.

Each client checks what it can: a message of k "*IDN?" units must be answered with exactly k
identifications, and a query followed by "*IDN?" must be answered by a reply ending in the
identification; a reply that belongs to another message counts as crossed. At the end the script reports the messages sent, crossed replies,
failed calls, the program's resident memory after warm-up and at the end, and the sanitizer
reports the program wrote (into its runtime root).

usage: vxi11_soak.py [build dir, default build-asan] [minutes, default 10] [clients, default 4]"""
import fcntl
import os
import random
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SRC, "build-asan"))
MINUTES = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
CLIENTS = int(sys.argv[3]) if len(sys.argv) > 3 else 4
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import stop, wait_for  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# The portmapper holds one registration per program for the machine: registering and
# unregistering take turns with the suites that do the same.
PORTMAPPER_LOCK = "/tmp/osc-vxi11-portmapper.lock"
DEVICE_CORE = 395183
CREATE_LINK, DEVICE_WRITE, DEVICE_READ, DEVICE_CLEAR, DESTROY_LINK = 10, 11, 12, 15, 23
END = 8

# Queries of the instrument that change nothing, and messages it must refuse.
QUERIES = ["*OPC?", "IDN?", ":PROC?", ":CHSEL?", ":TEMPerature? LOCAL", ":TRIGger1:POSition?",
           ":FPGa:DEBUg?", ":ID?", ":TEST:RESult?", ":SYSTem:ERRor?"]
REFUSED = [":NO:SUCH:CMD", "*IDN", ":TEMPerature? NOWHERE", "#", ";;;", ":PROC? 1,2,3", "\x01\x02\xff",
           ":WFPG #9999999999abc", "*IDN?;:CHSEL?;BAD"]


class RpcError(Exception):
    pass


def opaque(b):
    return struct.pack(">I", len(b)) + b + b"\0" * (-len(b) % 4)


class Vxi11:
    """A VXI-11 client on one TCP connection, written out so that nothing is hidden."""

    def __init__(self, port, timeout=30.0):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout)
        self.xid = random.getrandbits(31)

    def close(self):
        self.sock.close()

    def _recv(self, n):
        out = b""
        while len(out) < n:
            part = self.sock.recv(n - len(out))
            if not part:
                raise RpcError("connection closed")
            out += part
        return out

    def call(self, proc, args, prog=DEVICE_CORE, vers=1):
        self.xid = (self.xid + 1) & 0x7FFFFFFF
        body = struct.pack(">IIIIII", self.xid, 0, 2, prog, vers, proc) + b"\0" * 16 + args
        self.sock.sendall(struct.pack(">I", 0x80000000 | len(body)) + body)
        rec, last = b"", False
        while not last:
            (mark,) = struct.unpack(">I", self._recv(4))
            last = mark & 0x80000000
            rec += self._recv(mark & 0x7FFFFFFF)
        xid, mtype, stat, _flavor, vlen = struct.unpack(">IIIII", rec[:20])
        off = 20 + vlen + (-vlen % 4)
        (accept,) = struct.unpack(">I", rec[off:off + 4])
        if xid != self.xid or mtype != 1 or stat != 0 or accept != 0:
            raise RpcError("call %d refused" % proc)
        return rec[off + 4:]

    def link(self):
        r = self.call(CREATE_LINK, struct.pack(">iiI", random.getrandbits(16), 0, 0) + opaque(b"inst0"))
        error, lid = struct.unpack(">iI", r[:8])
        return lid if error == 0 else None

    def write(self, lid, data, end=True):
        r = self.call(DEVICE_WRITE, struct.pack(">iIII", lid, 1000, 0, END if end else 0) + opaque(data))
        return struct.unpack(">i", r[:4])[0]

    def read(self, lid):
        data = b""
        while True:
            r = self.call(DEVICE_READ, struct.pack(">iIIIii", lid, 1 << 20, 1000, 0, 0, 0))
            error, reason, n = struct.unpack(">iiI", r[:12])
            if error:
                raise RpcError("read error %d" % error)
            data += r[12:12 + n]
            if reason & 4:
                return data

    def clear(self, lid):
        return struct.unpack(">i", self.call(DEVICE_CLEAR, struct.pack(">iiII", lid, 0, 0, 0))[:4])[0]

    def unlink(self, lid):
        return struct.unpack(">i", self.call(DESTROY_LINK, struct.pack(">i", lid))[:4])[0]


def core_port():
    """The TCP port of DEVICE_CORE, asked of the portmapper."""
    pm = Vxi11(111, 5.0)
    try:
        r = pm.call(3, struct.pack(">IIII", DEVICE_CORE, 1, socket.IPPROTO_TCP, 0), prog=100000, vers=2)
        return struct.unpack(">I", r[:4])[0]
    finally:
        pm.close()


class Totals:
    def __init__(self):
        self.lock = threading.Lock()
        self.messages = self.crossed = self.failed = self.links = 0
        self.samples = []

    def add(self, **kw):
        with self.lock:
            for k, v in kw.items():
                setattr(self, k, getattr(self, k) + v)


def client(port, deadline, seed, idn, totals):
    rnd = random.Random(seed)
    while time.monotonic() < deadline:
        try:
            c = Vxi11(port)
        except OSError:
            totals.add(failed=1)
            time.sleep(0.1)
            continue
        try:
            lid = c.link()
            if lid is None:
                totals.add(failed=1)
                time.sleep(0.05)
                continue
            totals.add(links=1)
            for _ in range(rnd.randint(1, 40)):
                if time.monotonic() >= deadline:
                    break
                what = rnd.random()
                if what < 0.5:
                    k = rnd.randint(1, 8)
                    c.write(lid, ";".join(["*IDN?"] * k).encode())
                    reply = c.read(lid)
                    if reply != (";".join([idn] * k) + "\r\n").encode():
                        totals.add(crossed=1)
                elif what < 0.8:
                    # Some replies end without a line end: the identification behind the
                    # query marks where this message's reply ends.
                    c.write(lid, (rnd.choice(QUERIES) + ";*IDN?").encode())
                    reply = c.read(lid)
                    if not reply.endswith((idn + "\r\n").encode()):
                        totals.add(crossed=1)
                elif what < 0.9:
                    # Refused messages, then a device clear as a client does after an error:
                    # what they left unfinished must not swallow the next message.
                    c.write(lid, rnd.choice(REFUSED).encode("latin-1"))
                    c.clear(lid)
                elif what < 0.95:
                    # A message in two writes, or a block left unfinished and then cleared.
                    c.write(lid, b":CH", end=False)
                    c.write(lid, b"SEL?")
                    c.read(lid)
                    c.write(lid, b":TEST:RESult? #15ab")
                    c.clear(lid)
                else:
                    c.write(lid, bytes(rnd.getrandbits(8) for _ in range(rnd.randint(1, 200))))
                    c.clear(lid)
                totals.add(messages=1)
            # Half the links end with destroy_link, the others with their connection.
            if rnd.random() < 0.5:
                c.unlink(lid)
        except (OSError, RpcError, struct.error):
            totals.add(failed=1)
        finally:
            c.close()


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def sanitizer_reports(root):
    found = []
    for name in os.listdir(root):
        if name.startswith("sanitizer."):
            text = open(os.path.join(root, name), errors="replace").read()
            found += [line for line in text.splitlines()
                      if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line
                      or "runtime error:" in line]
    return found


def main():
    if not os.access(PROGRAM, os.X_OK):
        print("no program at %s: build it first (cmake -B build-asan -DOSC_SANITIZE=ON)" % PROGRAM)
        return 1
    root = tempfile.mkdtemp(prefix="osc-soak-")
    subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, OSC_ROOT=root)
    env.pop("DISPLAY", None)
    env["ASAN_OPTIONS"] = "log_path=%s/sanitizer:detect_leaks=1" % root
    env["UBSAN_OPTIONS"] = "log_path=%s/sanitizer:print_stacktrace=1" % root
    log_path = os.path.join(root, "soak-stdout.txt")
    lock = open(PORTMAPPER_LOCK, "a")
    fcntl.flock(lock, fcntl.LOCK_EX)
    with open(log_path, "wb") as out:
        proc = subprocess.Popen([PROGRAM, "uart"], cwd=root, env=env, stdout=out, stderr=subprocess.STDOUT)
    reports = []
    try:
        if not wait_for(lambda: READY in open(log_path, "rb").read(), 180):
            print("the program did not start (see %s)" % log_path)
            return 1
        port = 0
        wait_for(lambda: core_port() != 0, 30)
        port = core_port()
        fcntl.flock(lock, fcntl.LOCK_UN)
        probe = Vxi11(port)
        lid = probe.link()
        probe.write(lid, b"*IDN?")
        idn = probe.read(lid).decode().rstrip("\r\n")
        probe.close()

        totals = Totals()
        start = time.monotonic()
        deadline = start + MINUTES * 60
        warm_at = start + min(60.0, MINUTES * 6)
        threads = [threading.Thread(target=client, args=(port, deadline, i, idn, totals)) for i in range(CLIENTS)]
        for t in threads:
            t.start()
        warm = None
        while any(t.is_alive() for t in threads):
            time.sleep(5)
            if proc.poll() is not None:
                break
            kb = rss_kb(proc.pid)
            totals.samples.append((time.monotonic() - start, kb))
            if warm is None and time.monotonic() >= warm_at:
                warm = kb
        for t in threads:
            t.join()
        secs = time.monotonic() - start
        end_kb = rss_kb(proc.pid) if proc.poll() is None else 0
        alive = proc.poll() is None
        fcntl.flock(lock, fcntl.LOCK_EX)
        status = stop(proc, 60)
        reports = sanitizer_reports(root)
        print("soak: %.0f s, %d clients, %d messages (%.0f/s), %d links made" %
              (secs, CLIENTS, totals.messages, totals.messages / secs, totals.links))
        print("crossed replies: %d, failed calls: %d, program alive at the end: %s, exit status %s" %
              (totals.crossed, totals.failed, "yes" if alive else "NO", status))
        if warm:
            print("RSS: %.1f MB after warm-up, %.1f MB at the end (%+.1f MB)" %
                  (warm / 1024, end_kb / 1024, (end_kb - warm) / 1024))
        print("RSS samples (s, MB): " + ", ".join("%.0f:%.1f" % (t, kb / 1024) for t, kb in totals.samples[::12]))
        print("sanitizer reports: %d" % len(reports))
        for line in reports[:20]:
            print("  " + line)
        if reports:
            print("the reports are kept in %s" % root)
        return 0 if alive and not totals.crossed and not reports else 1
    finally:
        if proc.poll() is None:
            fcntl.flock(lock, fcntl.LOCK_EX)
            stop(proc, 60)
        lock.close()
        if not reports:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
