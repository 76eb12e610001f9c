#!/usr/bin/python3
"""A region-trigger zone drawn with the finger on the main waveform of the real program on the
simulated board: with zone drawing on (":TRIGger:AREa ON") and CH1 shown, a drag leaves its
outline at the dragged pixels and opens the zone panel beside it; the panel's intersect-A
button makes it zone A, which the program then programs into the area registers.

usage: area_zone_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import launch, lay_out_root, lxi, read, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
OUTLINE = (0xC8, 0xC8, 0xC8)  # the outline's light grey
# The drag, in screen pixels, well inside the waveform.
X0, Y0, X1, Y1 = 300, 200, 520, 330
PANEL_BUTTON_H = 31  # one panel button and the pixel under it


def image(screen, Image):
    raw, bpl = screen.pixels()
    return Image.frombuffer("RGB", (screen.W, screen.H), raw, "raw", "BGRX", bpl, 1)


def near(c, ref, tol=12):
    return all(abs(a - b) <= tol for a, b in zip(c, ref))


def outline_share(img, xs, ys):
    """The share of the points (over a row or column, +-1 pixel) that show the outline."""
    hit = total = 0
    for x in xs:
        for y in ys:
            total += 1
            hit += any(near(img.getpixel((x + dx, y + dy)), OUTLINE) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    return hit / max(total, 1)


def main():
    if shutil.which("Xvfb") is None or shutil.which("lxi") is None:
        print("Xvfb or lxi missing")
        return 77
    try:
        from PIL import Image, ImageChops
    except ImportError:
        print("python3-pil missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-area-zone-")
    screen = PanelScreen()
    proc = None
    out_path = os.path.join(root, "stdout.txt")
    try:
        lay_out_root(SRC, BUILD, root)
        proc = launch(BUILD, root, screen=screen)
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        check(screen.settle(), "the first pictures are drawn")
        # CH1 shown (its key), zone drawing on.
        if lxi(":TRIGger:AREa:A:ENABle?")[1] not in ("OFF", "0"):
            lxi(":TRIGger:AREa:A:ENABle OFF")
        screen.press("1")
        check(wait_for(lambda: lxi(":CHANnel1:DISPlay?")[1] in ("ON", "1"), 30, step=0.5), "CH1 on by its key")
        rc, _ = lxi(":TRIGger:AREa ON")
        check(rc == 0 and lxi(":TRIGger:AREa?")[1] in ("ON", "1"), "zone drawing switched on")

        screen.drag(X0, Y0, X1, Y1, steps=20)

        def outlined():
            img = image(screen, Image)
            return (outline_share(img, range(X0 + 10, X1 - 10, 6), [Y0]) > 0.8 and
                    outline_share(img, [X0], range(Y0 + 10, Y1 - 10, 6)) > 0.8)
        wait_for(outlined, 30, step=0.3)
        shown = image(screen, Image)
        shown.save(os.path.join(BUILD, "area_zone_e2e.png"))
        # The outline runs along the dragged rectangle (its right edge 3 further, where the
        # drawing area begins).
        top = outline_share(shown, range(X0 + 10, X1 - 10, 6), [Y0])
        left = outline_share(shown, [X0], range(Y0 + 10, Y1 - 10, 6))
        check(top > 0.8 and left > 0.8, "the outline lies on the dragged pixels (top %.2f, left %.2f)" % (top, left))

        # The panel opens right of and below the rectangle; its second button is intersect A.
        before = len(read(out_path))
        screen.tap(X1 + 3 + 30, Y1 + PANEL_BUTTON_H + PANEL_BUTTON_H // 2)
        check(wait_for(lambda: lxi(":TRIGger:AREa:A:ENABle?")[1] in ("ON", "1"), 10), "intersect A switches zone A on")
        rc, bounds = lxi(":TRIGger:AREa:A?")
        try:
            x0, y0, x1, y1 = (float(v) for v in bounds.split(","))
            check(x0 < x1 and y0 > y1, "zone A holds the rectangle: %s" % bounds)
        except ValueError:
            check(False, "zone A bounds readable: %r" % bounds)
        check(lxi(":TRIGger:AREa:A:INTersect?")[1] in ("ON", "1", "INTersect", "INT"), "in intersect mode")
        after = image(screen, Image)
        check(ImageChops.difference(shown, after).getbbox() is not None, "the panel closed, the zone is drawn")
        after.save(os.path.join(BUILD, "area_zone_e2e_zone.png"))
        lxi(":TRIGger:AREa OFF")
        rc = stop(proc)
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
        # The register writes of the area command, printed as they go (read once the program
        # has ended and its output is complete).
        check(b"@rect_ymin  id = 0x0" in read(out_path)[before:], "the area registers of zone A are written")
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
