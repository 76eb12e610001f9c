#!/usr/bin/python3
"""The reference windows in the real program's panel window: with the acquisition stopped, the
Reference icon of the APPS launcher opens the REF window on REFA; Save copies CH1 into REFA; Export and its
Save write the waveform as a .dat file into the internal wave folder, twice (the second file
takes an index suffix), both read back by an independent reader; REFB chosen in the selector
and filled by Recall from the first file; REFA alone and REFB alone draw the same trace; the
close button of REF closes the export and recall windows with it.

usage: ref_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import lxi, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_dat_file import DatError, read_dat  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")
WAVE_DIR = os.path.join("run", "media", "mmcblk0p8", "storage", "wave")

# The toolbar's APPS button opens the launcher (610 x 440, top right under the top bar); its
# sixth icon is REF, whose window opens at (145, 130), 735 x 330.
APPS = (996, 22)
CH1_TILE = (130, 550)
APPS_REF = (414 + 5 * 64 + 10 + 28, 48 + 4 + 10 + 28)
OUTSIDE = (60, 120)
REF_CLOSE = (863, 147)
SELECTOR = [(190 + 80 * i, 185) for i in range(4)]
SWITCH = (322, 245)
SAVE = (793, 245)
EXPORT = (189, 295)
RECALL = (546, 295)
# REF_EXPORT (600 x 180) and REF_RECALL (550 x 180), centred between the main screen's bars
# (rows 46 to 510: 22 rows above the screen's centre).
EXPORT_SAVE = (681, 310)
EXPORT_TITLE = (214, 190, 810, 207)
RECALL_BTN = (606, 258)
RECALL_TITLE = (239, 190, 785, 207)
REF_TITLE = (150, 132, 840, 160)
# The waveform area left of (after the channel markers) and under the REF window.
WAVE_LEFT = (40, 85, 144, 500)
WAVE_UNDER = (145, 462, 1000, 500)
# The first reference tile, in the bottom strip after C4.
REFA_TILE = (697, 515, 755, 595)
# The launcher's part right of the REF window.
LAUNCHER_EDGE = (884, 140, 1020, 450)

def shot(screen, name=None):
    s = Shot(screen)
    if SHOTS and name:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def waves_differ(a, b):
    return a.differs(b, WAVE_LEFT) + a.differs(b, WAVE_UNDER)


def offset():
    """CH1's offset in volts, as lxi reads it; None without an answer."""
    try:
        status, answer = lxi(":CHAN1:OFFS?")
        return float(answer) if status == 0 else None
    except (subprocess.TimeoutExpired, ValueError):
        return None


def tap(screen, xy, box=None):
    """A tap, and the wait until what it changes on the screen (the whole screen, or box) has
    been drawn and holds still: the acquisition is stopped, so nothing else moves."""
    return screen.after(lambda: screen.tap(*xy), box=box, seconds=120)


def open_ref(screen, base):
    # The launcher: its REF icon drawn and holding still (elsewhere it may not hold still).
    tap(screen, APPS, box=(APPS_REF[0] - 28, APPS_REF[1] - 28, APPS_REF[0] + 28, APPS_REF[1] + 28))
    tap(screen, APPS_REF)
    # Opening an application closes the launcher; one still shown right of the window closes
    # on a press outside it.
    if shot(screen).differs(base, LAUNCHER_EDGE) > 50:
        tap(screen, OUTSIDE)


def main():
    for tool in ("Xvfb", "lxi", "rpcinfo"):
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-ref-window-")
    screen = PanelScreen()
    proc = None
    try:
        # With its start-up log, which tells what the program took of a tap that had no effect.
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)

        def answers():
            try:
                return lxi("*IDN?")[0] == 0
            except subprocess.TimeoutExpired:  # no answer yet on a loaded machine
                return False
        check(wait_for(answers, 240, step=1), "lxi reaches the program")
        # Every channel is off at the start: the first pictures drawn, the screen holds still.
        check(screen.settle(), "the panel window is drawn")
        # CH1 starts off: a tap on its tile switches it on, and its trace is drawn.
        # A tap that lands before the panel takes touches is made again.
        check(any(screen.changes(lambda: screen.tap(*CH1_TILE), box=WAVE_LEFT, seconds=40) for _ in range(3)),
              "CH1's trace shows")
        check(lxi(":STOP", timeout=120)[0] == 0, ":STOP sent with lxi")
        check(screen.settle(), "the stopped trace holds still")
        base = shot(screen, "0_start")

        open_ref(screen, base)
        opened = shot(screen, "1_ref")
        check(opened.differs(base, (145, 130, 880, 460)) > 2000, "the REF window opens from the launcher")

        tap(screen, SAVE, box=REFA_TILE)
        screen.settle()
        filled = shot(screen, "2_saved")
        check(filled.differs(opened, REFA_TILE) > 50, "REFA's tile shows after Save")

        wave_dir = os.path.join(root, WAVE_DIR)
        before = set(os.listdir(wave_dir)) if os.path.isdir(wave_dir) else set()
        written = []
        for i in range(2):
            before_export = shot(screen)
            # The export window is open (its title drawn) before its Save is pressed; a press
            # the loaded machine lost, of either button, leaves the screen as it was and is made
            # once more (Save only while no file came).
            screen.tap_for(EXPORT, lambda: shot(screen).differs(before_export, EXPORT_TITLE) >= 20, 30, tries=2,
                           pid=proc.pid, what="Export")
            shot(screen, "3_export_%d" % i)
            wrote = screen.tap_for(EXPORT_SAVE, lambda: len(set(os.listdir(wave_dir)) - before) >= i + 1, 30,
                                   tries=3, pid=proc.pid, what="the export's Save")
            check(wrote, "export %d writes a file" % (i + 1))
            if not wrote:
                shot(screen, "3_export_%d_failed" % i).save(os.path.join(BUILD, "ref_window_e2e_export_failed.png"))
                return 1
            written += sorted(set(os.listdir(wave_dir)) - before - set(written))
            wait_for(lambda: shot(screen).differs(before_export, EXPORT_TITLE) < 20, 60)
            screen.settle()
            check(shot(screen).differs(before_export, EXPORT_TITLE) < 20, "a written file closes REF_EXPORT")
        check(len(written) == 2 and all(n.endswith(".dat") for n in written), "two .dat files: %s" % written)
        files = {}
        for name in written:
            try:
                files[name] = read_dat(os.path.join(wave_dir, name))
            except DatError as e:
                check(False, "%s passes the reader: %s" % (name, e))
        if len(files) == 2:
            first, second = sorted(written, key=len)
            check(second.startswith(first[:-4] + "_"), "the second export takes an index suffix")
            h1, _, s1 = files[first]
            h2, _, s2 = files[second]
            check(s1 == s2 and h1 == h2, "a stopped CH1 exports the same header and samples twice")
            check(h1["CHANNEL_PARAM"][0]["Channel"] == "1" and len(s1) > 0, "the file holds CH1's samples")

        # REFB, filled by Recall from the first file (the recall file's default names it).
        tap(screen, SELECTOR[1])
        before_recall = shot(screen)
        tap(screen, RECALL)
        shot(screen, "4_recall")
        screen.tap(*RECALL_BTN)
        wait_for(lambda: shot(screen).differs(before_recall, RECALL_TITLE) < 20, 60)
        screen.settle()
        shot(screen, "5_recalled")
        check(shot(screen).differs(before_recall, RECALL_TITLE) < 20, "a loaded file closes REF_RECALL")

        # CH1 moved up (selected by a tap on its tile, then the position knob), so that the
        # references show beside it; then REFB alone (REFA switched off), REFA alone, neither.
        tap(screen, CH1_TILE)
        # Forty single steps of the position knob, each waited for on CH1's offset. Steps closer
        # than a quarter second count as a faster turn (several steps each), which on a loaded
        # machine would move CH1 by a different amount every run: the next step goes a third of a
        # second after the last one took effect (the knob's rule, not a wait for the program).
        start = now = offset()
        for _ in range(40):
            before = now
            screen.press("Up")
            # A step may leave the offset as read unchanged (its size is not always one digit of
            # the answer): a step not seen within a quarter minute is taken as done.
            wait_for(lambda: offset() not in (None, before), 15, 0.2)
            now = offset()
            time.sleep(0.35)
        print("CH1 offset %r, after forty steps %r" % (start, now))
        screen.settle(120)
        tap(screen, SELECTOR[0])
        tap(screen, SWITCH)
        b_only = shot(screen, "6_refb_only")
        tap(screen, SWITCH)
        tap(screen, SELECTOR[1])
        tap(screen, SWITCH)
        a_only = shot(screen, "7_refa_only")
        tap(screen, SELECTOR[0])
        tap(screen, SWITCH)
        neither = shot(screen, "8_neither")
        check(waves_differ(b_only, neither) > 20, "REFB is drawn after the recall")
        check(waves_differ(a_only, b_only) <= 2, "REFA and REFB draw the same trace (%d pixels differ)" %
              waves_differ(a_only, b_only))

        # Export and recall open, then REF closed: all three go.
        tap(screen, EXPORT)
        # REF_EXPORT lies over the Recall button: the tap changes nothing to wait for.
        screen.tap(*RECALL)
        screen.settle()
        three = shot(screen, "9_three")
        check(three.differs(neither, RECALL_TITLE) > 500, "REF_RECALL open over REF_EXPORT")
        # The three windows go one after the other.
        def all_closed():
            s = shot(screen)
            return s.differs(base, EXPORT_TITLE) < 20 and s.differs(base, REF_TITLE) < 20
        screen.tap(*REF_CLOSE)
        wait_for(all_closed, 60, 0.5)
        screen.settle()
        closed = shot(screen, "10_closed")
        check(closed.differs(base, EXPORT_TITLE) < 20 and closed.differs(base, REF_TITLE) < 20,
              "closing REF closes REF_EXPORT and REF_RECALL (%d, %d pixels differ)"
              % (closed.differs(base, EXPORT_TITLE), closed.differs(base, REF_TITLE)))
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
