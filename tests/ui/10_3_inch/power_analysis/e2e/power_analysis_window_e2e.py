#!/usr/bin/python3
"""The power analysis as a user runs it in the real program's panel window, on the simulated
board's own signals: CH1 a 1 kHz sine of 2 Vpp (the voltage), CH2 a 1 kHz square of 2 Vpp in
phase with it (the current, 1 V read as 1 A).

Over VXI-11 both channels are shown over ten periods; then, as a user, the launcher's
power-analysis icon opens the settings window, its switch turns the analysis (power quality,
V = C1, I = C2) on and the result-table switch opens the table. Without any remote apply the
table's rows and the remote item queries must read what the analysis computes from these
signals, within 2 %: voltage rms 1/sqrt 2, current rms 1, active power 2/pi (mean of |sin|),
apparent power 1/sqrt 2, power factor 2 sqrt 2 / pi.

Switching the analysis off again must leave the set-up as the user had it, and a touch on the
main screen outside the settings window closes the window. Then, over VXI-11,
the inrush procedure's set-up step (which takes over channels, scales, timebase, acquisition,
bandwidth limit and trigger) and the analysis switched off: again the set-up as before. At the
end the panel window's display goes away, and the program ends in order.

usage: power_analysis_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import math
import os
import re
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import READY, open_vxi11, read, start_instrument, stop, vxi11_turn, wait_exit, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

# The toolbar's APPS button opens the launcher; icon 13 (power analysis) sits in its second
# row, fifth column of 64 x 80 cells (launcher at (414, 48), 4-pixel margin).
APPS = (996, 22)
APPS_POWER = (414 + 4 * 64 + 10 + 28, 48 + 4 + 80 + 10 + 28)
# The settings window (620 x 400, centred between the bars, 22 rows above the screen's
# centre): its analysis switch and its page's result-table switch.
ANALYSIS_SWITCH = (267, 173)
TABLE_SWITCH = (267, 442)
# Parts of the screen that hold still once drawn (the windows let the traces show through
# elsewhere): the launcher's power-analysis icon, and the settings window's analysis switch.
LAUNCHER_BOX = (APPS_POWER[0] - 28, APPS_POWER[1] - 28, APPS_POWER[0] + 28, APPS_POWER[1] + 28)
SWITCH_BOX = (ANALYSIS_SWITCH[0] - 35, ANALYSIS_SWITCH[1] - 13, ANALYSIS_SWITCH[0] + 35, ANALYSIS_SWITCH[1] + 13)
# A point of the main screen left of the settings window (x 202..822), in the waveform area.
OUTSIDE_WINDOW = (100, 300)

SQRT2 = math.sqrt(2.0)
EXPECTED = {  # remote item name: (table row name, value)
    "VRMS": ("V RMS", 1 / SQRT2),
    "IRMS": ("I RMS", 1.0),
    "TPWR": ("Real power", 2 / math.pi),
    "APWR": ("Apparent power", 1 / SQRT2),
    "PWRFactor": ("Power factor", 2 * SQRT2 / math.pi),
}
NO_VALUE = 3.0e38

# The settings the analysis may take over, as queried.
SETUP_QUERIES = (":CHAN1:DISP?", ":CHAN2:DISP?", ":CHAN3:DISP?", ":CHAN1:SCAL?", ":CHAN2:SCAL?", ":CHAN1:BWL?",
                 ":CHAN2:BWL?", ":CHAN1:COUP?", ":CHAN2:COUP?", ":TIM:SCAL?", ":ACQ:TYPE?", ":ACQ:MEM:DEPT?", ":TRIG:SWE?",
                 ":MATH1:DISP?", ":MEAS:STAT:DISP?")


def number(text):
    """A table value as shown ("707.11m", "636.6mW") in base units; None for "---"."""
    m = re.match(r"(-?[0-9.]+)\s*([munkM]?)", text)
    if not m:
        return None
    return float(m.group(1)) * {"": 1, "m": 1e-3, "u": 1e-6, "n": 1e-9, "k": 1e3, "M": 1e6}[m.group(2)]


def last_row(out, name):
    rows = re.findall(rb"power quality row " + re.escape(name.encode()) + rb": ([^\r\n]*)", out)
    return rows[-1].decode("utf-8", "replace") if rows else None


def box_of(screen, box):
    return screen.image().crop(box).tobytes()


def tap_until(screen, xy, done, seconds=60, tries=3):
    """Taps until done() holds: on a loaded machine a tap may land before what it is meant for
    can take it, so one without effect within seconds is made again."""
    for attempt in range(tries):
        start = time.monotonic()
        screen.tap(*xy)
        if wait_for(done, seconds, step=0.3):
            print("tap %s took effect after %.1f s (attempt %d)" % (xy, time.monotonic() - start, attempt + 1))
            return True
    return False


def near(value, expected, share=0.02):
    return value is not None and abs(value - expected) <= share * abs(expected)


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-power-window-")
    screen = PanelScreen()
    proc = None
    out_path = os.path.join(root, "stdout.txt")
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        screen.settle()
        inst = open_vxi11()
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1

        def ask(q):
            return inst.query(q).strip()

        def item(name):
            try:
                return float(ask(":POW:ITEM? " + name))
            except ValueError:
                return None

        def settled(name):
            return lambda: ask(name) != ""

        # The user's set-up: both channels over ten periods, a record of 250k points.
        for command in (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":CHAN1:SCAL 0.5", ":CHAN2:SCAL 0.5", ":TIM:SCAL 0.001",
                        ":ACQ:MEM:DEPT 250K"):
            inst.write(command)
        check(wait_for(lambda: ask(":TIM:SCAL?").startswith("1.0") and ask(":ACQ:MEM:DEPT?").upper() == "250K", 30),
              "the user's set-up took")
        check(ask(":POW:ENAB?") == "0" and ask(":POW:TYP?").upper().startswith("QUAL"),
              "the analysis is off, power quality selected")
        before = {q: ask(q) for q in SETUP_QUERIES}

        # As a user: the settings window, the analysis on, the result table on.
        shown = box_of(screen, LAUNCHER_BOX)
        check(tap_until(screen, APPS, lambda: box_of(screen, LAUNCHER_BOX) != shown), "the launcher opened")
        screen.settle(60, box=LAUNCHER_BOX)
        shown = box_of(screen, SWITCH_BOX)
        check(tap_until(screen, APPS_POWER, lambda: box_of(screen, SWITCH_BOX) != shown), "the settings window opened")
        screen.settle(60, box=SWITCH_BOX)
        check(tap_until(screen, ANALYSIS_SWITCH, lambda: ask(":POW:ENAB?") == "1"),
              "the window's switch turned the analysis on")
        check(tap_until(screen, TABLE_SWITCH, lambda: b"power quality row" in read(out_path)),
              "the result table opened")

        def table_reads():
            out = read(out_path)
            return all(near(number(last_row(out, row) or "-"), value) for row, value in EXPECTED.values())
        check(wait_for(table_reads, 120, step=1), "the table's rows read the computed values")
        out = read(out_path)
        for name, (row, value) in EXPECTED.items():
            shown = last_row(out, row)
            check(near(number(shown or "-"), value), "table row %s: %r (expected %.4f)" % (row, shown, value))
            got = item(name)
            check(near(got, value), ":POW:ITEM? %s: %r (expected %.4f)" % (name, got, value))
        screen.image().save(os.path.join(BUILD, "power_analysis_window_e2e.png"))

        # Off again from the window: the set-up as the user had it.
        check(tap_until(screen, ANALYSIS_SWITCH, lambda: ask(":POW:ENAB?") == "0"),
              "the window's switch turned the analysis off")
        after = {}
        check(wait_for(lambda: after.update({q: ask(q) for q in SETUP_QUERIES}) or after == before, 30),
              "after the power quality the set-up is as before: %s" %
              {q: (before[q], after.get(q)) for q in SETUP_QUERIES if after.get(q) != before[q]})
        check((item("VRMS") or 0) > NO_VALUE, "no power item is left measured")
        # A touch outside the settings window closes it: its switch is gone from the screen.
        screen.settle(60, box=SWITCH_BOX)
        shown = box_of(screen, SWITCH_BOX)
        check(tap_until(screen, OUTSIDE_WINDOW, lambda: box_of(screen, SWITCH_BOX) != shown),
              "a touch outside the settings window closes it")

        # The inrush procedure's set-up step, remotely, then the analysis off.
        for command in (":POW:ENAB ON", ":POW:TYP INR", ":POW:INR:APPL", ":POW:INR:NEXT"):
            inst.write(command)
        check(wait_for(lambda: ask(":CHAN1:BWL?") != before[":CHAN1:BWL?"], 30),
              "the inrush set-up took the bandwidth limit over")
        inst.write(":POW:ENAB OFF")
        after = {}
        check(wait_for(lambda: after.update({q: ask(q) for q in SETUP_QUERIES}) or after == before, 30),
              "after the inrush set-up the set-up is as before: %s" %
              {q: (before[q], after.get(q)) for q in SETUP_QUERIES if after.get(q) != before[q]})
        inst.write(":POW:TYP QUAL")
        inst.close()

        # The panel window's display goes away (its X server ends): the program ends in order.
        screen.close()
        screen = None
        status = wait_exit(proc, 60)
        err = read(os.path.join(root, "stderr.txt"))
        check(status == 0 and b"display went away" in err and b"shutting down\n" in err,
              "without its display the program ends in order (status %s): %r" % (status, err[-300:]))
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        if screen is not None:
            screen.close()
        if failures:
            tail = read(out_path).decode("utf-8", "replace").splitlines()
            print("program output, power lines:\n" + "\n".join(l for l in tail if "power quality row" in l)[-3000:])
        shutil.rmtree(root, ignore_errors=True)
        if turn is not None:
            turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
