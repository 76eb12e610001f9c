#!/usr/bin/python3
"""The math waveform window in the running program on the simulated board, under a private X
server, with math shown in windows of their own: MATH2 = CH1 + CH2 left on opens its window beside
the main window, titled M2(C1+C2); MATH2 as an expression with a unit of its own is titled by the
expression and its level labels carry the unit; the window's close button switches MATH2 off
(stored as off). The screenshot is kept.

usage: math_window_e2e.py <source dir> <build dir> [screenshot path]
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, restart_instrument, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_screen_text import read_text, system_font  # noqa: E402
from osc_settings import eeprom_map, set_eeprom_cells, write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# The math window takes the right half of the waveform area: its left border runs down the
# middle, its title bar (red, green, blue, focused or not) along the top, the close button at its
# right end.
BORDER_X = range(505, 516)
BORDER_ROWS = range(100, 480, 2)
TITLE_RGB = ((30, 90, 150), (58, 63, 71))
TITLE_BOX = (515, 46, 880, 80)
CLOSE_XY = (996, 62)
# The level labels: the right column of the window's drawing area (short of its border), in
# MATH2's colour.
LEVEL_BOX = (900, 84, 1009, 484)
TITLE_SIZE, LABEL_SIZE = 20, 16
EXPRESSION, UNIT = "CH1-CH1", "W"
# The text cells' sizes: their files hold every byte of the cell, in hex.
EXPRESSION_SIZE, UNIT_SIZE = 100, 16


def border_share(raw, bpl):
    """Share of the rows of the waveform area with a border-blue pixel where a split's border runs."""
    def blue(o):
        return raw[o] > 150 and raw[o] > raw[o + 2] + 100  # B G R X
    lit = 0
    for y in BORDER_ROWS:
        lit += any(blue(y * bpl + 4 * x) for x in BORDER_X)
    return lit / len(BORDER_ROWS)


def white(rgb):
    return min(rgb) > 160


def title(raw, bpl, candidates, font):
    return read_text(raw, bpl, TITLE_BOX, white, candidates, font, TITLE_SIZE)


def coloured(rgb):
    """Label and trace ink: saturated (the grid and the background are grey or black)."""
    return max(rgb) - min(rgb) > 75


def label_bands(raw, bpl):
    """[(top, bottom)] of the level labels in their column. The expression's trace is flat (CH1
    less itself): its rows, inked across the window, belong to no label."""
    x0, y0, x1, y1 = LEVEL_BOX
    trace = {y for y in range(y0, y1)
             if sum(coloured(PanelScreen.rgb(raw, bpl, x, y)) for x in range(520, 900, 2)) > 100}
    inked = [y for y in range(y0, y1)
             if y not in trace and any(coloured(PanelScreen.rgb(raw, bpl, x, y)) for x in range(x0, x1))]
    bands = []
    for y in inked:
        if bands and y - bands[-1][1] <= 2:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return [(a, b + 1) for a, b in bands if b - a >= 6 and not any(a <= t <= b for t in trace)]


def last_glyph(raw, bpl, top, bottom):
    """The box of a label's last glyph: its rightmost run of inked columns."""
    x0, _, x1, _ = LEVEL_BOX
    cols = [x for x in range(x0, x1) if any(coloured(PanelScreen.rgb(raw, bpl, x, y)) for y in range(top, bottom))]
    right = left = cols[-1]
    while left - 1 in cols:
        left -= 1
    return (left, top - 1, right + 1, bottom + 1)


def label_endings(raw, bpl, font):
    """The last glyph of each level label, read among the unit and what ends a value."""
    return [read_text(raw, bpl, last_glyph(raw, bpl, top, bottom), coloured,
                      [UNIT, "V", "U", "A", "p", "n", "m"] + list("0123456789"), font, LABEL_SIZE)[0]
            for top, bottom in label_bands(raw, bpl)]


def cell_text(text, size):
    """A text cell's file value: the whole cell in hex, zero after the text."""
    return text.encode().ljust(size, b"\0").hex().upper()


def start(root, screen, name):
    """The first start lays the root out; the later ones start again with what it stored."""
    if name == "first":
        proc = start_instrument(SRC, BUILD, root, args=("uart",), screen=screen, out=name + ".txt", err=name + "-err.txt")
    else:
        proc = restart_instrument(BUILD, root, args=("uart",), screen=screen, out=name + ".txt", err=name + "-err.txt")
    return proc, os.path.join(root, name + ".txt")


def eeprom_byte(root, name):
    addr, _ = eeprom_map(root)[name]
    data = read(os.path.join(root, "sim", "eeprom.bin"))
    return data[addr] if len(data) > addr else None


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn = take_portmapper_turn(SRC)
    root = tempfile.mkdtemp(prefix="osc-math-e2e-")
    screen = PanelScreen()
    proc = None
    try:
        # A first start lays out the EEPROM image; then CH1, CH2 and MATH2 = CH1 + CH2 on, with math
        # in windows of its own, as a user leaves them.
        proc, out_path = start(root, screen, "first")
        font = system_font(root)
        check(wait_for(lambda: READY in read(out_path) and screen.pixels()[1] > 0, 180), "the program is up (first start)")
        stop(proc)
        proc = None
        set_eeprom_cells(root, {"[0]Active": b"\x01", "[1]Active": b"\x01", "[5]Active": b"\x01",
                                "math_indep_win": b"\x01", "[MATH2]type": b"\x00", "[MATH2]src1": b"\x00",
                                "[MATH2]src2": b"\x01", "[MATH2]base_opt": b"\x00"})

        proc, out_path = start(root, screen, "second")
        check(wait_for(lambda: READY in read(out_path), 180), "the program is up (MATH2 = CH1 + CH2)")
        check(wait_for(lambda: border_share(*screen.pixels()) > 0.9, 20), "MATH2: a window of its own splits the area")
        check(wait_for(lambda: PanelScreen.rgb(*screen.pixels(), 760, 62) in TITLE_RGB, 20),
              "MATH2: its window has its title bar at the top right")
        shown, scores = title(*screen.pixels(), ["M2(C1+C2)", "M2(C1-C2)", "M2(C1xC2)", "M2(C2+C1)", "M2()", "M2"], font)
        check(shown == "M2(C1+C2)", "MATH2: the title reads %s (%r)" % (shown, scores))
        stop(proc)
        proc = None

        # The same channel as an expression with a unit of its own (both kept in per-cell files).
        set_eeprom_cells(root, {"[MATH2]type": b"\x01"})
        write_cell_files(root, {"[MATH2]expression": cell_text(EXPRESSION, EXPRESSION_SIZE),
                                "[MATH2]expression_unit": cell_text(UNIT, UNIT_SIZE)})
        proc, out_path = start(root, screen, "third")
        check(wait_for(lambda: READY in read(out_path), 180), "the program is up (MATH2 an expression)")
        check(wait_for(lambda: PanelScreen.rgb(*screen.pixels(), 760, 62) in TITLE_RGB, 20),
              "MATH2 as an expression: its window shows")
        want = "M2(%s)" % EXPRESSION
        check(wait_for(lambda: title(*screen.pixels(), [want, "M2(CH1+CH1)", "M2(C1+C2)", "M2()", "M2"], font)[0] == want,
                       10),
              "MATH2 as an expression: the title reads %s" % want)
        raw, bpl = screen.pixels()
        ends = label_endings(raw, bpl, font)
        check(len(ends) >= 5 and set(ends) == {UNIT},
              "MATH2 as an expression: the level labels end in %s (%s)" % (UNIT, " ".join(ends)))
        # At MATH2's default 200 m per division the top label stands three divisions up.
        bands = label_bands(raw, bpl)
        if bands:
            top, bottom = bands[0]
            shown, scores = read_text(raw, bpl, (LEVEL_BOX[0], top - 1, LEVEL_BOX[2], bottom + 1), coloured,
                                      ["600" + m + UNIT for m in ("p", "n", "\u00b5", "m", "", "k")], font, LABEL_SIZE)
            check(shown == "600m" + UNIT, "MATH2 as an expression: the top level label reads %s (%r)" % (shown, scores))
        if SHOT:
            PanelScreen.save_png(raw, bpl, SHOT)

        # The window's close button: the window goes and MATH2 is off, as stored. A tap the loaded
        # machine lost leaves the window as it was: it is made again, up to three more times, and
        # what the program took of each (whether its touch layer logged the press, what each of
        # its threads waits for) is printed.
        closed = lambda: border_share(*screen.pixels()) < 0.2  # noqa: E731
        gone = screen.tap_for(CLOSE_XY, closed, 20, tries=4, pid=proc.pid, what="the close tap")
        if not gone and SHOT:
            PanelScreen.save_png(*screen.pixels(), SHOT.replace(".png", "_close_missed.png"))
        check(gone, "closed: the main window takes the area again")
        check(wait_for(lambda: eeprom_byte(root, "[5]Active") == 0, 10), "closed: MATH2 is switched off")
    finally:
        if proc is not None:
            stop(proc)
        screen.close()
        if turn is not None:
            turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
