#!/usr/bin/python3
"""Web remote control under a hostile client, on loopback against the real program: a flood of
connections on both services, a silent connection, a logged-in client that asks for pictures
and never reads them, and a login bypass attempt. Throughout, a logged-in client keeps getting
answers, and the program's memory stays bounded.

usage: web_load_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import asyncio
import json
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, stop, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402
import web_control_rig as rig  # noqa: E402

PASSWORD = "load-secret"
CAP = 64


def rss_kb(pid):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


async def request(ws, reply_type, **req):
    """Sends one request and waits for the reply of the given type (other replies skipped)."""
    await ws.send(json.dumps(req))
    while True:
        r = json.loads(await asyncio.wait_for(ws.recv(), ceiling(20)))
        if r.get("reply_type") == reply_type:
            return r


async def flood(url, count):
    """Opens count connections at once; (the open ones, how many were refused)."""

    async def one():
        try:
            return await asyncio.wait_for(rig.connect(url, ping_interval=None), ceiling(20))
        except Exception:
            return None
    got = await asyncio.gather(*[one() for _ in range(count)])
    return [w for w in got if w is not None], sum(1 for w in got if w is None)


async def scenario(ctrl, pic, pid):
    url, purl = "ws://127.0.0.1:%d" % ctrl, "ws://127.0.0.1:%d" % pic
    async with rig.connect(url) as a:
        r = await request(a, "login_res", req_type="login", uuid="ua", user_name="admin", password=PASSWORD)
        check(r.get("status") == "success", "client A logs in: %r" % r)

        async def keep_alive():
            while True:
                await a.send(json.dumps({"req_type": "ping", "uuid": "ua"}))
                await asyncio.sleep(1)
        pinger = asyncio.ensure_future(keep_alive())

        async def served():
            r = await request(a, "login_state", req_type="login_state", uuid="ua")
            return r == {"reply_type": "login_state", "state": "1"}

        # Requests whose member names read two ways never pass the gate.
        async with rig.connect(url) as x:
            await x.send(json.dumps({"REQ_TYPE": "KEY_Press", "req_type": "ping", "uuid": "ux", "keyValue": "1"}))
            await x.send(json.dumps({"req_type": "ping", "uuid": "ux"}))
            check(json.loads(await asyncio.wait_for(x.recv(), ceiling(20))) == {"reply_type": "pong"},
                  "an ambiguous request gets no reply, the next one its own")

        # A flood of connections on each service: at most the cap is taken, the rest refused,
        # and the logged-in client keeps its service.
        for name, u in (("commands", url), ("pictures", purl)):
            opened, refused = await flood(u, 3 * CAP)
            check(len(opened) <= CAP and refused >= 2 * CAP,
                  "%s: %d connections taken, %d refused" % (name, len(opened), refused))
            check(await served(), "client A is served during the %s flood" % name)
            await asyncio.gather(*[w.close() for w in opened])
        async with rig.connect(url) as b:
            r = await request(b, "pong", req_type="ping", uuid="ub")
            check(r == {"reply_type": "pong"}, "a new client is served after the flood")

        # A connection that sends nothing is closed by the program.
        silent = await rig.connect(url, ping_interval=None)
        t0 = time.monotonic()
        try:
            await asyncio.wait_for(silent.wait_closed(), ceiling(60))
        except asyncio.TimeoutError:
            pass
        check(silent.closed, "a silent connection is closed (after %.0f s)" % (time.monotonic() - t0))

        # Pictures asked for and never read: the program's memory stays bounded and A is served.
        before = rss_kb(pid)
        reader = await rig.connect(purl, max_size=None, max_queue=1, read_limit=2 ** 16,
                                          ping_interval=None)
        for _ in range(600):
            await reader.send(json.dumps({"req_type": "pic", "uuid": "ua"}))
            await asyncio.sleep(0.005)
        check(await served(), "client A is served while pictures pile up unread")
        grown = (rss_kb(pid) - before) // 1024
        check(grown < 40, "600 unread picture requests grow the program by %d MB" % grown)
        reader.transport.abort()
        pinger.cancel()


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
        turn = rig.take_turn(150)  # noqa: F841  (held until the end)
        if turn is None:
            print("the portmapper turn stayed taken by other suites: skipped")
            return 77
    root = tempfile.mkdtemp(prefix="osc-web-load-")
    proc = None
    try:
        ctrl, pic = rig.prepare_root(SRC, BUILD, root, PASSWORD)
        proc, out_path = rig.start_program(BUILD, root)
        check(wait_for(lambda: b"webCtrl start" in read(out_path), 60), "web control started")
        try:
            asyncio.run(scenario(ctrl, pic, proc.pid))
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
