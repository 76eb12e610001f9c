#!/usr/bin/python3
"""What the instrument costs the machine while nobody touches it: the real program on the
simulated board, headless as `make run` starts it without a display, on a fresh runtime root.
Reports CPU seconds used per second of running (1.0 = one core busy), averaged over a window,
first with every channel off (the state of a fresh root), then with CH1 and CH2 on.

The channels are switched on the way a user does it: the program runs once in its panel
window on a private X server, keys 1 and 2 are pressed, and the program is ended; the settings
it keeps in the root bring the two channels back at the next, headless, start.

usage: idle_cost.py [build dir] [seconds, default 20]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SRC, "build"))
WINDOW_S = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import stop, wait_for  # noqa: E402
SETTLE_S = 5.0
READY = b"Thread [ hotplug_check_thread ] initialized"


def start(root, display=None):
    env = dict(os.environ, OSC_ROOT=root)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    out = open(os.path.join(root, "bench-stdout.txt"), "wb")
    proc = subprocess.Popen([PROGRAM, "uart"], cwd=root, env=env, stdout=out, stderr=subprocess.DEVNULL)
    out.close()
    ready = wait_for(lambda: READY in open(os.path.join(root, "bench-stdout.txt"), "rb").read(), 60)
    return proc, ready


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(root, what):
    proc, ready = start(root)
    try:
        if not ready:
            print("%-28s did not start" % what)
            return None
        time.sleep(SETTLE_S)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(WINDOW_S)
        c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        rate = (c1 - c0) / (t1 - t0)
        print("%-28s %.3f CPU s/s (%.1f %% of a core over %.0f s)" % (what, rate, 100 * rate, t1 - t0), flush=True)
        return rate
    finally:
        stop(proc)


def press_keys_in_window(root, keys):
    """Runs the program in its window on a private X server and presses the keys; true when
    the instrument took every key."""
    screen = PanelScreen()
    try:
        proc, ready = start(root, screen.name)
        try:
            # The key panel's thread starts last: give the screen time to settle first.
            time.sleep(6)
            for key in keys:
                screen.press(key)
                time.sleep(1)
            time.sleep(2)
        finally:
            stop(proc)
        # Each channel key reports the channel's state on the console.
        pressed = open(os.path.join(root, "bench-stdout.txt"), "rb").read().count(b"ch_act_sta")
        return ready and pressed >= len(keys)
    finally:
        screen.close()


def main():
    if not os.access(PROGRAM, os.X_OK):
        print("no program at %s: build it first (make build)" % PROGRAM)
        return 1
    root = tempfile.mkdtemp(prefix="osc-idle-")
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        measure(root, "headless, no channel on")
        if shutil.which("Xvfb") is None:
            print("headless, CH1 and CH2 on     skipped: Xvfb missing")
            return 0
        if not press_keys_in_window(root, ["1", "2"]):
            print("headless, CH1 and CH2 on     skipped: the channel keys did not reach the instrument")
            return 0
        measure(root, "headless, CH1 and CH2 on")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
