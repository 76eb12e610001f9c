#!/usr/bin/python3
"""The simulated board's browser application in headless Chromium, driven by selenium,
against the real program: login, pings, one picture whose bytes the page decodes itself, and
a second page refused with close code 3000.

usage: web_page_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import base64
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, stop, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
import web_control_rig as rig  # noqa: E402


PASSWORD = "page-secret"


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
    inner = rig.rerun_in_private_net()
    if inner is not None:
        return inner
    if not rig.private_net():
        turn = rig.take_turn(150)  # noqa: F841  (held until the end)
        if turn is None:
            print("the portmapper turn stayed taken by other suites: skipped")
            return 77
    root = tempfile.mkdtemp(prefix="osc-web-page-")
    proc = page = drv = drv2 = None
    try:
        ctrl, pic = rig.prepare_root(SRC, BUILD, root, PASSWORD)
        http = rig.free_port()
        proc, out_path = rig.start_program(BUILD, root)
        page = rig.start_page_server(SRC, http, ctrl, pic)
        check(wait_for(lambda: b"webCtrl start" in read(out_path), 60), "web control started")
        url = "http://127.0.0.1:%d/" % http
        drv = rig.start_browser(root)
        log_in(drv, url)
        check(wait_for(lambda: drv.execute_script("return document.body.dataset.login") == "success", 20), "page logs in")
        check(wait_for(lambda: int(drv.execute_script("return document.body.dataset.pongs || 0")) >= 2, 10), "page pings")
        check(wait_for(lambda: int(drv.execute_script("return document.body.dataset.pictures || 0")) >= 1, 30),
              "page receives a picture")
        raw = base64.b64decode(drv.execute_script("return document.getElementById('pic_raw').textContent"))
        mine = base64.b64decode(drv.execute_script("return document.getElementById('pic_decoded').textContent"))
        frame = lzo.decompress(raw, False, 1843200)
        check(len(frame) == 1843200 and mine == frame, "the page's own decoding equals python-lzo's (%d)" % len(mine))

        drv2 = rig.start_browser(root)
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
