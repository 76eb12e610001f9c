#!/usr/bin/python3
"""How the owner's web login fares under a half-open flood spread over many addresses: the real
program on the simulated board, its command and picture ports flooded from 5,000 loopback
addresses (127.2.0.0/16), one raw TCP connection each per port that never sends a byte, renewed
as soon as the program closes it. Meanwhile the owner logs in ten times, each time from an
address the program has never seen (127.3.0.x), retrying a refused connection; each try is timed
from its first connect to the login's "success". Prints every try, how many were in under 2 s
and the flood's connections opened.

Runs in a network namespace of its own (unshare -n) where the machine allows, else it says so
and ends: the flood stays off the shared loopback.

usage: web_login_flood.py <source dir> <build dir> [addresses [tries]]
Exit 0 when at least 9 of the tries got in within 2 s, 1 otherwise, 77 when it cannot run."""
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
ADDRESSES = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
TRIES = int(sys.argv[4]) if len(sys.argv) > 4 else 10
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, stop, wait_for  # noqa: E402
import web_control_rig as rig  # noqa: E402

PASSWORD = "flood-secret"
GOAL_S = 2.0
TRY_LIMIT_S = 30.0
FLOOD = tuple("127.2.%d.%d" % (i // 250, 1 + i % 250) for i in range(ADDRESSES))


class HalfOpenFlood:
    """One raw connection from every address to every port, never a byte sent, each renewed as
    soon as the program closes it."""

    def __init__(self, ports):
        self.ports = ports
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
        held = {}
        poller = select.poll()
        try:
            while not self.stopping.is_set():
                for addr in FLOOD:
                    for port in self.ports:
                        if (addr, port) not in held and not self.stopping.is_set():
                            s = self.open_one(addr, port)
                            if s is not None:
                                held[(addr, port)] = s
                                poller.register(s.fileno(), select.POLLIN)
                by_fd = {s.fileno(): key for key, s in held.items()}
                for fd, _ in poller.poll(50):
                    key = by_fd.get(fd)
                    if key is None:
                        continue
                    s = held.pop(key)
                    poller.unregister(fd)
                    s.close()
        finally:
            for s in held.values():
                s.close()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.thread.join()


async def login_once(ctrl, addr):
    """Seconds from the first connect until the login succeeded (retrying refused connections),
    or None within TRY_LIMIT_S."""
    import websockets
    t0 = time.monotonic()
    while time.monotonic() - t0 < TRY_LIMIT_S:
        try:
            s = socket.socket()
            s.bind((addr, 0))
            s.setblocking(False)
            await asyncio.wait_for(asyncio.get_running_loop().sock_connect(s, ("127.0.0.1", ctrl)), 5)
            ws = await websockets.connect("ws://127.0.0.1:%d" % ctrl, sock=s, ping_interval=None, open_timeout=5)
        except Exception:
            await asyncio.sleep(0.05)
            continue
        try:
            await ws.send(json.dumps({"req_type": "login", "uuid": "owner", "user_name": "admin",
                                      "password": PASSWORD}))
            while True:
                r = json.loads(await asyncio.wait_for(ws.recv(), 10))
                if r.get("reply_type") == "login_res":
                    break
            if r.get("status") == "success":
                took = time.monotonic() - t0
                await ws.send(json.dumps({"req_type": "signout", "uuid": "owner"}))
                await ws.close()
                return took
        except Exception:
            pass
        try:
            await ws.close()
        except Exception:
            pass
        await asyncio.sleep(0.05)
    return None


async def scenario(ctrl, pic):
    with HalfOpenFlood((ctrl, pic)) as flood:
        wait_for(lambda: flood.opened >= 2 * len(FLOOD), 120)
        await asyncio.sleep(2)
        results = []
        for i in range(TRIES):
            took = await login_once(ctrl, "127.3.0.%d" % (1 + i))
            results.append(took)
            print("try %d from 127.3.0.%d: %s" % (i + 1, 1 + i, "%.3f s" % took if took is not None else "never"))
            await asyncio.sleep(1)
        opened = flood.opened
    fast = sum(1 for t in results if t is not None and t < GOAL_S)
    print("flood: %d addresses, %d connections opened" % (len(FLOOD), opened))
    print("owner from a new address: %d of %d tries in under %.0f s" % (fast, len(results), GOAL_S))
    return fast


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
        print("no network of its own: the flood stays off the shared loopback (not run)")
        return 77
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    root = tempfile.mkdtemp(prefix="osc-web-flood-")
    proc = None
    try:
        ctrl, pic = rig.prepare_root(SRC, BUILD, root, PASSWORD)
        proc, out_path = rig.start_program(BUILD, root)
        if not wait_for(lambda: b"webCtrl start" in read(out_path), 120):
            print("web control did not start")
            return 1
        fast = asyncio.run(scenario(ctrl, pic))
        return 0 if fast >= TRIES - TRIES // 10 else 1
    finally:
        if proc is not None:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
