#!/usr/bin/python3
"""What a Bode sweep switches off comes back when it ends, on the real program in its panel
window: with a UART decode bus and its event list, the search and the measurement result strip
on (switched on over VXI-11) and the digital channels on (stored before the start), a single sweep started
from the Bode window switches them off while it runs and gives every one back when it ends, and the screen shows the windows it
showed before (the program's layout report). A second sweep, ended by the Bode window's close
button while it runs (the button stays while sweeping), gives them back as well.

usage: bode_restore_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
from collections import Counter

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import read, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from osc_program import first_start  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from osc_layout_check import Report, close_point  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# The launcher's Bode button; the Bode window (the whole screen) with its switch on the first page.
APPS = (996, 22)
APPS_BODE = (414 + 2 * 64 + 10 + 28, 48 + 4 + 2 * 80 + 10 + 28)
SWITCH = (6 + 50, 73 + 59)
WINDOW = (0, 0, PanelScreen.W, PanelScreen.H)
# What the sweep switches off, each with its query: on before the sweep, off while it runs.
FEATURES = [
    ("the UART decode bus", ":BUS1:DISPlay ON", ":BUS1:DISPlay?"),
    ("its event list", ":BUS1:EVENt ON", ":BUS1:EVENt?"),
    ("the search", ":SEARch:ENABle ON", ":SEARch:ENABle?"),
]
# A sweep over few points: over in a few dozen acquisitions.
SWEEP = {"bode_start_rate_hz": "1000", "bode_end_rate_hz": "10000", "bode_scan_point": "4",
         "bode_scan_mode": "true", "bode_amplitude_fixed": "1.000000", "bode_src_lode": "true"}


# Where the digital channels' labels (D0..D7, in their green) are drawn: the left edge of the
# waveform area.
DIGITAL_LABELS = (10, 84, 45, 484)


def digital_shown(screen):
    return Shot(screen).count(lambda p: p[1] > 0x90 and p[0] < 0x60 and p[2] < 0x60, *DIGITAL_LABELS) > 30


def states(inst, report, screen):
    """Each feature's switch as the program answers it (None when it did not answer), then
    whether the measurement result strip (its window "Item") and the digital channels show."""
    windows = report.take()[0] or []
    out = []
    for _name, _on, query in FEATURES:
        try:
            out.append(inst.query(query).strip())
        except Exception:  # a busy program may let a query time out: asked again
            out.append(None)
    out.append("1" if any(name == "Item" for _box, name in windows) else "0")
    out.append("1" if digital_shown(screen) else "0")
    return out


def names(windows):
    return Counter(name for _box, name in windows or [])


def shot(screen, name):
    Shot(screen).save(os.path.join(BUILD, "bode_restore_e2e_%s.png" % name))


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-bode-restore-")
    screen = PanelScreen()
    proc = inst = None
    report = Report(root)
    try:
        def prepare(laid_out):
            shutil.copy(os.path.join(SRC, "assets", "sim", "board-bode.json"), os.path.join(laid_out, "sim", "board.json"))
            # The settings laid out by a first start, then the sweep and the digital channels
            # as a user left them.
            check(first_start(BUILD, laid_out), "the first start laid out the settings")
            set_eeprom_cells(laid_out, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01"})
            write_cell_files(laid_out, SWEEP)
        proc, inst = start_remote(SRC, BUILD, root, prepare=prepare, screen=screen,
                                  env={"OSC_LAYOUT_REPORT": report.path})
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120), "the program started")
        screen.settle()

        for _name, on, _query in FEATURES:
            inst.write(on)
        inst.write(":MEAS:ITEM VPP,CHAN1")
        check(wait_for(lambda: states(inst, report, screen) == ["1"] * (len(FEATURES) + 2), 60, 0.5),
              "decode, search, the result strip and the digital channels are on: %s" % states(inst, report, screen))
        screen.settle(seconds=60, box=(0, 46, PanelScreen.W, 505))
        before = report.take()[0]
        check(before is not None, "the program writes its layout report")
        shot(screen, "0_before")

        for run, end_by_close in enumerate((False, True)):
            what = "closed by its close button" if end_by_close else "a single sweep"
            screen.changes(lambda: screen.tap(*APPS), box=(414, 48, PanelScreen.W, 488))
            screen.after(lambda: screen.tap(*APPS_BODE), box=WINDOW)
            screen.tap(*SWITCH)
            # The Bode window covers the screen while it sweeps: the switches answer over VXI-11.
            check(wait_for(lambda: states(inst, report, screen)[:len(FEATURES)] == ["0"] * len(FEATURES), 120, 0.5),
                  "%s: the sweep switches them off while it runs: %s" % (what, states(inst, report, screen)))
            shot(screen, "%d_sweeping" % (2 * run + 1))
            if end_by_close:
                windows = report.take()[0] or []
                bode = [box for box, name in windows if name == "Bode"]
                check(bool(bode), "the Bode window shows while sweeping")
                if bode:
                    screen.tap(*close_point(bode[-1]))
            # The sweep's points take a few acquisitions each, the generator and the inputs set
            # anew every time: minutes on a loaded machine.
            check(wait_for(lambda: states(inst, report, screen)[:len(FEATURES)] == ["1"] * len(FEATURES), 600, 1),
                  "%s: the sweep ends: %s" % (what, states(inst, report, screen)))
            if not end_by_close:
                # The window stays open after a single sweep: closed to see the screen under it.
                windows = report.take()[0] or []
                for box, name in windows:
                    if name == "Bode":
                        screen.tap(*close_point(box))
            check(wait_for(lambda: states(inst, report, screen) == ["1"] * (len(FEATURES) + 2), 60, 0.5),
                  "%s: every feature is back when the sweep ends: %s" % (what, states(inst, report, screen)))
            back = wait_for(lambda: names(report.take()[0]) == names(before), 60, 0.5)
            shot(screen, "%d_after" % (2 * run + 2))
            check(back, "%s: the screen shows the windows it showed before the sweep (%s, before %s)"
                  % (what, sorted(names(report.take()[0]).items()), sorted(names(before).items())))
        check(proc.poll() is None, "the program lives")
    finally:
        if inst is not None:
            inst.close()
        if proc is not None:
            stop(proc)
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
