#!/usr/bin/python3
"""A seeded random walk of the panel, on the real program in its panel window under Xvfb with
the lock-order checker on: taps (most on a shown control's label, some anywhere), double taps,
drags and front-panel keys over whatever windows are open, with remote setting changes between.
After every step the program lives, answers *IDN? within 2 s, and the layout report shows no
layout fault, no window over a bar it fits between and no window under a bar drawn after it
(osc_layout_check), and every text painted into the waveform area reaches the screen whole
(osc_text_check).

A step whose target reads as an action that ends the session (shut down, restart, upgrade,
calibrate, ...) is not taken: the walk looks for faults of the panel, not for its exits.

The first failing step ends the walk; the steps taken so far are written to
panel_walk_<seed>.json in the build folder, and --replay=<that file> takes exactly those steps
again (a found sequence then becomes a plain check in its order). With OSC_SHOTS=<folder> a walk
that ends clean leaves the screen after its last step there.

The walk also reads CH1's trace in every pane against the pane's axes and the board's signal
(osc_trace_oracle) whenever the state is one that oracle knows. --fixture=NAME starts the walk
from one of the oracle's fixtures (bode-stopped: the Bode window open on a stopped instrument).

usage: panel_walk_e2e.py <source dir> <build dir> [--seed=N] [--steps=N] [--seconds=S] [--replay=FILE]
       [--fixture=NAME]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import glob
import json
import os
import random
import re
import sys
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
ARGS = dict(a[2:].split("=", 1) for a in sys.argv[3:] if a.startswith("--") and "=" in a)
SEED = int(ARGS.get("seed", "196"))
STEPS = int(ARGS.get("steps", "120"))
SECONDS = float(ARGS.get("seconds", "200"))
REPLAY = ARGS.get("replay")
FIXTURE = ARGS.get("fixture")
SHOTS = os.environ.get("OSC_SHOTS")  # a folder: the screen after the last step is saved there
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from osc_layout_check import box_of, docked_windows, is_bar, over_bars, under_bars  # noqa: E402
from osc_program import ceiling, wait_for  # noqa: E402
from osc_text_check import screen_text_faults  # noqa: E402
from osc_trace_oracle import WALK_FIXTURES, walk_trace_faults  # noqa: E402

W, H = 1024, 600
KEYS = ["1", "2", "3", "4", "Left", "Right", "Up", "Down", "Prior", "Next", "a", "t", "m", "C", "b", "n",
        "Home", "Escape", "Return"]
REMOTE = [":CHANnel1:DISPlay ON", ":CHANnel2:DISPlay ON", ":CHANnel1:DISPlay OFF", ":CHANnel3:DISPlay ON",
          ":CHANnel2:DISPlay OFF", ":CHANnel1:SCALe 0.5", ":CHANnel1:SCALe 2", ":CHANnel2:SCALe 1",
          ":TIMebase:SCALe 0.001", ":TIMebase:SCALe 0.0002", ":TIMebase:SCALe 0.00001", ":TIMebase:SCALe 0.1",
          ":TIMebase:TYPe XY", ":TIMebase:TYPe YT", ":RUN", ":STOP", ":SINGle"]
# What a tap does not press: the exits of the session and the long procedures.
EXITS = re.compile(r"(?i)shut|power ?off|reboot|restart|upgrad|update|factory|calibrat|format|self.?test|"
                   r"restore|wi-?fi|connect")
IDN_SECONDS = 2.0
# Windows whose place over a bar is their own: the date-and-time window opens at the status
# bar's clock, its top left corner at (594, 30), 360 x 570.
PLACED_OVER_BARS = {(594, 30, 953, 599)}


def topmost(windows, base):
    """The box of the newest window that is not part of the main screen, or None."""
    new = [box_of(b) for b, name in windows or [] if (b, name) not in base and not is_bar(b)]
    new = [b for b in new if b[2] > b[0] and b[3] > b[1]]
    return new[-1] if new else None


def exit_at(labels, x, y):
    for (x1, y1, x2, y2), text in labels:
        if x1 - 20 <= x <= x2 + 20 and y1 - 12 <= y <= y2 + 12 and EXITS.search(text):
            return True
    return False


def choose(rng, report, base):
    """One concrete step drawn from what the screen shows now."""
    windows, _ = report.take()
    labels = list(report.labels)
    top = topmost(windows, base)
    area = top if top and rng.random() < 0.7 else (0, 0, W - 1, H - 1)
    for _ in range(20):
        kind = rng.choices(["tap", "double", "drag", "key", "remote"], [45, 8, 14, 21, 12])[0]
        if kind == "key":
            return ["key", rng.choice(KEYS)]
        if kind == "remote":
            return ["remote", rng.choice(REMOTE)]
        inside = [((x1 + x2) // 2, (y1 + y2) // 2) for (x1, y1, x2, y2), _t in labels
                  if area[0] <= x1 and area[1] <= y1 and x2 <= area[2] and y2 <= area[3]]
        if inside and rng.random() < 0.6:
            x, y = rng.choice(inside)
        else:
            x, y = rng.randint(area[0], area[2]), rng.randint(area[1], area[3])
        if exit_at(labels, x, y):
            continue
        if kind == "drag":
            dx, dy = rng.choice([(rng.randint(-200, 200), 0), (0, rng.randint(-150, 150))])
            x1, y1 = min(max(x + dx, 0), W - 1), min(max(y + dy, 0), H - 1)
            if exit_at(labels, x1, y1):
                continue
            return ["drag", [x, y, x1, y1]]
        return [kind, [x, y]]
    return ["key", "Escape"]


def take(panel, step):
    """Takes one step and waits until the program has taken it and shows what it brought about."""
    s, report = panel.screen, panel.report
    kind, what = step
    report.take()
    releases = report.releases
    if kind == "key":
        s.press(what)
    elif kind == "remote":
        panel.inst.write(what)
        panel.inst.query("*OPC?")
    elif kind == "drag":
        s.drag(*what)
    elif kind == "double":
        s.double_tap(*what)
    else:
        s.tap(*what)
    if kind in ("tap", "double", "drag"):
        def taken():
            report.take()
            return report.releases > releases
        wait_for(taken, 10, 0.05)
    return report.settled(10)


# The trigger level's marker (main_ui/trigger_line/T.png and its variants of the generated set).
LEVEL_MARKER_COLUMNS, LEVEL_MARKER_ROWS = 20, 18


def level_marker_at_edge(fault, windows):
    """A level's marker at the right end of a waveform area, cut by the area's top or bottom edge
    by at most half of itself: the marker is centred on the level clamped to the area, "m = pos_y
    clamped to [middle y - window height/2, middle y + window height/2]", so a level on or beyond
    the edge puts half the marker outside, a level just inside less. Only a blank picture of the
    marker's width at a window's right side, cut across its height, in a view of any height."""
    kind, by, box, text = (fault + ["", "", "", ""])[:4]
    if kind != "clipped" or text.strip() or not by.isdigit():
        return False
    x1, y1, x2, y2 = box_of(box)
    by = int(by)
    at_right = any(0 <= box_of(w)[2] - x2 <= 3 for w, _name in windows or [])
    return (x2 - x1 + 1 == LEVEL_MARKER_COLUMNS and y2 - y1 + 1 + by == LEVEL_MARKER_ROWS and
            by <= LEVEL_MARKER_ROWS // 2 and at_right)


CHANNEL_NUMBER = re.compile(r"^[MRF]?[1-4]$")
POSITION_MARKER_HALF = 9  # half the 18-pixel channel position marker


def position_marker_at_edge(fault):
    """A channel's position marker (its number on it) at the left end of a waveform area, cut by
    the area's top or bottom edge by at most half its height: a zero level inside the area,
    within half a marker of its edge, keeps the marker upright and centred on the level. Only a
    level beyond the edge puts the marker wholly inside, turned to point out."""
    kind, by, box, text = (fault + ["", "", "", ""])[:4]
    if kind != "clipped" or not CHANNEL_NUMBER.match(text.strip()) or not by.isdigit():
        return False
    x1, y1, x2, y2 = box_of(box)
    return int(by) <= POSITION_MARKER_HALF and x2 - x1 <= 30 and y2 - y1 <= 24


CURSOR_PARTNER = {"AX": "BX", "BX": "AX", "AY": "BY", "BY": "AY"}


def overlap(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def cursor_handle_at_edge(fault):
    """A cursor's handle (its caption on it) cut by a waveform area's edge by at most half of
    itself: a handle is placed centred on its cursor line, so a cursor at the area's first or last
    point puts half the handle and half its caption outside."""
    kind, by, box, text = (fault + ["", "", "", ""])[:4]
    if kind not in ("clipped", "offscreen") or text.strip() not in CURSOR_PARTNER or not by.isdigit():
        return False
    x1, y1, x2, y2 = box_of(box)
    half = (min(x2 - x1, y2 - y1) + 1) // 2 if kind == "offscreen" else (max(x2 - x1, y2 - y1) + 1) // 2
    return int(by) <= half


# The zoom frame's handles: its picture for the top and bottom edges is 28 rows high, the one
# for the sides 32 columns wide (cursor/AY_off1.png and cursor/AX_off1.png of the generated set).
ZOOM_EDGE_HANDLE_ROWS, ZOOM_SIDE_HANDLE_COLUMNS = 28, 32


def zoom_handle_at_edge(fault):
    """A handle of the zoom frame cut by at most half of itself at the main view's edge. The frame
    puts its handles centred on its edges: "top at (L, T - h/2) and bottom at (L, B - h/2), both
    as wide as the window; left at (L - w/2, T) and right at (R - w/2, T), both as high as the
    window". A frame edge on the view's edge (a ratio of 1 "shows the whole main screen in the
    zoom"; "a window edge beyond the screen ... is drawn at the screen border") leaves half of
    that handle outside. Only a blank bar of the handle's own thickness, cut across it."""
    kind, by, box, text = (fault + ["", "", "", ""])[:4]
    if kind not in ("clipped", "offscreen") or text.strip() or not by.isdigit():
        return False
    x1, y1, x2, y2 = box_of(box)
    by = int(by)
    # A clipped fault gives the part shown, an offscreen one the whole handle.
    cut = by if kind == "clipped" else 0
    across_rows = y2 - y1 + 1 + cut == ZOOM_EDGE_HANDLE_ROWS and by <= ZOOM_EDGE_HANDLE_ROWS // 2
    across_columns = x2 - x1 + 1 + cut == ZOOM_SIDE_HANDLE_COLUMNS and by <= ZOOM_SIDE_HANDLE_COLUMNS // 2
    return across_rows or across_columns


# The trigger position marker over the main view (main_ui/scr_pos_miniature/trigger_depth.png of
# the generated set: 14 x 12).
TRIGGER_MARKER_COLUMNS, TRIGGER_MARKER_ROWS = 14, 12


def trigger_marker_at_edge(fault):
    """The trigger position marker cut at the main view's side by at most half its width: it is
    placed centred on the trigger's column, "x = integer part of (offset + d x span / 1000 -
    marker width / 2)", "limited to at most span - marker width + 3", so a trigger on the view's
    first column (d = 0) leaves half the marker less the offset outside. Only a blank picture of
    the marker's size, cut across its width."""
    kind, by, box, text = (fault + ["", "", "", ""])[:4]
    if kind != "clipped" or text.strip() or not by.isdigit():
        return False
    x1, y1, x2, y2 = box_of(box)
    return (x2 - x1 + 1 + int(by) == TRIGGER_MARKER_COLUMNS and y2 - y1 + 1 == TRIGGER_MARKER_ROWS and
            int(by) <= TRIGGER_MARKER_COLUMNS // 2)


def measurement_names(src):
    """The measurement items' names of every language package (<KEY><name><tip> lines)."""
    names = set()
    for path in glob.glob(os.path.join(src, "assets", "language", "*", "MeasureParam.txt")):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r"<[^>]*><([^>]*)>", line)
                if m:
                    names.add(m.group(1).strip())
    return names


MEASUREMENT_NAMES = measurement_names(SRC)
MEASUREMENT_NAME_WIDTH = 68  # a result tile's name label at its widest


def measurement_name_scrolls(fault):
    """A result tile's measurement name that scrolls through its label: the tile's name label
    has "width 68, long mode LV_LABEL_LONG_SCROLL_CIRCULAR, style animation speed 10", and a
    longer name ("Cycle AC RMS") runs through it. Only a measurement item's name in a label no
    wider than that."""
    return scrolls_in(fault, MEASUREMENT_NAMES, MEASUREMENT_NAME_WIDTH)


def scrolls_in(fault, names, width):
    """Whether the fault is one of names scrolling through a label no wider than width."""
    kind, _by, box, text = (fault + ["", "", "", ""])[:4]
    if kind != "scrolls" or text.strip() not in names:
        return False
    x1, _y1, x2, _y2 = box_of(box)
    return x2 - x1 + 1 <= width


def tab_captions(src):
    """The captions of the tab views' tabs in every language package (the <L3> lines of a Menu
    section's "Tabs" entry)."""
    names = set()
    for path in glob.glob(os.path.join(src, "assets", "language", "*", "Menu.txt")):
        in_tabs = False
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r"(L\d)><([^>]*)>", line)
                if not m:
                    in_tabs = False
                elif m.group(1) == "L2":
                    in_tabs = m.group(2).strip() == "Tabs"
                elif m.group(1) == "L3" and in_tabs:
                    names.add(m.group(2).strip())
    return names


TAB_CAPTIONS = tab_captions(SRC)
TAB_CAPTION_WIDTH = 96  # a tab's caption label when its text does not fit


def tab_caption_scrolls(fault):
    """A tab's caption that scrolls through its label: the tab view gives a caption 96 px wide or
    wider a 96 px label that scrolls it round ("Power quality" on the power-analysis tab of the
    Add measurement window). Only a tab's caption in a label no wider than that."""
    return scrolls_in(fault, TAB_CAPTIONS, TAB_CAPTION_WIDTH)


# The captions of the area-trigger panel's six buttons, top to bottom.
AREA_MENU_KEYS = ("DIALOG_CONTENT_CANCEL", "DIALOG_CONTENT_CROSS_A", "DIALOG_CONTENT_DISCROSS_A",
                  "DIALOG_CONTENT_CROSS_B", "DIALOG_CONTENT_DISCROSS_B", "DIALOG_CONTENT_AREA_TRIGGER_MENU")
# The panel is as wide as its widest caption plus 16, its buttons 30 rows high around their captions.
AREA_MENU_SIDE, AREA_MENU_ROWS = 8, 8
AXIS_LABEL = re.compile(r"^-?\d+(?:\.\d+)?[pnu\u00b5mkM]?[A-Za-z]+$")


def area_menu_captions(src):
    """The panel's six captions in each language package that has them all."""
    out = []
    for path in glob.glob(os.path.join(src, "assets", "language", "*", "Dialog.xml")):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        found = [re.search(r"<%s>([^<]*)</%s>" % (k, k), text) for k in AREA_MENU_KEYS]
        if all(found):
            out.append([m.group(1).strip() for m in found])
    return out


AREA_MENU_CAPTIONS = area_menu_captions(SRC)


def area_menu_box(labels):
    """The box of the open area-trigger panel, from its six captions stacked in their order, or
    None when no such panel shows."""
    for captions in AREA_MENU_CAPTIONS:
        boxes = []
        for caption in captions:
            at = [b for b, t in labels if t.strip() == caption and (not boxes or b[1] > boxes[-1][1])]
            if not at:
                break
            boxes.append(min(at, key=lambda b: b[1]))
        if len(boxes) == len(captions):
            return (min(b[0] for b in boxes) - AREA_MENU_SIDE, boxes[0][1] - AREA_MENU_ROWS,
                    max(b[2] for b in boxes) + AREA_MENU_SIDE, boxes[-1][3] + AREA_MENU_ROWS)
    return None


def area_menu_over_what_lies_beneath(fault, labels):
    """A text under the open area-trigger panel, or one of the panel's captions over a control
    beneath it. The panel opens at the drawn rectangle's lower right corner, on the main waveform
    window's background, and is kept inside it: "start at (x_right, y_bottom). When x_right + W +
    3 > PW and y_bottom + H + 3 > PH, x = x_left - W; otherwise, when x_right + W + 3 > PW, x =
    PW - W - 3. Then, when y + H + 3 > PH, y = PH - H - 3", so a rectangle drawn down to the main
    view's foot puts it over the zoom view's factor boxes, one drawn out to the view's side over
    the column of level labels; it lies there until one of its buttons closes it. Only while the
    panel shows whole on the screen, and only what lies where it lies."""
    kind, _by, box, text = (fault + ["", "", "", ""])[:4]
    if kind not in ("covered", "over"):
        return False
    panel = area_menu_box(labels)
    if not panel or panel[0] < 0 or panel[1] < 0 or panel[2] > W - 1 or panel[3] > H - 1:
        return False
    if kind == "over" and not any(text.strip() in captions for captions in AREA_MENU_CAPTIONS):
        return False
    x1, y1, x2, y2 = box_of(box)
    return panel[0] <= x1 and panel[1] <= y1 and x2 <= panel[2] and y2 <= panel[3]


TIME_LABEL = re.compile(r"^-?\d+(?:\.\d+)?[pnu\u00b5mk]?s$")
# A waveform window's title bar: its drawing area starts this many rows below the window's top.
DOCK_TITLE_ROWS = 36


def inside(box, within):
    return within[0] <= box[0] and within[1] <= box[1] and box[2] <= within[2] and box[3] <= within[3]


def is_level_label(text):
    return bool(AXIS_LABEL.match(text)) and not TIME_LABEL.match(text)


def view_tops(t, lv, w, shown):
    """The rows a view holding the time label t at its foot and the level label lv in its column
    may start at: the main view starts under the window's title; the zoom view below it (its own
    time row under the main view's row) at the row its topmost level label gives, that label
    being the first or, thinned to two, the second of seven spaced by an eighth of the view."""
    yield w[1] + DOCK_TITLE_ROWS
    above = [b[3] for b, x in shown if TIME_LABEL.match(x) and b[3] < t[1]]
    if not above:
        return
    centres = sorted(b[1] + (b[3] - b[1] + 1) // 2 for b, x in shown
                     if is_level_label(x) and b[2] == lv[2] and max(above) < b[1] and b[3] <= t[3])
    gaps = [b - a for a, b in zip(centres, centres[1:])]
    if not gaps:
        return
    for step in {min(gaps) // m for m in (1, 2, 4) if min(gaps) % m == 0}:
        for first in (1, 2):
            yield centres[0] - first * step


def axis_corner_labels_meet(fault, labels, windows):
    """The last time label of a waveform view and its lowest level label, their boxes meeting in
    the view's lower right corner by the rows their own places give. A view of height h (the
    main view, or the zoom view under it) lays out its seven level labels down its right side,
    label k (0 at the top) centred on row (k + 1) x trunc(h / 8) of the view, and its row of time
    labels along its foot, each label's top at h less the label's height; each set thins out
    only against its own neighbours. So in a short view the lowest level label reaches down into
    the time row by 7 x trunc(h / 8) plus half a label less h plus a label's height; when the
    view is also narrow (half the width or less) the row's last label reaches under the level
    labels' column. Only those two labels of one view, the level label on its grid row, meeting
    by no more rows than that."""
    kind, _by, box, text, where = (fault + ["", "", "", "", ""])[:5]
    text = text.strip()
    other = where.rsplit(" / ", 1)[1].strip() if " / " in where else ""
    if kind != "overlap" or not TIME_LABEL.match(text) or not is_level_label(other):
        return False
    common = box_of(box)
    met = common[3] - common[1] + 1
    for t in [b for b, x in labels if x.strip() == text and overlap(b, common)]:
        for lv in [b for b, x in labels if x.strip() == other and overlap(b, common)]:
            for wbox, _name in windows or []:
                w = box_of(wbox)
                if not (inside(t, w) and inside(lv, w)):
                    continue
                shown = [(b, x.strip()) for b, x in labels if inside(b, w)]
                if any(TIME_LABEL.match(x) and b[1] == t[1] and b[0] > t[0] for b, x in shown):
                    continue  # not the row's last label
                foot = t[3] + 1
                if any(is_level_label(x) and b[2] == lv[2] and lv[1] < b[1] < foot for b, x in shown):
                    continue  # not the lowest label of the view's column (the zoom view's lie below)
                label_rows, level_rows = t[3] - t[1] + 1, lv[3] - lv[1] + 1
                for top in view_tops(t, lv, w, shown):
                    step = (foot - top) // 8
                    grid_row = lv[1] - top + level_rows // 2
                    if step <= 0 or grid_row % step or not 1 <= grid_row // step <= 7:
                        continue
                    lowest_end = top + 7 * step - level_rows // 2 + level_rows - 1
                    if 0 < met <= lowest_end - (foot - label_rows) + 1:
                        return True
    return False


def cursors_together(fault, labels):
    """One cursor's caption under the other's of the same axis: both cursors stand on the same
    point, and each handle is centred on its line, so the two captions share their place."""
    kind, _by, box, text = (fault + ["", "", "", ""])[:4]
    partner = CURSOR_PARTNER.get(text.strip())
    if kind != "covered" or not partner:
        return False
    return any(t == partner and overlap(b, box_of(box)) for b, t in labels)


def judge(panel, base, step, n, before):
    """The checks after a step; the texts of those that failed. before: the windows shown before
    the step. A window that showed before it and moved was moved by the step (a window's title
    drags it anywhere): only the windows the step opened are held to their place."""
    out = []
    if panel.proc.poll() is not None:
        return ["step %d %r: the program ended (status %s)" % (n, step, panel.proc.poll())]
    began = time.monotonic()
    try:
        idn = panel.inst.query("*IDN?").strip()
    except Exception as e:  # noqa: BLE001  (a link that failed is the finding)
        idn = "no answer: %s" % e
    took = time.monotonic() - began
    if took > ceiling(IDN_SECONDS) or "," not in idn:
        out.append("step %d %r: *IDN? answered %r after %.1f s" % (n, step, idn, took))
    windows, faults = panel.report.settled(10)
    if windows is None:
        return out + ["step %d %r: no layout report" % (n, step)]
    out += walk_trace_faults(panel, windows, base, step, n)
    # A window opened over the main screen (not one of its own, not a bar) hides the painted texts
    # beneath it by design (a pane docked in the waveform area shows them through it).
    opened = [box_of(b) for b, name in windows if (b, name) not in base and not is_bar(b) and
              box_of(b)[2] >= box_of(b)[0]]
    # Panes docked beside the main waveform window are parts of the main screen.
    docked = docked_windows(windows, base)
    base = list(base) + docked
    for f in faults or []:
        if level_marker_at_edge(f, windows) or position_marker_at_edge(f) or cursor_handle_at_edge(f) or \
                zoom_handle_at_edge(f) or trigger_marker_at_edge(f) or measurement_name_scrolls(f) or \
                tab_caption_scrolls(f):
            continue
        if cursors_together(f, panel.report.labels) or area_menu_over_what_lies_beneath(f, panel.report.labels):
            continue
        if axis_corner_labels_meet(f, panel.report.labels, windows):
            continue
        out.append("step %d %r: layout fault %s" % (n, step, " ".join(f[:5])))
    shown = {name for _b, name in before or [] if name}
    # A list or pop-up a control opens inside its own window's box is placed by that window, which
    # the user may have dragged over a bar (the Decode window's Format list above its box).
    held = [box_of(b) for b, name in before or [] if name and not is_bar(b)]
    for b in over_bars([w for w in windows if w[1] not in shown], base):
        if box_of(b) in PLACED_OVER_BARS or any(inside(box_of(b), h) for h in held):
            continue
        out.append("step %d %r: window %s over a bar it fits between" % (n, step, b))
    for name in under_bars(windows, base):
        out.append("step %d %r: window %s under a bar" % (n, step, name))
    panes = [box_of(b) for b, _name in docked]
    out += ["step %d %r: %s" % (n, step, f) for f in screen_text_faults(panel.report, panel.screen, opened, panes)]
    return out


def walk(panel):
    fixture, planned = FIXTURE, None
    if REPLAY:
        with open(REPLAY) as f:
            found = json.load(f)
        planned, fixture = found["steps"], found.get("fixture")
    if fixture:
        WALK_FIXTURES[fixture](panel)
    base, _ = panel.report.settled(30)
    base = base or []
    if REPLAY:
        seed = "replay"
    else:
        seed = SEED
    rng = random.Random(SEED)
    done = []
    began = time.monotonic()
    n = 0
    while True:
        if planned is not None:
            if n >= len(planned):
                break
            step = planned[n]
        else:
            if n >= STEPS or time.monotonic() - began > SECONDS:
                break
            step = choose(rng, panel.report, base)
        done.append(step)
        before = panel.report.take()[0]
        take(panel, step)
        found = judge(panel, base, step, n, before)
        for what in found:
            check(False, what)
        if found:
            path = os.path.join(BUILD, "panel_walk_%s.json" % seed)
            with open(path, "w") as f:
                json.dump({"seed": seed, "fixture": fixture, "steps": done}, f, indent=0)
            panel.screen.image().save(os.path.join(BUILD, "panel_walk_%s.png" % seed))
            print("replay: %s %s %s --replay=%s" % (sys.argv[0], SRC, BUILD, path))
            return
        n += 1
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        panel.screen.image().save(os.path.join(SHOTS, "panel_walk_%s_end.png" % seed))
    check(True, "%d steps of the walk (seed %s) in %.0f s: alive, answering, laid out clean"
          % (n, seed, time.monotonic() - began))


sys.exit(run_remote_panel(SRC, BUILD, "osc-panel-walk-", walk))
