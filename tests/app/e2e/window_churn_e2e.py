#!/usr/bin/python3
"""Windows that open and close under the user's and a remote client's hands while their
refreshes are still on the way, on the real program in its panel window under Xvfb:
- from the screen: CH1 on (key 1), the timebase summary of the top bar, Mode XY, then Mode YT,
  a few times over; the XY window opens and closes and the program lives;
- over VXI-11: :TIMebase:TYPe XY then YT, back to back, repeated;
- over VXI-11: the measurement snapshot with an item added and the statistics reset back to back
  (:MEASure:DATa CHAN1, :MEASure:ITEM FREQuency,CHAN1, :MEASure:STATistic:RESet), repeated.
After each part the program must still be running and answer *IDN?.

usage: window_churn_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import open_vxi11, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
SHOTS = os.environ.get("OSC_SHOTS")
# Where the panel window shows them (1024 x 600).
TIMEBASE_SUMMARY = (266, 22)      # the timebase summary button of the top bar
MODE_YT = (619, 175)              # the HORIZONTAL window's Mode choices
MODE_XY = (680, 175)
HORIZONTAL_CLOSE = (764, 108)
HORIZONTAL_TITLE = (300, 100, 700, 116)  # a band of the HORIZONTAL window's title bar
TITLE = (0x2C, 0x30, 0x38)               # the colour of window title bars
XY_REPEATS = 5
REMOTE_REPEATS = 20


def shot(screen, name):
    s = Shot(screen)
    if SHOTS:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def horizontal_shown(screen):
    """Whether the HORIZONTAL window's title bar is on the screen."""
    s = Shot(screen)
    x0, y0, x1, y1 = HORIZONTAL_TITLE
    hits = s.count(lambda p: all(abs(a - b) <= 6 for a, b in zip(p, TITLE)), x0, y0, x1, y1)
    return hits >= 0.4 * (x1 - x0) * (y1 - y0)


def ui_passes(screen, n=3, seconds=60, quiet=1.0):
    """Waits until the program has drawn what the last switch changed: n new pictures (a running
    trace keeps changing), or the picture holding still for quiet seconds (nothing more to
    draw). False when neither came within seconds."""
    def picture():
        raw, bpl = screen.pixels()
        return screen._still_part(raw, bpl, (0, 0, screen.W, screen.H)) if bpl else b""
    end = time.monotonic() + seconds
    last, since, seen = picture(), time.monotonic(), 0
    while time.monotonic() < end:
        time.sleep(0.05)
        now, current = time.monotonic(), picture()
        if current != last:
            last, since, seen = current, now, seen + 1
            if seen >= n:
                return True
        elif now - since >= quiet:
            return True
    return False


def until(action, done, seconds=45):
    """Does action and waits for done(); an action the loaded machine lost (not done within the
    ceiling) is made once more. For actions that set a state (a second one is harmless)."""
    for _ in range(2):
        action()
        if wait_for(done, seconds, 0.3):
            return True
    return False


def lives(proc, inst, what):
    alive = proc.poll() is None
    answer = ""
    if alive:
        try:
            answer = inst.query("*IDN?").strip()
        except Exception:  # noqa: BLE001
            pass
    check(alive and answer != "", "the program lives and answers after %s" % what)
    return alive


def main():
    if shutil.which("Xvfb") is None or shutil.which("rpcinfo") is None:
        print("Xvfb or rpcbind missing")
        return 77
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-churn-")
    screen = PanelScreen()
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180, step=1), "the program started")
        inst = open_vxi11(60, 30000)
        check(inst is not None, "the instrument answers over VXI-11")
        if inst is None:
            return 1
        check(screen.settle(), "every channel off: the first pictures drawn, the picture holds still")

        # From the screen, as the user found it. CH1 stays off until a press lands.
        check(until(lambda: screen.press("1"), lambda: inst.query(":CHAN1:DISP?").strip() in ("1", "ON")),
              "CH1 on by its key")
        is_type = lambda t: lambda: inst.query(":TIMebase:TYPe?").strip() in t  # noqa: E731
        for n in range(XY_REPEATS):
            shot(screen, "churn_idle_%d" % n)
            opened = until(lambda: screen.tap(*TIMEBASE_SUMMARY), lambda: horizontal_shown(screen))
            check(opened, "the timebase summary opens the HORIZONTAL window (%d)" % n)
            if not opened:
                return 1
            shot(screen, "churn_horizontal_%d" % n)
            # Mode XY, then Mode YT while the XY window's first refreshes are still on the way:
            # each as soon as the instrument reports the one before.
            check(until(lambda: screen.tap(*MODE_XY), is_type(("1", "XY"))),
                  "Mode XY on the screen sets the XY timebase (%d)" % n)
            shot(screen, "churn_xy_%d" % n)
            check(until(lambda: screen.tap(*MODE_YT), is_type(("0", "YT"))),
                  "Mode YT on the screen returns to YT (%d)" % n)
            ui_passes(screen)  # the refreshes after the switch have run
            if not lives(proc, inst, "XY then YT on the screen (%d)" % n):
                return 1
            check(until(lambda: screen.tap(*HORIZONTAL_CLOSE), lambda: not horizontal_shown(screen)),
                  "the HORIZONTAL window closes (%d)" % n)
        shot(screen, "churn_after_screen")

        for n in range(REMOTE_REPEATS):
            inst.write(":TIMebase:TYPe XY")
            inst.write(":TIMebase:TYPe YT")
            if n % 5 == 4:
                ui_passes(screen, 1)  # past the UI pass that closes the window
        ui_passes(screen)
        if not lives(proc, inst, "%d remote XY/YT switches" % REMOTE_REPEATS):
            return 1

        for n in range(REMOTE_REPEATS):
            inst.write(":MEASure:DATa CHAN1")
            inst.write(":MEASure:ITEM FREQuency,CHAN1")
            inst.write(":MEASure:STATistic:RESet")
            inst.write(":MEASure:CLEar")
        ui_passes(screen)
        lives(proc, inst, "%d snapshot/item/reset rounds" % REMOTE_REPEATS)
        shot(screen, "churn_end")
        inst.close()
    finally:
        if proc is not None:
            code = stop(proc)
            if code not in (0, None):
                print("exit status %s" % code)
                print(read(os.path.join(root, "stderr.txt")).decode("latin-1")[-3000:])
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
