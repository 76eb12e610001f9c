#!/usr/bin/python3
"""The storage window in the real program's panel window: the launcher's storage application
opens it, and the image page's Save closes it before the picture is taken, so the PNG written to
the storage folder (read with python3-pil) shows the screen without the window.

usage: storage_image_save_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import glob
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import saved_file  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
APPS = (996, 22)                      # the launcher's button at the top right
LAUNCHER_W, LAUNCHER_H = 610, 440
LAUNCHER = (414, 48, 414 + LAUNCHER_W, 48 + LAUNCHER_H)  # where it opens
STORAGE_APP = (6 * 64 + 10 + 30, 4 + 80 + 10 + 38)  # application 15 in the launcher's grid
WINDOW = (220, 50, 220 + 576, 50 + 450)
# The image page scrolled to its end (its last row at the page's foot, above the Manager
# button): the Save button's centre.
SAVE = (709, 421)
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def image(screen, Image):
    raw, bpl = screen.pixels()
    return Image.frombuffer("RGB", (screen.W, screen.H), raw, "raw", "BGRX", bpl, 1)


def region_diff(a, b, ImageChops, ImageStat):
    """Mean absolute difference of two pictures inside the window's area."""
    d = ImageChops.difference(a.crop(WINDOW).convert("RGB"), b.crop(WINDOW).convert("RGB"))
    return sum(ImageStat.Stat(d).mean) / 3


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    try:
        from PIL import Image, ImageChops, ImageStat
    except ImportError:
        print("python3-pil missing")
        return 77
    turn = take_portmapper_turn(SRC)  # the program registers VXI-11: suites take turns
    root = tempfile.mkdtemp(prefix="osc-storage-window-")
    screen = PanelScreen()
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")
        # The first pictures drawn; every channel is off, so the screen holds still.
        check(screen.settle(), "the panel window is drawn")
        before = image(screen, Image)

        screen.tap(*APPS)
        box = None

        def launcher():
            nonlocal box
            # Its own place only: the rest of the screen may redraw meanwhile.
            box = ImageChops.difference(before.crop(LAUNCHER), image(screen, Image).crop(LAUNCHER)).getbbox()
            # Its lowest rows may match the screen below: not all of its height changes.
            return box is not None and box[2] - box[0] >= LAUNCHER_W - 4 and box[3] - box[1] >= LAUNCHER_H // 2
        check(wait_for(launcher, 30, 0.5), "the launcher opens: %s" % (box,))
        if box:
            screen.tap(LAUNCHER[0] + STORAGE_APP[0], LAUNCHER[1] + STORAGE_APP[1])
            # The window is up, then has drawn once the picture holds still.
            wait_for(lambda: region_diff(before, image(screen, Image), ImageChops, ImageStat) > 10, 30, 0.3)
            screen.settle(60)
        shown = image(screen, Image)
        opened = region_diff(before, shown, ImageChops, ImageStat)
        check(opened > 10, "the storage window is on the screen (difference %.1f)" % opened)
        shown.save(os.path.join(BUILD, "storage_window_e2e.png"))

        # The image page is longer than its scrolled area: drag it to its end, then Save.
        x = WINDOW[2] - 30  # beside the rows
        # A drag the screen did not answer is made again.
        scrolled = any(screen.changes(lambda: screen.drag(x, 390, x, 150, steps=30, pause=0.03), seconds=15)
                       for _ in range(3))
        check(scrolled and screen.settle(60), "the image page scrolls")
        image(screen, Image).save(os.path.join(BUILD, "storage_window_scrolled_e2e.png"))
        screen.tap(*SAVE)
        pictures = os.path.join(root, "run/media/mmcblk0p8/storage/picture")
        written = saved_file(pictures, "*.png", 20)
        check(written is not None, "a PNG is written")
        if written:
            png = Image.open(written)
            png.load()
            check(png.size == (1024, 600), "the picture is the whole screen: %s" % (png.size,))
            to_before, to_window = region_diff(png, before, ImageChops, ImageStat), region_diff(png, shown, ImageChops,
                                                                                               ImageStat)
            check(to_before < to_window / 2,
                  "the window is not in the picture (difference %.1f to the screen without it, %.1f with it)"
                  % (to_before, to_window))
            png.save(os.path.join(BUILD, "storage_image_save_e2e.png"))
        now = image(screen, Image)
        check(region_diff(now, before, ImageChops, ImageStat) < region_diff(now, shown, ImageChops, ImageStat) / 2,
              "the window stays closed")
        rc = stop(proc)
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
        if turn:
            turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
