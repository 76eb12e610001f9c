#!/usr/bin/python3
"""The power-quality table in the real program's panel window: the simulated board gives CH1 a
1 kHz sine and CH2 the same sine 30 degrees later. Over VXI-11 both channels are shown whole over a
few periods and the power analysis is switched on with CH1 as voltage and CH2 as current and
applied; then, as a user, the launcher's
power-analysis icon opens the settings window and its result-table switch opens the table. After
a few measurement cycles the table's power-factor row reads 0.866 and its phase-angle row 30.0
degrees; with the settings and launcher windows closed the table stands beside the main waveform window, in
the right half of the waveform area. The screen is kept as power_quality_window_e2e.png in the
build folder.

usage: power_quality_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_power_panel import APPS_POWER, POWER_ICON as LAUNCHER_ICON, POWER_TABLE_SWITCH as TABLE_SWITCH  # noqa: E402
from osc_power_panel import POWER_ANALYSIS_SWITCH as ANALYSIS_SWITCH  # noqa: E402
from osc_program import (open_vxi11, read, set_board_channels, start_instrument, stop,  # noqa: E402
                         take_portmapper_turn, wait_for)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
APPS = (996, 22)
# The waveform area: x 7, y 44, 1006 x 463; the dock windows' title row.
TITLE_ROW_Y = 60
DOCK_TITLES = [(0x25, 0x29, 0x2F), (0x1E, 0x5A, 0x96)]
TIMEBASE_LABEL = (195, 2, 340, 42)


def close_to(a, b, tol=3):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def title_share(shot, x0, x1):
    """The share of the title row between x0 and x1 in a dock window's title colour."""
    xs = range(x0, x1)
    hits = sum(1 for x in xs if any(close_to(shot.getpixel((x, TITLE_ROW_Y)), c) for c in DOCK_TITLES))
    return hits / len(xs)


def number(text):
    """A table value as shown ("866.00m", "30.000°") in base units."""
    m = re.match(r"(-?[0-9.]+)\s*([munkM]?)", text)
    if not m:
        return None
    scale = {"": 1, "m": 1e-3, "u": 1e-6, "n": 1e-9, "k": 1e3, "M": 1e6}[m.group(2)]
    return float(m.group(1)) * scale


def last_row(out, name):
    rows = re.findall(rb"power quality row " + name.encode() + rb": ([^\r\n]*)", out)
    return rows[-1].decode("utf-8", "replace") if rows else None



def main():
    if shutil.which("Xvfb") is None or shutil.which("pngcheck") is None or shutil.which("rpcinfo") is None:
        print("Xvfb, pngcheck or rpcbind missing")
        return 77
    try:
        from PIL import Image
        import pyvisa  # noqa: F401
    except ImportError:
        print("python3-pil or pyvisa-py missing")
        return 77
    # The program registers VXI-11: suites that do take turns at the portmapper.
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-power-quality-")
    screen = PanelScreen()
    proc = None
    out_path = os.path.join(root, "stdout.txt")
    try:
        def prepare(laid_out):
            # The current lags the voltage by 30 degrees: power factor cos 30 = 0.866.
            set_board_channels(laid_out, {
                "CH1": {"type": "sine", "frequency": 1000, "amplitude": 2.0, "offset": 0.0},
                "CH2": {"type": "sine", "frequency": 1000, "amplitude": 1.0, "offset": 0.0, "phase": -30},
            })
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        screen.settle()  # the first pictures drawn

        inst = open_vxi11()
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        # Both sines whole on screen over a few periods, then the analysis and its items.
        # The channels and the timebase first, until the panel shows the new timebase (the
        # analysis takes what the acquisition has then); then the analysis.
        def display_setup():
            for command in (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":CHAN1:SCAL 1", ":CHAN2:SCAL 0.5", ":TIM:SCAL 0.0005"):
                inst.write(command)
                inst.query("*OPC?")
        screen.after(display_setup, box=TIMEBASE_LABEL, seconds=120)
        for command in (":POW:ENAB ON", ":POW:TYP QUAL", ":POW:VOLT:SOUR CHAN1", ":POW:CURR:SOUR CHAN2",
                        ":POW:QUAL:APPL"):
            inst.write(command)
            inst.query("*OPC?")
        check(inst.query(":POW:TYP?").strip().upper().startswith("QUAL"), "the analysis is power quality")
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the set-up commands were accepted")

        screen.after(lambda: screen.tap(*APPS), box=LAUNCHER_ICON, seconds=120)
        screen.after(lambda: screen.tap(*APPS_POWER), box=ANALYSIS_SWITCH, seconds=120)
        screen.tap_until_logged(TABLE_SWITCH, out_path, b'power quality row')

        def settled():
            pf, phase = last_row(read(out_path), "Power factor"), last_row(read(out_path), "Phase angle")
            if not pf or not phase or number(pf) is None or number(phase) is None:
                return False
            return abs(number(pf) - 0.866) <= 0.01 and abs(number(phase) - 30.0) <= 1.0
        check(wait_for(settled, 120, step=1), "the table's rows settle after a few measurement cycles")
        out = read(out_path)
        pf, phase = last_row(out, "Power factor"), last_row(out, "Phase angle")
        check(pf is not None and number(pf) is not None and abs(number(pf) - 0.866) <= 0.01,
              "the power factor reads 0.866: %r" % pf)
        check(phase is not None and number(phase) is not None and abs(number(phase) - 30.0) <= 0.1, "the phase angle reads 30.0 degrees: %r" % phase)

        # The launcher closes the settings window; APPS again closes the launcher.
        screen.after(lambda: screen.tap(*APPS), box=LAUNCHER_ICON, seconds=120)
        screen.changes(lambda: screen.tap(*APPS), box=LAUNCHER_ICON, seconds=120)
        wait_for(lambda: title_share(screen.image(), 530, 990) >= 0.8 and title_share(screen.image(), 30, 490) < 0.5,
                 120, step=0.5)
        shot = screen.image()
        path = os.path.join(BUILD, "power_quality_window_e2e.png")
        shot.save(path)
        check(subprocess.run(["pngcheck", "-q", path], capture_output=True).returncode == 0, "pngcheck passes")
        saved = Image.open(path).convert("RGB")
        right = title_share(saved, 530, 990)
        left = title_share(saved, 30, 490)
        check(right >= 0.8, "the table's title row spans the right half: %.2f" % right)
        check(left < 0.5, "the main waveform window keeps the left half: %.2f" % left)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        if failures:
            tail = read(out_path)[-4000:].decode("utf-8", "replace")
            print("program output, last lines:\n" + "\n".join(l for l in tail.splitlines() if "power" in l.lower()))
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
