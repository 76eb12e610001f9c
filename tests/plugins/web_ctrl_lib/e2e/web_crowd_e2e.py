#!/usr/bin/python3
"""Web remote control against crowds on loopback, with the program held to 1,024 descriptors:
two addresses keep opening raw TCP connections to the command and picture ports and never
send a byte (half-open), then hundreds of addresses do the same with one connection each, then
a crowd of WebSocket clients, one per address, connects and pings without ever logging in.
Throughout, the owner logs in within the ceiling (the password file can be read), under the
floods his page's connections are taken at their first try, the program's descriptors stay
bounded, a client that has not logged in is not told the serial number the default password
is made from, and a message larger than a login from such a client closes its connection
before the program reads it.

Only loopback addresses (127.0.0.0/8) are used; the floods are bounded in count and time.

usage: web_crowd_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import asyncio
import json
import os
import resource
import select
import shutil
import socket
import sys
import tempfile
import threading
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import ceiling, read, stop, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
import web_control_rig as rig  # noqa: E402

PASSWORD = "crowd-secret"
# The longest wait for any one event (a reply, a login, a start), before ceiling().
CEILING = 60
# The program's descriptor limit during the test, and what the floods may open.
PROGRAM_FDS = 1024
FLOOD_ADDRESSES = ("127.0.0.2", "127.0.0.3")
FLOOD_PER_ADDRESS = 700
CROWD = 64
# Picture connections the owner's page opens under the half-open flood, one after another.
PAGE_LOADS = 40
# The many-address flood: one connection per address and port, renewed as the program closes it;
# the owner's logins under it, each from a connection of its own.
MANY_ADDRESSES = tuple("127.1.%d.%d" % (i // 250, 1 + i % 250) for i in range(500))
MANY_LOGINS = 10
# A request before the login far larger than a login (100,000 members, about 1 MB).
BIG_REQUEST = '{"req_type":"ping","uuid":"big",' + ",".join('"k%d":1' % i for i in range(100000)) + "}"
# Descriptors the web services may add to the program's own under any crowd: both services'
# connection caps and their listening sockets, with room for the program's own files.
FD_ROOM = 2 * 64 + 40


def fd_count(pid):
    try:
        return len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return -1


def rss_mb(pid):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) // 1024
    return 0


class HalfOpenFlood:
    """Keeps up to `per_address` raw connections from each address open to each port, opening a
    new one for every one the program closes, until stopped."""

    def __init__(self, ports, addresses, per_address):
        self.ports, self.addresses, self.per_address = ports, addresses, per_address
        self.stopping = threading.Event()
        self.opened = 0
        self.thread = threading.Thread(target=self.run, daemon=True)

    def open_one(self, addr, port):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.bind((addr, 0))
            s.connect_ex(("127.0.0.1", port))
        except OSError:
            s.close()
            return None
        self.opened += 1
        return s

    def run(self):
        held = {(a, p): [] for a in self.addresses for p in self.ports}
        try:
            while not self.stopping.is_set():
                for (addr, port), socks in held.items():
                    # Ones the program closed (readable at their end) make room for new ones.
                    if socks:
                        poller = select.poll()
                        by_fd = {s.fileno(): s for s in socks}
                        for fd in by_fd:
                            poller.register(fd, select.POLLIN)
                        for fd, _ in poller.poll(0):
                            s = by_fd[fd]
                            try:
                                if s.recv(1) == b"":
                                    socks.remove(s)
                                    s.close()
                            except OSError:
                                socks.remove(s)
                                s.close()
                    while len(socks) < self.per_address // len(self.ports) and not self.stopping.is_set():
                        s = self.open_one(addr, port)
                        if s is None:
                            break
                        socks.append(s)
                self.stopping.wait(0.2)
        finally:
            for socks in held.values():
                for s in socks:
                    s.close()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.thread.join()


async def connect_from(url_port, addr):
    import websockets
    s = socket.socket()
    s.bind((addr, 0))
    s.setblocking(False)
    await asyncio.get_running_loop().sock_connect(s, ("127.0.0.1", url_port))
    return await websockets.connect("ws://127.0.0.1:%d" % url_port, sock=s, ping_interval=None,
                                    open_timeout=ceiling(CEILING))


async def request(ws, reply_type, **req):
    await ws.send(json.dumps(req))
    while True:
        r = json.loads(await asyncio.wait_for(ws.recv(), ceiling(CEILING)))
        if r.get("reply_type") == reply_type:
            return r


async def info_serial(ws, uuid):
    r = await request(ws, "info", req_type="info", uuid=uuid)
    base = json.loads(r["reply_data"][0]["content"])
    return next(m["serial_number"] for m in base if "serial_number" in m)


async def owner_login(ctrl, uuid):
    """(seconds until the owner's login succeeded, or None), retrying refused connections."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < ceiling(CEILING):
        try:
            ws = await asyncio.wait_for(connect_from(ctrl, "127.0.0.1"), ceiling(CEILING))
        except Exception:
            await asyncio.sleep(0.2)
            continue
        try:
            r = await request(ws, "login_res", req_type="login", uuid=uuid, user_name="admin", password=PASSWORD)
            if r.get("status") == "success":
                return time.monotonic() - t0, ws
            print("owner login: %r" % r)
        except Exception as e:
            print("owner login: %r" % e)
        await ws.close()
        await asyncio.sleep(0.2)
    return None, None


async def signout(ws, uuid):
    try:
        await ws.send(json.dumps({"req_type": "signout", "uuid": uuid}))
        await asyncio.wait_for(ws.wait_closed(), ceiling(CEILING))
    except Exception:
        pass


async def scenario(ctrl, pic, pid, out_path):
    base_fds, base_rss = fd_count(pid), rss_mb(pid)
    print("at rest: %d descriptors, %d MB" % (base_fds, base_rss))

    # The serial is told to the owner only.
    guest = await connect_from(ctrl, "127.0.0.1")
    check(await info_serial(guest, "guest") == "", "a client that has not logged in is not told the serial")
    await guest.close()
    took, owner = await owner_login(ctrl, "owner")
    check(owner is not None and await info_serial(owner, "owner") != "", "the owner is told the serial")
    if owner is not None:
        await signout(owner, "owner")

    # Half-open connections from two addresses, kept up while the owner logs in.
    with HalfOpenFlood((ctrl, pic), FLOOD_ADDRESSES, FLOOD_PER_ADDRESS) as flood:
        wait_for(lambda: flood.opened >= len(FLOOD_ADDRESSES) * FLOOD_PER_ADDRESS, CEILING)
        await asyncio.sleep(1)
        peak = fd_count(pid)
        took, owner = await owner_login(ctrl, "owner")
        peak = max(peak, fd_count(pid))
        check(owner is not None, "half-open flood (%d connections opened): the owner logs in (%s s)"
              % (flood.opened, "%.2f" % took if took is not None else "never"))
        if owner is not None:
            # The page then opens its picture connection once, as a browser does (a page
            # reloaded: again). Each is taken at its first try, whenever the flood's own
            # connections are all still young.
            refused = []
            for _ in range(PAGE_LOADS):
                try:
                    pics = await asyncio.wait_for(connect_from(pic, "127.0.0.1"), ceiling(CEILING))
                    await pics.send(json.dumps({"req_type": "pic", "uuid": "owner"}))
                    picture = await asyncio.wait_for(pics.recv(), ceiling(CEILING))
                    await pics.close()
                    if not isinstance(picture, bytes) or not picture:
                        refused.append("no picture")
                except Exception as e:
                    refused.append(repr(e))
                # The owner's login stays alive meanwhile.
                await request(owner, "pong", req_type="ping", uuid="owner")
            check(not refused, "half-open flood: the owner's picture connection is taken at its first try "
                  "(%d of %d refused: %s)" % (len(refused), PAGE_LOADS, refused[:3]))
        check(peak <= base_fds + FD_ROOM, "half-open flood: the program holds %d descriptors (%d at rest)"
              % (peak, base_fds))
        if owner is not None:
            await signout(owner, "owner")
    print("after the half-open flood: %d MB (%d at rest)" % (rss_mb(pid), base_rss))

    # Hundreds of addresses, one connection each per port, renewed as soon as the program closes
    # them: no address holds more than the owner's page, and every one is young. The owner logs
    # in from his own address at the first try of each connection.
    with HalfOpenFlood((ctrl, pic), MANY_ADDRESSES, 2) as flood:
        wait_for(lambda: flood.opened >= 2 * len(MANY_ADDRESSES), CEILING)
        await asyncio.sleep(1)
        outcomes = []
        for _ in range(MANY_LOGINS):
            try:
                ws = await asyncio.wait_for(connect_from(ctrl, "127.0.0.1"), ceiling(CEILING))
                r = await request(ws, "login_res", req_type="login", uuid="owner", user_name="admin",
                                  password=PASSWORD)
                outcomes.append(r.get("status"))
                await signout(ws, "owner")
            except Exception as e:
                outcomes.append(repr(e))
        check(outcomes == ["success"] * MANY_LOGINS,
              "many-address flood (%d addresses, %d connections opened): the owner's logins at their first try: %s"
              % (len(MANY_ADDRESSES), flood.opened, outcomes))
        check(fd_count(pid) <= base_fds + FD_ROOM, "many-address flood: the program holds %d descriptors" % fd_count(pid))

    # A request before the login far larger than a login: its connection is closed as the frame's
    # head arrives (message too big), and the owner's connection is served meanwhile.
    took, owner = await owner_login(ctrl, "owner")
    check(owner is not None, "the owner logs in before the large request")
    if owner is not None:
        import websockets.exceptions
        big = await connect_from(ctrl, "127.0.0.9")
        closed_with = None
        try:
            await big.send(BIG_REQUEST)
            await asyncio.wait_for(big.recv(), ceiling(CEILING))
        except websockets.exceptions.ConnectionClosed as e:
            closed_with = e.code
        except Exception as e:
            closed_with = repr(e)
        check(closed_with == 1009, "a 1 MB request before the login closes its connection as too big (%s)" % closed_with)
        r = await request(owner, "pong", req_type="ping", uuid="owner")
        check(r.get("reply_type") == "pong", "the owner is served beside it")
        await signout(owner, "owner")
    check(b"password file missing" not in read(out_path), "the password file could always be read")

    # A crowd that connects and pings without ever logging in, one client per address.
    crowd = []
    for i in range(CROWD):
        try:
            crowd.append((i, await asyncio.wait_for(connect_from(ctrl, "127.0.1.%d" % (i + 1)), ceiling(CEILING))))
        except Exception:
            pass
    print("crowd: %d of %d connected" % (len(crowd), CROWD))

    async def keep_pinging():
        while True:
            for i, ws in list(crowd):
                try:
                    await ws.send(json.dumps({"req_type": "ping", "uuid": "crowd-%d" % i}))
                except Exception:
                    crowd.remove((i, ws))
            await asyncio.sleep(1)
    pinger = asyncio.ensure_future(keep_pinging())
    took, owner = await owner_login(ctrl, "owner")
    check(owner is not None, "crowd of %d without login: the owner logs in (%s s)"
          % (CROWD, "%.2f" % took if took is not None else "never"))
    check(fd_count(pid) <= base_fds + FD_ROOM, "crowd: the program holds %d descriptors" % fd_count(pid))
    if owner is not None:
        r = await request(owner, "login_state", req_type="login_state", uuid="owner")
        check(r.get("state") == "1", "the owner is served among the crowd")
        await signout(owner, "owner")
    pinger.cancel()
    await asyncio.gather(*[ws.close() for _, ws in crowd], return_exceptions=True)
    print("figures: descriptors %d at rest; memory %d MB at rest, %d MB at the end" % (base_fds, base_rss, rss_mb(pid)))


def main():
    try:
        import websockets  # noqa: F401
    except ImportError as e:
        print("missing: %s" % e)
        return 77
    inner = rig.rerun_in_private_net()
    if inner is not None:
        return inner
    if not rig.private_net():
        print("no network of its own: the floods stay off the shared loopback (skipped)")
        return 77
    # The floods' own sockets.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    root = tempfile.mkdtemp(prefix="osc-web-crowd-")
    proc = None
    try:
        ctrl, pic = rig.prepare_root(SRC, BUILD, root, PASSWORD)
        proc, out_path = rig.start_program(BUILD, root)
        check(wait_for(lambda: b"webCtrl start" in read(out_path), CEILING), "web control started")
        resource.prlimit(proc.pid, resource.RLIMIT_NOFILE, (PROGRAM_FDS, PROGRAM_FDS))
        try:
            asyncio.run(scenario(ctrl, pic, proc.pid, out_path))
        except Exception as e:
            check(False, "scenario ended early: %r" % e)
        check(proc.poll() is None, "program still running")
    finally:
        if proc is not None:
            stop(proc)
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-6000:])
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
