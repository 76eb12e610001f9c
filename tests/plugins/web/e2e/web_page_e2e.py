#!/usr/bin/python3
"""The simulated board's browser application in headless Chromium, driven by selenium,
against the real program: login, pings, one picture whose bytes the page decodes itself, and
a second page refused with close code 3000.

usage: web_page_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import base64
import fcntl
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import warnings

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, stop, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
WEB = "run/media/mmcblk0p7/oscillograph/webServer"
PASSWORD = "page-secret"


def take_turn(f, seconds):
    """The portmapper turn, waited for at most `seconds` (other checkouts' suites may hold it
    for minutes)."""
    end = time.monotonic() + seconds
    while True:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            if time.monotonic() > end:
                return False
            time.sleep(0.5)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def browser(tmp):
    from selenium import webdriver
    opts = webdriver.ChromeOptions()
    for a in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(dir=tmp)):
        opts.add_argument(a)
    return webdriver.Chrome(options=opts)


def log_in(drv, url):
    drv.get(url)
    check(wait_for(lambda: drv.execute_script("return document.body.dataset.ready") == "1", 20), "page loaded")
    drv.find_element("id", "password").send_keys(PASSWORD)
    drv.execute_script("document.getElementById('login').requestSubmit()")


def main():
    try:
        import lzo
        import selenium  # noqa: F401
    except ImportError as e:
        print("missing: %s" % e)
        return 77
    if not (shutil.which("chromium") and shutil.which("chromedriver")):
        print("chromium or chromedriver missing")
        return 77
    # In a network namespace of its own the program's VXI-11 registration reaches no
    # portmapper, so it needs no turn at the system portmapper shared with other suites.
    private_net = os.environ.get("OSC_WEB_E2E_NETNS") == "1"
    if not private_net and shutil.which("unshare") and shutil.which("ip"):
        inner = subprocess.run(["unshare", "-n", "true"], capture_output=True).returncode == 0
        if inner:
            env = dict(os.environ, OSC_WEB_E2E_NETNS="1")
            return subprocess.run(["unshare", "-n", "sh", "-c", 'ip link set lo up && exec "$0" "$@"',
                                   sys.executable] + sys.argv, env=env).returncode
    if not private_net:
        turn = open("/tmp/osc-vxi11-portmapper.lock", "a")
        if not take_turn(turn, 150):
            print("the portmapper turn stayed taken by other suites: skipped")
            return 77
    root = tempfile.mkdtemp(prefix="osc-web-page-")
    proc = page = drv = drv2 = None
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        ctrl, pic, http = free_port(), free_port(), free_port()
        os.makedirs(os.path.join(root, WEB, "static"), exist_ok=True)
        with open(os.path.join(root, WEB, "web_control.ini"), "w") as f:
            f.write("[web]\naddress = 127.0.0.1\nctrl_port = %d\npic_port = %d\n" % (ctrl, pic))
        with open(os.path.join(root, WEB, "static", "password.json"), "w") as f:
            f.write('{"user_name":"admin","password":%s,"default": false}'
                    % json.dumps(crypt.crypt(PASSWORD, crypt.mksalt(crypt.METHOD_SHA512))))
        out_path = os.path.join(root, "stdout.txt")
        env = dict(os.environ, OSC_ROOT=root, SDL_VIDEODRIVER="dummy")
        env.pop("DISPLAY", None)
        with open(out_path, "wb") as out:
            proc = subprocess.Popen([PROGRAM, "uart", "no_fpga"], cwd=root, env=env, stdout=out, stderr=subprocess.STDOUT)
        page = subprocess.Popen([sys.executable, os.path.join(SRC, "sim", "web", "page_server.py"), "--port", str(http),
                                 "--ctrl-port", str(ctrl), "--pic-port", str(pic)], stdout=subprocess.DEVNULL)
        check(wait_for(lambda: b"webCtrl start" in read(out_path), 60), "web control started")
        url = "http://127.0.0.1:%d/" % http
        drv = browser(root)
        log_in(drv, url)
        check(wait_for(lambda: drv.execute_script("return document.body.dataset.login") == "success", 20), "page logs in")
        check(wait_for(lambda: int(drv.execute_script("return document.body.dataset.pongs || 0")) >= 2, 10), "page pings")
        check(wait_for(lambda: int(drv.execute_script("return document.body.dataset.pictures || 0")) >= 1, 30),
              "page receives a picture")
        raw = base64.b64decode(drv.execute_script("return document.getElementById('pic_raw').textContent"))
        mine = base64.b64decode(drv.execute_script("return document.getElementById('pic_decoded').textContent"))
        frame = lzo.decompress(raw, False, 1843200)
        check(len(frame) == 1843200 and mine == frame, "the page's own decoding equals python-lzo's (%d)" % len(mine))

        drv2 = browser(root)
        log_in(drv2, url)
        check(wait_for(lambda: drv2.execute_script("return document.body.dataset.ctrlClose") == "3000", 20),
              "second page's login closed with 3000")
    finally:
        for d in (drv, drv2):
            if d is not None:
                d.quit()
        if page is not None:
            page.terminate()
            page.wait()
        if proc is not None:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
