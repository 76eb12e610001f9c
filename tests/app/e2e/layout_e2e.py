#!/usr/bin/python3
"""The screen's layout as the toolkit lays it out, on the real program in its panel window under
Xvfb: the main screen and each window a panel key or a top-bar tap opens is checked for texts
that are cut, shortened, clipped by their parent, covered or drawn over a neighbour label's, for
objects past the 1024 x 600 screen (the program's layout report, OSC_LAYOUT_REPORT: computed
from the object tree, not from pictures), for windows over the top or bottom bar where their own
size does not make them so, for windows drawn under a bar they reach over, and for close buttons
under another window (osc_layout_check). The generator window opens from G1's tile, which shows once G1's output is switched on over
the VXI-11 link (left out, with a note, where no portmapper runs).

Faults still known are listed in layout_known_faults.txt beside this script (window, kind, text;
digits read as '#'); a fault not in that list fails the check, and a listed fault no longer
seen is printed so that the list can shrink. With --record the list is written anew.

usage: layout_e2e.py <source dir> <build dir> [--record]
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
# --part=K/N checks every N-th window from the K-th (the suite runs the parts side by side).
PART = next(((int(a.split("=")[1].split("/")[0]), int(a.split("/")[1]))
             for a in sys.argv[3:] if a.startswith("--part=")), (1, 1))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import open_vxi11, read, restart_instrument, start_instrument, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_layout_check import Report, close_point, covered_close_buttons, over_bars, under_bars  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
KNOWN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layout_known_faults.txt")
SHOTS = os.environ.get("OSC_SHOTS")
APPS = (996, 22)                    # the launcher's button at the top right
OUTSIDE = (60, 120)                 # a press outside the launcher closes it
CURSORS_SWITCH = (290, 212)         # the CURSOR window's Cursors switch
CURSORS_CLOSE = (763, 146)          # the CURSOR window's close button
COUNTER_DISPLAY = (320, 220)        # the COUNTER window's Display switch
# A window reaches over a bar only where its own place says so: most windows are centred on the
# screen (a tall one then lies over the bars by its size); any other window stays between them
# unless it is named here with the place that puts it over a bar.
OVER_BARS = {}


def app(col, row):
    """A launcher entry by its column and row."""
    return (414 + col * 64 + 38, 48 + 4 + row * 80 + 38)


# What opens a window: taps and keys, each waited for until the screen's windows change; a "tap?"
# may change none (a press outside a launcher that closed as its entry opened, a switch inside a
# window). A window closes by its close button (top right of its frame), or by the steps given. The fourth
# field names parts of the main screen that the opening steps switch on for good (the
# measurement menu's add button shows the result area, "Item"), which stay after the close.
WINDOWS = [
    ("HORIZONTAL", [("tap", (266, 22))], None),
    ("TRIGGER", [("key", "t")], [("key", "t")]),
    ("DECODE", [("key", "b")], [("key", "b")]),
    ("MEASURE", [("key", "m")], [("key", "m")]),
    ("MEASURE ADD", [("key", "m"), ("tap", (823, 326))], None, {"Item"}),
    ("CURSOR", [("key", "C")], [("key", "C")]),
    ("ANALYZE", [("key", "n")], [("key", "n")]),
    ("DEFAULT", [("key", "Home")], None),
    ("LAUNCHER", [("tap", APPS)], [("tap", OUTSIDE)]),
    ("UTILITY", [("tap", APPS), ("tap", (965, 178)), ("tap?", OUTSIDE)], None),
    ("REF", [("tap", APPS), ("tap", app(5, 0)), ("tap?", OUTSIDE)], None),
    ("SEARCH", [("tap", APPS), ("tap", app(7, 0)), ("tap?", OUTSIDE)], None),
    ("BODE", [("tap", APPS), ("tap", app(2, 2))], None),  # the launcher closes as Bode opens
    ("POWER", [("tap", APPS), ("tap", app(4, 1))], None),  # a press outside would close it too
    ("EDIT TOOLBAR", [("tap", APPS), ("tap", (963, 421))], None),
    ("PASS FAIL", [("tap", APPS), ("tap", app(5, 1))], None),  # a press outside would close it too
    ("NAVIGATION", [("tap", APPS), ("tap", app(0, 1)), ("tap?", OUTSIDE)], None),
    ("MARK", [("tap", APPS), ("tap", app(2, 1)), ("tap?", OUTSIDE)], None),
    ("STORAGE", [("tap", APPS), ("tap", app(6, 1)), ("tap?", OUTSIDE)], None),
    ("DISPLAY", [("tap", APPS), ("tap", app(7, 1))], None),  # a press outside would close it too
    ("HISTOGRAM", [("tap", APPS), ("tap", app(6, 0))], None),  # a press outside would close it too
    # The cursor readout (its title bar carries the setting and help buttons) shows while the
    # cursors are on: switched on in the CURSOR window, and off again to close it.
    ("CURSOR READOUT", [("key", "C"), ("tap", CURSORS_SWITCH), ("tap", CURSORS_CLOSE)],
     [("key", "C"), ("tap", CURSORS_SWITCH), ("tap", CURSORS_CLOSE)]),
    ("TIMING ANALYSIS", [("key", "n"), ("tap", (762, 318))], None),  # ANALYZE's timing entry
    ("WAVE RECORD", [("tap", APPS), ("tap", app(1, 1))], None),  # the launcher closes as they open
    ("MATH", [("tap", APPS), ("tap", app(4, 0))], None),
    ("FFT", [("tap", APPS), ("tap", app(3, 1))], None),
    ("DIGITAL", [("tap", (750, 550))], None),  # the bottom bar's Digital tile
    ("DVM", [("tap", APPS), ("tap", app(2, 0))], None),  # the launcher closes as they open
    ("COUNTER", [("tap", APPS), ("tap", app(3, 0))], None),
    # G1's output on over the link: its tile shows in the bottom bar, and a tap on it opens the
    # generator window.
    ("GENERATOR", [("remote", ":WP1:ADDR50 1"), ("label", "G1")], None),
    # The counter's result tile: its scrolling name stands beside the source label in the result
    # strip, which stays shown after the window closes (last, as it takes room from the waveform).
    ("COUNTER RESULT", [("tap", APPS), ("tap", app(3, 0)), ("tap?", COUNTER_DISPLAY)], None, {"Item"}),
]


def key_of(window, fault):
    kind, _by, _box, text = fault[:4]
    return "%s\t%s\t%s" % (window, kind, re.sub(r"\d", "#", text.strip()))


def act(screen, report, inst, how):
    kind, what = how
    if kind == "key":
        screen.press(what)
    elif kind == "remote":
        check(inst is not None, "the VXI-11 link is open for %s" % what)
        if inst is not None:
            inst.write(what)
    elif kind == "label":
        def shown():
            report.take()
            return report.label_at(what)
        wait_for(shown, 15, 0.3)
        at = report.label_at(what)
        check(at is not None, "%r shows" % what)
        if at:
            screen.tap(*at)
    else:
        screen.tap(*what)


# How the program logs the release of a touch (with its start-up log, "uart").
RELEASE_LOGGED = b"22 Record_Coordinates"


def released_since(screen, mark):
    """Whether the program has taken the release of a touch since mark in its output."""
    with open(screen.program_output, "rb") as f:
        f.seek(mark)
        return RELEASE_LOGGED in f.read()


def run_steps(screen, report, steps, inst=None):
    """Each step, then a wait (at most 30 s: a loaded machine) until the shown windows change (a
    remote command changes what the next step looks for, which waits for it itself). A "tap?",
    which may change no window, is waited for until the program has taken it (its release in
    the program's log) and then a short while for its windows or its labels; without the log,
    as any tap."""
    for how in steps:
        before = report.take()[0]
        shown = shown_texts(report)
        mark = screen.output_size() if screen.program_output else None
        act(screen, report, inst, how)
        if how[0] == "remote":
            continue
        if how[0] == "tap?" and mark is not None:
            if wait_for(lambda: released_since(screen, mark), 30, 0.2):
                wait_for(lambda: report.take()[0] != before or shown_texts(report) != shown, 3, 0.3)
                continue
        wait_for(lambda: report.take()[0] != before, 30, 0.3)


def shown_texts(report):
    """The texts of the labels of the last report, digits aside (a clock, a running value)."""
    return sorted(re.sub(r"\d", "#", t) for _box, t in report.labels)


def fault_keys(faults):
    return sorted(key_of("", f) for f in faults or [])


def settled_report(report, seconds=10, quiet=0.5):
    """Reports taken until two of them quiet seconds apart show the same windows and faults (a
    window that slides in or lays out its contents moves them): the last (windows, faults), also
    when they did not hold still within the ceiling of seconds. The report comes from the object
    tree, so a label that scrolls or a trace that runs does not keep it from holding."""
    last = [report.take()]

    def held():
        time.sleep(quiet)
        now = report.take()
        same = now[0] == last[0][0] and fault_keys(now[1]) == fault_keys(last[0][1])
        last[0] = now
        return same
    wait_for(held, seconds, 0)
    return last[0]


def names(windows, stays=()):
    """The screen's windows by name, each as often as it shows; the parts in stays left out."""
    return Counter(name for _box, name in windows or [] if name not in stays)


def close_windows(screen, report, base, closer, stays=()):
    """Closes what opened, by its steps or by the close buttons of the new windows (the newest
    first); True when the screen shows the windows of base again (the parts in stays aside,
    places aside: a part switched on moves the others)."""
    if closer:
        run_steps(screen, report, closer)
    for _ in range(4):
        windows = report.take()[0]
        if windows is None or names(windows, stays) == names(base, stays):
            break
        new = [w for w in windows if w not in base and w[1] not in stays]
        if not new:
            break
        run_steps(screen, report, [("tap", close_point(new[-1][0]))])
    return wait_for(lambda: names(report.take()[0], stays) == names(base, stays), 5, 0.3)


def main():
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    root = tempfile.mkdtemp(prefix="osc-layout-")
    turn, missing = vxi11_turn(SRC)
    screen = PanelScreen()
    proc = inst = None
    seen = {}
    windows_to_check = [w for i, w in enumerate(WINDOWS) if i % PART[1] == PART[0] - 1]
    in_part = {"main screen"} | {w[0] for w in windows_to_check}
    try:
        report = Report(root)
        env = {"OSC_LAYOUT_REPORT": report.path}
        if turn is not None:
            proc, inst = start_remote(SRC, BUILD, root, screen=screen, env=env)
            check(inst is not None, "the program answers over VXI-11")
        else:
            proc = start_instrument(SRC, BUILD, root, args=("uart",), screen=screen, env=env)
        if inst is None:
            print("%s: the generator window is left out" % (missing or "no VXI-11 link"))
            windows_to_check = [w for w in windows_to_check if not any(kind == "remote" for kind, _ in w[1])]
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120, step=1), "the program started")
        check(screen.settle(), "the panel window is drawn")
        base, faults = report.take()
        check(base is not None, "the program writes its layout report")
        if base is None:
            return 1
        for f in faults:
            seen.setdefault(key_of("main screen", f), f)
        for name, opener, closer, *rest in windows_to_check:
            stays = rest[0] if rest else set()
            run_steps(screen, report, opener, inst)
            windows, faults = report.take()
            opened = windows is not None and windows != base
            check(opened, "%s opens" % name)
            if not opened:
                continue
            windows, faults = settled_report(report)
            if SHOTS:
                screen.settle(seconds=10, quiet=0.5, box=(0, 46, 1024, 505))
                Shot(screen).save(os.path.join(SHOTS, "layout_%s.png" % name))
                shutil.copy(report.path, os.path.join(SHOTS, "layout_%s.txt" % name))
            for f in faults or []:
                seen.setdefault(key_of(name, f), f)
            over = over_bars(windows, base)
            check(not over or name in OVER_BARS,
                  "%s stays between the top and the bottom bar or is centred on the screen (%s)" % (name, over))
            under = under_bars(windows, base)
            check(not under, "%s lies above the top and the bottom bar (%s)" % (name, under))
            covered = covered_close_buttons(windows, base)
            check(not covered, "%s: no close button lies under another window (%s)" % (name, covered))
            if close_windows(screen, report, base, closer, stays):
                base = report.take()[0] or base
            else:
                check(False, "%s closes by its close button (the program starts again for the rest)" % name)
                stop(proc)
                proc = restart_instrument(BUILD, root, args=("uart",), screen=screen, env=env)
                if inst is not None:
                    inst = open_vxi11()  # the ended program's link is gone with it
                check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120, step=1),
                      "the program starts again after %s" % name)
                screen.settle()
                base = report.take()[0] or base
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
        print("%s %s by %s px at %s: %r (in %s)" % ("known" if k in known else "NEW  ", f[0], f[1], f[2], f[3],
                                                   f[4] if len(f) > 4 else ""))
    for k in sorted(known - set(seen)):
        if k.split("\t")[0] in in_part:
            print("gone  %s" % k.replace("\t", " / "))
    if RECORD:
        # The other parts' windows keep their lines.
        keep = {k for k in known if k.split("\t")[0] not in in_part}
        with open(KNOWN, "w", encoding="utf-8") as out:
            out.write("# Layout faults still on screen: window, kind, text (digits as #); layout_e2e.py\n"
                      "# fails on any fault not listed here. Mend one, then take its line out.\n")
            out.write("".join(k + "\n" for k in sorted(set(seen) | keep)))
    else:
        new = sorted(set(seen) - known)
        check(not new, "no layout fault beyond the known list (%d new: %s)" % (len(new), "; ".join(new[:8])))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
