"""The texts the program's text painter draws into the waveform area, checked on the screen: the
layout report lists every text painted into the last composed frame ("painted" lines: the box its
glyphs were asked for, the window it was painted in, its colour, how many of its fully covered
glyph pixels it asked for, how many the window took and how many still held its colour when the
frame was done), and a screenshot shows what reached the panel. A text asked for inside its window
is a fault when
- "not drawn": the window took fewer of its glyph pixels than it asked for (a painter that clips
  against the wrong rectangle drops the glyphs of a pane away from the origin);
- "drawn over": something drawn after it in the same frame (a bar, a marker, a strip, another
  label) took its pixels;
- "hidden": the screenshot shows few pixels of its colour where it was drawn (a float, a box or a
  panel of the UI over it).
The texts painted partly outside their window (a mark's number at the pane's top edge) are the
painter's to clip, not faults."""

import re

# Where the waveform area's plane lies on the 1024 x 600 panel: its top left corner (the panel's
# compositor puts the 1000 x 424 plane at columns 10-1009, rows 80-503).
WAVE_PLANE_ORIGIN = (10, 80)
# The share of a text's glyph pixels that must reach the frame, stay in it and show on the
# screen. The screen's share is lower: a frame composed after the report (a running value) and
# the UI's own labels over the plane move a few pixels.
DRAWN_SHARE, KEPT_SHARE, SHOWN_SHARE = 0.9, 0.7, 0.3
# How far (per colour channel) a screen pixel may lie from the text's colour and still be its.
NEAR = 48
# Texts this few glyph pixels large (a dot, a one-pixel tick drawn as text) are left aside.
LEAST_PIXELS = 6


def _box(text):
    return tuple(int(v) for v in text.split(","))


class Painted:
    """One "painted" line of the layout report."""

    def __init__(self, cells):
        self.box, self.window = _box(cells[0]), _box(cells[1])
        c = int(cells[2].lstrip("#"), 16)
        self.colour = ((c >> 16) & 255, (c >> 8) & 255, c & 255)
        self.glyph, self.written, self.kept = int(cells[3]), int(cells[4]), int(cells[5])
        self.text = cells[6] if len(cells) > 6 else ""

    def inside(self):
        x1, y1, x2, y2 = self.box
        wx1, wy1, wx2, wy2 = self.window
        return wx1 <= x1 and wy1 <= y1 and x2 <= wx2 and y2 <= wy2

    def screen_box(self):
        ox, oy = WAVE_PLANE_ORIGIN
        x1, y1, x2, y2 = self.box
        return x1 + ox, y1 + oy, x2 + ox, y2 + oy


def painted_texts(report):
    """The texts of the report's last frame (Report.take fills report.painted)."""
    return [Painted(c) for c in getattr(report, "painted", []) if len(c) >= 6]


def shown_pixels(img, p):
    """The pixels of p's colour in its box on a PIL RGB capture."""
    x1, y1, x2, y2 = p.screen_box()
    w, h = img.size
    px = img.load()
    r, g, b = p.colour
    top = max(p.colour)
    n = 0
    for y in range(max(y1, 0), min(y2, h - 1) + 1):
        for x in range(max(x1, 0), min(x2, w - 1) + 1):
            q = px[x, y]
            if abs(q[0] - r) <= NEAR and abs(q[1] - g) <= NEAR and abs(q[2] - b) <= NEAR:
                n += 1
            elif top:
                # A glyph's edge pixel: the colour at half strength or more over a dark ground.
                k = max(q[:3]) / top
                if 0.45 <= k <= 1 and all(abs(q[i] - k * p.colour[i]) <= NEAR // 2 for i in range(3)):
                    n += 1
    return n


def under_window(p, opened, docked=()):
    """Whether a window opened over the main screen (a settings window, a menu) lies over the
    painted text p: such a window covers the waveform area's plane by design, and what it hides is
    no fault of the painter. A pane docked in the waveform area that holds p's whole pane shows the
    plane through it, so it is not one; a window that holds the pane only because it covers the
    whole screen (a full-screen window) is. opened: the windows' boxes (x1, y1, x2, y2); docked:
    the boxes among them that are panes docked in the waveform area."""
    x1, y1, x2, y2 = p.screen_box()
    ox, oy = WAVE_PLANE_ORIGIN
    wx1, wy1, wx2, wy2 = p.window
    wx1, wy1, wx2, wy2 = wx1 + ox, wy1 + oy, wx2 + ox, wy2 + oy
    return any(b[0] <= x2 and x1 <= b[2] and b[1] <= y2 and y1 <= b[3] and
               not (tuple(b) in docked and b[0] <= wx1 and b[1] <= wy1 and wx2 <= b[2] and wy2 <= b[3])
               for b in opened)


def text_faults(img, report, opened=(), docked=()):
    """The painted texts of the report's last frame that do not reach the screen whole:
    [(kind, text, screen box, detail)], kind "not drawn", "drawn over" or "hidden". img: a
    screenshot taken after the report (None: the frame's own readings only). opened: the boxes of
    the windows opened over the main screen, docked: those of them that are panes docked in the
    waveform area; a text under an opened window is not read as hidden (under_window)."""
    out = []
    for p in painted_texts(report):
        if p.glyph < LEAST_PIXELS or not p.inside() or not p.text.strip():
            continue
        if p.written < DRAWN_SHARE * p.glyph:
            out.append(("not drawn", p.text, p.screen_box(), "%d of %d glyph pixels" % (p.written, p.glyph)))
        elif p.kept < KEPT_SHARE * p.written:
            out.append(("drawn over", p.text, p.screen_box(), "%d of %d glyph pixels kept" % (p.kept, p.written)))
        elif img is not None and shown_pixels(img, p) < SHOWN_SHARE * p.kept and \
                not under_window(p, opened, docked):
            out.append(("hidden", p.text, p.screen_box(), "%d of %d glyph pixels on the screen" %
                        (shown_pixels(img, p), p.kept)))
    return out


# A channel's position marker: its number (a math, reference or FFT channel's letter before it)
# on a picture at the waveform area's left edge, placed at the level the user gave the channel.
CHANNEL_MARKER = re.compile(r"^[MRF]?[1-4]$")


def under_channel_marker(fault, labels):
    """A text hidden under a channel's position marker: a bus's tag and a channel's marker both
    sit at the waveform area's left edge, each at the level the user gave its bus or channel, so
    a bus placed at a channel's level has its tag under that channel's marker (the UI's markers
    lie over the waveform area's plane). Only a "hidden" text whose box meets a marker's."""
    kind, _text, box, _detail = fault
    if kind != "hidden":
        return False
    x1, y1, x2, y2 = box
    return any(CHANNEL_MARKER.match(t.strip()) and b[0] <= x2 and x1 <= b[2] and b[1] <= y2 and y1 <= b[3]
               for b, t in labels)


def describe(fault):
    kind, text, box, detail = fault
    return "painted text %r %s at %s (%s)" % (text, kind, "%d,%d,%d,%d" % box, detail)


def screen_text_faults(report, screen, opened=(), docked=()):
    """text_faults on a fresh report and screenshot of the panel (PanelScreen), as descriptions,
    texts under a channel's marker (under_channel_marker) or under a window opened over the main
    screen (opened and docked: windows' boxes, as for text_faults) aside. A running screen moves on
    between the report and the screenshot: a text found hidden is read again on a second pair, and
    only what both show is a fault."""
    def once():
        img = screen.image()
        report.take()
        return {(k, t, b): d for k, t, b, d in text_faults(img, report, opened, docked)
                if not under_channel_marker((k, t, b, d), report.labels)}
    first = once()
    if not first:
        return []
    second = once()
    return [describe(k + (second[k],)) for k in first if k in second]
