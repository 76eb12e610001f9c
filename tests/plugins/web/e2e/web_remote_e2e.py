#!/usr/bin/python3
"""Web remote control as a new user meets it: a root laid out by the project's own script, the
program started on the panel screen and the page server beside it, the page driven in headless
Chromium. Twenty wrong passwords are refused with the error on the page and slowed by the
login delay; the default password (base64 of the serial the "info" request names) logs in and
the page asks for a password of the user's own; the screen picture arrives and keeps coming;
the SCPI box answers *IDN?; the page's keys reach the web keyboard, its OK as the keypads'
"Enter". All of it once with the
page on loopback (in a network namespace of its own when one can be made) and once opened by
the machine's non-loopback address, when it has one.

usage: web_remote_e2e.py <source dir> <build dir>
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
from osc_program import launch, lay_out_root, read, stop, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
import web_control_rig as rig  # noqa: E402

WEB = "run/media/mmcblk0p7/oscillograph/webServer"
WRONG_TRIES = 20
# The login delay: 100 ms after the first failure, doubling up to 1 s.
DELAYS_MS = [min(100 * 2 ** (f - 1), 1000) for f in range(1, WRONG_TRIES)]


def browser(tmp):
    from selenium import webdriver
    opts = webdriver.ChromeOptions()
    for a in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + tempfile.mkdtemp(dir=tmp)):
        opts.add_argument(a)
    return webdriver.Chrome(options=opts)


def non_loopback_address():
    """The machine's first IPv4 address other than loopback, None when it has none."""
    out = subprocess.run(["ip", "-4", "-o", "addr", "show", "scope", "global"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if "inet" in parts:
            return parts[parts.index("inet") + 1].split("/")[0]
    return None


async def serial_number(url):
    """The serial number the "info" request reports (answered without a login)."""
    import websockets
    async with websockets.connect(url) as ws:
        await ws.send(json.dumps({"req_type": "info", "uuid": "serial-probe"}))
        r = json.loads(await asyncio.wait_for(ws.recv(), 30))
    base = json.loads(r["reply_data"][0]["content"])
    return next(m["serial_number"] for m in base if "serial_number" in m)


def dataset(drv, name, default="0"):
    v = drv.execute_script("return document.body.dataset.%s" % name)
    return default if v is None else v


def submit_password(drv, password):
    field = drv.find_element("id", "password")
    field.clear()
    field.send_keys(password)
    drv.execute_script("document.getElementById('login').requestSubmit()")


def scenario(host, root, tag):
    from osc_panel_screen import PanelScreen
    from selenium.webdriver.common.by import By
    lay_out_root(SRC, BUILD, root)
    ctrl, pic = 9001, 9002
    if not rig.private_net():
        # On the machine's own network the standard ports may be taken by another program.
        ctrl, pic = rig.free_port(), rig.free_port()
        with open(os.path.join(root, WEB, "web_control.ini"), "w") as f:
            f.write("[web]\nctrl_port = %d\npic_port = %d\n" % (ctrl, pic))
    screen = PanelScreen()
    proc = page = drv = None
    try:
        proc = launch(BUILD, root, ("uart",), screen=screen)
        out_path = os.path.join(root, "stdout.txt")
        http = rig.free_port()
        page = subprocess.Popen([sys.executable, os.path.join(SRC, "sim", "web", "page_server.py"), "--address", host,
                                 "--port", str(http), "--ctrl-port", str(ctrl), "--pic-port", str(pic)],
                                stdout=subprocess.DEVNULL)
        started = wait_for(lambda: b"webCtrl start" in read(out_path), 90)
        check(started, "%s: web control started" % tag)
        if not started:
            return
        check(os.path.isfile(os.path.join(root, WEB, "static", "password.json")),
              "%s: the program stored its password file in the fresh root" % tag)
        serial = asyncio.run(serial_number("ws://%s:%d" % (host, ctrl)))
        default = base64.b64encode(serial.encode()).decode()

        drv = browser(root)
        drv.get("http://%s:%d/" % (host, http))
        check(wait_for(lambda: dataset(drv, "ready") == "1", 30), "%s: page loaded" % tag)

        # Wrong passwords: each refused with the error on the page, together slowed by the delay.
        t0 = time.monotonic()
        for i in range(WRONG_TRIES):
            submit_password(drv, "wrong-%d" % i)
            if not wait_for(lambda: int(dataset(drv, "failures")) == i + 1, 30):
                break
        elapsed = time.monotonic() - t0
        status = drv.find_element(By.ID, "status").text
        check(int(dataset(drv, "failures")) == WRONG_TRIES and "user name or password is wrong" in status,
              "%s: %d wrong passwords refused, the page says %r" % (tag, WRONG_TRIES, status))
        check(elapsed >= sum(DELAYS_MS) / 1000.0,
              "%s: %d wrong passwords took %.1f s (delay at least %.1f s)" % (tag, WRONG_TRIES, elapsed,
                                                                              sum(DELAYS_MS) / 1000.0))
        check(("(%d in a row)" % WRONG_TRIES).encode() in read(out_path), "%s: the failures are logged" % tag)

        # The default password logs in; the page asks for a password of the user's own.
        submit_password(drv, default)
        check(wait_for(lambda: dataset(drv, "login", "") == "success", 30), "%s: the default password logs in" % tag)
        check(drv.find_element(By.ID, "default_notice").is_displayed(), "%s: the page prompts for a new password" % tag)
        check(wait_for(lambda: int(dataset(drv, "pictures")) >= 1, 30), "%s: the screen picture arrives" % tag)
        n = int(dataset(drv, "pictures"))
        check(wait_for(lambda: int(dataset(drv, "pictures")) >= n + 5, 30), "%s: pictures keep coming" % tag)

        # The SCPI box.
        def scpi(cmd):
            field = drv.find_element(By.ID, "cmd")
            field.clear()
            field.send_keys(cmd)
            drv.execute_script("document.getElementById('console').requestSubmit()")
        scpi("*IDN?")
        check(wait_for(lambda: drv.find_element(By.ID, "scpi_out").text.count(",") >= 3, 30),
              "%s: the SCPI box answers *IDN?: %r" % (tag, drv.find_element(By.ID, "scpi_out").text))

        # The page's keys reach the instrument's web keyboard; its OK is the keypads' "Enter".
        for key, value in (("1", "1"), ("OK", "Enter")):
            drv.find_element(By.ID, "key_" + key).click()
            check(wait_for(lambda: ("webKeyboard:%s\n" % value).encode() in read(out_path), 20),
                  "%s: the page's key %s arrives as %r" % (tag, key, value))
        screen.image().save(os.path.join(BUILD, "web_remote_e2e_%s.png" % tag))
        check(proc.poll() is None, "%s: program still running" % tag)
    finally:
        if drv is not None:
            drv.quit()
        if page is not None:
            page.terminate()
            page.wait()
        if proc is not None:
            stop(proc)
        screen.close()
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-4000:])


def main():
    try:
        import selenium  # noqa: F401
        import websockets  # noqa: F401
        from PIL import Image  # noqa: F401
    except ImportError as e:
        print("missing: %s" % e)
        return 77
    if not (shutil.which("chromium") and shutil.which("chromedriver") and shutil.which("Xvfb")):
        print("chromium, chromedriver or Xvfb missing")
        return 77
    phase = os.environ.get("OSC_WEB_E2E_PHASE", "")
    if phase == "":
        # Loopback, in a namespace of its own when possible; then the machine's own address.
        os.environ["OSC_WEB_E2E_PHASE"] = "loopback"
        rc = rig.rerun_in_private_net()
        if rc is None:
            rc = main()
        if rc != 0:
            return rc
        addr = non_loopback_address()
        if addr is None:
            print("no non-loopback address: that half skipped")
            return 0
        os.environ["OSC_WEB_E2E_PHASE"] = addr
        return main()
    if not rig.private_net():
        turn = rig.take_turn(300)  # noqa: F841  (held until the end)
        if turn is None:
            print("the portmapper turn stayed taken by other suites: %s half skipped" % phase)
            return 0 if phase != "loopback" else 77
    root = tempfile.mkdtemp(prefix="osc-web-remote-")
    try:
        host = "127.0.0.1" if phase == "loopback" else phase
        try:
            scenario(host, root, "loopback" if phase == "loopback" else "address")
        except Exception as e:
            check(False, "%s: scenario ended early: %r" % (phase, e))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
