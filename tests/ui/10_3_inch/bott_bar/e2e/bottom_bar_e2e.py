#!/usr/bin/python3
"""The bottom bar in the running program on the simulated board, looked at in its panel window
on a private X server: a tap on CH2's tile through the simulated touch panel switches CH2 on and
selects it, the tile lights and CH2's trace appears; the time zone link the start-up made lies
inside the runtime root and the host's own zone is untouched.

usage: bottom_bar_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, start_instrument, stop, wait_for  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
# CH2's tile: the bar at (6, 511), its previous button 48 wide, tiles 160 x 84.
TILE = (54 + 160, 511, 54 + 320, 595)
AREA = (12, 82, 1008, 484)
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def px(raw, bpl, x, y):
    o = y * bpl + 4 * x
    return raw[o + 2], raw[o + 1], raw[o]


def tile_fill(raw, bpl):
    """The colour inside CH2's tile, away from its texts."""
    return px(raw, bpl, TILE[0] + 80, TILE[3] - 6)


def cyan_pixels(raw, bpl):
    n = 0
    for y in range(AREA[1], AREA[3], 2):
        for x in range(AREA[0], AREA[2], 2):
            r, g, b = px(raw, bpl, x, y)
            if r < 0x50 and g > 0xA0 and b > 0xA0:
                n += 1
    return n


def main():
    for tool in ("Xvfb",):
        if shutil.which(tool) is None:
            print("missing " + tool)
            return 77
    host_zone = os.path.realpath("/etc/localtime") if os.path.exists("/etc/localtime") else None
    root = tempfile.mkdtemp(prefix="osc-bottom-bar-")
    screen = PanelScreen()
    proc = start_instrument(SRC, BUILD, root, args=("uart",), screen=screen, err=None)
    try:
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")
        screen.settle()  # the first pictures drawn
        before, bpl = screen.pixels()
        dark = tile_fill(before, bpl)
        check(cyan_pixels(before, bpl) < 50, "CH2 is off at the start (no cyan trace)")
        lit = [None]

        def tile_lit():
            raw, _ = screen.pixels()
            lit[0] = tile_fill(raw, bpl)
            return lit[0] != dark and lit[0][1] > lit[0][0] + 30 and lit[0][2] > lit[0][0] + 30

        # The simulated panel may miss a press while the program is still settling: a tap that
        # left the tile dark is repeated (a second tap on a lit tile would open its window).
        for _ in range(3):
            screen.tap((TILE[0] + TILE[2]) // 2, (TILE[1] + TILE[3]) // 2)
            if wait_for(tile_lit, 4):
                break
        check(tile_lit(), "a tap lights CH2's tile in its colour (%s -> %s)" % (dark, lit[0]))
        check(wait_for(lambda: cyan_pixels(*screen.pixels()) > 200, 10), "CH2's trace shows after the tap")
        link = os.path.join(root, "etc", "localtime")
        check(os.path.islink(link), "the zone link lies inside the root")
        check(os.readlink(link).endswith("Etc/GMT-8"), "the default zone is eight hours east (%s)"
              % (os.readlink(link) if os.path.islink(link) else None))
        now_zone = os.path.realpath("/etc/localtime") if os.path.exists("/etc/localtime") else None
        check(now_zone == host_zone, "the host's zone is untouched")
    finally:
        stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
