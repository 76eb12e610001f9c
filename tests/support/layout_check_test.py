#!/usr/bin/python3
"""The layout check's readings of a screenshot, on small drawn pictures: a label's text contrast
against its background (the floor, the channels' own colours, rows too few to read) and which
labels the screen shows as drawn (none under a window drawn after theirs or under a face drawn
over them).

usage: layout_check_test.py
Exit 0 when every case held, 1 otherwise."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PIL import Image, ImageDraw  # noqa: E402

from osc_layout_check import Report, low_contrast_labels  # noqa: E402
from osc_text_check import Painted, under_window  # noqa: E402

failures = []


def check(ok, what):
    print("%s %s" % ("ok  " if ok else "FAIL", what))
    if not ok:
        failures.append(what)


def label_picture(text_rgb, back_rgb, rows=20):
    """A 60 x rows label: a face of back_rgb with three bars of text_rgb standing for letters."""
    img = Image.new("RGB", (60, rows), back_rgb)
    d = ImageDraw.Draw(img)
    for x in (5, 20, 35):
        d.rectangle((x, 3, x + 8, rows - 4), fill=text_rgb)
    return img


def contrast_cases():
    # (case, text colour, background, rows, flagged)
    cases = [
        ("white on black reads", (255, 255, 255), (0, 0, 0), 20, False),
        ("black on a dark face", (0, 0, 0), (48, 48, 48), 20, True),
        ("blue on black", (0x20, 0x30, 0xC0), (0, 0, 0), 20, True),
        ("grey on a mid blue (a dimmed caption)", (0x8A, 0x8A, 0x8A), (0x25, 0x54, 0x7E), 20, True),
        ("light grey on the window face", (0xC8, 0xC8, 0xC8), (0x2E, 0x32, 0x39), 20, False),
        ("MATH2's colour on black: its channel's", (0x00, 0x46, 0x8C), (0, 0, 0), 20, False),
        ("the selected digital channel's blue", (0, 0, 255), (0, 0, 0), 20, False),
        ("white on MATH1's marker", (255, 255, 255), (0x96, 0x0E, 0x4B), 20, False),
        ("a row scrolled all but away", (0, 0, 0), (48, 48, 48), 4, False),
    ]
    for name, fg, bg, rows, flagged in cases:
        img = label_picture(fg, bg, rows)
        got = low_contrast_labels(img, [((0, 0, 59, rows - 1), "Text")])
        check(bool(got) == flagged, "%s: %s" % (name, "flagged" if flagged else "passes"))


def shown_labels_cases():
    r = Report("/nonexistent")
    # The main screen's area, then a window opened over part of it.
    r._windows = [("0,0,1023,599", "main"), ("200,100,600,400", "Window")]
    r.labels = [((10, 10, 60, 30), "top bar"), ((300, 200, 350, 220), "under the window"),
                ((300, 150, 350, 170), "in the window"), ((400, 150, 450, 170), "under a marker")]
    r.label_windows = [0, 0, 1, 1]
    r.drawn_over = {3}
    texts = [t for _b, t in r.uncovered_labels()]
    check(texts == ["top bar", "in the window"],
          "a label under a window drawn after its own, or under a face drawn over it, is left aside (%s)" % texts)
    r.label_windows = [0]
    check(r.uncovered_labels() == [], "a report whose label windows do not match its labels shows none")


def under_window_cases():
    # A text painted at (8, 6) of a pane whose plane rectangle is (0, 0, 496, 200): on the screen
    # at (18, 86), the pane at (10, 80, 506, 280), docked in its window (7, 44, 509, 283).
    p = Painted(["8,6,20,14", "0,0,496,200", "#00ffff", "45", "45", "45", "D3"])
    pane, full, float_over, aside = (7, 44, 509, 283), (0, 0, 1023, 599), (0, 60, 200, 300), (600, 60, 900, 300)
    # (case, opened, docked, under)
    cases = [
        ("the pane's own docked window shows the plane", [pane], [pane], False),
        ("a full-screen window over the pane hides it", [pane, full], [pane], True),
        ("a window holding the pane that is not docked hides it", [full], [], True),
        ("a float over the text hides it", [float_over], [], True),
        ("a window away from the text does not", [aside], [], False),
    ]
    for name, opened, docked, under in cases:
        check(under_window(p, opened, docked) == under, "%s: %s" % (name, "under" if under else "shown"))


contrast_cases()
shown_labels_cases()
under_window_cases()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
