#!/usr/bin/python3
"""Typed values on the real program in its panel window under Xvfb: a double tap on a value box
opens its keyboard window, the keys typed there reach the setting, and the setting read over
VXI-11 is the typed value. Boxes and keys are found by their texts in the program's layout
report (OSC_LAYOUT_REPORT), not by fixed places.

Cases: a number with a unit (the HORIZONTAL window's Timebase, opened by a quick double tap, its
taps 50 ms apart, and typed in µs; the TRIGGER window's Level, typed in mV, the first value typed
into a new level box), a bit pattern (the I2C trigger's Address, typed on the hex keyboard) and
an address (the UTILITY window's LAN page, IP address, stored by the page's Apply).

usage: value_entry_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
TIMEBASE_SUMMARY = (266, 22)  # the top bar's time-base button opens the HORIZONTAL window
APPS = (996, 22)          # the launcher's button at the top right
UTILITY_APP = (965, 178)  # the launcher's Utility entry
OUTSIDE = (60, 120)       # a press outside the launcher closes it


class Labels:
    """The shown labels of the program's layout report, asked for anew on every look."""

    def __init__(self, root):
        self.path = os.path.join(root, "layout-report.txt")

    def take(self):
        if os.path.exists(self.path):
            os.remove(self.path)
        with open(self.path + ".request", "w"):
            pass
        if not wait_for(lambda: os.path.exists(self.path) and not os.path.exists(self.path + ".request"), 30):
            return []
        out = []
        for line in read(self.path).decode("utf-8", "replace").splitlines():
            cells = line.split("\t")
            if cells[0] == "label" and len(cells) == 3:
                out.append((tuple(int(v) for v in cells[1].split(",")), cells[2]))
        return out

    def find(self, text, after=None):
        """The centre of the last shown label reading text (the newest window draws last); with
        after a caption's box, the nearest label right of it on its row. None when not shown."""
        found = None
        for box, t in self.take():
            if after is not None:
                if box[0] > after[2] and box[1] < after[3] and box[3] > after[1] and \
                        (found is None or box[0] < found[0]):
                    found = box
            elif t == text:
                found = box
        return None if found is None else ((found[0] + found[2]) // 2, (found[1] + found[3]) // 2)

    def first(self, text):
        """The centre of the first shown label reading text (a window's menu before its pages)."""
        boxes = [box for box, t in self.take() if t == text]
        return None if not boxes else ((boxes[0][0] + boxes[0][2]) // 2, (boxes[0][1] + boxes[0][3]) // 2)

    def box_of(self, text):
        boxes = [box for box, t in self.take() if t == text]
        return boxes[-1] if boxes else None

    def wait(self, text, seconds=20):
        return wait_for(lambda: self.find(text) is not None, seconds, 0.3)


def type_value(screen, labels, caption, keys, commit="Enter", quick=False):
    """Double-taps the value box right of caption, then taps keys on the keyboard window that
    opens (known by its commit key: "Enter" on the value keyboards, "Ok" on the hex keyboard);
    True when every key was there to tap and the keyboard window closed after the last (the
    commit key, or a multiplier key, which enters the value with that multiplier). quick: the
    double tap is a quick one, its taps 50 ms long and 50 ms apart, and it must open the
    keyboard (made once more only where the program's log shows it took two single taps)."""
    at = labels.box_of(caption)
    box = labels.find(None, after=at) if at else None
    if box is None:
        print("no value box right of %r" % caption)
        return False
    if quick:
        if not screen.double_tap(*box, hold=0.05, gap=0.05, effect=lambda: labels.find(commit) is not None):
            print("no keyboard window after a quick double tap on %r at %s" % (caption, box))
            return False
    else:
        # On a loaded machine the program can take the two taps of a double tap too far apart
        # (then it saw one tap, which only selects the box): a box without its keyboard gets
        # the double tap again.
        for _ in range(3):
            screen.double_tap(*box)
            if labels.wait(commit):
                break
        else:
            print("no keyboard window after three double taps on %r at %s" % (caption, box))
            return False
    typed = ""
    for k in keys:
        spot = labels.find(k)
        if spot is None:
            print("no key %r" % k)
            return False
        screen.tap(*spot)
        if commit == "Enter" and len(k) == 1 and (k.isdigit() or k == "."):
            typed += k
            # The keyboard's entry shows what is typed so far before the next key goes in.
            wait_for(lambda: labels.find(typed) is not None, 10, 0.2)
        else:
            screen.settle(seconds=10, quiet=0.3)
    return wait_for(lambda: labels.find(commit) is None, 10, 0.3)


def pick(screen, labels, shown, item):
    """Opens the drop-down button showing shown and picks item from its list."""
    spot = labels.find(shown)
    if spot is None:
        print("no drop-down button showing %r" % shown)
        return False
    screen.tap(*spot)
    if not labels.wait(item):
        print("no item %r in the list of %r" % (item, shown))
        return False
    screen.settle(seconds=10, quiet=0.3)
    screen.tap(*labels.find(item))
    return wait_for(lambda: labels.find(item) is not None and labels.find(shown) is None, 10, 0.3)


def answer_is(inst, command, good, seen):
    """True when command's answer over VXI-11 passes good; the last answer is kept in seen."""
    seen[:] = [query(inst, command)]
    try:
        return good(seen[0])
    except ValueError:
        return False


def query(inst, command):
    try:
        return inst.query(command).strip()
    except Exception as e:  # noqa: BLE001  (pyvisa reports a timeout as a bare exception)
        return "error %s" % e


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-values-")
    screen = PanelScreen()
    proc = inst = None
    try:
        labels = Labels(root)
        proc = start_instrument(SRC, BUILD, root, args=("uart",), screen=screen, env={"OSC_LAYOUT_REPORT": labels.path})
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120, step=1), "the program started")
        check(screen.settle(), "the panel window is drawn")
        inst = open_vxi11()
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1

        # A number with a unit: the HORIZONTAL window's Timebase, 2 µs typed as "2" and "µ".
        screen.tap(*TIMEBASE_SUMMARY)
        check(labels.wait("Timebase"), "the HORIZONTAL window shows its Timebase")
        check(type_value(screen, labels, "Timebase", ["Clear", "2", "µ"], quick=True),
              "the Timebase box opens its keyboard on a quick double tap and takes 2 µ through it")
        scale = []

        def scale_is_typed():
            scale[:] = [query(inst, ":TIMebase:SCALe?")]
            try:
                return abs(float(scale[0]) - 2e-6) < 1e-9
            except ValueError:
                return False
        check(wait_for(scale_is_typed, 20, 0.5), "the time base over VXI-11 is the typed 2 µs (%s)" % scale)
        screen.tap(*TIMEBASE_SUMMARY)
        check(wait_for(lambda: labels.find("Timebase") is None, 20, 0.3), "the HORIZONTAL window closes")

        # The trigger level, the first value typed into the new box: 150 mV typed as "150" and "m".
        screen.press("t")
        check(labels.wait("Level"), "the TRIGGER window shows its Level")
        screen.settle(seconds=10, quiet=0.5)
        check(type_value(screen, labels, "Level", ["Clear", "1", "5", "0", "m"]),
              "the Level box takes 150 m through its keyboard")
        level = []
        check(wait_for(lambda: answer_is(inst, ":TRIGger:EDGe:LEVel?", lambda a: abs(float(a) - 0.15) < 0.01,
                                         level), 20, 0.5),
              "the trigger level over VXI-11 is the typed 150 mV (%s)" % level)
        check(labels.find("150mV") is not None, "the Level box shows 150mV")

        # A bit pattern: the I2C trigger's 7-bit address, typed as 3 and A on the hex keyboard.
        check(pick(screen, labels, "Edge", "I2C"), "the trigger type becomes I2C")
        check(pick(screen, labels, "Start", "Address"), "the I2C condition becomes Address")
        check(labels.wait("00"), "the Address box shows its pattern")
        check(type_value(screen, labels, "Address", ["3", "A", "Ok"], commit="Ok"),
              "the Address box takes 3A through its hex keyboard")
        check(labels.wait("3A"), "the Address box shows 3A")
        address = []
        check(wait_for(lambda: answer_is(inst, ":TRIGger:I2C:ADDRess?", lambda a: a.strip('"') == "0111010",
                                         address), 20, 0.5),
              "the I2C address over VXI-11 is the typed 3A (%s)" % address)
        screen.press("t")
        check(wait_for(lambda: labels.find("Condition") is None, 20, 0.3), "the TRIGGER window closes")

        # An address: the LAN page's IP address.
        for how in (APPS, UTILITY_APP, OUTSIDE):
            screen.tap(*how)
            screen.settle(seconds=10, quiet=0.5)
        lan = labels.first("LAN")
        check(lan is not None, "the UTILITY window lists its LAN page")
        if lan is not None:
            screen.tap(*lan)
        check(labels.wait("IP address"), "the LAN page shows its IP address")
        # The typed address is stored by Apply, in the static address mode.
        static = labels.find("Static")
        check(static is not None, "the LAN page offers the static address mode")
        if static is not None:
            screen.tap(*static)
            screen.settle(seconds=10, quiet=0.5)
        keys = ["Clear"] + list("192.168.7.20") + ["Enter"]
        check(type_value(screen, labels, "IP address", keys), "the IP address box takes 192.168.7.20")
        check(labels.find("192.168.7.20") is not None, "the box shows the typed address")
        apply = labels.find("Apply")
        check(apply is not None, "the LAN page has its Apply button")
        if apply is not None:
            screen.tap(*apply)
        ip = []

        def ip_is_typed():
            ip[:] = [query(inst, ":SYSTem:LAN:IPADdress?")]
            return ip[0] == "192.168.7.20"
        check(wait_for(ip_is_typed, 20, 0.5), "the LAN address over VXI-11 is the typed one after Apply (%s)" % ip)
        if failures:
            Shot(screen).save(os.path.join(BUILD, "value_entry_e2e.png"))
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
