#!/usr/bin/python3
"""The SOA result window in the real program's panel window: the simulated board holds CH1 and
CH2 at 2 V DC. Over VXI-11 both channels are shown at 2 V/div, the power analysis is switched on
as an SOA test with CH1 as voltage and CH2 as current on the custom (default) mask over 0..10 V
and 0..10 A, and applied, which opens the SOA window. The pair (2 V, 2 A) lies inside the mask:
the pass count rises with the acquisitions and the fail count stays 0, and the window shows the
mask in its grey. Then the program starts again with CH1 and CH2 raised to 7 V: the pair (7 V, 7 A)
lies in the mask's cut corner, beyond it: the fail count rises and the violation red appears in the
plot. The panel is kept as
soa_window_e2e.png and the window alone as soa_window_e2e_window.png in the build folder.

usage: soa_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import (open_vxi11, read, restart_instrument, set_board_channels, start_instrument,  # noqa: E402
                         stop, take_portmapper_turn, wait_for)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
MASK = (0x58, 0x58, 0x58)
VIOLATION = (0xFF, 0x00, 0x00)
# The info box (counts in red among them) sits in the window's top-left 110 x 90 pixels.
INFO_W, INFO_H = 110, 90


def counts(inst):
    """(passes, failures, tests) of the SOA test."""
    fields = inst.query(":POW:SOA:DATA?").strip().split(",")
    return int(fields[0]), int(fields[1]), int(fields[2])


def box_of(shot, colour):
    """The bounding box of the pixels in colour (None when there are none)."""
    w, h = shot.size
    px = shot.load()
    xs, ys = [], []
    for y in range(44, h - 90, 2):
        for x in range(0, w, 2):
            if px[x, y] == colour:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def red_in_plot(shot, box):
    x0, y0, x1, y1 = box
    px = shot.load()
    return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
               if px[x, y] == VIOLATION and not (x < x0 + INFO_W and y < y0 + INFO_H))


def run_phase(root, screen, out_path, volts, ch2_scale, shown, again):
    """Starts the program on the board with CH1 and CH2 at volts (in a root it lays out; again:
    in the one the first start laid out), sets up the SOA test over VXI-11 and lets
    it count; returns (screenshot, (passes, failures, tests)) or None. The screenshot is the
    first that holds what shown(screenshot) looks for (the last one taken when none does within
    the time)."""
    global PROC

    def board(laid_out):
        set_board_channels(laid_out, {
            "CH1": {"type": "dc", "offset": volts},
            "CH2": {"type": "dc", "offset": volts},
        })
    if again:
        board(root)
        if os.path.exists(out_path):
            os.remove(out_path)
        PROC = restart_instrument(BUILD, root, ["uart"], screen=screen, out=os.path.basename(out_path))
    else:
        PROC = start_instrument(SRC, BUILD, root, ["uart"], prepare=board, screen=screen)
    try:
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        inst = open_vxi11()
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return None
        for command in (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":CHAN1:SCAL 2", ":CHAN2:SCAL %d" % ch2_scale,
                        ":TIM:SCAL 0.0005", ":POW:ENAB ON", ":POW:TYP SOA", ":POW:VOLT:SOUR CHAN1",
                        ":POW:CURR:SOUR CHAN2", ":POW:SOA:MASK:TYP CUST", ":POW:SOA:VOLT:MIN 0",
                        ":POW:SOA:VOLT:MAX 10", ":POW:SOA:CURR:MIN 0", ":POW:SOA:CURR:MAX 10", ":POW:SOA:APPL",
                        ":POW:SOA:RES"):
            inst.write(command)
            inst.query("*OPC?")  # done before the next one is sent
        check(inst.query(":POW:TYP?").strip().upper().startswith("SOA"), "the analysis is SOA")
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the set-up commands were accepted")
        check(wait_for(lambda: counts(inst)[2] >= 3, 120, step=1), "tests are counted: %r" % (counts(inst),))
        first = counts(inst)
        later = first
        rising = wait_for(lambda: counts(inst)[2] > first[2], 60, step=0.5)
        later = counts(inst)
        check(rising, "the count rises with the acquisitions: %r -> %r" % (first, later))
        shots = [None]

        def drawn():
            shots[0] = screen.image().convert("RGB")
            return shown(shots[0])
        wait_for(drawn, 60, step=0.5)
        return shots[0], later
    finally:
        stop(PROC)
        PROC = None


PROC = None


def main():
    if shutil.which("Xvfb") is None or shutil.which("pngcheck") is None or shutil.which("rpcinfo") is None:
        print("Xvfb, pngcheck or rpcbind missing")
        return 77
    try:
        from PIL import Image  # noqa: F401
        import pyvisa  # noqa: F401
    except ImportError:
        print("python3-pil or pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-soa-window-")
    screen = PanelScreen()
    out_path = os.path.join(root, "stdout.txt")
    try:
        first_shot = run_phase(root, screen, out_path, 2.0, 2, lambda shot: box_of(shot, MASK) is not None, False)
        if first_shot is None:
            return 1
        shot, inside = first_shot
        mask = box_of(shot, MASK)
        check(mask is not None, "the window shows the mask in its grey")
        check(mask is None or red_in_plot(shot, mask) == 0, "no violation colour inside the mask")
        check(inside[0] > 0 and inside[1] == 0, "passes only inside the mask: %r" % (inside,))

        # Both raised to (7 V, 7 A), in the mask's cut corner.
        def beyond_drawn(shot):
            box = box_of(shot, MASK) or mask
            return box is not None and red_in_plot(shot, box) > 0
        second = run_phase(root, screen, out_path, 7.0, 2, beyond_drawn, True)
        if second is None:
            return 1
        shot, beyond = second
        check(beyond[1] > 0, "the fail count rises beyond the mask: %r" % (beyond,))
        path = os.path.join(BUILD, "soa_window_e2e.png")
        shot.save(path)
        check(subprocess.run(["pngcheck", "-q", path], capture_output=True).returncode == 0, "pngcheck passes")
        box = box_of(shot, MASK) or mask
        if box is not None:
            # The window: the mask's area widened to the plot around it.
            x0, y0, x1, y1 = box
            window = shot.crop((max(0, x0 - 60), max(44, y0 - 60), min(shot.size[0], x1 + 60),
                                min(shot.size[1], y1 + 60)))
            wpath = os.path.join(BUILD, "soa_window_e2e_window.png")
            window.save(wpath)
            check(subprocess.run(["pngcheck", "-q", wpath], capture_output=True).returncode == 0,
                  "the window's PNG passes pngcheck")
            check(red_in_plot(shot, box) > 0, "the violation colour appears in the plot")
    finally:
        if PROC is not None and PROC.poll() is None:
            stop(PROC)
        screen.close()
        if failures:
            tail = read(out_path)[-4000:].decode("utf-8", "replace")
            print("program output, last lines:\n" + "\n".join(l for l in tail.splitlines()
                                                               if "soa" in l.lower() or "power" in l.lower()))
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
