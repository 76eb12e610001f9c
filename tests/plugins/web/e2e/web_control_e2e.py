#!/usr/bin/python3
"""Web remote control as a browser meets it: the real program on the simulated board under a
private root, its command and picture services reached with python3-websockets.

usage: web_control_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import asyncio
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import ceiling, read, stop, wait_for  # noqa: E402
from osc_program import lxi_run  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402
import web_control_rig as rig  # noqa: E402

PASSWORD = 'se"cret'


PONG = b'{"reply_type":"pong"}'


async def recv_or_close(ws, seconds=5, within=None):
    """The next message other than a keep-alive pong, or ("closed", code) when the server
    closes instead, or None when nothing comes within the ceiling of `seconds` (or, for a check
    that nothing comes, within exactly `within` seconds)."""
    import websockets
    end = time.monotonic() + (within if within is not None else ceiling(seconds))
    try:
        while True:
            m = await asyncio.wait_for(ws.recv(), max(0.01, end - time.monotonic()))
            if m != PONG:
                return m
    except websockets.exceptions.ConnectionClosed as e:
        return ("closed", e.code)
    except asyncio.TimeoutError:
        return None


async def keep_alive(ws, uuid):
    """Pings once a second, as the browser application does."""
    while True:
        await send(ws, req_type="ping", uuid=uuid)
        await asyncio.sleep(1)


async def send(ws, **req):
    await ws.send(json.dumps(req))


async def scenario(ctrl, pic, lzo, Image, idn_lxi, out_path):
    password_path = os.path.join(os.path.dirname(out_path), rig.WEB, "static", "password.json")
    url, purl = "ws://127.0.0.1:%d" % ctrl, "ws://127.0.0.1:%d" % pic
    async with rig.connect(url) as a, rig.connect(url) as b:
        # Without a login SCPI commands are refused (no reply, connection open).
        await send(a, req_type="scpi_cmd", uuid="u1", cmd="*IDN?", messageId="7")
        check(await recv_or_close(a, within=1) is None, "scpi_cmd without login gets nothing")
        await send(a, req_type="login", uuid="u1", user_name="admin", password="wrong")
        check(json.loads(await a.recv()) == {"reply_type": "login_res", "status": "failed",
                                             "reason": "user name or password is wrong"}, "wrong password")
        # A NUL inside the password or the user name is part of it: neither is cut there.
        for user, password, what in (("admin", PASSWORD + "\u0000tail", "password"),
                                     ("admin\u0000x", PASSWORD, "user name")):
            await send(a, req_type="login", uuid="u1", user_name=user, password=password)
            r = await recv_or_close(a, 10)
            check(isinstance(r, bytes) and json.loads(r).get("status") == "failed",
                  "a %s with a NUL after the right one is refused: %r" % (what, r))
        await send(a, req_type="login", uuid="u1", user_name="admin", password=PASSWORD)
        reply = await a.recv()
        check(isinstance(reply, bytes), "replies are binary messages")
        check(json.loads(reply) == {"reply_type": "login_res", "status": "success", "password_default": False},
              "login: %r" % reply)
        pinger = asyncio.ensure_future(keep_alive(a, "u1"))

        # A new password with a NUL is refused whole (the page then says it could not be
        # stored); the stored one stays.
        stored = read(password_path)
        await send(a, req_type="web_control_password_config", uuid="u1", password="abc\u0000def")
        r = await recv_or_close(a, 20)
        check(isinstance(r, bytes) and json.loads(r) == {"reply_type": "web_control_password_config",
                                                         "status": "failed"},
              "a new password with a NUL is refused: %r" % (r,))
        check(read(password_path) == stored, "the stored password stays")

        await send(a, req_type="scpi_cmd", uuid="u1", cmd="*IDN?", messageId="7")
        r = json.loads(await recv_or_close(a))
        idn = base64.b64decode(r.get("ret_str", ""))
        check(r.get("reply_type") == "scpi_ret" and r.get("ret_cmd") == "*IDN?" and r.get("messageId") == "7",
              "scpi_ret members: %r" % r)
        check(idn.count(b",") == 3 and idn.endswith(b"\n"), "identity line: %r" % idn)
        if idn_lxi is not None:
            check(idn.strip() == idn_lxi.strip(), "same identity as over VXI-11: %r / %r" % (idn, idn_lxi))
        await send(a, req_type="scpi_cmd", uuid="u1", cmd=":TIMebase:SCALe 0.001")
        check(await recv_or_close(a, within=1) is None, "a setting returns nothing")
        await send(a, req_type="frp_config", uuid="u1", frp_server_ip="1.2.3.4", web_port="abc",
                   pic_port="2", ctrl_port="3")
        r = await recv_or_close(a, 20)
        check(isinstance(r, (bytes, str)) and json.loads(r) == {"reply_type": "frp_config", "status": "failed",
                                                  "reason": "invalid address or port"},
              "frp_config abc is refused aloud: %r" % (r,))
        await send(a, req_type="screen_size", uuid="u1")
        check(json.loads(await recv_or_close(a))["screen_width"] == "1024", "screen_size")

        # The picture of the logged-in uuid.
        async with rig.connect(purl, max_size=None) as p:
            await send(p, req_type="pic", uuid="u1")
            raw = await recv_or_close(p, 20)
            ok = isinstance(raw, bytes)
            check(ok, "one picture message")
            if ok:
                frame = lzo.decompress(raw, False, 1843200)
                check(len(frame) == 1843200, "picture decompresses to 1843200 bytes: %d" % len(frame))
                img = Image.frombytes("RGB", (1024, 600), frame, "raw", "BGR")
                check(img.size == (1024, 600), "picture opens as 1024x600")
            # Asks sent back to back, before the first picture is read: one picture goes out
            # at a time, and each ask still gets its own.
            for _ in range(3):
                await send(p, req_type="pic", uuid="u1")
            got = [await recv_or_close(p, 20) for _ in range(3)]
            check(all(isinstance(g, bytes) for g in got), "three asks at once, three pictures: %r"
                  % [type(g).__name__ if isinstance(g, bytes) else g for g in got])
        async with rig.connect(purl) as p:
            await send(p, req_type="pic", uuid="other")
            check(await recv_or_close(p) == ("closed", 3000), "another uuid's picture request is closed 3000")

        # A second uuid: refused login with close 3000, while its ping and login_state work.
        await send(b, req_type="ping", uuid="u2")
        check(json.loads(await b.recv()) == {"reply_type": "pong"}, "second uuid's ping")
        await send(b, req_type="login_state", uuid="u2")
        check(json.loads(await b.recv()) == {"reply_type": "login_state", "state": "0"}, "second login_state")
        await send(b, req_type="login", uuid="u2", user_name="admin", password=PASSWORD)
        check(json.loads(await b.recv()).get("reason") == "already login", "already login")
        check(await recv_or_close(b) == ("closed", 3000), "second login closed 3000")

        # A login that stops pinging is asked with a WebSocket ping; while its client answers
        # (a browser does, even while its page is too busy to ping) the login stays.
        pinger.cancel()
        asks = [0]
        answer = a.pong

        async def counted_answer(data=b""):
            asks[0] += 1
            return await answer(data)
        a.pong = counted_answer
        await send(a, req_type="ping", uuid="u1")
        check(json.loads(await a.recv()) == {"reply_type": "pong"}, "pong")
        end = time.monotonic() + ceiling(60)
        while asks[0] < 2 and time.monotonic() < end:
            await asyncio.sleep(0.1)
        await send(a, req_type="login_state", uuid="u1")
        state = await recv_or_close(a, 20)
        check(asks[0] >= 2 and isinstance(state, bytes) and json.loads(state)["state"] == "1",
              "a silent login whose client answers the asks stays logged in: %d asks, %r" % (asks[0], state))

        # A client that no longer answers (its reading paused) is closed 3000 once the ask is
        # overdue: after more than 3 s without a ping and the 5 s the answer may take.
        await send(a, req_type="ping", uuid="u1")
        check(json.loads(await a.recv()) == {"reply_type": "pong"}, "pong")
        a.transport.pause_reading()
        line = [b""]

        def closed_line():
            line[0] = next((x for x in read(out_path).splitlines() if x.startswith(b"webCtrl: login of u1 silent")), b"")
            return line[0] != b""
        end = time.monotonic() + ceiling(60)
        while not closed_line() and time.monotonic() < end:
            await asyncio.sleep(0.2)
        a.transport.resume_reading()
        res = await recv_or_close(a, 30)
        silent_ms = int(line[0].split()[-3]) if line[0] else 0
        check(res == ("closed", 3000) and silent_ms > 8000,
              "a login whose client does not answer is closed: %r, %r" % (line[0], res))


def main():
    try:
        import websockets  # noqa: F401
        import lzo
        from PIL import Image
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
        subprocess.run(["bash", os.path.join(SRC, "scripts", "start-portmapper.sh")], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    root = tempfile.mkdtemp(prefix="osc-web-e2e-")
    proc = None
    try:
        ctrl, pic = rig.prepare_root(SRC, BUILD, root, PASSWORD)
        proc, out_path = rig.start_program(BUILD, root)
        check(wait_for(lambda: b"webCtrl start" in read(out_path), 60), "web control started")
        text = read(out_path)
        check(PASSWORD.encode() not in text and b"$6$" not in text, "no password printed")
        idn_lxi = None
        if not rig.private_net() and shutil.which("lxi"):
            r = lxi_run("*IDN?")
            idn_lxi = r.stdout if r.returncode == 0 else None
        try:
            asyncio.run(scenario(ctrl, pic, lzo, Image, idn_lxi, out_path))
        except Exception as e:  # a reply that never came: show what the program said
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
