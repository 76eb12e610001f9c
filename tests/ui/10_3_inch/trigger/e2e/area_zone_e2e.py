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
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import lxi, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
OUTLINE = (0xC8, 0xC8, 0xC8)  # the outline's light grey
# The drag, in screen pixels, well inside the waveform.
X0, Y0, X1, Y1 = 300, 200, 520, 330
PANEL_BUTTON_H = 31  # one panel button and the pixel under it
PANEL = (X1 + 3, Y1, X1 + 3 + 60, Y1 + 3 * PANEL_BUTTON_H)  # the zone panel's first three buttons
# Where the panel opens after a drag: below the trace's row, so only the drag changes it.
PANEL_PLACE = (X1 + 3, Y1 - 10, X1 + 150, Y1 + 5 * PANEL_BUTTON_H)


def image(screen, Image):
    raw, bpl = screen.pixels()
    return Image.frombuffer("RGB", (screen.W, screen.H), raw, "raw", "BGRX", bpl, 1)


def ask(command):
    """lxi's (status, answer) of one SCPI line, its answer waited for as long as a loaded machine
    may need (lxi's own default is 3 s)."""
    return lxi(command, timeout=60, answer_timeout=30)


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


def drag_from_rest(screen, x0, y0, x1, y1, steps=20, pause=0.03, rest=20):
    """A drag whose finger rests a moment where it touched down, as a finger does, trembling by a
    pixel: the touch layer of a loaded machine may take the touch-down together with the frames
    after it, and then starts the drag where the last of them lay, which is still the place
    touched (within a pixel) and not a step along the way."""
    x, t = screen.x11, screen.xtst
    t.XTestFakeMotionEvent(screen.dpy, -1, x0, y0, 0)
    t.XTestFakeButtonEvent(screen.dpy, 1, 1, 0)
    x.XSync(screen.dpy, 0)
    for i in range(rest):
        time.sleep(pause)
        t.XTestFakeMotionEvent(screen.dpy, -1, x0 + (i % 2), y0, 0)
        x.XSync(screen.dpy, 0)
    for i in range(1, steps + 1):
        time.sleep(pause)
        t.XTestFakeMotionEvent(screen.dpy, -1, x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, 0)
        x.XSync(screen.dpy, 0)
    t.XTestFakeButtonEvent(screen.dpy, 1, 0, 0)
    x.XSync(screen.dpy, 0)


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
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        check(screen.settle(), "the first pictures are drawn")
        # CH1 shown (its key), zone drawing on. CH1 starts off and stays off until a press
        # lands: a press the loaded machine lost is made once more.
        if ask(":TRIGger:AREa:A:ENABle?")[1] not in ("OFF", "0"):
            ask(":TRIGger:AREa:A:ENABle OFF")
        ch1_on = lambda: ask(":CHANnel1:DISPlay?")[1] in ("ON", "1")  # noqa: E731
        for _ in range(2):
            screen.press("1")
            if wait_for(ch1_on, 45, step=0.5):
                break
        check(ch1_on(), "CH1 on by its key")
        rc, _ = ask(":TRIGger:AREa ON")
        check(rc == 0 and ask(":TRIGger:AREa?")[1] in ("ON", "1"), "zone drawing switched on")

        def outlined():
            img = image(screen, Image)
            return (outline_share(img, range(X0 + 10, X1 - 10, 6), [Y0]) > 0.8 and
                    outline_share(img, [X0], range(Y0 + 10, Y1 - 10, 6)) > 0.8)
        # A drag the screen lost altogether leaves the screen as it was: it is made once more.
        for _ in range(2):
            if screen.changes(lambda: drag_from_rest(screen, X0, Y0, X1, Y1), PANEL_PLACE, 45):
                break
        wait_for(outlined, 45, step=0.3)
        screen.settle(60, quiet=0.5, box=PANEL)  # the zone panel beside the outline has drawn
        shown = image(screen, Image)
        shown.save(os.path.join(BUILD, "area_zone_e2e.png"))
        # The outline runs along the dragged rectangle (its right edge 3 further, where the
        # drawing area begins).
        top = outline_share(shown, range(X0 + 10, X1 - 10, 6), [Y0])
        left = outline_share(shown, [X0], range(Y0 + 10, Y1 - 10, 6))
        check(top > 0.8 and left > 0.8, "the outline lies on the dragged pixels (top %.2f, left %.2f)" % (top, left))

        # The panel opens right of and below the rectangle; its second button is intersect A. The
        # panel closes on a tap of a button: a tap the screen lost leaves it as it was, and is
        # made once more.
        before = len(read(out_path))
        for _ in range(2):
            if screen.changes(lambda: screen.tap(X1 + 3 + 30, Y1 + PANEL_BUTTON_H + PANEL_BUTTON_H // 2), PANEL, 45):
                break
        check(wait_for(lambda: ask(":TRIGger:AREa:A:ENABle?")[1] in ("ON", "1"), 45, step=0.5),
              "intersect A switches zone A on")
        rc, bounds = ask(":TRIGger:AREa:A?")
        try:
            x0, y0, x1, y1 = (float(v) for v in bounds.split(","))
            check(x0 < x1 and y0 > y1, "zone A holds the rectangle: %s" % bounds)
        except ValueError:
            check(False, "zone A bounds readable: %r" % bounds)
        check(ask(":TRIGger:AREa:A:INTersect?")[1] in ("ON", "1", "INTersect", "INT"), "in intersect mode")
        after = image(screen, Image)
        check(ImageChops.difference(shown, after).getbbox() is not None, "the panel closed, the zone is drawn")
        after.save(os.path.join(BUILD, "area_zone_e2e_zone.png"))
        ask(":TRIGger:AREa OFF")
        rc = stop(proc, 60)  # an orderly end on a loaded machine takes a while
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
