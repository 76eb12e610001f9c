"""The clients of the VXI-11 soak (bench/vxi11_soak.py) and what they count: VXI-11 clients
that churn links, a file client, a probe and a long-message client, leaving clients, the
half-open floods, the slot crowd and the web client, each run in a process of its own or as a
thread; the totals and waits they gather, and the minimal VXI-11 client they speak through."""
import asyncio
import base64
import bisect
import glob
import json
import os
import random
import select
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "support"))
from osc_program import read, wait_for  # noqa: E402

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
