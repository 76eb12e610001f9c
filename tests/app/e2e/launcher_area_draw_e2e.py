#!/usr/bin/python3
"""The launcher's "Area trigger" entry on the real program in its panel window: APPS opens the
launcher over the waveform area, a tap on the entry arms area drawing and the launcher closes,
leaving the waveform area free to draw on (the program's layout report lists no window in the
launcher's place);
a second launch and tap disarms the tool and leaves the launcher open, as any other entry does.

usage: launcher_area_draw_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import wait_for  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from e2e_checks import check  # noqa: E402

APPS = (996, 22)
LAUNCHER = (414, 48, PanelScreen.W, 488)  # x1, y1, x2, y2 (exclusive)
# Entry 19 (area drawing) sits second in the launcher's third row of 64 x 80 cells.
AREA_DRAW = (414 + 1 * 64 + 10 + 28, 48 + 4 + 2 * 80 + 10 + 28)


def launcher_open(report):
    """The layout report lists a window in the launcher's place (its title is empty)."""
    return any(box == "%d,%d,%d,%d" % (LAUNCHER[0], LAUNCHER[1], LAUNCHER[2] - 1, LAUNCHER[3] - 1)
               for box, _name in report.take()[0] or [])


def body(panel):
    screen, report = panel.screen, panel.report
    screen.settle()
    screen.changes(lambda: screen.tap(*APPS), box=LAUNCHER)
    check(wait_for(lambda: launcher_open(report), 60, 0.2), "APPS opens the launcher")
    screen.tap(*AREA_DRAW)
    check(wait_for(lambda: not launcher_open(report), 60, 0.2), "arming area drawing closes the launcher")
    Shot(screen).save(os.path.join(BUILD, "launcher_area_draw_e2e_armed.png"))
    screen.changes(lambda: screen.tap(*APPS), box=LAUNCHER)
    check(wait_for(lambda: launcher_open(report), 60, 0.2), "APPS opens the launcher again")
    screen.after(lambda: screen.tap(*AREA_DRAW), box=LAUNCHER)
    check(launcher_open(report), "disarming area drawing leaves the launcher open")


if __name__ == "__main__":
    sys.exit(run_remote_panel(SRC, BUILD, "osc-launcher-area-draw-", body))
