#!/usr/bin/python3
"""Every trace on the axis it is labelled with, on the real program in its panel window, in the
order a user takes the steps:

1. The zoom view with a vertical factor: keys 1, 2 and a (CH1's 1 V sine, CH2's square, autoset),
   the zoom box of the title, then Ver. zoom +. At x2 and at x4 the CH1 sine in the zoom pane
   lies within the -1 V..1 V its level labels give (no second, unmagnified copy).
2. A math channel in its own pane: APPS, Math, ON, C1-C2, Own window, close. The pane's time
   labels read the sine's period as 1 ms (a trace drawn at eight divisions under labels spread
   over ten read it 1.25 times long).

usage: trace_axis_e2e.py <source dir> <build dir>"""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from osc_layout_check import axis_scale, box_of, close_point, trace_level_range, trace_pixels, yellow  # noqa: E402
from osc_program import wait_for  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")
CH1_TILE = (54, 512, 214, 595)
WAVE = (10, 80, 1010, 505)
# The zoom pane below the factor row, its level labels at the right edge.
ZOOM_PANE, ZOOM_LEVELS = (12, 308, 940, 480), (940, 300, 1012, 505)
ZOOM_BOX, VER_ZOOM_PLUS = (987, 62), (510, 288)
AMPLITUDE = 1.0   # CH1's sine of the board file, volts
TOLERANCE = 0.12  # volts: about two pixels of the x2 view, and the image step's row rounding


def shot(panel, name):
    img = panel.screen.image()
    if SHOTS:
        img.save(os.path.join(SHOTS, name + ".png"))
    return img


def labels_show(panel, text):
    return wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at(text) is not None, 30, 0.2)


def zoom_trace_within_axis(panel, factor):
    panel.report.settled()
    panel.screen.settle(60, 1.0, ZOOM_PANE)
    img = shot(panel, "zoom-x%d" % factor)
    panel.report.take()
    got = trace_level_range(img, panel.report.labels, ZOOM_PANE, ZOOM_LEVELS, "V", yellow)
    if got is None:
        # Nothing of the sine inside the zoomed range is right as well, when its labels show.
        check(axis_scale(panel.report.labels, ZOOM_LEVELS, "V", True) is not None,
              "the zoom pane at x%d labels its levels" % factor)
        return
    lo, hi = got
    check(lo >= -AMPLITUDE - TOLERANCE and hi <= AMPLITUDE + TOLERANCE,
          "at Ver. zoom x%d the CH1 sine in the zoom pane spans %.2f..%.2f V of its labels, within +-%.1f V"
          % (factor, lo, hi, AMPLITUDE))


def zoom_with_vertical_factor(panel):
    s = panel.screen
    for key in ("1", "2"):
        s.after(lambda: s.press(key), box=CH1_TILE if key == "1" else (214, 512, 374, 595))
    s.changes(lambda: s.press("a"), box=WAVE)
    panel.report.settled()
    s.tap(*ZOOM_BOX)
    check(labels_show(panel, "Ver. zoom"), "the zoom box opens the zoom view")
    check(labels_show(panel, "2.00"), "the zoom view opens at Ver. zoom x2")
    zoom_trace_within_axis(panel, 2)
    s.tap(*VER_ZOOM_PLUS)
    check(labels_show(panel, "4.00"), "Ver. zoom + steps the factor to x4")
    zoom_trace_within_axis(panel, 4)
    s.tap(*ZOOM_BOX)
    wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("Ver. zoom") is None, 30, 0.2)


def tap_label(panel, text):
    check(labels_show(panel, text), "%s shows" % text)
    at = panel.report.label_at(text)
    if at:
        panel.screen.tap(*at)
        panel.report.settled()
    return at is not None


def magenta(rgb):
    r, g, b = rgb
    return r > 60 and g < 40 and b > 25 and r > 1.5 * b


def period_pixels(pixels, x1, x2):
    """The lag (pixels) at which the column profile of the trace best repeats itself."""
    cols = {}
    for x, y in pixels:
        cols.setdefault(x, []).append(y)
    profile = [sum(cols[x]) / len(cols[x]) if x in cols else None for x in range(x1, x2)]
    best, best_lag = None, None
    for lag in range(40, (x2 - x1) // 2):
        pairs = [(a, b) for a, b in zip(profile, profile[lag:]) if a is not None and b is not None]
        if len(pairs) < 50:
            continue
        d = sum(abs(a - b) for a, b in pairs) / len(pairs)
        if best is None or d < best:
            best, best_lag = d, lag
    return best_lag


def window_holding(panel, text):
    """The box text of the topmost window holding the label text, or None."""
    windows, _ = panel.report.take()
    box = panel.report.label_box(text)
    found = None
    for b, _name in windows or []:
        x1, y1, x2, y2 = box_of(b)
        if box and x1 <= box[0] and y1 <= box[1] and box[2] <= x2 and box[3] <= y2:
            found = b
    return found


def docked_math_pane(panel):
    s = panel.screen
    s.tap(995, 22)
    if not tap_label(panel, "Math"):
        return
    check(labels_show(panel, "Own window"), "the math window opens")
    for label in ("OFF", "-"):
        tap_label(panel, label)
    # Source 2 is the lower of the math window's two CH1 boxes: its drop-down, then CH2.
    own = panel.report.label_box("Own window")
    boxes = sorted((b for b, t in panel.report.labels if t == "CH1" and own and b[1] > own[3]), key=lambda b: b[1])
    check(len(boxes) >= 2, "the math window shows both sources")
    if len(boxes) < 2:
        return
    x1, y1, x2, y2 = boxes[1]
    s.tap((x1 + x2) // 2, (y1 + y2) // 2)
    panel.report.settled()
    tap_label(panel, "CH2")
    own = panel.report.label_box("Own window")
    math_window = window_holding(panel, "Own window")
    # The tick box sits left of its text.
    s.tap(own[0] - 12, (own[1] + own[3]) // 2)
    panel.report.settled()
    if math_window:
        s.tap(*close_point(math_window))
    check(labels_show(panel, "M1(C1-C2)"), "the math channel docks in a pane of its own titled M1(C1-C2)")
    check(wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("Own window") is None,
                   30, 0.2), "the math window closes")
    panel.report.settled()
    s.settle(60, 1.0)
    img = shot(panel, "math-pane")
    panel.report.take()
    head = panel.report.label_box("M1(C1-C2)")
    if not head:
        return
    left = head[0] - 8
    pane = (left + 6, head[3] + 20, 935, 480)
    times = axis_scale(panel.report.labels, (left, 480, 1012, 505), "s", False)
    check(times is not None, "the math pane labels its time axis")
    lag = period_pixels(trace_pixels(img, pane, magenta), pane[0], pane[2])
    check(lag is not None, "the math pane draws its trace")
    if times and lag:
        period = abs(times[0]) * lag
        check(abs(period - 1e-3) < 0.06e-3, "the math pane's time labels read the 1 kHz period as %.3f ms"
              % (period * 1e3))


def body(panel):
    zoom_with_vertical_factor(panel)
    docked_math_pane(panel)


sys.exit(run_remote_panel(SRC, BUILD, "osc-trace-axis-", body))
