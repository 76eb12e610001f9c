#!/usr/bin/python3
"""Typed values on the real program in its panel window under Xvfb: a double tap on a value box
opens its keyboard window, the keys typed there reach the setting, and the setting read over
VXI-11 is the typed value. Boxes and keys are found by their texts in the program's layout
report (OSC_LAYOUT_REPORT), not by fixed places.

Cases: a number with a unit (the HORIZONTAL window's Timebase, typed in µs) and an address (the
UTILITY window's LAN page, IP address, stored by the page's Apply).

usage: value_entry_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import launch, lay_out_root, open_vxi11, read, stop, vxi11_turn, wait_for  # noqa: E402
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


def type_value(screen, labels, caption, keys):
    """Double-taps the value box right of caption, then taps keys on the keyboard window that
    opens; True when every key was there to tap and the keyboard window closed after the last
    (Enter, or a unit key, which enters the value in that unit)."""
    at = labels.box_of(caption)
    box = labels.find(None, after=at) if at else None
    if box is None:
        print("no value box right of %r" % caption)
        return False
    screen.double_tap(*box)
    if not labels.wait("Enter"):
        print("no keyboard window after a double tap on %r at %s" % (caption, box))
        return False
    typed = ""
    for k in keys:
        spot = labels.find(k)
        if spot is None:
            print("no key %r" % k)
            return False
        screen.tap(*spot)
        if k not in ("Clear", "Enter") and len(k) == 1 and (k.isdigit() or k == "."):
            typed += k
            # The keyboard's entry shows what is typed so far before the next key goes in.
            wait_for(lambda: labels.find(typed) is not None, 10, 0.2)
    return wait_for(lambda: labels.find("Enter") is None, 10, 0.3)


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
        lay_out_root(SRC, BUILD, root)
        labels = Labels(root)
        proc = launch(BUILD, root, screen=screen, env={"OSC_LAYOUT_REPORT": labels.path})
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120, step=1), "the program started")
        check(screen.settle(), "the panel window is drawn")
        inst = open_vxi11()
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1

        # A number with a unit: the HORIZONTAL window's Timebase, 2 µs typed as "2" and "µ".
        screen.tap(*TIMEBASE_SUMMARY)
        check(labels.wait("Timebase"), "the HORIZONTAL window shows its Timebase")
        check(type_value(screen, labels, "Timebase", ["Clear", "2", "µ"]),
              "the Timebase box takes 2 µ through its keyboard")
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
