#!/usr/bin/python3
"""The cursors in the running program on the simulated board, as a user meets them on the panel
window: the CURSor key opens the cursor settings, a tap on its switch turns the cursors on, the
result window appears on the screen and the key panel gets the cursor LEDs 37 and 38 lit.

usage: cursor_e2e.py <source dir> <build dir> [screenshot path]
Exit 0 when every check held, 77 when Xvfb is missing, 1 otherwise."""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOT = sys.argv[3] if len(sys.argv) > 3 else None
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import read, stop, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

# The program registers VXI-11 with the machine's one portmapper: suites that start it take turns.
_turn = open("/tmp/osc-vxi11-portmapper.lock", "a")
fcntl.flock(_turn, fcntl.LOCK_EX)
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
# Window title bars are drawn in this colour (blue, green, red as the screen gives them).
TITLE = (0x38, 0x30, 0x2C)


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
    out_path, err_path = os.path.join(root, "out.log"), os.path.join(root, "err.log")
    screen = PanelScreen()
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        env = dict(os.environ, OSC_ROOT=root, DISPLAY=screen.name)
        env.pop("SDL_VIDEODRIVER", None)
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen([PROGRAM, "uart"], cwd=root, env=env, stdout=out, stderr=err)
        try:
            check(wait_for(lambda: b"Thread [" in read(out_path) and screen.pixels()[1] > 0, 40), "the program is up")
            result_shown = lambda: block_is(*screen.pixels(), 44, 138, 190, 170, TITLE, 0.4)  # noqa: E731
            settings_shown = lambda: block_is(*screen.pixels(), 244, 130, 770, 162, TITLE, 0.4)  # noqa: E731
            check(wait_for(lambda: not result_shown(), 20), "no cursor result window while the cursors are off")
            check(not any(led_on(read(out_path), i) for i in CURSOR_LED_IDS), "cursor LEDs off at the start")

            # The CURSor key opens the cursor settings at (240, 128); the on/off switch is the
            # first control, its button 24 pixels under its caption.
            shown = False
            for _ in range(3):
                screen.press("c")
                if wait_for(settings_shown, 8):
                    shown = True
                    break
            check(shown, "the CURSor key opens the cursor settings window")
            before = len(read(out_path))
            screen.drag(280, 128 + 36 + 10 + 24 + 15, 280, 128 + 36 + 10 + 24 + 15, steps=1)
            check(wait_for(result_shown, 10), "a screenshot shows the cursor result window")
            lit = wait_for(lambda: all(led_on(read(out_path)[before:], i) for i in CURSOR_LED_IDS), 10)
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
