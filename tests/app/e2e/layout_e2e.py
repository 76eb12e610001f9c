#!/usr/bin/python3
"""The screen's layout as the toolkit lays it out, on the real program in its panel window under
Xvfb: the main screen and every window, tab, page and view of layout_pages.py (beside this
script: what each is and how a user reaches it) is checked for texts that are cut, shortened,
clipped by their parent, covered, drawn over a neighbour label's or over another control's face,
for objects past the 1024 x 600 screen (the program's layout report, OSC_LAYOUT_REPORT: computed
from the object tree, not from pictures), for windows over the top or bottom bar where they fit
between them, for windows drawn under a bar they reach over, and for close buttons under another
window (osc_layout_check). Every page that scrolls along one axis is read again scrolled to its
end (the rows past its box: a row cut at the page's foot). On a screenshot of each page, a label
whose text keeps less contrast to its background than osc_layout_check's floor (black on a dark
face, blue on black) is a fault too ("contrast"; labels something else is drawn over aside), and
so is a text painted into the waveform area that does not reach the screen whole: not drawn,
drawn over in its frame or hidden under the UI ("painted ...", osc_text_check).

Each step waits for what it brings about (a window opening or closing, the texts of the shown
labels changing) and each page is checked once the program reports nothing more on its way to
the screen: no fixed pauses.

Faults still known are listed in layout_known_faults.txt beside this script (window / page,
kind, text; digits read as '#'); a fault not in that list fails the check, and a listed fault no
longer seen is printed so that the list can shrink. With --record the list is written anew.

usage: layout_e2e.py <source dir> <build dir> [--part=K/N] [--only=NAME,...] [--record]
--part=K/N checks the K-th of N shares of the windows (the suite runs the shares side by side);
--only checks the rows of layout_pages.py so named (with OSC_SHOTS=<folder>: a screenshot and the
layout report of each page, for a look at one window after a change).
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import sys
import tempfile
import time
from collections import Counter

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
RECORD = "--record" in sys.argv[3:]
PART = next(((int(a.split("=")[1].split("/")[0]), int(a.split("/")[1]))
             for a in sys.argv[3:] if a.startswith("--part=")), (1, 1))
ONLY = next((set(a.split("=", 1)[1].split(",")) for a in sys.argv[3:] if a.startswith("--only=")), None)
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, HERE)
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import open_vxi11, read, restart_instrument, start_instrument, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_layout_check import (Report, box_of, close_point, covered_close_buttons, docked_windows, is_bar,  # noqa: E402
                              low_contrast_labels, over_bars, under_bars)
from layout_pages import OVER_BARS, WINDOWS, share  # noqa: E402
from osc_text_check import text_faults  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
KNOWN = os.path.join(HERE, "layout_known_faults.txt")
SHOTS = os.environ.get("OSC_SHOTS")


def key_of(where, fault):
    kind, _by, _box, text = fault[:4]
    return "%s\t%s\t%s" % (where, kind, re.sub(r"\d", "#", text.strip()))


def shown_texts(report):
    """The texts of the labels of the last report, digits aside (a clock, a running value)."""
    return sorted(re.sub(r"\d", "#", t) for _box, t in report.labels)


def top_window(windows):
    """The box of the window drawn last (the one a step acts in), None when none shows."""
    real = [box_of(b) for b, _name in windows or [] if box_of(b)[2] >= box_of(b)[0]]
    return real[-1] if real else None


def label_point(report, text):
    """The centre of the shown label reading text: in the window drawn last when it holds one,
    else anywhere on the screen; None when none shows."""
    top = top_window(report.take()[0])
    found = None
    for (x1, y1, x2, y2), t in report.labels:
        if t != text:
            continue
        at = ((x1 + x2) // 2, (y1 + y2) // 2)
        if top and top[0] <= x1 and top[1] <= y1 and x2 <= top[2] and y2 <= top[3]:
            return at
        found = found or at
    return found


class Run:
    """The started program as the steps see it."""

    def __init__(self, screen, report, inst):
        self.screen, self.report, self.inst = screen, report, inst

    def act(self, kind, what):
        """One step; False when what it acts on is not there."""
        kind = kind.rstrip("?")
        if kind == "key":
            self.screen.press(what)
        elif kind == "remote":
            if self.inst is None:
                return False
            self.inst.write(what)
        elif kind == "label":
            at = None
            if wait_for(lambda: label_point(self.report, what) is not None, 15, 0.2):
                at = label_point(self.report, what)
            if at is None:
                return False
            self.screen.tap(*at)
        elif kind == "drag":
            self.screen.drag(*what)
        else:
            self.screen.tap(*what)
        return True

    def step(self, how):
        """A step, then a wait until the program has taken it and shows what it brought about:
        a key until the screen's windows or the texts of its labels change (at most 30 s: a
        loaded machine); a touch until the UI has taken its release (its handlers have run, the
        layout report counts them) and has nothing more on its way to the screen; a remote
        command until the program has answered a query after it (it ran) and the same. A step
        marked "?" may change nothing on the screen (a switch, a press that closes a window that
        closed already). False when what the step acts on was not there."""
        kind, what = how
        before = self.report.take()[0]
        texts = shown_texts(self.report)
        releases = self.report.releases
        began = time.monotonic()
        if not self.act(kind, what):
            return False

        def changed():
            return self.report.take()[0] != before or shown_texts(self.report) != texts

        def taken():
            self.report.take()
            return self.report.releases > releases
        base = kind.rstrip("?")
        if base == "remote":
            self.inst.query("*OPC?")
            self.report.settled()
        elif base != "key":
            if not wait_for(taken, 30, 0.05):
                print("note %s %r: the UI took no touch" % how)
            self.report.settled()
        elif not wait_for(changed, 3 if kind.endswith("?") else 30, 0.1) and not kind.endswith("?"):
            print("note %s %r changed nothing on the screen" % how)
        if time.monotonic() - began > 5:
            print("note %s %r took %.1f s" % (how[0], how[1], time.monotonic() - began))
        return True

    def steps(self, steps):
        for how in steps:
            if not self.step(how):
                check(False, "%s %r shows" % how)
                return False
        return True


def names(windows, stays=()):
    """The screen's windows by name, each as often as it shows; the parts in stays left out."""
    return Counter(name for _box, name in windows or [] if name not in stays)


def close_windows(run, base, closer, stays=()):
    """Closes what opened, by its steps or by the close buttons of the new windows (the newest
    first); True when the screen shows the windows of base again (the parts in stays aside,
    places aside: a part switched on moves the others)."""
    report = run.report
    if closer:
        run.steps(closer)
    for _ in range(6):
        windows = report.take()[0]
        if windows is None or names(windows, stays) == names(base, stays):
            break
        new = [w for w in windows if w not in base and w[1] not in stays and box_of(w[0])[2] >= box_of(w[0])[0]]
        if not new:
            break
        run.step(("tap", close_point(new[-1][0])))
    return wait_for(lambda: names(report.take()[0], stays) == names(base, stays), 10, 0.2)


def read_drawn(run, where, windows, faults, seen, key_where=None):
    """Keeps the faults of a report in seen and adds the labels drawn in too little contrast to
    what lies behind them, read on a screenshot of the screen once it holds still (the window
    drawn last: running traces may move elsewhere). Labels under a window drawn after their own
    are left aside."""
    key_where = key_where or where
    top = top_window(windows)
    run.screen.settle(10, 0.3, top and (top[0], top[1], top[2] + 1, top[3] + 1))
    img = run.screen.image()
    if SHOTS:
        name = re.sub(r"[^A-Za-z0-9]+", "_", where)
        img.save(os.path.join(SHOTS, "layout_%s.png" % name))
        shutil.copy(run.report.path, os.path.join(SHOTS, "layout_%s.txt" % name))
    for f in faults or []:
        seen.setdefault(key_of(key_where, f), f)
    # The texts painted into the waveform area: each reaches the screen whole (osc_text_check).
    for kind, text, box, detail in text_faults(img, run.report):
        seen.setdefault(key_of(key_where, ("painted " + kind, detail, "%d,%d,%d,%d" % box, text)),
                        ("painted " + kind, detail, "%d,%d,%d,%d" % box, text))
    for box, text, contrast, fg, back in low_contrast_labels(img, run.report.uncovered_labels()):
        f = ("contrast", "%.2f" % contrast, "%d,%d,%d,%d" % box, text, "#%02x%02x%02x on #%02x%02x%02x" % (fg + back))
        seen.setdefault(key_of(key_where, f), f)


def check_page(run, where, base, seen, stacked=(), docks=False):
    """The checks of one shown page: its faults (kept in seen), the windows over and under the
    bars and the close buttons under other windows. docks: the row's windows dock in the
    waveform area (docked_windows)."""
    windows, faults = run.report.settled()
    if docks:
        docked = docked_windows(windows, base)
        check(docked, "%s docks a window beside the main waveform window (%s)" % (where, windows))
        base = list(base or []) + docked
    read_drawn(run, where, windows, faults, seen)
    # The rows a page holds beyond its box, read with the page scrolled to its end.
    if run.report.take(ask="scroll end")[0] is not None and run.report.scrolled:
        pages = run.report.scrolled
        end_windows, end_faults = run.report.settled()
        read_drawn(run, where + " (scrolled to its end, %d page(s))" % pages, end_windows, end_faults, seen,
                   key_where=where + " (scrolled)")
        run.report.take(ask="scroll back")
        run.report.settled()
    window = where.split(" / ")[0]
    # The main screen's own parts (the waveform area grows and shrinks) keep their names.
    parts = {name for _box, name in base or [] if name}
    opened = [w for w in windows or [] if w[1] not in parts]
    over = [] if window in OVER_BARS else over_bars(opened, base)
    under = under_bars(windows, base)
    # A window the row opens over its own on purpose may hide that one's close button.
    covered = [c for c in covered_close_buttons(windows, base) if c.split(" (under ")[1][:-1] not in stacked]
    check(not over and not under and not covered,
          "%s lies between the bars or, too tall, over both; above them; its close button free (%s)"
          % (where, "; ".join(str(x) for x in (over, under, covered) if x)))


def visit(run, entry, base, seen):
    """Opens a window, checks each of its pages, closes it; True when the screen is back."""
    run.steps(entry.opener)
    windows = run.report.take()[0]
    opened = windows is not None and (windows != base or entry.opens_nothing)
    check(opened, "%s opens" % entry.name)
    if opened:
        check_page(run, entry.name, base, seen, entry.under, entry.docks)
        for page, steps in entry.pages:
            where = "%s / %s" % (entry.name, page)
            if run.steps(steps):
                check_page(run, where, base, seen, entry.under, entry.docks)
        for how in entry.after:
            run.step(how)
    return close_windows(run, base, entry.closer, entry.stays)


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    root = tempfile.mkdtemp(prefix="osc-layout-")
    turn, missing = vxi11_turn(SRC)
    screen = PanelScreen()
    proc = inst = None
    seen = {}
    mine = share(PART[0], PART[1])
    if ONLY is not None:
        mine = [w for w in mine if w.name in ONLY]
    in_part = {"main screen"} | {w.name for w in mine}
    try:
        report = Report(root)
        env = {"OSC_LAYOUT_REPORT": report.path}
        if turn is not None:
            proc, inst = start_remote(SRC, BUILD, root, screen=screen, env=env)
            check(inst is not None, "the program answers over VXI-11")
        else:
            proc = start_instrument(SRC, BUILD, root, args=("uart",), screen=screen, env=env)
        if inst is None:
            print("%s: the windows reached over the link are left out" % (missing or "no VXI-11 link"))
            mine = [w for w in mine if not w.remote]
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120, step=1), "the program started")
        check(screen.settle(), "the panel window is drawn")
        run = Run(screen, report, inst)
        base, faults = report.settled()
        check(base is not None, "the program writes its layout report")
        if base is None:
            return 1
        read_drawn(run, "main screen", base, faults, seen)
        for entry in mine:
            began = time.monotonic()
            back = visit(run, entry, base, seen)
            print("note %s: %d page(s) in %.1f s" % (entry.name, 1 + len(entry.pages), time.monotonic() - began))
            if back:
                base = report.take()[0] or base
                continue
            check(False, "%s closes (the program starts again for the rest)" % entry.name)
            stop(proc)
            proc = restart_instrument(BUILD, root, args=("uart",), screen=screen, env=env)
            if inst is not None:
                inst = open_vxi11()  # the ended program's link is gone with it
                run.inst = inst
            check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120, step=1),
                  "the program starts again after %s" % entry.name)
            screen.settle()
            base = report.settled()[0] or base
        check(proc.poll() is None, "the program lives")
    finally:
        if inst is not None:
            inst.close()
        if proc is not None:
            stop(proc)
        screen.close()
        if turn is not None:
            turn.close()
        shutil.rmtree(root, ignore_errors=True)

    known = set()
    if os.path.exists(KNOWN):
        known = {ln for ln in open(KNOWN, encoding="utf-8").read().splitlines() if ln and not ln.startswith("#")}
    for k in sorted(seen):
        f = seen[k]
        size = f[1] if f[0] == "contrast" or f[0].startswith("painted") else "by %s px" % f[1]
        print("%s %s %s at %s: %r (in %s)" % ("known" if k in known else "NEW  ", f[0], size, f[2], f[3],
                                             f[4] if len(f) > 4 else ""))
    for k in sorted(known - set(seen)):
        if k.split("\t")[0].split(" / ")[0] in in_part:
            print("gone  %s" % k.replace("\t", " / "))
    if RECORD:
        # The other parts' windows keep their lines.
        keep = {k for k in known if k.split("\t")[0].split(" / ")[0] not in in_part}
        with open(KNOWN, "w", encoding="utf-8") as out:
            out.write("# Layout faults still on screen: window / page, kind, text (digits as #); layout_e2e.py\n"
                      "# fails on any fault not listed here. Mend one, then take its line out.\n")
            out.write("".join(k + "\n" for k in sorted(set(seen) | keep)))
    else:
        new = sorted(set(seen) - known)
        check(not new, "no layout fault beyond the known list (%d new: %s)" % (len(new), "; ".join(new[:8])))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
