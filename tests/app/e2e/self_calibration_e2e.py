#!/usr/bin/python3
"""A self-calibration asked for in the real program's panel window on the simulated board with
every input at rest, as a user does: the APPS launcher, "Utility", its self-calibration page,
Start, then OK in the calibration dialog. The run ends with auto_calibration.bin saved (2064
bytes, head and tail words, the board temperature of sensor 2 at the end). The program is then
restarted: the console dump of the image its start-up loaded matches the saved file entry by
entry (and not the defaults the first start showed), and the start leaves the file as it was.

usage: self_calibration_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import Report  # noqa: E402
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import (inputs_at_rest, read, restart_instrument, start_instrument, stop,  # noqa: E402
                         take_portmapper_turn, wait_for)
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
IMAGE = os.path.join("run", "media", "mmcblk0p7", "auto_calibration.bin")
SENSOR = os.path.join("sys", "class", "hwmon", "hwmon1", "temp3_input")
HEAD, TAIL = 0x12345678, 0x87654321
SHOTS = os.environ.get("OSC_SHOTS")
# Where the panel window shows them (1024 x 600).
APPS_BUTTON = (996, 22)
UTILITY_APP = (965, 178)
# The UTILITY window's menu row of the self-calibration page, found by its caption in the
# program's layout report.
SELF_CAL_ROW = "Self cal"
# The page's Start button, found by its caption in the program's layout report.
START_CAPTION = "Start self calibration"
# The calibration dialog's title and its OK button, by their captions.
DIALOG_TITLE = "Calibration"
DIALOG_OK = "OK"
APPS_BOX = (420, 60, 1020, 440)
UTILITY_BOX = (180, 80, 850, 520)
PAGE_BOX = (180, 90, 850, 520)
READY = b"Thread [ hotplug_check_thread ] initialized"
# Printed when the core takes the request the dialog's OK makes.
REQUESTED = b"CALI_TEST: post"


def dump_of(image):
    """The console dump of a self-calibration image, line by line, as the program prints it
    when it loads one (the "uart" switch on)."""
    head, cal_temp = struct.unpack_from("<If", image, 0)
    (tail,) = struct.unpack_from("<I", image, 2060)
    lines = ["data.head = %x" % head, "data.cal_temp = %f" % cal_temp, "data.tail = %x" % tail]
    for ch in range(4):
        for row in range(14):
            v = struct.unpack_from("<9f", image, 8 + (ch * 14 + row) * 36)
            lines.append(("[%2d] |pre ac0:%7.2f  dc0:%7.2f  gain:%7.4f  |post ac0:%7.2f  dc0:%7.2f  gain:%7.4f  "
                          "|trg ac0:%7.2f  dc0:%7.2f  gain:%7.2f  |") % ((row,) + v))
        if ch == 0:
            lines.append("{{%f,%f,%f},{%f,%f,%f},{%f,%f,%f}}," % struct.unpack_from("<9f", image, 8 + 8 * 36))
    return lines


def printed_dumps(log):
    """Every self-calibration image dump in a console log: lists of 60 lines."""
    lines = log.decode("latin-1").replace("\r", "\n").split("\n")
    return [lines[i:i + 60] for i, line in enumerate(lines) if line == "data.head = %x" % HEAD]


def shot(screen, name):
    s = Shot(screen)
    if SHOTS:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-self-calibration-")
    screen = PanelScreen()
    report = Report(root)
    proc = None
    try:
        def start(name):
            """The first start lays out the root (the dialog asks for every signal to be taken
            off the inputs); the second starts again in it, with what the first one saved."""
            if name == "first":
                p = start_instrument(SRC, BUILD, root, ["uart"], prepare=inputs_at_rest, screen=screen,
                                     env={"OSC_LAYOUT_REPORT": report.path})
                path = os.path.join(root, "stdout.txt")
            else:
                p = restart_instrument(BUILD, root, ["uart"], screen=screen, out=name + ".txt", err=name + "_err.txt")
                path = os.path.join(root, name + ".txt")
            # Up once every ordered thread has started and the screen has settled.
            wait_for(lambda: READY in read(path), 180, step=1)
            screen.settle()  # the inputs rest and every channel is off: the picture holds still
            return p, path

        def tap_until_changed(point, box, what):
            """A tap that shows something in `box`. A tap the screen lost leaves the box as it
            was; it is taken once more (a tap that landed is never repeated: the ceiling of its
            answer is generous)."""
            for _ in range(2):
                if screen.changes(lambda: screen.tap(*point), box, 45):
                    screen.settle(60, quiet=0.5)  # what the tap opened has drawn
                    return True
            check(False, what)
            return False

        proc, first_log = start("first")
        defaults = printed_dumps(read(first_log))
        check(len(defaults) > 0 and not os.path.exists(os.path.join(root, IMAGE)),
              "a fresh root starts on the default image")

        if not (tap_until_changed(APPS_BUTTON, APPS_BOX, "the APPS launcher opens") and
                tap_until_changed(UTILITY_APP, UTILITY_BOX, "its Utility entry opens the UTILITY window")):
            return 1
        report.settled()
        row = report.label_at(SELF_CAL_ROW)
        check(row is not None, "the UTILITY menu lists the self-calibration page")
        if row is None or not tap_until_changed(row, PAGE_BOX, "the self-calibration page shows"):
            return 1
        page = shot(screen, "cal_0_page")
        report.settled()
        start_at = report.label_at(START_CAPTION)
        check(start_at is not None, "the page shows its Start button")
        if start_at is None:
            return 1
        windows_before = len(report.take()[0] or [])
        if not tap_until_changed(start_at, PAGE_BOX, "Start changes the page"):
            return 1
        # Another page's button (a self-test switch) changes the box too: only the dialog is a
        # window of its own, with its title and OK.
        windows, _ = report.settled()
        title, ok = report.label_at(DIALOG_TITLE), report.label_at(DIALOG_OK)
        opened = bool(windows) and len(windows) > windows_before and title is not None and ok is not None
        check(opened, "Start opens the calibration dialog")
        if not opened:
            return 1
        shot(screen, "cal_1_dialog")
        screen.tap(*ok)
        image_path = os.path.join(root, IMAGE)
        requested = wait_for(lambda: REQUESTED in read(first_log), 90, step=1)
        check(requested, "OK asks the core for the calibration")
        if not requested:
            return 1

        # The dialog stays until the calibration has ended; the image is saved before that.
        def ended():
            return os.path.exists(image_path) and Shot(screen).rgb(*title) == page.rgb(*title)
        check(wait_for(ended, int(os.environ.get("OSC_WAIT", "600")), step=2), "the calibration runs to its end")
        shot(screen, "cal_2_done")
        saved = read(image_path)
        check(len(saved) == 2064, "auto_calibration.bin holds 2064 bytes (%d)" % len(saved))
        if len(saved) != 2064:
            return 1
        head, cal_temp = struct.unpack_from("<If", saved, 0)
        (tail,) = struct.unpack_from("<I", saved, 2060)
        check(head == HEAD and tail == TAIL, "the image has its head and tail words")
        celsius = int(read(os.path.join(root, SENSOR)).strip() or b"0") / 1000.0
        check(abs(cal_temp - celsius) < 1e-3, "the board temperature %.3f is recorded (%.3f)" % (celsius, cal_temp))
        check(not defaults or dump_of(saved) != defaults[0], "the calibration changed the image")
        stop(proc)
        proc = None

        proc, second_log = start("second")
        loaded = printed_dumps(read(second_log))
        check(len(loaded) > 0, "the restart prints the image it loaded")
        if loaded:
            expected = dump_of(saved)
            wrong = [(a, b) for a, b in zip(expected, loaded[0]) if a != b]
            check(not wrong and len(loaded[0]) == len(expected),
                  "the restart uses exactly the saved image (%d entries differ%s)" %
                  (len(wrong), (": " + repr(wrong[0])) if wrong else ""))
        check(read(image_path) == saved, "the start-up leaves the saved image as it was")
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
