#!/usr/bin/python3
"""The waveform search on the touch screen of the running program (simulated board, private X
server, the lock-order check on): with CH2 on at 2 ms/div, a rising-edge search on the board's
1 kHz square with its event list on fills the count box on the main waveform window and the
event list beside it; a tap on a row of the stopped list moves the display onto that event and
draws its mark red in the composed frame; the SEARCH window opened from the APPS launcher
exports the list as PDF through its export window, and pdfinfo and qpdf --check accept the
file. The program never reports a lock-order violation.

usage: search_window_e2e.py <source dir> <build dir>
OSC_SHOTS=<dir> keeps the screenshots. Exit 0 when every check held, 77 when a tool it needs is
missing, 1 otherwise."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import (lxi, read, restart_instrument, start_instrument, stop, take_portmapper_turn,  # noqa: E402
                         wait_for)
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
SHOTS = os.environ.get("OSC_SHOTS")
STORAGE = os.path.join("run", "media", "mmcblk0p8", "storage")

# The APPS launcher (top right) and its eighth icon, the search.
APPS = (996, 22)
APPS_SEARCH = (414 + 7 * 64 + 10 + 28, 48 + 4 + 10 + 28)
OUTSIDE = (60, 120)
# The SEARCH window (760 x 460) and its export button; the export window (520 x 220) and its Save
# button: both centred between the main screen's bars (rows 46 to 510, 22 rows above the
# screen's centre).
SEARCH_EXPORT = (567, 471)
EXPORT_SAVE = (551, 339)
EXPORT_WINDOW = (252, 168, 772, 388)
# The waveform area with the event list docked beside the main window, and the list's first row.
MAIN_AREA = (10, 84, 505, 500)
LIST_AREA = (515, 84, 1010, 500)
LIST_ROW = (600, 150)
COUNT_AREA = (10, 400, 260, 505)
# The timebase summary in the top bar.
TWO_MS = 2e-3


def shot(screen, name=None):
    s = Shot(screen)
    if SHOTS and name:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def ask(command):
    """lxi's (status, answer) of one SCPI line, its answer waited for as long as a loaded machine
    may need (lxi's own default is 3 s)."""
    return lxi(command, timeout=60, answer_timeout=30)


def timebase():
    """The timebase in s/div, None when the query was not answered."""
    try:
        return float(ask(":TIM:SCAL?")[1])
    except ValueError:
        return None



def step_to_two_ms(screen):
    """Steps the timebase key from 1 us/div until the instrument reads 2 ms/div (ten steps). The
    steps are counted by the timebase the instrument reports, not by the top bar's changes: a
    change of the bar that was not a step's, on a loaded machine, no longer leaves one step out."""
    for _ in range(14):
        if abs((timebase() or 0) - TWO_MS) < 1e-9:
            return True
        screen.step_timebase("Left")
    return abs((timebase() or 0) - TWO_MS) < 1e-9


# With the record stopped and its event list open, the screen answers a tap late (tens of
# seconds on a loaded machine): a tap counts as lost only after this long without an answer.
ANSWER_S = 120


def tap_answered(screen, point, what, box=None):
    """A tap that changes the picture (in box), waited for until what it opened has drawn and
    holds still; a tap the loaded machine lost leaves the picture as it was and is taken once
    more."""
    for _ in range(2):
        # A tap that changed the picture landed: it is never taken again, also when what it
        # opened keeps changing for longer than the wait for it to hold still.
        if screen.changes(lambda: screen.tap(*point), box, ANSWER_S):
            screen.settle(ANSWER_S, quiet=1.0, box=box)
            return True
    check(False, what)
    return False


def red(p):
    r, g, b = p
    return r > 200 and g < 70 and b < 70


# The SEARCH window (760 x 460, between the bars) where it lies over the waveform area.
SEARCH_WINDOW = (132, 84, 892, 500)


def check_report_picture(root, without, with_window):
    """The report's picture ("/mnt/search.png") shows the stopped waveform as it was before the
    SEARCH window opened: neither that window nor the export's busy box is in it."""
    picture = os.path.join(root, "mnt", "search.png")
    try:
        from PIL import Image
    except ImportError:
        print("skip: python3-pil missing, the report picture is not compared")
        return
    if not os.path.isfile(picture):
        check(False, "the report picture was written")
        return
    if SHOTS:
        shutil.copy(picture, os.path.join(SHOTS, "6_report_picture.png"))
    img = Image.open(picture).convert("RGB")
    x0, y0, x1, y1 = SEARCH_WINDOW

    def differs(s):
        return sum(1 for y in range(y0, y1, 4) for x in range(x0, x1, 4)
                   if max(abs(a - b) for a, b in zip(img.getpixel((x, y)), s.rgb(x, y))) > 24)
    near, far = differs(without), differs(with_window)
    check(near * 4 < far, "the report picture shows the waveform, not the SEARCH window or a busy box "
          "(%d samples differ from the screen without windows, %d from the screen with them)" % (near, far))


def main():
    for tool in ("Xvfb", "lxi", "rpcinfo", "pdfinfo", "qpdf"):
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-search-window-")
    screen = PanelScreen()
    proc = None
    err_path = os.path.join(root, "stderr.txt")
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        first = os.path.join(root, "stdout.txt")
        check(wait_for(lambda: READY in read(first) or proc.poll() is not None, 180), "first start")
        stop(proc)
        set_eeprom_cells(root, {"[1]Active": b"\x01"})
        write_cell_files(root, {"search_save_type": "2"})

        proc = restart_instrument(BUILD, root, ["uart"], screen=screen, out="second.txt")
        check(wait_for(lambda: lxi("*IDN?")[0] == 0, 120, step=1), "lxi reaches the program")
        check(step_to_two_ms(screen), "the timebase keys turn 1 us/div to 2 ms/div")
        screen.changes(lambda: None, MAIN_AREA, 60)  # a picture drawn at the new timebase
        base = shot(screen, "0_start")

        check(ask(":SEAR:MODe EDGe;:SEAR:EDGE:SOUR CHAN2;:SEAR:EDGE:LEV 0;:SEAR:EDGE:PO POS;"
                  ":SEAR:ENAB ON;:SEAR:EVEN ON")[0] == 0, "edge search on CH2 with its event list")
        check(wait_for(lambda: Shot(screen).differs(base, LIST_AREA) > 2000 and
                       Shot(screen).differs(base, COUNT_AREA) > 100, 60, step=0.5),
              "the event list and the count box show")
        check(ask(":STOP")[0] == 0, ":STOP")
        # Stopped, the picture holds still (a running trace never does).
        check(screen.settle(120, quiet=1.5), "the stopped picture holds still")
        listed = shot(screen, "1_list")
        check(listed.differs(base, LIST_AREA) > 2000, "the event list opens beside the main window")
        check(listed.differs(base, COUNT_AREA) > 100, "the count box shows on the main waveform window")

        # A double tap goes to the row's event; one the loaded program took as two single taps
        # (its log shows the split) is made once more at once.
        before_tap = listed.count(red, *MAIN_AREA)
        screen.double_tap(*LIST_ROW, effect=lambda: Shot(screen).count(red, *MAIN_AREA) > before_tap + 20,
                          seconds=ANSWER_S)
        screen.settle(60, quiet=1.0)
        chosen = shot(screen, "2_chosen")
        after_tap = chosen.count(red, *MAIN_AREA)
        check(after_tap > before_tap + 20,
              "the chosen event's mark is drawn red (%d red pixels, %d before)" % (after_tap, before_tap))

        # The launcher, its search icon (the SEARCH window opens beside the event list) and a tap
        # outside, which brings the window to the middle of the screen.
        tap_answered(screen, APPS, "the APPS launcher opens")
        tap_answered(screen, APPS_SEARCH, "the launcher's search icon opens the SEARCH window")
        tap_answered(screen, OUTSIDE, "a tap outside moves the SEARCH window")
        with_window = shot(screen, "3_search_window")
        tap_answered(screen, SEARCH_EXPORT, "the export button opens the export window")
        shot(screen, "4_export_window")
        storage = os.path.join(root, STORAGE)
        pdfs = lambda: glob.glob(os.path.join(storage, "*.pdf"))  # noqa: E731
        # Save closes the export window (or shows it busy); one the loaded machine lost leaves
        # the window as it was and is taken once more.
        for _ in range(2):
            if screen.changes(lambda: screen.tap(*EXPORT_SAVE), EXPORT_WINDOW, ANSWER_S):
                break
        check(wait_for(lambda: pdfs() != [], 120, 1), "Export to PDF writes a file")
        screen.settle(60, quiet=1.0)
        shot(screen, "5_exported")
        for f in pdfs():
            info = subprocess.run(["pdfinfo", f], capture_output=True)
            check(info.returncode == 0 and b"Pages:" in info.stdout, "pdfinfo reads %s" % os.path.basename(f))
            q = subprocess.run(["qpdf", "--check", f], capture_output=True)
            check(q.returncode == 0, "qpdf --check passes %s: %s" % (os.path.basename(f), q.stdout[-200:]))
        check_report_picture(root, chosen, with_window)
        check(proc.poll() is None, "the program still runs")
    finally:
        if proc is not None:
            stop(proc)
        errors = read(err_path)
        at = errors.find(b"lock order violated")
        check(at < 0, "no lock-order violation" + ("" if at < 0 else ": %s" % errors[at:at + 200]))
        screen.close()
        turn.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
