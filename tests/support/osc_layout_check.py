"""The layout check of the running program, for the end-to-end scripts: the program's layout
report (OSC_LAYOUT_REPORT, written by the UI thread on request: the shown windows in drawing
order, the toolkit's layout faults, every shown label's box) and the checks made on its windows
as a whole: a window over the top or the bottom bar that is not centred on the screen, a window
drawn before (under) a bar it reaches over, and a window's close button under a window drawn
after it."""
import os

from osc_panel_screen import PanelScreen
from osc_program import read, wait_for

# The bars: the top bar's rows end at y 45, the bottom bar's begin at y 511; 465 rows between.
TOP_BAR_END, BOTTOM_BAR_TOP = 45, 511
# A window's close button: the point of its title bar a tap closes it at (right end, title row).
CLOSE_FROM_RIGHT, CLOSE_FROM_TOP = 16, 18
# How long the UI thread may take to write a report on a loaded machine.
REPORT_SECONDS = 30


def box_of(text):
    """(x1, y1, x2, y2) of a report box "x1,y1,x2,y2"."""
    return tuple(int(v) for v in text.split(","))


class Report:
    """The layout report of a program started with env {"OSC_LAYOUT_REPORT": Report(root).path}."""

    def __init__(self, root):
        self.path = os.path.join(root, "layout-report.txt")
        self.labels = []
        # What the program still had on its way to the screen at the last report (window
        # movements, queued steps and updates); 0: the screen holds still.
        self.busy = 0
        self.painted = []
        # How many touches the UI has taken whole so far (their handlers have run).
        self.releases = 0
        self._windows = []

    def take(self, at=None, ask=None):
        """Asks the UI thread for a report and waits until it is written: (windows, faults), each
        window (box text, name), each fault its report cells; (None, None) when none came. With
        at=(x, y) the report also lists the objects at that point (self.at_point: their cells).
        ask: "scroll end" scrolls the pages that scroll along one axis to their ends first,
        "scroll back" puts them back (self.scrolled: how many)."""
        if os.path.exists(self.path):
            os.remove(self.path)
        with open(self.path + ".request", "w") as f:
            if at:
                f.write("at %d %d\n" % at)
            elif ask:
                f.write(ask + "\n")
        if not wait_for(lambda: os.path.exists(self.path) and not os.path.exists(self.path + ".request"),
                        REPORT_SECONDS):
            return None, None
        windows, faults, labels, painted = [], [], [], []
        self.at_point = []
        self.scrolled = 0
        self.label_windows = []
        self.drawn_over = set()
        for line in read(self.path).decode("utf-8", "replace").splitlines():
            cells = line.split("\t")
            if cells[0] == "busy":
                self.busy = int(cells[1])
                self.releases = int(cells[2]) if len(cells) > 2 else 0
            elif cells[0] == "window":
                windows.append((cells[1], cells[2] if len(cells) > 2 else ""))
            elif cells[0] == "at":
                self.at_point.append(cells[1:])
            elif cells[0] == "scrolled":
                self.scrolled = int(cells[1])
            elif cells[0] == "label_windows":
                self.label_windows = [int(v) for v in cells[1].split(",") if v] if len(cells) > 1 else []
            elif cells[0] == "label_drawn_over":
                self.drawn_over = {int(v) for v in cells[1].split(",") if v} if len(cells) > 1 else set()
            elif cells[0] == "painted":
                painted.append(cells[1:])
            elif cells[0] == "label" and len(cells) == 3:
                labels.append((box_of(cells[1]), cells[2]))
            elif len(cells) >= 4:
                faults.append(cells)
        self.labels = labels
        # The texts the painters drew into the waveform area's last frame (osc_text_check).
        self.painted = painted
        self._windows = windows
        return windows, faults

    def settled(self, seconds=30):
        """Reports taken until one shows nothing more on its way to the screen, or shows the same
        windows, label texts (digits aside: a clock, a running value) and faults as the one
        before it (values that keep arriving keep the program busy without moving anything):
        (windows, faults) of the last, also when the ceiling passed first."""
        last = [self.take(), self.shape()]

        def still():
            if last[0][0] is not None and self.busy == 0:
                return True
            now = self.take()
            shape = self.shape()
            same = now[0] is not None and shape == last[1]
            last[0], last[1] = now, shape
            return same
        wait_for(still, seconds, 0)
        return last[0][0], last[0][1]

    def shape(self):
        """What of the last report shows where: windows, label boxes and texts (digits as #)."""
        import re
        return (tuple(self._windows), tuple(sorted((b[:2], re.sub(r"\d", "#", t)) for b, t in self.labels)))

    def label_at(self, text):
        """The centre of the shown label that reads text, or None."""
        for (x1, y1, x2, y2), t in self.labels:
            if t == text:
                return (x1 + x2) // 2, (y1 + y2) // 2
        return None

    def window_corner(self, size):
        """Takes a report: the top left corner (x, y) of the shown window of size (width,
        height), or None. Checks tap a window's controls from its corner, wherever it opened."""
        windows, _ = self.take()
        for box, _name in windows or []:
            x1, y1, x2, y2 = box_of(box)
            if (x2 - x1 + 1, y2 - y1 + 1) == tuple(size):
                return x1, y1
        return None

    def uncovered_labels(self):
        """The labels (box, text) of the last report that nothing drawn after them lies over (no
        window drawn after their own, no background or picture: a marker, a disabled control's
        veil): what the screen shows there is their own text on their own background."""
        if len(self.label_windows) != len(self.labels):
            return []
        boxes = [box_of(b) for b, _name in self._windows]
        out = []
        for k, ((box, text), i) in enumerate(zip(self.labels, self.label_windows)):
            if k in self.drawn_over:
                continue
            x1, y1, x2, y2 = box
            if not any(bx1 <= x2 and x1 <= bx2 and by1 <= y2 and y1 <= by2 for bx1, by1, bx2, by2 in boxes[i + 1:]
                       if bx2 >= bx1):
                out.append((box, text))
        return out

    def label_box(self, start):
        """The box of the first shown label whose text starts with start, or None."""
        for box, t in self.labels:
            if t.startswith(start):
                return box
        return None


def centred(box):
    x1, y1, x2, y2 = box
    return abs(x1 + x2 + 1 - PanelScreen.W) <= 3 and abs(y1 + y2 + 1 - PanelScreen.H) <= 3


def over_bars(windows, base):
    """The boxes of the new windows (not in base) that reach over the top or the bottom bar: one
    that fits between the bars belongs there, a taller one is centred on the screen."""
    out = []
    for box, name in windows or []:
        if (box, name) in (base or []):
            continue
        x1, y1, x2, y2 = box_of(box)
        if x2 < x1 or is_bar(box):
            continue
        fits = y2 - y1 + 1 <= BOTTOM_BAR_TOP - TOP_BAR_END - 1
        if (y1 <= TOP_BAR_END or y2 >= BOTTOM_BAR_TOP) and (fits or not centred((x1, y1, x2, y2))):
            out.append(box)
    return out


def is_bar(box):
    """A box that is the top bar's (from the screen's top edge down to about TOP_BAR_END) or the
    bottom bar's (from about BOTTOM_BAR_TOP to the screen's bottom edge), across the screen."""
    x1, y1, x2, y2 = box_of(box)
    across = x2 - x1 >= PanelScreen.W * 3 // 4
    return across and ((y1 <= 0 and abs(y2 - TOP_BAR_END) <= 4) or
                       (abs(y1 - BOTTOM_BAR_TOP) <= 4 and y2 >= PanelScreen.H - 8))


def under_bars(windows, base):
    """The names of the new windows (not in base) that reach over a bar drawn after them: the bar
    then shows over the window. Windows are opened after the main screen is built and lie above
    all of it."""
    out = []
    windows = windows or []
    # The main screen's own parts (the waveform area grows and shrinks) keep their names.
    screen_parts = {name for _, name in base or [] if name}
    for i, (box, name) in enumerate(windows):
        if (box, name) in (base or []) or name in screen_parts or is_bar(box):
            continue
        x1, y1, x2, y2 = box_of(box)
        for later, later_name in windows[i + 1:]:
            if not is_bar(later):
                continue
            bx1, by1, bx2, by2 = box_of(later)
            if x1 <= bx2 and bx1 <= x2 and y1 <= by2 and by1 <= y2:
                out.append("%s (under %s)" % (name, later_name or later))
                break
    return out


def close_point(box):
    x1, y1, x2, _y2 = box_of(box)
    return x2 - CLOSE_FROM_RIGHT, y1 + CLOSE_FROM_TOP


def covered_close_buttons(windows, base):
    """The new windows (not in base) whose close button lies under a window drawn after them
    (later in the report): "name (under name)" each. A window that a later one hides whole (a
    full-screen help over the launcher) is left aside: nothing of it shows to be closed."""
    out = []
    windows = windows or []
    for i, (box, name) in enumerate(windows):
        if (box, name) in (base or []):
            continue
        x1, y1, x2, y2 = box_of(box)
        if any(lx1 <= x1 and ly1 <= y1 and x2 <= lx2 and y2 <= ly2
               for lx1, ly1, lx2, ly2 in (box_of(b) for b, _n in windows[i + 1:])):
            continue
        x, y = close_point(box)
        for later, later_name in windows[i + 1:]:
            lx1, ly1, lx2, ly2 = box_of(later)
            if lx1 <= x <= lx2 and ly1 <= y <= ly2:
                out.append("%s (under %s)" % (name, later_name))
                break
    return out


def docked_windows(windows, base):
    """The new windows (not in base) that lie within the waveform area: the box of a window of
    the main screen itself (named, not a bar) in base. Docked beside the main waveform window,
    they are parts of the main screen as it is."""
    areas = [box_of(b) for b, name in base or [] if name and not is_bar(b)]
    out = []
    for box, name in windows or []:
        if (box, name) in (base or []):
            continue
        x1, y1, x2, y2 = box_of(box)
        if x2 >= x1 and any(ax1 <= x1 and ay1 <= y1 and x2 <= ax2 and y2 <= ay2 for ax1, ay1, ax2, ay2 in areas):
            out.append((box, name))
    return out


# ---- traces against the axis they are drawn on -------------------------------------------

_MULTIPLIERS = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "\u00b5": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6}


def label_value(text, unit):
    """The value an axis label reads in unit ("-1.25V" -> -1.25, "500\u00b5s" -> 5e-4), or None."""
    import re
    m = re.fullmatch(r"\s*(-?\d+(?:\.\d+)?)\s*([pnu\u00b5mkM]?)%s\s*" % re.escape(unit), text)
    return float(m.group(1)) * _MULTIPLIERS[m.group(2)] if m else None


def axis_scale(labels, box, unit, vertical):
    """(a, b) with value = a * pixel + b, fitted through the labels of unit whose centre lies in
    box = (x1, y1, x2, y2) (rows for a vertical axis, columns for a horizontal one); None with
    fewer than two such labels or labels that all read the same."""
    x1, y1, x2, y2 = box
    points = []
    for (lx1, ly1, lx2, ly2), text in labels:
        cx, cy = (lx1 + lx2) / 2, (ly1 + ly2) / 2
        v = label_value(text, unit)
        if v is not None and x1 <= cx <= x2 and y1 <= cy <= y2:
            points.append((cy if vertical else cx, v))
    if len({p for p, _ in points}) < 2:
        return None
    n = len(points)
    mp = sum(p for p, _ in points) / n
    mv = sum(v for _, v in points) / n
    spp = sum((p - mp) ** 2 for p, _ in points)
    a = sum((p - mp) * (v - mv) for p, v in points) / spp
    return a, mv - a * mp


def trace_pixels(img, box, is_trace):
    """The (x, y) of the pixels of a PIL RGB capture in box whose colour is_trace((r, g, b))."""
    x1, y1, x2, y2 = box
    px = img.load()
    return [(x, y) for y in range(y1, y2) for x in range(x1, x2) if is_trace(px[x, y])]


def trace_columns(img, box, is_trace):
    """{x: sorted rows} of the columns in box of a PIL RGB capture that hold trace pixels."""
    out = {}
    for x, y in trace_pixels(img, box, is_trace):
        out.setdefault(x, []).append(y)
    return {x: sorted(rows) for x, rows in out.items()}


def trace_level_range(img, labels, pane, label_column, unit, is_trace):
    """(lowest, highest) level the trace pixels in pane show on the pane's level labels (those in
    label_column, a box), or None when the pane has no such labels or no trace pixels."""
    scale = axis_scale(labels, label_column, unit, True)
    pixels = trace_pixels(img, pane, is_trace)
    if scale is None or not pixels:
        return None
    rows = [y for _x, y in pixels]
    a, b = scale
    values = [a * min(rows) + b, a * max(rows) + b]
    return min(values), max(values)


def yellow(rgb):
    """CH1's trace colour at any brightness (the image step draws it in shades of its hue)."""
    r, g, b = rgb
    return r > 90 and g > 90 and b < 60 and abs(r - g) < 40


# ---- text colour against its background ---------------------------------------------------

# The least contrast (the ratio of relative luminances, each + 0.05) a label's text keeps to the
# background it is drawn on: black on a dark face and blue on black fall below it.
CONTRAST_FLOOR = 2.5


def _luminance(rgb):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def text_contrast(img, box):
    """(contrast, text colour, background colour) of the label drawn in box of a PIL RGB capture:
    the background is the box's most common colour, the text colour the pixel whose luminance lies
    farthest from it. None for a box without area or off the capture."""
    from collections import Counter
    x1, y1, x2, y2 = box
    w, h = img.size
    x1, y1, x2, y2 = max(x1, 0), max(y1, 0), min(x2, w - 1), min(y2, h - 1)
    if x2 <= x1 or y2 <= y1:
        return None
    px = img.load()
    colours = Counter(px[x, y] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1))
    back = colours.most_common(1)[0][0]
    lb = _luminance(back)
    text = max(colours, key=lambda c: abs(_luminance(c) - lb))
    lt = _luminance(text)
    return (max(lt, lb) + 0.05) / (min(lt, lb) + 0.05), text, back


# The colours the channel table gives the math channels' traces (MATH1..MATH4: 0x960E4B,
# 0x00468C, 0x6A2F2F, 0x532574) and the colour of "the selected channel (SELECT_CHANNEL)
# 0x0000FF" among the digital channels. A channel's labels and markers are drawn in its colour,
# so that they name it: dark on black, these keep less than the floor by their channel's own
# choice, and a label drawn in or on one of them is left to its channel (the user can pick a
# math channel's colour).
CHANNEL_COLOURS = (0x960E4B, 0x00468C, 0x6A2F2F, 0x532574, 0x0000FF)
# A label shown this few rows high (a list row scrolled all but away) shows no text to read.
LEGIBLE_ROWS = 8


def _in_channel_colour(img, box, colours=CHANNEL_COLOURS, near=24, least=3):
    x1, y1, x2, y2 = box
    w, h = img.size
    px = img.load()
    wanted = [((c >> 16) & 255, (c >> 8) & 255, c & 255) for c in colours]
    hits = 0
    for y in range(max(y1, 0), min(y2, h - 1) + 1):
        for x in range(max(x1, 0), min(x2, w - 1) + 1):
            p = px[x, y]
            if any(max(abs(p[0] - r), abs(p[1] - g), abs(p[2] - b)) <= near for r, g, b in wanted):
                hits += 1
                if hits >= least:
                    return True
    return False


def low_contrast_labels(img, labels, floor=CONTRAST_FLOOR, within=None):
    """The shown labels (box, text) whose text keeps less than floor of contrast to its
    background: [(box, text, contrast, text colour, background)]. within: only labels inside
    that box. Blank labels, labels shown fewer than LEGIBLE_ROWS rows high and labels in or on a
    channel's own colour (CHANNEL_COLOURS) aside."""
    out = []
    for box, text in labels:
        if not text.strip() or box[3] - box[1] + 1 < LEGIBLE_ROWS:
            continue
        if within and not (within[0] <= box[0] and within[1] <= box[1] and box[2] <= within[2] and box[3] <= within[3]):
            continue
        got = text_contrast(img, box)
        if got and got[0] < floor and not _in_channel_colour(img, box):
            out.append((box, text) + got)
    return out
