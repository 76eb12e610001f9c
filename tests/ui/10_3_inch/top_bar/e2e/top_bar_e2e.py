#!/usr/bin/python3
"""The top bar in the running program on the simulated board, looked at in its panel window on a
private X server: ":STOP" and ":RUN" over VXI-11 (lxi) turn the run/stop picture red and back;
the toolbar edited through the launcher and the toolbar editor (Clear) is stored and comes back
empty after a restart of the program.

usage: top_bar_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import Report  # noqa: E402
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import lxi, read, restart_instrument, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
# The logo, the run/stop picture and the timebase button lie in the top bar's left part.
STATE_AREA = (100, 2, 400, 42)
# The toolbar: four buttons from x 764 beside the standard logo, the APPS button at 968.
TOOLBAR = (764, 2, 964, 42)
APPS = (996, 22)
APP_ID_FILE = "run/media/mmcblk0p7/run_param_test/app_id"


def px(raw, bpl, x, y):
    o = y * bpl + 4 * x
    return raw[o + 2], raw[o + 1], raw[o]


def count(raw, bpl, area, pred):
    n = 0
    for y in range(area[1], area[3]):
        for x in range(area[0], area[2]):
            if pred(*px(raw, bpl, x, y)):
                n += 1
    return n


def red(r, g, b):
    return r > 180 and g < 100 and b < 100


def bar_background(r, g, b):
    return r < 0x30 and g < 0x30 and b < 0x30



def start(root, screen, again=False):
    """The first start lays the root out; again starts it once more with what it stored."""
    out_path = os.path.join(root, "stdout.txt")
    if again:
        proc = restart_instrument(BUILD, root, args=("uart",), screen=screen, err=None)
    else:
        proc = start_instrument(SRC, BUILD, root, args=("uart",), screen=screen, err=None,
                                env={"OSC_LAYOUT_REPORT": Report(root).path})
    check(wait_for(lambda: READY in read(out_path), 180), "the program started")
    screen.settle()  # the first pictures drawn
    return proc


def main():
    for tool in ("Xvfb", "lxi", "rpcinfo"):
        if shutil.which(tool) is None:
            print("missing " + tool)
            return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-top-bar-")
    report = Report(root)
    screen = PanelScreen()
    proc = None
    try:
        proc = start(root, screen)
        check(lxi(":STOP")[0] == 0, "lxi :STOP")
        stopped = [0]

        def is_red():
            stopped[0] = count(*screen.pixels(), STATE_AREA, red)
            return stopped[0] > 1500

        check(wait_for(is_red, 10), "stopped: the run/stop picture turns red (%d red pixels)" % stopped[0])
        before, bpl = screen.pixels()
        check(lxi(":RUN")[0] == 0, "lxi :RUN")
        running = [None]

        def not_red():
            raw, _ = screen.pixels()
            running[0] = count(raw, bpl, STATE_AREA, red)
            return running[0] < 50

        check(wait_for(not_red, 10), "running: the red picture is gone (%s red pixels)" % running[0])
        after, _ = screen.pixels()
        changed = sum(1 for y in range(STATE_AREA[1], STATE_AREA[3]) for x in range(STATE_AREA[0], STATE_AREA[2])
                      if px(before, bpl, x, y) != px(after, bpl, x, y))
        check(changed > 1500, "the run-state picture changed (%d pixels)" % changed)

        raw, bpl = screen.pixels()
        shown = count(raw, bpl, TOOLBAR, lambda r, g, b: not bar_background(r, g, b))
        check(shown > 3000, "the default toolbar shows its four buttons (%d pixels)" % shown)
        # APPS, then the launcher's edit button (bottom right of the launcher's 404 px high
        # background below its 4 px title), then the editor's Clear, found by its caption in the
        # layout report. Each of the first two taps is followed by the window it opens drawn (the
        # screen holds still: every channel is off); the simulated panel may miss a press while
        # the program settles, so the sequence is repeated while nothing was stored.
        path = os.path.join(root, APP_ID_FILE)

        def cleared():
            text = read(path).decode("latin-1")
            return text.startswith("app_id:") and "13" not in text and text.count("32") >= 50

        for _ in range(3):
            # A tap that changed the picture landed: it is not made again (a second APPS would
            # close the launcher), also when the window takes longer to hold still.
            if not screen.changes(lambda: screen.tap(*APPS), seconds=30):
                continue
            screen.settle(30, quiet=0.5)
            if screen.changes(lambda: screen.tap(1024 - 20 - 30, 48 + 4 + 404 - 20 - 15), seconds=30):
                screen.settle(30, quiet=0.5)
            report.settled()
            clear = report.label_at("Clear")
            if clear is None:
                continue
            screen.tap(*clear)
            if wait_for(cleared, 10):
                break
        check(wait_for(cleared, 10), "the cleared toolbar is stored: %r" % read(path)[:80])
        check(stop(proc) == 0, "the program ends in order")
        proc = start(root, screen, again=True)
        raw, bpl = screen.pixels()
        left = count(raw, bpl, TOOLBAR, lambda r, g, b: not bar_background(r, g, b))
        check(left < 200, "after the restart the toolbar is still empty (%d pixels)" % left)
    finally:
        if proc is not None:
            stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
