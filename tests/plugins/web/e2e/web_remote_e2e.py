#!/usr/bin/python3
"""Web remote control as a new user meets it: a root laid out by the project's own script, the
program started on the panel screen and the page server beside it, the page driven in headless
Chromium. Twenty wrong passwords are refused with the error on the page and slowed by the
login delay; the default password (base64 of the serial, which the "info" request does not tell
a client that has not logged in: it is taken over VXI-11 here) logs in and
the page asks for a password of the user's own; the screen picture arrives and keeps coming;
the SCPI box answers *IDN?; a keypad opened on the instrument takes the page's keys (the
page's picture changes) and its OK (the keypads' "Enter" and "Ok"), which commits the typed
value. All of it once with the page on loopback (in a network namespace of its own when one
can be made) and once opened by a non-loopback address: the machine's own, or in the test's
own network that of an interface made there.

usage: web_remote_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import asyncio
import base64
import json
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import Report  # noqa: E402
from osc_program import lxi, read, start_instrument, stop, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402
import web_control_rig as rig  # noqa: E402

WEB = "run/media/mmcblk0p7/oscillograph/webServer"
WRONG_TRIES = 20
# The login delay: 100 ms after the first failure, doubling up to 1 s.
DELAYS_MS = [min(100 * 2 ** (f - 1), 1000) for f in range(1, WRONG_TRIES)]


async def info_serial(url):
    """The serial number the "info" request reports to a client that has not logged in."""
    async with rig.connect(url) as ws:
        await ws.send(json.dumps({"req_type": "info", "uuid": "serial-probe"}))
        r = json.loads(await asyncio.wait_for(ws.recv(), ceiling(30)))
    base = json.loads(r["reply_data"][0]["content"])
    return next(m["serial_number"] for m in base if "serial_number" in m)


def serial_number():
    """The serial number as the instrument reports it over VXI-11 (field 10 of :SYSTem:INFO?)."""
    rc, text = lxi(":SYSTem:INFO?")
    fields = text.split(",")
    return fields[10] if rc == 0 and len(fields) > 10 else ""


def dataset(drv, name, default="0"):
    v = drv.execute_script("return document.body.dataset.%s" % name)
    return default if v is None else v


def submit_password(drv, password):
    field = drv.find_element("id", "password")
    field.clear()
    field.send_keys(password)
    drv.execute_script("document.getElementById('login').requestSubmit()")


# The Horizontal window opens from the timebase box of the top bar; its Delay box opens a
# numeric keypad (a 460 x 405 window the layout report lists) on a double tap.
TIMEBASE_TILE = (266, 22)
DELAY_BOX = (600, 354)
WINDOW_BOX = (200, 90, 780, 450)
KEYPAD_SIZE = (460, 405)
# From the keypad's top left corner: its entry line (picture coordinates), two of its keys and
# points of its panel, over the Horizontal window and the waveform area (black otherwise).
ENTRY_BOX = (18, 52, 438, 88)
KEYPAD_POINTS = ((172, 353), (247, 353), (8, 382), (118, 392), (448, 382))


def keypad_corner(screen, report):
    """The keypad's top left corner once it shows and is drawn, else None."""
    corner = report.window_corner(KEYPAD_SIZE)
    if corner is None:
        return None
    img = screen.image()
    x, y = corner
    return corner if all(sum(img.getpixel((x + dx, y + dy))) > 60 for dx, dy in KEYPAD_POINTS) else None


def open_delay_keypad(screen, report):
    screen.tap(*TIMEBASE_TILE)
    # The window slides in: its box takes taps once the picture stands still. The double tap is
    # confirmed by the keypad (a loaded machine can split it into two single taps: made again).
    screen.settle(30, quiet=0.5, box=WINDOW_BOX)
    return screen.double_tap(*DELAY_BOX, effect=lambda: keypad_corner(screen, report) is not None, seconds=30)


def canvas_box(drv, box):
    """A digest of the page's screen picture inside box, or None before the first picture."""
    x0, y0, x1, y1 = box
    return drv.execute_script(
        "const c = document.getElementById('screen').getContext('2d');"
        "if (!Number(document.body.dataset.pictures || 0)) return null;"
        "const d = c.getImageData(%d, %d, %d, %d).data; let h = 0;"
        "for (let i = 0; i < d.length; i++) h = (h * 31 + d[i]) | 0;"
        "return h;" % (x0, y0, x1 - x0, y1 - y0))


def wait_for_canvas(drv, box):
    """The digest once two pictures in a row agree (the keypad has been drawn on the page)."""
    last = [None]

    def steady():
        n = int(dataset(drv, "pictures"))
        wait_for(lambda: int(dataset(drv, "pictures")) > n, 10)
        h = canvas_box(drv, box)
        same = h is not None and h == last[0]
        last[0] = h
        return same
    wait_for(steady, 30)
    return last[0]


def page_query(drv, cmd):
    """A number the page's SCPI box answers, or None."""
    from selenium.webdriver.common.by import By
    drv.execute_script("document.getElementById('scpi_out').textContent = ''")
    field = drv.find_element(By.ID, "cmd")
    field.clear()
    field.send_keys(cmd)
    drv.execute_script("document.getElementById('console').requestSubmit()")
    text = [""]

    def answered():
        text[0] = drv.find_element(By.ID, "scpi_out").text.strip()
        return text[0] != ""
    if not wait_for(answered, 20):
        return None
    try:
        return float(text[0])
    except ValueError:
        return None


def scenario(host, root, tag):
    from osc_panel_screen import PanelScreen
    from selenium.webdriver.common.by import By
    ctrl, pic = 9001, 9002
    if not rig.private_net():
        # On the machine's own network the standard ports may be taken by another program.
        ctrl, pic = rig.free_port(), rig.free_port()

    def web_ports(laid_out):
        if not rig.private_net():
            with open(os.path.join(laid_out, WEB, "web_control.ini"), "w") as f:
                f.write("[web]\nctrl_port = %d\npic_port = %d\n" % (ctrl, pic))
    screen = PanelScreen()
    proc = page = drv = None
    try:
        report = Report(root)
        proc = start_instrument(SRC, BUILD, root, ("uart",), prepare=web_ports, screen=screen,
                                env={"OSC_LAYOUT_REPORT": report.path})
        out_path = os.path.join(root, "stdout.txt")
        http = rig.free_port()
        page = rig.start_page_server(SRC, http, ctrl, pic, host)
        started = wait_for(lambda: b"webCtrl start" in read(out_path), 90)
        check(started, "%s: web control started" % tag)
        if not started:
            return
        check(os.path.isfile(os.path.join(root, WEB, "static", "password.json")),
              "%s: the program stored its password file in the fresh root" % tag)
        check(asyncio.run(info_serial("ws://%s:%d" % (host, ctrl))) == "",
              "%s: a client that has not logged in is not told the serial" % tag)
        serial = serial_number()
        check(serial != "", "%s: the serial over VXI-11" % tag)
        default = base64.b64encode(serial.encode()).decode()

        drv = rig.start_browser(root)
        drv.get("http://%s:%d/" % (host, http))
        check(wait_for(lambda: dataset(drv, "ready") == "1", 30), "%s: page loaded" % tag)
        # The login hint sends the user where the serial is told before a login (the query
        # answered above), not to the info request, which did not tell it.
        hint = drv.find_element(By.CSS_SELECTOR, "p.hint").text
        check(":SYSTem:INFO?" in hint and '"info"' not in hint,
              "%s: the login hint names where the serial shows before a login: %r" % (tag, hint))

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

        # A keypad open on the instrument: the Delay box of the Horizontal window. The page's
        # keys type into it (the page's picture of the entry changes) and its OK commits the
        # value, which the timebase then reports.
        keypad_opened = open_delay_keypad(screen, report)
        check(keypad_opened, "%s: the Delay keypad opened on the instrument" % tag)
        corner = keypad_corner(screen, report) if keypad_opened else None
        if corner is not None:
            entry = (corner[0] + ENTRY_BOX[0], corner[1] + ENTRY_BOX[1], corner[0] + ENTRY_BOX[2],
                     corner[1] + ENTRY_BOX[3])
            before = wait_for_canvas(drv, entry)
            drv.find_element(By.ID, "key_1").click()
            check(wait_for(lambda: b"webKeyboard:1\n" in read(out_path), 20), "%s: the page's key 1 arrives" % tag)
            check(wait_for(lambda: canvas_box(drv, entry) not in (None, before), 30),
                  "%s: the page's picture of the keypad's entry changes after the key 1" % tag)
            drv.find_element(By.ID, "key_OK").click()
            check(wait_for(lambda: b"webKeyboard:Enter\n" in read(out_path) and b"webKeyboard:Ok\n" in read(out_path),
                           20), "%s: the page's OK arrives as the keypads' Enter and Ok" % tag)
            delay = [None]

            def delay_set():
                delay[0] = page_query(drv, ":TIMebase:OFFSet?")
                return delay[0] is not None and abs(delay[0] - 1.0) < 1e-9
            check(wait_for(delay_set, 30, step=1),
                  "%s: OK on the page committed the typed delay: %r s" % (tag, delay[0]))
            check(wait_for(lambda: keypad_corner(screen, report) is None, 20), "%s: the keypad closed on OK" % tag)
        screen.image().save(os.path.join(BUILD, "web_remote_e2e_%s.png" % tag))
        check(proc.poll() is None, "%s: program still running" % tag)
    finally:
        if failures:
            out = read(os.path.join(root, "stdout.txt")).decode("latin-1").splitlines()
            print("\n".join(line for line in out if "irq_cnt" not in line)[-4000:])
            try:
                if drv is not None:
                    print("page state: %r" % drv.execute_script("return Object.assign({}, document.body.dataset)"))
                screen.image().save(os.path.join(BUILD, "web_remote_e2e_%s_failed.png" % tag))
            except Exception as e:  # noqa: BLE001  (only a look at what went wrong)
                print("no page state or picture: %r" % e)
        if drv is not None:
            drv.quit()
        if page is not None:
            page.terminate()
            page.wait()
        if proc is not None:
            stop(proc)
        screen.close()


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
        addr = rig.non_loopback_address() or rig.own_network_address()
        if addr is None:
            print("SKIPPED the half opened by a non-loopback address: the machine has none, and no "
                  "network of our own to give one in")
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
