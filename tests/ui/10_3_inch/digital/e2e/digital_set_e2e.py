#!/usr/bin/python3
"""The digital channels window in the running program on the simulated board (its UART stream
drives D0), looked at in its panel window on a private X server. With the analyzer stored on
and D0 off, a tap on the digital channel indicator opens DIGITAL_SET; its picture is compared
with expected pixels and kept (<build>/digital_e2e/digital_set.png); a tap on the D0 button of
the channel matrix switches D0 on (stored) and its trace appears on the main screen; knob A
(Page Up) over the open window moves the selected channel in the display order instead of
reaching the main window.

usage: digital_set_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import Report  # noqa: E402
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import first_start, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import eeprom_map, set_eeprom_cells, EEPROM  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
# The indicator's caption: in the bottom strip right after the four analog tiles (the strip
# starts at x 54, tiles are 160 wide).
INDICATOR = (54 + 4 * 160 + 20, 531)
WINDOW = (162, 40, 862, 520)  # where the 700 x 440 window opens (centred between the bars)
WINDOW_SIZE = (700, 440)
# The points below are taken from the window's top left corner, which the layout report gives.
D0_BUTTON = (340, 262)        # row 0 of the channel matrix reads D3 D2 D1 D0
# Where D0's trace and name show left of the window, at the top of the waveform area.
D0_ROW = (10, 82, 160, 96)
# Expected colours inside the window (the generated pictures' fills): the title bar and the
# lit entry of the tab column, which is the checked tab (basic) alone.
TITLE_BAR, TITLE_COLOUR = (138, 18), (0x2C, 0x30, 0x38)
UNCHECKED_TAB, LIT_COLOUR = (18, 75), (0x1E, 0x5A, 0x96)
CHECKED_TAB = (18, 44)


def px(raw, bpl, x, y):
    o = y * bpl + 4 * x
    return raw[o + 2], raw[o + 1], raw[o]


def lit(raw, bpl, area):
    """Pixels of the area that are not the waveform area's black or its grey grid dots."""
    n = 0
    for y in range(area[1], area[3]):
        for x in range(area[0], area[2]):
            r, g, b = px(raw, bpl, x, y)
            if max(r, g, b) > 0x60 and not (abs(r - g) < 12 and abs(g - b) < 12):
                n += 1
    return n


def save_window(raw, bpl, path):
    try:
        from PIL import Image
    except ImportError:
        return False
    img = Image.frombuffer("RGBX", (PanelScreen.W, PanelScreen.H), raw, "raw", "BGRX", bpl, 1).convert("RGB")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.crop(WINDOW).save(path)
    return True


def close_to(a, b, tol=24):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-digital-e2e-")
    screen = None
    proc = None
    try:
        def stored_settings(laid_out):
            """The settings as an earlier session left them: the analyzer on, D0 off."""
            check(first_start(BUILD, laid_out), "a first start lays out the settings")
            set_eeprom_cells(laid_out, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x00",
                                        "LA<0>_SELECT_CHANNEL": b"\x00"})

        screen = PanelScreen()
        second = os.path.join(root, "stdout.txt")
        report = Report(root)
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=stored_settings, screen=screen,
                                env={"OSC_LAYOUT_REPORT": report.path})
        check(wait_for(lambda: READY in read(second), 180), "second start")
        check(screen.settle(), "the first pictures are drawn")
        raw, bpl = screen.pixels()
        before = lit(raw, bpl, D0_ROW)

        # The window is up when its title bar shows; a tap the screen lost (the window's place
        # as it was) is taken once more. It has drawn once the picture holds still.
        for _ in range(2):
            if screen.changes(lambda: screen.tap(*INDICATOR), WINDOW, 45):
                break
        check(wait_for(lambda: report.window_corner(WINDOW_SIZE) is not None, 45, 0.3),
              "the layout report lists the window")
        corner = report.window_corner(WINDOW_SIZE)
        if corner is None:
            return 1
        ox, oy = corner

        def at(point):
            return ox + point[0], oy + point[1]
        wait_for(lambda: close_to(px(*screen.pixels(), *at(TITLE_BAR)), TITLE_COLOUR), 45, 0.3)
        screen.settle(60, quiet=0.5)
        raw, bpl = screen.pixels()
        title = px(raw, bpl, *at(TITLE_BAR))
        check(close_to(title, TITLE_COLOUR), "a tap on the indicator opens the window (title %s)" % (title,))
        group = px(raw, bpl, *at(UNCHECKED_TAB))
        check(not close_to(group, LIT_COLOUR), "the group tab is unchecked (%s)" % (group,))
        basic = px(raw, bpl, *at(CHECKED_TAB))
        check(close_to(basic, LIT_COLOUR), "the basic tab is the checked one, lit (%s)" % (basic,))

        # The button shows D0 on once the tap landed; a lost tap leaves it as it was and is taken
        # once more.
        d0 = at(D0_BUTTON)
        d0_box = (d0[0] - 10, d0[1] - 8, d0[0] + 10, d0[1] + 8)
        for _ in range(2):
            if screen.changes(lambda: screen.tap(*d0), d0_box, 45):
                break
        wait_for(lambda: lit(*screen.pixels(), D0_ROW) > before + 20, 60, step=0.3)
        raw, bpl = screen.pixels()
        shot = os.path.join(BUILD, "digital_e2e", "digital_set.png")
        check(save_window(raw, bpl, shot), "the window's picture is kept (%s)" % shot)
        after = lit(raw, bpl, D0_ROW)
        check(after > before + 20, "D0's trace appears on the main screen (%d -> %d lit pixels)" % (before, after))

        # A turn the window lost moves nothing and is made once more (a second turn that did land
        # moves D0 on from place 1, which leaves the first move in the log).
        mark = len(read(second))
        moved = lambda: b"curr ch = 0, pos = 0->1" in read(second)[mark:]  # noqa: E731
        for _ in range(2):
            screen.press("Prior")
            if wait_for(lambda: b"curr ch = " in read(second)[mark:], 30):
                break
        check(wait_for(moved, 30),
              "knob A over the open window moves D0 one place down the display order")
        check(proc.poll() is None, "keeps running")
        check(stop(proc, 60) == 0, "second start ends in order")
        proc = None
        addr, _ = eeprom_map(root)["LA<0>_CH<0>_ACTIVE"]
        with open(os.path.join(root, EEPROM), "rb") as f:
            check(f.read()[addr] == 1, "D0 is stored on")
    finally:
        if proc is not None:
            stop(proc)
        if screen:
            screen.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
