#!/usr/bin/python3
"""The firmware-upgrade page of the UTILITY window in the real program's panel window, as a user
opens it with a stick holding a package and one package in the internal storage: the package
box shows the stick's package by name, and its list holds both.

usage: upgrade_page_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise. OSC_SHOTS names a
folder that receives the screenshots."""
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.join(SRC, "board", "sim", "packages"))
from osc_layout_check import Report  # noqa: E402
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import attach_stick, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
import make_ipk  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
SHOTS = os.environ.get("OSC_SHOTS")
STICK = "run/media/sda1"
STORAGE = "run/media/mmcblk0p8/storage"
# Where the panel window shows them (1024 x 600).
APPS_BUTTON = (996, 22)
UTILITY_APP = (965, 178)
# The UTILITY window's menu row of the upgrade page, found by its caption in the layout report.
UPGRADE_ROW = "Upgrade"
APPS_BOX = (420, 60, 1020, 440)
UTILITY_TILE = (940, 145, 992, 200)   # the launcher's Utility tile, without its name
UTILITY_MENU = (176, 112, 276, 400)   # the UTILITY window's page list
UTILITY_BOX = (180, 80, 850, 520)
PAGE_BOX = (282, 90, 850, 520)
# The package box, on the row of its "Package" caption (found in the layout report): its middle
# and its text left of the arrow, then the first row of its opened list, rows from the caption's.
PACKAGE_CAPTION = "Package"
PACKAGE_BOX_X = 560
PACKAGE_TEXT = (414, -12, 686, 13)
LIST_ROW = (414, 20, 706, 43)
ROW_STEP = 32


def light(rgb):
    return min(rgb) > 200


def shot(screen, name):
    s = Shot(screen)
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-upgrade-page-")
    screen = PanelScreen()
    report = Report(root)
    proc = None
    try:
        def packages(root):
            """A stick with an older package in its port, a newer one in the internal storage."""
            attach_stick(root, 0, "sda1", STICK, "1-1")
            for folder, name in ((STICK, "talvenoxa_app_2.0_arm.ipk"), (STORAGE, "talvenoxa_app_2.1_arm.ipk")):
                os.makedirs(os.path.join(root, folder), exist_ok=True)
                with open(os.path.join(root, folder, name), "wb") as f:
                    f.write(make_ipk.build("talvenoxa_app", name.split("_")[2], [("/tmp/readme", b"sample\n")]))
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=packages, screen=screen,
                                env={"OSC_LAYOUT_REPORT": report.path})
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180, step=1), "the program started")
        # The first pictures drawn (every input at rest: the screen holds still).
        check(screen.settle(), "the panel window is drawn")

        def tap_until_changed(point, box, what, still=None):
            """A tap that shows something in `box`, taken again when the screen did not answer;
            the part `still` of what opened has finished drawing before the next tap (names too
            long for their tiles keep scrolling elsewhere)."""
            before = Shot(screen)
            for _ in range(3):
                screen.tap(*point)
                if wait_for(lambda: Shot(screen).changed_box(before, *box) is not None, 6, 0.5):
                    if still and not screen.settle(20, 0.5, still):
                        shot(screen, "not_still")
                        check(False, what + ": the picture does not hold still")
                        return False
                    return True
            shot(screen, "no_change")
            check(False, what)
            return False

        if not (tap_until_changed(APPS_BUTTON, APPS_BOX, "the APPS launcher opens", UTILITY_TILE) and
                tap_until_changed(UTILITY_APP, UTILITY_BOX, "its Utility entry opens the UTILITY window", UTILITY_MENU)):
            return 1
        report.settled()
        row = report.label_at(UPGRADE_ROW)
        check(row is not None, "the UTILITY menu lists the upgrade page")
        if row is None or not tap_until_changed(row, PAGE_BOX, "the upgrade page shows"):
            return 1
        # The box shows the first package (the stick's) in white letters; the opened list has a
        # row for each package.
        def lit(box):
            return Shot(screen).count(light, *box)
        report.settled()
        caption = report.label_at(PACKAGE_CAPTION)
        check(caption is not None, "the upgrade page shows its package box")
        if caption is None:
            return 1
        y = caption[1]
        text = (PACKAGE_TEXT[0], y + PACKAGE_TEXT[1], PACKAGE_TEXT[2], y + PACKAGE_TEXT[3])
        check(wait_for(lambda: lit(text) > 100, 10, 0.5), "the package box shows a package's name (%d light "
              "pixels)" % lit(text))
        shot(screen, "upgrade_page")
        screen.tap(PACKAGE_BOX_X, y)
        x0, y0, x1, y1 = LIST_ROW
        y0, y1 = y + y0, y + y1
        rows = [(x0, y0 + i * ROW_STEP, x1, y1 + i * ROW_STEP) for i in range(2)]
        listed = wait_for(lambda: all(lit(r) > 100 for r in rows), 10, 0.5)
        shot(screen, "upgrade_list")
        check(listed, "the opened list names the stick's and the storage's package (%s light pixels)"
              % [lit(r) for r in rows])
        rc = stop(proc)
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        if SHOTS and os.path.isdir(SHOTS):
            shutil.copy(os.path.join(root, "stdout.txt"), os.path.join(SHOTS, "upgrade_page_stdout.txt"))
        shutil.rmtree(root, ignore_errors=True)
        if turn:
            turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
