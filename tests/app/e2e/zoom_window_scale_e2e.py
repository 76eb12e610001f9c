#!/usr/bin/python3
"""The zoom view follows a zoom scale set by number, on the real program in its panel window: with
CH1 on at 2 ms/div and the zoom view on, ":TIMebase:WINDow:SCALe 100 US" gives the zoom view's
window (the box over the main pane, the "Hor. zoom" factor and the zoom pane's time labels, which
all read the zoom area) the width of eight 100 us divisions: the factor reads 20 and the area
spans 800 us, as the scale query answers 100 us.

usage: zoom_window_scale_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import Shot  # noqa: E402
from osc_program import wait_for  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from e2e_checks import check  # noqa: E402

# The zoom pane holds eight divisions of its time base.
ZOOM_DIVISIONS = 8


def number(inst, what):
    try:
        return float(inst.query(what).strip())
    except Exception:  # a busy program may let a query time out, or answer nothing yet: asked again
        return None


def area_width(inst):
    try:
        left, _top, right, _bottom = (float(v) for v in inst.query(":TIMebase:EXTend:AREA?").split(","))
    except Exception:
        return None
    return right - left


def body(panel):
    inst = panel.inst
    for cmd in (":CHANnel1:DISPlay ON", ":TIMebase:SCALe 0.002", ":TIMebase:EXTend:ENABle ON"):
        inst.write(cmd)
    # The zoom view opens with its window at 2.5 times the main scale.
    check(wait_for(lambda: number(inst, ":TIMebase:EXTend:X:SCALe?") == 2.5, 60, 0.3),
          "the zoom view is on at 2 ms/div: factor %s" % number(inst, ":TIMebase:EXTend:X:SCALe?"))
    inst.write(":TIMebase:WINDow:SCALe 100 US")
    check(wait_for(lambda: number(inst, ":TIMebase:WINDow:SCALe?") == 1e-4, 60, 0.3), "the zoom scale reads 100 us")
    check(wait_for(lambda: abs((number(inst, ":TIMebase:EXTend:X:SCALe?") or 0) - 20) < 0.01, 60, 0.3),
          "the zoom factor follows: %s (20 wanted)" % number(inst, ":TIMebase:EXTend:X:SCALe?"))
    width = area_width(inst)
    check(width is not None and abs(width - ZOOM_DIVISIONS * 1e-4) < 1e-6,
          "the zoom area spans eight 100 us divisions: %s s" % width)
    panel.screen.settle(seconds=60, box=(0, 300, 1024, 505))
    Shot(panel.screen).save(os.path.join(BUILD, "zoom_window_scale_e2e.png"))


if __name__ == "__main__":
    sys.exit(run_remote_panel(SRC, BUILD, "osc-zoom-window-scale-", body))
