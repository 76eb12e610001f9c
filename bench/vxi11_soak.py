#!/usr/bin/python3
"""Soak of the remote control: the real program on the simulated board (best a build with the
sanitizers, -DOSC_SANITIZE=address), started through tests/support and driven for a number of
minutes by remote clients at once:
- VXI-11 clients that send random SCPI (also refused and random bytes) and keep making and
  dropping links and connections;
- a VXI-11 file client that reads waveforms and screen pictures, saves and loads setups, and
  loads damaged setup files (each must fail, never answer "No error");
- a web client logged in over the command port that sends SCPI and reads pictures (its picture
  connection asks as the page does: at once, and never silent for long), beside connections
  that try requests without the login (ambiguous member names, broken JSON);
- a long-message client that sends ":AUTO" and messages of several long commands, while a
  probe client asks "*IDN?" every 50 ms and the others' waits for a short query are measured;
- a half-open flood: two loopback addresses keep hundreds of raw TCP connections open to the
  web ports without ever sending a byte, and a many-address one: 500 more addresses keep one
  each to each port, every one renewed as soon as the program closes it;
- a slot crowd: 64 WebSocket clients, one per loopback address, that connect and ping every
  10 s without ever logging in, and come back when they are closed;
- leaving clients: every LEAVE_EVERY seconds LEAVING clients each make a link, send one long
  message (":RUN;" 50,000 times, 250 KB) and leave without its answer; a newcomer must then get
  a link within LEAVE_GOAL (the messages of clients that left end, and their links with them).
The web client logs in again every PAGE_LIFE seconds, as a page that is reloaded does: each login
is timed from its first try, under the floods and the crowd.

The clients whose short queries are timed (the VXI-11 clients and the probe) and the web
client run in processes of their own: in the one process that drives the others (the file and
long-message clients, the crowd, the flood) a client's timer also counts the turns it waits for
the interpreter, and a picture connection's asks could fall behind the program's silence limit. A capture of the
loopback's packets to and from the VXI-11 port (in a process of its own, where the soak has
its own network) times each short query again as the program saw it: from a call's first
packet in to its reply's last packet out, summed over the query's write and read.
OSC_SOAK_ONE_PROCESS=1 runs every client in this process, as the soak did before.

Each client checks what it can: a message of k "*IDN?" units must be answered with exactly k
identifications, a query followed by "*IDN?" by a reply ending in the identification (else the
reply counts as crossed), a block reply must hold the length its header gives, a save or load
of a good setup must leave the error queue empty and a load of a damaged one must not, and a
request without the login must get no answer. At the end the script reports the work done, the
wrong answers, failed calls by kind (a flood or crowd connection the program sheds is counted
as such, not as a failed call), the other clients' waits for a short query while long messages
ran (at the client and at the program), the owner's login times under the crowd and the floods, a newcomer's wait
for a link after each burst of leaving clients, the program's CPU time, resident memory and
descriptors before the clients, after warm-up and at the end, and the sanitizer reports the
program wrote (into its runtime root). Only loopback addresses (127.0.0.0/8) are used.

The soak runs in a network of its own when the machine allows it (tests/support/private_net.py:
its own loopback and portmapper); elsewhere it takes the portmapper turn.

usage: vxi11_soak.py [build dir, default build-address] [minutes, default 10] [VXI-11 clients, default 3]
Exit 0 when the program lived, answered right, failed no call, kept the short queries' worst wait
within SHORT_WAIT_GOAL, gave every newcomer a link within LEAVE_GOAL and the owner every login
within OWNER_LOGIN_GOAL, and the sanitizers reported nothing."""
import asyncio
import base64
import bisect
import glob
import json
import os
import random
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SRC, "build-address"))
MINUTES = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
CLIENTS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
SUPPORT = os.path.join(SRC, "tests", "support")
sys.path.insert(0, SUPPORT)
from osc_program import READY, read, set_board_channels, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402,E501
import web_control_rig as rig  # noqa: E402

DEVICE_CORE = 395183
CREATE_LINK, DEVICE_WRITE, DEVICE_READ, DEVICE_CLEAR, DESTROY_LINK = 10, 11, 12, 15, 23
END = 8
STORAGE = "run/media/mmcblk0p8/storage"
PASSWORD = "soak-secret"
# Another client's short query must be answered within this while any one message runs.
SHORT_WAIT_GOAL = 0.2
# Messages of the long-message client: each ends in "*IDN?", so its reply marks its end.
LONG_MESSAGES = [":AUTO", ":AUTO;:AUTO", ":AUTO;:AUTO;:AUTO;:AUTO", ":AUTO;:CHANnel1:SCALe 1;:AUTO"]
FLOOD_ADDRESSES = ("127.0.0.2", "127.0.0.3")
FLOOD_PER_ADDRESS = 300
# The many-address flood: one connection per address and port, renewed as it is closed.
MANY_FLOOD_ADDRESSES = tuple("127.1.%d.%d" % (i // 250, 1 + i % 250) for i in range(500))
CROWD = 64
# Leaving clients: a burst of LEAVING every LEAVE_EVERY seconds; the others' links fit beside it.
LEAVING = 8
LEAVE_EVERY = 20.0
LEAVE_MESSAGE = b":RUN;" * 50000
# A newcomer's link after a burst of leaving clients, at most.
LEAVE_GOAL = 5.0
# The web client's page lives this long before it is reloaded (and logs in again).
PAGE_LIFE = 30.0
# The owner's login, from its first try, at most.
OWNER_LOGIN_GOAL = 10.0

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
        self.port = self.sock.getsockname()[1]
        self.xid = random.getrandbits(31)
        # The io_timeout of writes and reads: as long as the client itself waits (a VISA
        # client gives its own timeout), so that a read behind a long message waits for it.
        self.io_ms = int(timeout * 1000)

    def close(self):
        self.sock.close()

    def _recv(self, n):
        out = bytearray()
        while len(out) < n:
            part = self.sock.recv(n - len(out))
            if not part:
                raise RpcError("connection closed")
            out += part
        return bytes(out)

    def call(self, proc, args, prog=DEVICE_CORE, vers=1):
        self.xid = (self.xid + 1) & 0x7FFFFFFF
        body = struct.pack(">IIIIII", self.xid, 0, 2, prog, vers, proc) + b"\0" * 16 + args
        self.sock.sendall(struct.pack(">I", 0x80000000 | len(body)) + body)
        rec, last = bytearray(), False
        while not last:
            (mark,) = struct.unpack(">I", self._recv(4))
            last = mark & 0x80000000
            rec += self._recv(mark & 0x7FFFFFFF)
        xid, mtype, stat, _flavor, vlen = struct.unpack(">IIIII", rec[:20])
        off = 20 + vlen + (-vlen % 4)
        (accept,) = struct.unpack(">I", rec[off:off + 4])
        if xid != self.xid or mtype != 1 or stat != 0 or accept != 0:
            raise RpcError("call %d refused" % proc)
        return bytes(rec[off + 4:])

    def link(self):
        r = self.call(CREATE_LINK, struct.pack(">iiI", random.getrandbits(16), 0, 0) + opaque(b"inst0"))
        error, lid = struct.unpack(">iI", r[:8])
        return lid if error == 0 else None

    def write(self, lid, data, end=True):
        r = self.call(DEVICE_WRITE, struct.pack(">iIII", lid, self.io_ms, 0, END if end else 0) + opaque(data))
        return struct.unpack(">i", r[:4])[0]

    def read(self, lid):
        data = b""
        while True:
            r = self.call(DEVICE_READ, struct.pack(">iIIIii", lid, 1 << 20, self.io_ms, 0, 0, 0))
            error, reason, n = struct.unpack(">iiI", r[:12])
            if error:
                raise RpcError("read error %d" % error)
            data += r[12:12 + n]
            if reason & 4:
                return data

    def query(self, lid, text):
        self.write(lid, text.encode())
        return self.read(lid)

    def clear(self, lid):
        return struct.unpack(">i", self.call(DEVICE_CLEAR, struct.pack(">iiII", lid, 0, 0, 0))[:4])[0]

    def unlink(self, lid):
        return struct.unpack(">i", self.call(DESTROY_LINK, struct.pack(">i", lid))[:4])[0]


def core_port():
    """The TCP port of DEVICE_CORE, asked of the portmapper (0 while not registered)."""
    try:
        pm = Vxi11(111, 5.0)
    except OSError:
        return 0
    try:
        r = pm.call(3, struct.pack(">IIII", DEVICE_CORE, 1, socket.IPPROTO_TCP, 0), prog=100000, vers=2)
        return struct.unpack(">I", r[:4])[0]
    except (OSError, RpcError):
        return 0
    finally:
        pm.close()


class Totals:
    def __init__(self):
        self.lock = threading.Lock()
        self.counts = {}
        self.notes = []

    def add(self, note=None, **kw):
        with self.lock:
            # A failed call is counted by its kind too: what its note says before the details.
            if kw.get("failed") and note:
                kind = "failed: " + note.split(": ")[0] + (": " + note.split(": ")[1].split("(")[0]
                                                           if ": " in note else "")
                kw[kind] = kw.get(kind, 0) + kw["failed"]
            for k, v in kw.items():
                self.counts[k] = self.counts.get(k, 0) + v
            if note and len(self.notes) < 20:
                self.notes.append(note)

    def get(self, k):
        return self.counts.get(k, 0)


class Waits:
    """Waits (seconds) of one kind, kept sorted for the worst and the percentiles."""

    def __init__(self):
        self.lock = threading.Lock()
        self.values = []

    def add(self, seconds):
        with self.lock:
            bisect.insort(self.values, seconds)

    def summary(self):
        with self.lock:
            v = list(self.values)
        if not v:
            return "none measured"
        return "%d, median %.3f s, 99%% %.3f s, worst %.3f s" % (len(v), v[len(v) // 2], v[int(len(v) * 0.99)], v[-1])

    def over(self, seconds):
        with self.lock:
            return len(self.values) - bisect.bisect_right(self.values, seconds)

    def worst(self):
        with self.lock:
            return self.values[-1] if self.values else 0.0


SHORT_WAITS = Waits()   # other clients' short queries
LONG_RUNS = Waits()     # the long messages themselves
OWNER_LOGINS = Waits()  # the web owner's login, from the first try to success
DOOR_WAITS = Waits()    # the web client's connections without the login: until open or refused
LINKS_AFTER_LEAVING = Waits()  # a newcomer's create_link after a burst of leaving clients
KINDS = (SHORT_WAITS, LONG_RUNS, OWNER_LOGINS, DOOR_WAITS, LINKS_AFTER_LEAVING)  # what a client's own process sends back
# The short queries as (client port, wall-clock start, end): matched with the packets the
# program sent and got, they give each wait as the program saw it.
SHORT_QUERIES = []


def short_query(c, lid, text):
    """A short query whose wait counts among the short queries'."""
    t0, w0 = time.monotonic(), time.time()
    reply = c.query(lid, text)
    SHORT_WAITS.add(time.monotonic() - t0)
    SHORT_QUERIES.append((c.port, w0, time.time()))
    return reply


def churn_client(port, deadline, seed, idn, totals):
    """Random SCPI with link and connection churn."""
    rnd = random.Random(seed)
    while time.monotonic() < deadline:
        try:
            c = Vxi11(port)
        except OSError:
            totals.add(failed=1, note="churn client: no connection")
            time.sleep(0.1)
            continue
        try:
            lid = c.link()
            if lid is None:
                totals.add(failed=1, note="churn client: no link")
                time.sleep(0.05)
                continue
            totals.add(links=1)
            for _ in range(rnd.randint(1, 40)):
                if time.monotonic() >= deadline:
                    break
                what = rnd.random()
                if what < 0.5:
                    k = rnd.randint(1, 8)
                    message = ";".join(["*IDN?"] * k)
                    reply = short_query(c, lid, message) if k == 1 else c.query(lid, message)
                    if reply != (";".join([idn] * k) + "\r\n").encode():
                        totals.add(crossed=1, note="%d x *IDN? answered %r" % (k, reply[:80]))
                elif what < 0.8:
                    # Some replies end without a line end: the identification behind the
                    # query marks where this message's reply ends.
                    q = rnd.choice(QUERIES)
                    reply = c.query(lid, q + ";*IDN?")
                    if not reply.endswith((idn + "\r\n").encode()):
                        totals.add(crossed=1, note="%s;*IDN? answered %r" % (q, reply[:80]))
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
            totals.add(failed=1, note="churn client: %r" % (sys.exc_info()[1],))
        finally:
            c.close()


def block_ok(reply):
    """Whether a reply is a definite-length block holding the bytes its header gives."""
    if len(reply) < 2 or reply[:1] != b"#" or not reply[1:2].isdigit() or reply[1:2] == b"0":
        return False
    n = int(reply[1:2])
    if not reply[2:2 + n].isdigit():
        return False
    return len(reply) >= 2 + n + int(reply[2:2 + n])


def damaged_setup(good, rnd):
    """A setup file broken as a careless client or a bad disk breaks one: (what, bytes, loads).
    A setup file is lines "name:value;" in any order, and its last line counts without its line
    feed: a cut where a line ends leaves a shorter setup of whole lines, which loads."""
    kind = rnd.randrange(5)
    if kind == 0:
        cut = rnd.randrange(1, max(2, len(good) // 2))
        broken = good[:cut].rstrip(b"\n")
        return "cut at byte %d" % cut, broken, broken.endswith(b";")
    if kind == 1:
        return "random bytes", bytes(rnd.getrandbits(8) for _ in range(rnd.randint(1, 4096))), False
    if kind == 2:
        return "NUL bytes", b"\0" * rnd.randint(1, 4096), False
    if kind == 3:
        return "no line ends", good.replace(b"\n", b" "), False
    at = rnd.randrange(len(good))
    return "a NUL at byte %d" % at, good[:at] + b"\0" + good[at + 1:], False


def file_client(port, root, deadline, seed, totals):
    """Waveform and screen picture reads, setup saves and loads, damaged setup loads."""
    rnd = random.Random(seed)
    folder = os.path.join(root, STORAGE, "setting")
    good = None
    while time.monotonic() < deadline:
        try:
            c = Vxi11(port, 180.0)
        except OSError:
            totals.add(failed=1, note="file client: no connection")
            time.sleep(0.5)
            continue
        try:
            lid = c.link()
            if lid is None:
                totals.add(failed=1, note="file client: no link")
                time.sleep(0.5)
                continue
            for command in (":CHANnel1:DISPlay ON", ":WAV:SOUR CHAN1", ":WAV:FORM WORD"):
                c.write(lid, command.encode())
            c.query(lid, ":SYST:ERR?")
            for _ in range(rnd.randint(5, 30)):
                if time.monotonic() >= deadline:
                    break
                what = rnd.random()
                if what < 0.35:
                    reply = c.query(lid, ":WAV:DATA?")
                    # No record yet (a restarted sweep) is a bare line end with -230 queued.
                    if reply.strip() == b"":
                        c.query(lid, ":SYST:ERR?")
                        totals.add(waveforms_stale=1)
                    elif block_ok(reply):
                        totals.add(waveforms=1)
                    else:
                        totals.add(wrong=1, note=":WAV:DATA? answered %r" % reply[:40])
                elif what < 0.5:
                    reply = c.query(lid, rnd.choice([":DISP:DATA? PNG", ":DISP:DATA? JPG", ":DISP:DATA?"]))
                    if block_ok(reply):
                        totals.add(pictures=1)
                    else:
                        totals.add(wrong=1, note=":DISP:DATA? answered %r" % reply[:40])
                elif what < 0.8:
                    # A setup saved under a name of its own, loaded back, then removed.
                    name = "soak%d" % rnd.randrange(1000000)
                    c.write(lid, (':FILE:SAVe "%s.set"' % name).encode())
                    err = c.query(lid, ":SYST:ERR?")
                    # An acknowledged save is written by the storage's own job: it lands soon.
                    saved = []
                    wait_for(lambda: saved.extend(glob.glob(os.path.join(folder, name + "*.set"))) or saved,
                             60, step=0.05)
                    if not err.startswith(b"0,") or not saved:
                        totals.add(wrong=1, note="setup save: %r, files %r" % (err, saved))
                        continue
                    path = saved[0]
                    wait_for(lambda: os.path.getsize(path) > 0, 30)
                    c.write(lid, (':FILE:LOAD "%s"' % os.path.basename(path)).encode())
                    err = c.query(lid, ":SYST:ERR?")
                    if err.startswith(b"0,"):
                        totals.add(setups=1)
                        good = read(path)
                    else:
                        totals.add(wrong=1, note="setup load: %r" % err)
                    os.remove(path)
                elif good:
                    # A damaged setup must fail to load and say so; one cut where a line ends
                    # is a shorter setup and loads.
                    what, broken, loads = damaged_setup(good, rnd)
                    with open(os.path.join(folder, "broken.set"), "wb") as f:
                        f.write(broken)
                    c.write(lid, b':FILE:LOAD "broken.set"')
                    err = c.query(lid, ":SYST:ERR?")
                    kind = "cut after a whole line" if loads else what.split(" at byte")[0]
                    totals.add(**{"%s setup: %s" % ("loaded" if err.startswith(b"0,") else "refused", kind): 1})
                    if loads:
                        if err.startswith(b"0,"):
                            totals.add(shorter_loaded=1)
                        else:
                            totals.add(wrong=1, note="a setup of whole lines (%s, %d bytes) failed with %r: %r" %
                                       (what, len(broken), err, broken[-60:]))
                    elif err.startswith(b"0,"):
                        totals.add(wrong=1, note="a damaged setup (%s, %d bytes) loaded with %r: %r" %
                                   (what, len(broken), err, broken[-60:]))
                    else:
                        totals.add(damaged_refused=1)
            c.unlink(lid)
        except (OSError, RpcError, struct.error) as e:
            totals.add(failed=1, note="file client: %r" % e)
        finally:
            c.close()


class closing:
    """Closes a WebSocket connection (the legacy client's protocol object) at the block's end."""

    def __init__(self, ws):
        self.ws = ws

    async def __aenter__(self):
        return self.ws

    async def __aexit__(self, *exc):
        await self.ws.close()


def probe_client(port, deadline, idn, totals):
    """Asks "*IDN?" every 50 ms on a link of its own and notes how long each answer took."""
    while time.monotonic() < deadline:
        try:
            c = Vxi11(port, 60.0)
        except OSError:
            totals.add(failed=1, note="probe: no connection")
            time.sleep(0.5)
            continue
        try:
            lid = c.link()
            if lid is None:
                totals.add(failed=1, note="probe: no link")
                time.sleep(0.5)
                continue
            while time.monotonic() < deadline:
                reply = short_query(c, lid, "*IDN?")
                if reply != (idn + "\r\n").encode():
                    totals.add(crossed=1, note="probe *IDN? answered %r" % reply[:80])
                totals.add(probes=1)
                time.sleep(0.05)
            c.unlink(lid)
        except (OSError, RpcError, struct.error) as e:
            totals.add(failed=1, note="probe: %r" % e)
        finally:
            c.close()


def long_client(port, deadline, seed, idn, totals):
    """Messages that take seconds: autosets, alone and several in one message."""
    rnd = random.Random(seed)
    while time.monotonic() < deadline:
        try:
            c = Vxi11(port, 300.0)
        except OSError:
            totals.add(failed=1, note="long client: no connection")
            time.sleep(0.5)
            continue
        try:
            lid = c.link()
            if lid is None:
                totals.add(failed=1, note="long client: no link")
                time.sleep(0.5)
                continue
            while time.monotonic() < deadline:
                message = rnd.choice(LONG_MESSAGES) + ";*IDN?"
                t0 = time.monotonic()
                reply = c.query(lid, message)
                LONG_RUNS.add(time.monotonic() - t0)
                if not reply.endswith((idn + "\r\n").encode()):
                    totals.add(crossed=1, note="%s answered %r" % (message, reply[:80]))
                totals.add(long_messages=1)
                time.sleep(rnd.uniform(0.2, 1.0))
            c.unlink(lid)
        except (OSError, RpcError, struct.error) as e:
            totals.add(failed=1, note="long client: %r" % e)
        finally:
            c.close()


def leaving_clients(port, deadline, totals):
    """Bursts of clients that link, send one long message and leave without its answer; after
    each burst a newcomer's create_link is timed until it gets a link."""
    while time.monotonic() < deadline:
        burst_at = time.monotonic()
        for _ in range(LEAVING):
            try:
                c = Vxi11(port, 30.0)
            except OSError:
                totals.add(failed=1, note="leaving client: no connection")
                continue
            try:
                lid = c.link()
                if lid is None:
                    # The slots are taken, by the leaving clients of bursts before if their
                    # links outlive them.
                    totals.add(leaving_refused=1)
                    continue
                # The write call goes out whole; its answer is never waited for.
                c.xid = (c.xid + 1) & 0x7FFFFFFF
                body = struct.pack(">IIIIII", c.xid, 0, 2, DEVICE_CORE, 1, DEVICE_WRITE) + b"\0" * 16 + \
                    struct.pack(">iIII", lid, c.io_ms, 0, END) + opaque(LEAVE_MESSAGE)
                c.sock.sendall(struct.pack(">I", 0x80000000 | len(body)) + body)
                totals.add(leaving_clients=1)
            except (OSError, RpcError, struct.error) as e:
                totals.add(failed=1, note="leaving client: %r" % e)
            finally:
                c.close()
        t0 = time.monotonic()
        while True:
            lid = None
            try:
                c = Vxi11(port, 30.0)
                try:
                    lid = c.link()
                    if lid is not None:
                        c.unlink(lid)
                finally:
                    c.close()
            except (OSError, RpcError, struct.error):
                pass
            waited = time.monotonic() - t0
            if lid is not None:
                LINKS_AFTER_LEAVING.add(waited)
                break
            if waited > 60 or time.monotonic() >= deadline:
                LINKS_AFTER_LEAVING.add(waited)
                totals.add(failed=1, note="newcomer after leaving clients: no link in %.0f s" % waited)
                break
            time.sleep(0.2)
        time.sleep(max(0.0, burst_at + LEAVE_EVERY - time.monotonic()))


def half_open_flood(ports, deadline, totals, addresses=FLOOD_ADDRESSES, per_address=FLOOD_PER_ADDRESS):
    """Keeps per_address raw connections from each flood address open to the web ports (never a
    byte sent, spread over the ports), opening a new one for each the program closes or refuses."""
    held = {(a, p): [] for a in addresses for p in ports}
    per = max(1, per_address // len(ports))
    try:
        while time.monotonic() < deadline:
            for (addr, port), socks in held.items():
                if socks:
                    poller = select.poll()
                    by_fd = {s.fileno(): s for s in socks}
                    for fd in by_fd:
                        poller.register(fd, select.POLLIN)
                    for fd, _ in poller.poll(0):
                        s = by_fd[fd]
                        try:
                            gone = s.recv(1) == b""
                        except OSError:
                            gone = True
                        if gone:
                            socks.remove(s)
                            s.close()
                            totals.add(flood_closed=1)
                while len(socks) < per:
                    s = socket.socket()
                    s.setblocking(False)
                    try:
                        s.bind((addr, 0))
                        s.connect_ex(("127.0.0.1", port))
                    except OSError:
                        s.close()
                        break
                    socks.append(s)
                    totals.add(flood_opened=1)
            time.sleep(0.2)
    finally:
        for socks in held.values():
            for s in socks:
                s.close()


async def crowd_member(ctrl, i, deadline, totals):
    # The package loads its submodules lazily: the exceptions are named here, not on first use.
    import websockets
    import websockets.exceptions
    addr = "127.0.1.%d" % (i + 1)
    while time.monotonic() < deadline:
        try:
            s = socket.socket()
            s.bind((addr, 0))
            s.setblocking(False)
            await asyncio.get_running_loop().sock_connect(s, ("127.0.0.1", ctrl))
            async with websockets.connect("ws://127.0.0.1:%d" % ctrl, sock=s, ping_interval=None,
                                          open_timeout=30) as ws:
                totals.add(crowd_connected=1)
                while time.monotonic() < deadline:
                    await ws.send(json.dumps({"req_type": "ping", "uuid": "crowd-%d" % i}))
                    await asyncio.sleep(10)
        except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException):
            totals.add(crowd_dropped=1)
        await asyncio.sleep(1)


def slot_crowd(ctrl, deadline, totals):
    """CROWD clients, one per loopback address, that connect and ping without logging in."""
    async def all_members():
        await asyncio.gather(*[crowd_member(ctrl, i, deadline, totals) for i in range(CROWD)])
    asyncio.run(all_members())


async def web_session(ctrl, pic, deadline, seed, idn, totals, step):
    import websockets
    import websockets.exceptions
    rnd = random.Random(seed)
    url, purl = "ws://127.0.0.1:%d" % ctrl, "ws://127.0.0.1:%d" % pic
    uuid = "soak-web"

    async def reply_of(ws, reply_type, seconds=60):
        end = time.monotonic() + seconds
        while True:
            r = json.loads(await asyncio.wait_for(ws.recv(), max(0.01, end - time.monotonic())))
            if r.get("reply_type") == reply_type:
                return r

    # The owner's login: a connection refused while the crowd fills the share of connections
    # without the login is tried again; the time to success is what the owner waits.
    t0 = time.monotonic()
    step[0], step[1], step[2] = "the login connection", None, None
    while True:
        try:
            a = await websockets.connect(url, max_size=None, open_timeout=30)
            break
        except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException):
            if time.monotonic() - t0 > 60:
                raise
            await asyncio.sleep(0.2)
    async with closing(a):
        await a.send(json.dumps({"req_type": "login", "uuid": uuid, "user_name": "admin", "password": PASSWORD}))
        step[0] = "the login"
        r = await reply_of(a, "login_res")
        if r.get("status") != "success":
            totals.add(wrong=1, note="web login: %r" % r)
            return
        OWNER_LOGINS.add(time.monotonic() - t0)
        step[0] = "the picture connection"
        p = await websockets.connect(purl, max_size=None, open_timeout=30)
        step[2] = time.monotonic()
        pic_turn = asyncio.Lock()

        async def picture():
            async with pic_turn:
                step[1] = time.monotonic()
                await p.send(json.dumps({"req_type": "pic", "uuid": uuid}))
                raw = await asyncio.wait_for(p.recv(), 60)
            if isinstance(raw, bytes) and raw:
                totals.add(web_pictures=1)
            else:
                totals.add(wrong=1, note="web picture: %r" % raw[:40])

        # As the page does, the first picture is asked for as soon as the connection is open (the
        # request shows the login; until then the connection counts as one without it, which the
        # flood of such connections may push out after its few seconds of grace), and the page
        # never leaves it silent: the program closes a connection that sends nothing for 30 s
        # (code 3000), and a step of this client may wait that long to connect while the flood
        # fills the port's backlog.
        step[0] = "the first picture"
        await picture()

        async def keep_pictures():
            while True:
                await asyncio.sleep(1)
                if time.monotonic() - step[1] >= 5 and not pic_turn.locked():
                    try:
                        await picture()
                    except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException):
                        return  # the next picture step meets it and says so

        async def keep_alive():
            while True:
                await a.send(json.dumps({"req_type": "ping", "uuid": uuid}))
                await asyncio.sleep(1)
        pinger = asyncio.ensure_future(keep_alive())
        keeper = asyncio.ensure_future(keep_pictures())
        # The page is reloaded after PAGE_LIFE: it signs out, and the next session logs in again.
        page_end = min(deadline, time.monotonic() + PAGE_LIFE)
        try:
            n = 0
            while time.monotonic() < page_end:
                what = rnd.random()
                n += 1
                step[0] = "a query" if what < 0.5 else "a picture" if what < 0.8 else "a request without the login"
                if what < 0.5:
                    await a.send(json.dumps({"req_type": "scpi_cmd", "uuid": uuid, "cmd": "*IDN?",
                                             "messageId": str(n)}))
                    r = await reply_of(a, "scpi_ret")
                    got = base64.b64decode(r.get("ret_str", "")).decode("latin-1").strip()
                    if got != idn or r.get("messageId") != str(n):
                        totals.add(wrong=1, note="web *IDN? answered %r" % r)
                    else:
                        totals.add(web_queries=1)
                elif what < 0.8:
                    await picture()
                else:
                    # Requests without the login, each on a connection of its own: no answer.
                    bad = rnd.choice([
                        '{"REQ_TYPE":"scpi_cmd","req_type":"info","uuid":"x","cmd":"*IDN?"}',
                        '{"req_type":"scpi_cmd","req_type":"info","uuid":"x","cmd":"*IDN?"}',
                        '{"req_type":"scpi_cmd","uuid":"intruder","cmd":"*IDN?"}',
                        '{"req_type":"scpi_cmd","uuid":"x","cmd":',
                        '{"req_type":"key_press","uuid":"x","keyValue":"1"}',
                        '[1,2,3]', '\x00\x01', '{"req_type":"' + "A" * 5000 + '"}'])
                    at_door = time.monotonic()
                    try:
                        x = await websockets.connect(url, open_timeout=30)
                    except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException):
                        # The share of connections without the login is the crowd's: refused
                        # at the door is a right answer too.
                        DOOR_WAITS.add(time.monotonic() - at_door)
                        totals.add(web_refused_at_connect=1)
                        continue
                    DOOR_WAITS.add(time.monotonic() - at_door)
                    async with closing(x):
                        await x.send(bad)
                        try:
                            m = await asyncio.wait_for(x.recv(), 1)
                            if b"scpi_ret" in (m if isinstance(m, bytes) else m.encode()):
                                totals.add(wrong=1, note="answered without the login: %r" % bad)
                        except (asyncio.TimeoutError, websockets.exceptions.ConnectionClosed):
                            pass
                    totals.add(web_refused=1)
            step[0] = "the sign-out"
            pinger.cancel()
            await a.send(json.dumps({"req_type": "signout", "uuid": uuid}))
            await asyncio.wait_for(a.wait_closed(), 60)
        finally:
            pinger.cancel()
            keeper.cancel()
            await p.close()


def web_client(ctrl, pic, deadline, seed, idn, totals):
    import websockets
    import websockets.exceptions
    # What the session does now; when it last asked for a picture; when its picture connection opened.
    step = ["-", None, None]
    while time.monotonic() < deadline:
        try:
            asyncio.run(web_session(ctrl, pic, deadline, seed, idn, totals, step))
        except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException) as e:
            now = time.monotonic()
            since = "" if step[1] is None else " (%.1f s after the last picture request, %.1f s after the picture " \
                "connection opened)" % (now - step[1], now - step[2])
            totals.add(failed=1, note="web client: %s: %r%s" % (step[0], e, since))
            # A dropped login ends after its last ping: the next one waits for that.
            time.sleep(8)
        seed += 1


def own_process(totals, target, *args):
    """Runs target(*args, totals) in a process of its own, so that its timers never wait for
    the other clients (one interpreter runs the rest, one thread at a time). Returns the
    process and a pipe that gets its counts, notes, short queries and result when it ends;
    started before any thread of this one. With OSC_SOAK_ONE_PROCESS=1 it runs as a thread
    of this process instead (as the soak ran its clients before), for comparison."""
    if os.environ.get("OSC_SOAK_ONE_PROCESS") == "1":
        result = []
        t = threading.Thread(target=lambda: result.append(target(*args, totals)))
        t.start()
        return t, result
    import multiprocessing
    ctx = multiprocessing.get_context("fork")
    reader, writer = ctx.Pipe(duplex=False)

    def run():
        for w in KINDS:
            w.values.clear()
        del SHORT_QUERIES[:]
        totals = Totals()
        result = None
        try:
            result = target(*args, totals)
        finally:
            writer.send((totals.counts, totals.notes, [w.values for w in KINDS], SHORT_QUERIES, result))
    p = ctx.Process(target=run, daemon=True)
    p.start()
    writer.close()
    return p, reader


def gather(child, totals):
    """Takes in what a client run by own_process counted; its result."""
    p, reader = child
    if isinstance(p, threading.Thread):
        p.join()
        return reader[0] if reader else None
    try:
        counts, notes, waits, queries, result = reader.recv()
    except EOFError:
        p.join()
        totals.add(failed=1, note="a client process ended with status %s" % p.exitcode)
        return None
    p.join()
    totals.add(**counts)
    for note in notes:
        totals.add(note=note)
    for kind, values in zip(KINDS, waits):
        for w in values:
            kind.add(w)
    SHORT_QUERIES.extend(queries)
    return result


def loopback_capture(port, deadline, totals):
    """The packets to and from the VXI-11 port as the kernel timed them (sent time, once each),
    those that carry data: (time, client port, True when the program sent it), and the number
    the kernel dropped. Needs a raw socket (the soak's own network, as root); None without."""
    import ctypes
    try:
        s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003))
        s.bind(("lo", 0))
    except OSError:
        return None
    # The loopback's frames: a 14-byte link header, then IPv4. Keep TCP to or from the port,
    # its first 160 bytes (the headers).
    code = [(0x28, 0, 0, 12), (0x15, 0, 8, 0x0800), (0x30, 0, 0, 23), (0x15, 0, 6, 6), (0xb1, 0, 0, 14),
            (0x48, 0, 0, 14), (0x15, 2, 0, port), (0x48, 0, 0, 16), (0x15, 0, 1, port), (0x06, 0, 0, 160),
            (0x06, 0, 0, 0)]
    prog = ctypes.create_string_buffer(b"".join(struct.pack("HBBI", *c) for c in code))
    s.setsockopt(socket.SOL_SOCKET, 26, struct.pack("HL", len(code), ctypes.addressof(prog)))  # SO_ATTACH_FILTER
    s.setsockopt(socket.SOL_SOCKET, 33, 64 << 20)  # SO_RCVBUFFORCE
    s.setsockopt(socket.SOL_SOCKET, 35, 1)  # SO_TIMESTAMPNS
    s.settimeout(0.5)
    packets = []
    while time.monotonic() < deadline + 5:
        try:
            data, anc, _flags, addr = s.recvmsg(256, 64)
        except socket.timeout:
            continue
        if addr[2] != 4:  # only as sent (PACKET_OUTGOING): the loopback shows each one twice
            continue
        ts = None
        for level, kind, value in anc:
            if level == socket.SOL_SOCKET and kind == 35:
                sec, nsec = struct.unpack("qq", value[:16])
                ts = sec + nsec / 1e9
        ip = data[14:]
        ihl = (ip[0] & 15) * 4
        (total,) = struct.unpack(">H", ip[2:4])
        sport, dport = struct.unpack(">HH", ip[ihl:ihl + 4])
        if ts is None or total - ihl - (ip[ihl + 12] >> 4) * 4 <= 0:
            continue
        packets.append((ts, dport if sport == port else sport, sport == port))
    _seen, drops = struct.unpack("II", s.getsockopt(263, 6, 8))  # SOL_PACKET, PACKET_STATISTICS
    s.close()
    return packets, drops


def program_waits(queries, packets):
    """Each short query's wait as the program saw it: from a call's first packet in to its
    reply's last packet out, summed over the query's calls (its write and its read); what lies
    between them (the client's own turn) is left out. None where no packet was seen."""
    by_port = {}
    for ts, client, mine in sorted(packets):
        by_port.setdefault(client, ([], []))
        by_port[client][0].append(ts)
        by_port[client][1].append(mine)
    out = []
    for client, w0, w1 in queries:
        times, mine = by_port.get(client, ([], []))
        i, j = bisect.bisect_left(times, w0), bisect.bisect_right(times, w1)
        calls, call_at, reply_at = [], None, None
        for k in range(i, j):
            if not mine[k]:
                if reply_at is not None:
                    calls.append(reply_at - call_at)
                    call_at = reply_at = None
                if call_at is None:
                    call_at = times[k]
            elif call_at is not None:
                reply_at = times[k]
        if reply_at is not None:
            calls.append(reply_at - call_at)
        out.append((w1 - w0, sum(calls) if calls else None, calls))
    return out


def rss_kb(pid):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def rss_by_kind(pid):
    """The program's resident memory (kB) by what holds it, from its memory map: "stacks" (the
    threads' stacks: a writable mapping behind a one-page guard), "pools" (the allocator's
    pools of the threads: 64 MiB-aligned reservations), "heap" (the main pool), "files"
    (code and mapped files) and "other" (large blocks the allocator maps one by one, buffers),
    with the number of threads."""
    kinds = {"stacks": 0, "pools": 0, "heap": 0, "files": 0, "other": 0}
    try:
        lines = read("/proc/%d/smaps" % pid).decode("latin-1").splitlines()
        threads = len(os.listdir("/proc/%d/task" % pid))
    except OSError:
        return kinds, 0
    maps = []
    for line in lines:
        head = line.split()
        if head and "-" in head[0] and len(head) >= 5 and not head[0].endswith(":"):
            start, end = (int(x, 16) for x in head[0].split("-"))
            maps.append({"start": start, "end": end, "perms": head[1], "path": head[5] if len(head) > 5 else "",
                         "inode": head[4], "rss": 0})
        elif maps and line.startswith("Rss:"):
            maps[-1]["rss"] = int(line.split()[1])
    pool = 64 << 20
    for i, m in enumerate(maps):
        prev = maps[i - 1] if i else None
        if m["path"] == "[heap]":
            kind = "heap"
        elif m["inode"] != "0" or m["path"]:
            kind = "files"
        elif m["start"] % pool == 0 and m["perms"].startswith("rw") and m["end"] - m["start"] < pool:
            kind = "pools"
        elif (prev and prev["end"] == m["start"] and prev["perms"].startswith("---")
              and prev["end"] - prev["start"] <= 64 << 10 and m["end"] - m["start"] <= 16 << 20):
            kind = "stacks"
        else:
            kind = "other"
        kinds[kind] += m["rss"]
    return kinds, threads


def rss_kinds_text(pid):
    kinds, threads = rss_by_kind(pid)
    return "%s; %d threads" % (", ".join("%s %.1f" % (k, v / 1024) for k, v in kinds.items()), threads)


def cpu_seconds(pid):
    """The program's CPU time (user and system) so far."""
    fields = read("/proc/%d/stat" % pid).decode().rsplit(")", 1)[-1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK") if len(fields) > 12 else 0.0


def fd_count(pid):
    try:
        return len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return -1


def sanitizer_reports(root):
    found = []
    for name in os.listdir(root):
        if name.startswith("sanitizer."):
            text = read(os.path.join(root, name)).decode("latin-1")
            found += [line for line in text.splitlines()
                      if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line
                      or "runtime error:" in line]
    return found


def in_private_net():
    """Runs this script again in a network of its own (its exit status) when it is not in one
    and the machine allows it; None to go on here."""
    if os.environ.get("OSC_PRIVATE_NET") == "1":
        return None
    import private_net
    if not private_net.namespaces_allowed():
        return None
    return subprocess.run([sys.executable, os.path.join(SUPPORT, "private_net.py"), sys.executable,
                           os.path.abspath(__file__)] + sys.argv[1:]).returncode


def main():
    if not os.access(PROGRAM, os.X_OK):
        print("no program at %s: build it first (cmake -B build-address -DOSC_SANITIZE=address)" % PROGRAM)
        return 1
    try:
        import websockets  # noqa: F401
    except ImportError:
        print("python3-websockets missing")
        return 1
    again = in_private_net()
    if again is not None:
        return again
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 1
    root = tempfile.mkdtemp(prefix="osc-soak-")
    os.environ["ASAN_OPTIONS"] = "log_path=%s/sanitizer:detect_leaks=1" % root
    os.environ["UBSAN_OPTIONS"] = "log_path=%s/sanitizer:print_stacktrace=1" % root
    ports = {}

    def prepare(laid_out):
        ports["ctrl"], ports["pic"] = rig.prepare_root(SRC, BUILD, laid_out, PASSWORD)
        set_board_channels(laid_out, {"CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0}})
        os.makedirs(os.path.join(laid_out, STORAGE, "setting"), exist_ok=True)
    proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare)
    out = os.path.join(root, "stdout.txt")
    reports = []
    try:
        if not wait_for(lambda: READY in read(out) and core_port() != 0, 600, step=1):
            print("the program did not start (see %s)" % out)
            return 1
        port = core_port()
        probe = Vxi11(port, 60.0)
        lid = probe.link()
        probe.write(lid, b"*IDN?")
        idn = probe.read(lid).decode().rstrip("\r\n")
        probe.close()

        # The flood's own sockets.
        import resource
        _soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        rest_kb, rest_fds = rss_kb(proc.pid), fd_count(proc.pid)
        cpu_at_start = cpu_seconds(proc.pid)
        totals = Totals()
        start = time.monotonic()
        deadline = start + MINUTES * 60
        warm_at = start + min(60.0, MINUTES * 6)
        # The clients whose short queries are timed, and the packet capture that times them at
        # the program, each in a process of its own.
        capture = own_process(totals, loopback_capture, port, deadline)
        children = [own_process(totals, churn_client, port, deadline, i, idn) for i in range(CLIENTS)]
        children.append(own_process(totals, probe_client, port, deadline, idn))
        # The owner's web client too: its pictures are asked for in time only when it never
        # waits for the crowd and the flood, which share this interpreter.
        children.append(own_process(totals, web_client, ports["ctrl"], ports["pic"], deadline, 200, idn))
        # The newcomer after each burst of leaving clients is timed in a process of its own too.
        children.append(own_process(totals, leaving_clients, port, deadline))
        threads = [threading.Thread(target=file_client, args=(port, root, deadline, 100, totals))]
        threads.append(threading.Thread(target=long_client, args=(port, deadline, 300, idn, totals)))
        threads.append(threading.Thread(target=half_open_flood,
                                        args=((ports["ctrl"], ports["pic"]), deadline, totals)))
        threads.append(threading.Thread(target=half_open_flood,
                                        args=((ports["ctrl"], ports["pic"]), deadline, totals, MANY_FLOOD_ADDRESSES,
                                              2)))
        threads.append(threading.Thread(target=slot_crowd, args=(ports["ctrl"], deadline, totals)))
        for t in threads:
            t.start()
        warm, warm_kinds, samples, most_fds = None, "-", [], rest_fds
        while any(t.is_alive() for t in threads):
            time.sleep(5)
            if proc.poll() is not None:
                break
            kb = rss_kb(proc.pid)
            most_fds = max(most_fds, fd_count(proc.pid))
            samples.append((time.monotonic() - start, kb))
            if warm is None and time.monotonic() >= warm_at:
                warm = kb
                warm_kinds = rss_kinds_text(proc.pid)
        for t in threads:
            t.join()
        for c in children:
            gather(c, totals)
        captured = gather(capture, totals)
        secs = time.monotonic() - start
        end_kb = rss_kb(proc.pid) if proc.poll() is None else 0
        end_kinds = rss_kinds_text(proc.pid) if proc.poll() is None else "-"
        end_fds = fd_count(proc.pid) if proc.poll() is None else -1
        cpu_used = cpu_seconds(proc.pid) - cpu_at_start if proc.poll() is None else -1
        alive = proc.poll() is None
        status = stop(proc, 120)
        reports = sanitizer_reports(root)
        g = totals.get
        print("soak: %.0f s, %d VXI-11 clients + a file client + a web client" % (secs, CLIENTS))
        print("VXI-11: %d messages (%.0f/s), %d links made, %d crossed replies" %
              (g("messages"), g("messages") / secs, g("links"), g("crossed")))
        print("files: %d waveforms (%d without a record yet), %d screen pictures, %d setups saved and "
              "loaded, %d damaged setups refused, %d cut after a whole line loaded" %
              (g("waveforms"), g("waveforms_stale"), g("pictures"), g("setups"), g("damaged_refused"),
               g("shorter_loaded")))
        print("damaged setup loads by kind: " + ", ".join(
            "%s %d" % (k, v) for k, v in sorted(totals.counts.items()) if k.startswith(("loaded setup:", "refused setup:"))))
        print("web: %d queries, %d pictures, %d requests without the login refused (%d more at the door)" %
              (g("web_queries"), g("web_pictures"), g("web_refused"), g("web_refused_at_connect")))
        print("long messages: %d (%s)" % (g("long_messages"), LONG_RUNS.summary()))
        print("short queries of the other clients: %s (goal <= %.1f s; %d over it)" %
              (SHORT_WAITS.summary(), SHORT_WAIT_GOAL, SHORT_WAITS.over(SHORT_WAIT_GOAL)))
        if captured:
            packets, drops = captured
            waits = program_waits(SHORT_QUERIES, packets)
            at_program = Waits()
            for _client, w, _calls in waits:
                if w is not None:
                    at_program.add(w)
            slow = sorted((w for w in waits if w[0] > SHORT_WAIT_GOAL), reverse=True)
            slow_there = sorted((w for w in waits if w[1] is not None and w[1] > SHORT_WAIT_GOAL), reverse=True)
            print("the same as the program answered them (its packets in and out): %s (%d over the goal; %d "
                  "packets, %d dropped by the capture)" % (at_program.summary(), at_program.over(SHORT_WAIT_GOAL),
                                                            len(packets), drops))
            print("short queries over the goal at the client (s, client/program): " + (", ".join(
                "%.3f/%s" % (c, "-" if w is None else "%.3f" % w) for c, w, _ in slow[:20]) or "none"))
            print("short queries over the goal at the program (s, each call's share): " + (", ".join(
                "+".join("%.3f" % x for x in calls) for _c, _w, calls in slow_there[:20]) or "none"))
        else:
            print("the program's side of the waits: no packet capture here (it needs the soak's own network)")
        print("half-open floods (%d and %d addresses): %d connections opened, %d closed by the program; slot crowd: "
              "%d connected, %d dropped or refused" % (len(FLOOD_ADDRESSES), len(MANY_FLOOD_ADDRESSES),
                                                       g("flood_opened"), g("flood_closed"), g("crowd_connected"),
                                                       g("crowd_dropped")))
        print("owner logins under the crowd and the floods (goal <= %.0f s): %s" % (OWNER_LOGIN_GOAL,
                                                                                 OWNER_LOGINS.summary()))
        print("leaving clients: %d sent a long message and left (%d found no free link); a newcomer's link "
              "after each burst (goal <= %.0f s): %s" % (g("leaving_clients"), g("leaving_refused"), LEAVE_GOAL,
                                                        LINKS_AFTER_LEAVING.summary()))
        print("the program's CPU time during the soak: %.0f s" % cpu_used)
        print("the web client's connections without the login, until open or refused: %s" % DOOR_WAITS.summary())
        print("descriptors: %d before the clients, at most %d, %d at the end" % (rest_fds, most_fds, end_fds))
        print("wrong answers: %d, failed calls: %d, program alive at the end: %s, exit status %s" %
              (g("wrong"), g("failed"), "yes" if alive else "NO", status))
        print("failed calls by kind: " + (", ".join("%s %d" % (k[len("failed: "):], v) for k, v in
                                                    sorted(totals.counts.items()) if k.startswith("failed: ")) or "none"))
        for note in totals.notes:
            print("  " + note)
        print("RSS: %.1f MB before the clients, %s after warm-up, %.1f MB at the end" %
              (rest_kb / 1024, "%.1f MB" % (warm / 1024) if warm else "-", end_kb / 1024))
        print("RSS by kind (MB) after warm-up: %s" % warm_kinds)
        print("RSS by kind (MB) at the end: %s" % end_kinds)
        print("RSS samples (s, MB): " + ", ".join("%.0f:%.1f" % (t, kb / 1024) for t, kb in samples[::12]))
        print("sanitizer reports: %d" % len(reports))
        for line in reports[:20]:
            print("  " + line)
        passed = (alive and status == 0 and not g("crossed") and not g("wrong") and not g("failed") and not reports
                  and SHORT_WAITS.worst() <= SHORT_WAIT_GOAL and LINKS_AFTER_LEAVING.worst() <= LEAVE_GOAL
                  and OWNER_LOGINS.values and OWNER_LOGINS.worst() <= OWNER_LOGIN_GOAL)
        if not passed:
            keep = tempfile.mkdtemp(prefix="osc-soak-kept-")
            for name in os.listdir(root):
                if name.startswith("sanitizer.") or name in ("stdout.txt", "stderr.txt"):
                    shutil.copy(os.path.join(root, name), keep)
            print("the program's output and sanitizer reports are kept in %s" % keep)
        return 0 if passed else 1
    finally:
        if proc.poll() is None:
            stop(proc, 120)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
