#!/usr/bin/python3
"""The cursors in the running program on the simulated board, as a user meets them on the panel
window: the CURSor key opens the cursor settings, a tap on its switch turns the cursors on, the
result window appears on the screen and the key panel gets the cursor LEDs 37 and 38 lit.

usage: cursor_e2e.py <source dir> <build dir> [screenshot path]
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

# The program registers VXI-11: a turn at the portmapper (none needed in a network of its own).
_turn = take_portmapper_turn(SRC)
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
# Window title bars are drawn in this colour (blue, green, red as the screen gives them).
TITLE = (0x38, 0x30, 0x2C)
SETTINGS_BOX = (244, 130, 770, 162)  # the settings window's title bar
SWITCH = (280, 128 + 36 + 10 + 24 + 15)  # the cursors' on/off switch in the settings window
SWITCH_BOX = (SWITCH[0] - 30, SWITCH[1] - 12, SWITCH[0] + 30, SWITCH[1] + 12)


def block_is(raw, bpl, x0, y0, x1, y1, bgr, share=0.8):
    """True when most pixels of the block have the colour (within a small tolerance)."""
    hit = total = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            o = y * bpl + 4 * x
            total += 1
            hit += all(abs(raw[o + i] - bgr[i]) <= 6 for i in range(3))
    return total and hit >= share * total


def save_png(raw, bpl, w, h, path):
    import struct
    import zlib
    rows = b"".join(b"\x00" + bytes(c for px in range(w) for c in (raw[y * bpl + px * 4 + 2], raw[y * bpl + px * 4 + 1],
                                                                  raw[y * bpl + px * 4])) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# The cursor LEDs, entries 37 and 38 of the panel's LED table, travel as frame ids 15 and 14.
CURSOR_LED_IDS = (15, 14)


def led_on(out, led_id):
    return ("simulated key panel LED %d 1" % led_id).encode() in out


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    root = tempfile.mkdtemp(prefix="osc-cursor-e2e-")
    out_path = os.path.join(root, "stdout.txt")
    screen = PanelScreen()
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        try:
            ready = b"Thread [ hotplug_check_thread ] initialized"
            check(wait_for(lambda: ready in read(out_path), 180), "the program is up")
            # Every channel is off at the start: the first pictures drawn, the screen holds still.
            check(screen.settle(), "the panel window is drawn")
            result_shown = lambda: block_is(*screen.pixels(), 44, 138, 190, 170, TITLE, 0.4)  # noqa: E731
            settings_shown = lambda: block_is(*screen.pixels(), 244, 130, 770, 162, TITLE, 0.4)  # noqa: E731
            check(wait_for(lambda: not result_shown(), 30), "no cursor result window while the cursors are off")
            check(not any(led_on(read(out_path), i) for i in CURSOR_LED_IDS), "cursor LEDs off at the start")

            # The CURSor key opens the cursor settings at (240, 128); the on/off switch is the
            # first control, its button 24 pixels under its caption. A key or a tap the loaded
            # machine lost leaves the screen as it was there, and is made once more (one that
            # landed is never repeated: the second would close the window or switch back off).
            for _ in range(2):
                if screen.changes(lambda: screen.press("c"), SETTINGS_BOX, 45):
                    break
            check(wait_for(settings_shown, 45), "the CURSor key opens the cursor settings window")
            screen.settle(60, quiet=0.5)  # the window has drawn: its switch takes a tap
            before = len(read(out_path))
            for _ in range(2):
                if screen.changes(lambda: screen.drag(*SWITCH, *SWITCH, steps=1), SWITCH_BOX, 45):
                    break
            check(wait_for(result_shown, 45), "a screenshot shows the cursor result window")
            lit = wait_for(lambda: all(led_on(read(out_path)[before:], i) for i in CURSOR_LED_IDS), 45)
            check(lit, "the key panel gets LEDs 37 and 38 lit")
            if not lit:
                print(b"\n".join(l for l in read(out_path).splitlines() if b"LED" in l)[-600:].decode(errors="replace"))
            if SHOT:
                save_png(*screen.pixels(), PanelScreen.W, PanelScreen.H, SHOT)
        finally:
            stop(proc)
    finally:
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
