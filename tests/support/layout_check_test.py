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


contrast_cases()
shown_labels_cases()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
