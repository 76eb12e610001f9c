#!/usr/bin/python3
"""The CHANNEL window as the panel window shows it: CH1 on at 2 V/div (the offset box then edits
in 10 mV steps), opened from its tile. The input path's indicators carry a sign each (the
coupling and the ground pictures are not plain boxes), the coupling picture follows a coupling
set over the link, and the offset box at rest reads one zero ("0 mV", not "00 mV"). CH1's tile in
the bottom bar carries the same signs small: its invert and coupling pictures are not plain boxes,
and its coupling picture follows AC coupling too. The layout report finds no fault on the screen
with the window open (the probe choice's edit field shows the chosen factor over the choice's own
text, which it stands in for). The window and the layout report are kept in the build folder
(channel_window_e2e_*).

usage: channel_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import Shot  # noqa: E402
from osc_program import wait_for  # noqa: E402
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402

# The input path strip, from its Probe button: the strip's origin lies (10, 45) up-left of the
# button's picture (80 x 40), the ground indicator at (121, 0) and the coupling indicator at
# (217, -10) in it, each 60 x 40 (the coupling one's top 10 rows under the strip's edge).
PROBE_PIC = (80, 40)
STRIP_FROM_PROBE = (-10, -45)
INDICATORS = {"ground": (121, 0, 60, 40), "coupling": (217, 0, 60, 30)}
# The channel tile's pictures, from the tile's name label (at (10, 10) in the tile): invert at
# (6, 48) and coupling at (6, 66). A sign shows in the part (3, 3) to (14, 10) of each, where a
# plain box has only its fill (a framed one its frame outside it).
TILE_PICTURES = {"invert": (6, 48), "coupling": (6, 66)}
TILE_SIGN_PART = (3, 3, 14, 10)


def near_white(p):
    return p[0] > 0xE0 and p[1] > 0xE0 and p[2] > 0xE0


def indicator_boxes(report):
    """(x0, y0, x1, y1) of each indicator's picture on the screen, from the Probe button's label."""
    at = report.label_at("Probe")
    if not at:
        return None
    ox = at[0] - PROBE_PIC[0] // 2 + STRIP_FROM_PROBE[0]
    oy = at[1] - PROBE_PIC[1] // 2 + STRIP_FROM_PROBE[1]
    return {name: (ox + x, oy + y, ox + x + w, oy + y + h) for name, (x, y, w, h) in INDICATORS.items()}


def sign_pixels(shot, box):
    """Near-white pixels inside a picture, its frame (the normal picture's border is white) left
    out: the drawn sign."""
    x0, y0, x1, y1 = box
    return shot.count(near_white, x0 + 5, y0 + 5, x1 - 5, y1 - 5)


def tile_picture_boxes(report):
    """(x0, y0, x1, y1) on the screen of the part of each of CH1's tile pictures a sign shows in."""
    name = report.label_box("C1")
    if not name:
        return None
    ox, oy = name[0] - 10, name[1] - 10
    a, b, c, d = TILE_SIGN_PART
    return {k: (ox + x + a, oy + y + b, ox + x + c, oy + y + d) for k, (x, y) in TILE_PICTURES.items()}


def light(p):
    return min(p) > 0xB0


def offset_text(report):
    """The text shown under the Offset caption, or None."""
    cap = report.label_box("Offset")
    if not cap:
        return None
    for (x1, y1, x2, y2), t in report.labels:
        if cap[3] < y1 <= cap[3] + 40 and x1 < cap[0] + 200 and x2 > cap[0] and t != "Offset":
            return t
    return None


def body(panel):
    screen, report, inst = panel.screen, panel.report, panel.inst
    for cmd in (":CHANnel1:DISPlay ON", ":CHANnel1:COUPling DC", ":CHANnel1:SCALe 2", ":CHANnel1:OFFSet 0"):
        inst.write(cmd)
    check(wait_for(lambda: inst.query(":CHANnel1:SCALe?").strip().startswith("2"), 30, 0.5), "CH1 at 2 V/div")

    # The tile of a channel that is on and selected opens its window.
    def tile():
        report.take()
        return report.label_at("C1")
    at = wait_for(tile, 30, 0.5) and tile()
    check(bool(at), "CH1's tile shows")
    if not at:
        return
    opened = False
    for _ in range(2):  # the first tap may only select the channel
        screen.tap(*at)
        opened = wait_for(lambda: report.take()[0] and report.label_at("Probe") is not None, 20, 0.5)
        if opened:
            break
    check(opened, "the CHANNEL window opens from CH1's tile")
    if not opened:
        return
    screen.settle(seconds=20, quiet=0.5, box=(130, 80, 890, 520))
    _windows, faults = report.take()
    check(faults == [], "the layout report finds no fault with the window open: %s" % faults)
    boxes = indicator_boxes(report)
    tile_boxes = tile_picture_boxes(report)
    shot = Shot(screen)
    shot.save(os.path.join(BUILD, "channel_window_e2e_dc.png"))
    shutil.copy(report.path, os.path.join(BUILD, "channel_window_e2e_report.txt"))

    text = offset_text(report)
    check(text == "0 mV", "the offset box at rest reads 0 mV (%r)" % text)
    for name, box in boxes.items():
        n = sign_pixels(shot, box)
        check(n >= 20, "the %s indicator carries a sign (%d sign pixels in %s)" % (name, n, box))
    check(tile_boxes is not None, "CH1's tile name shows")
    for name, (x0, y0, x1, y1) in (tile_boxes or {}).items():
        n = shot.count(light, x0, y0, x1, y1)
        check(n >= 6, "the tile's %s picture carries a sign (%d sign pixels in %s)" % (name, n, (x0, y0, x1, y1)))

    inst.write(":CHANnel1:COUPling AC")
    changed = wait_for(lambda: Shot(screen).differs(shot, boxes["coupling"]), 20, 0.5)
    ac = Shot(screen)
    ac.save(os.path.join(BUILD, "channel_window_e2e_ac.png"))
    check(changed, "the coupling indicator follows AC coupling")
    check(sign_pixels(ac, boxes["coupling"]) >= 20, "the AC indicator carries a sign")
    check(not ac.differs(shot, boxes["ground"]), "the ground indicator stays at AC coupling")
    if tile_boxes:
        box = tile_boxes["coupling"]
        check(wait_for(lambda: Shot(screen).differs(shot, box), 20, 0.5), "the tile's coupling picture follows AC coupling")
        check(Shot(screen).count(light, *box) >= 6, "the tile's AC picture carries a sign")


if __name__ == "__main__":
    sys.exit(run_remote_panel(SRC, BUILD, "osc-channel-window-", body))
