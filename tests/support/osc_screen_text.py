"""Which of a few texts a place of the panel window shows. The window draws its texts with the
runtime root's system font; the same font rendered here gives each candidate's ink, and the
candidate whose ink matches the window's best (within a pixel, aligned on the top left of the
ink) is the one shown. Telling near texts apart ("M2(C1+C2)" from "M2(C1-C2)") needs them both
among the candidates: a text is read against its neighbours, not recognised from nothing."""
import glob
import os

from PIL import Image, ImageDraw, ImageFont

from osc_panel_screen import PanelScreen

APP_DIR = "run/media/mmcblk0p7/oscillograph"


def system_font(root):
    """The regular face the runtime root holds for the program's texts."""
    found = sorted(glob.glob(os.path.join(root, APP_DIR, "*", "*_Regular.ttf")))
    if not found:
        raise OSError("no regular font in the runtime root")
    return found[0]


def screen_ink(raw, bpl, box, is_ink):
    """The ink pixels of box = (x0, y0, x1, y1), as offsets from the ink's top left corner."""
    x0, y0, x1, y1 = box
    pts = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if is_ink(PanelScreen.rgb(raw, bpl, x, y))]
    return _from_corner(pts)


def rendered_ink(text, font_path, size, level=160):
    """The ink of text in the font at size pixels (coverage of at least level of 255)."""
    font = ImageFont.truetype(font_path, size)
    img = Image.new("L", (size * (len(text) + 2), size * 3), 0)
    ImageDraw.Draw(img).text((size, size), text, font=font, fill=255)
    w, h = img.size
    px = img.load()
    return _from_corner([(x, y) for y in range(h) for x in range(w) if px[x, y] >= level])


def _from_corner(pts):
    if not pts:
        return frozenset()
    left = min(p[0] for p in pts)
    top = min(p[1] for p in pts)
    return frozenset((x - left, y - top) for x, y in pts)


def likeness(a, b):
    """Share of the pixels of a and b with a pixel of the other within one pixel (1.0 alike)."""
    if not a or not b:
        return 0.0

    def near(p, other):
        x, y = p
        return any((x + dx, y + dy) in other for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    hits = sum(near(p, b) for p in a) + sum(near(p, a) for p in b)
    return hits / float(len(a) + len(b))


def read_text(raw, bpl, box, is_ink, candidates, font_path, size):
    """(best candidate, {candidate: likeness}) for the text inside box."""
    ink = screen_ink(raw, bpl, box, is_ink)
    scores = {c: likeness(ink, rendered_ink(c, font_path, size)) for c in candidates}
    return max(scores, key=scores.get), scores
