#!/usr/bin/python3
"""A newcomer's first run: the real program on a freshly laid-out root of the simulated board,
started as `make run` starts it, then looked at in its panel window on a private X server.

- The start prints no error line, and SIGTERM ends it in order with status 0.
- A channel whose input is at 0 V shows its trace at its zero marker, on each of the four; a
  vertical drag on the waveform area moves it.
- Running, a timebase change is followed by the trace within a few frames, and no picture of
  the old timebase comes back under the new labels.
- Stopped, a timebase change draws the stored record again at the new timebase, and the
  selected channel stays selected.

usage: first_run_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import lxi, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import lxi_run  # noqa: E402  (the ceilings of the waits)

READY = b"Thread [ hotplug_check_thread ] initialized"
failures = []

# Lines of a healthy start that carry the words the check looks for. Each is the instrument's
# own console log, printed on every start with the console switch on. Normal operation logs at
# the debug or info level: no line of a healthy start is an error.
ALLOWED = [
    # The address query of an interface that has no address (no cable, Wi-Fi off), as the
    # board prints it too.
    r"^ioctl error\++$",
]


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def start(board=None, screen=None, first=False):
    """(root, program) as `make run` starts it: the console switch on, in a new root with the
    board file given; headless without a screen. first: a root no start has used (the first
    start itself is looked at)."""
    root = tempfile.mkdtemp(prefix="osc-first-run-")

    def write_board(laid_out):
        if board:
            with open(os.path.join(laid_out, "sim", "board.json"), "w") as f:
                f.write(board)
    return root, start_instrument(SRC, BUILD, root, ["uart"], prepare=write_board, screen=screen, fresh=first)


def unexpected_lines(text):
    plain = re.sub(r"\x1b\[[0-9;]*m", "", text)
    bad = []
    for line in re.split(r"[\r\n]+", plain):
        if not re.search(r"error|no such file", line, re.IGNORECASE):
            continue
        # Several log lines can share one console line; judge each log entry on its own.
        entries = [e for e in re.split(r"(?=\.\./[\w/]+\.cpp )", line) if e.strip()]
        for e in entries:
            if re.search(r"error|no such file", e, re.IGNORECASE) and not any(re.search(a, e) for a in ALLOWED):
                bad.append(e.strip()[:200])
    return bad


# ------------------------------------------------------------------ what the window shows
AREA_TOP, AREA_BOTTOM = 82, 484  # rows of the waveform area above the time labels
ZERO_ROW = 292


def is_yellow(raw, o):
    return raw[o + 2] > 0x60 and raw[o + 1] > 0x60 and raw[o] < 0x40


def trace_profile(raw, bpl, colour=is_yellow):
    """Per column 12..1007 of the waveform area: the mean row of the colour's pixels, or None."""
    prof = []
    for x in range(12, 1008):
        rows = [y for y in range(AREA_TOP, AREA_BOTTOM) if colour(raw, y * bpl + 4 * x)]
        prof.append(sum(rows) / len(rows) if rows else None)
    return prof


def half_period_px(raw, bpl):
    """Median distance in pixels between successive crossings of the zero row by CH1's trace.
    A side counts once the trace is 20 rows away from the zero row, so a trace drawn a little
    thick or twice does not cross many times."""
    prof = trace_profile(raw, bpl)
    crossings, side = [], None
    for x, y in enumerate(prof):
        if y is None or abs(y - ZERO_ROW) < 20:
            continue
        now = y < ZERO_ROW
        if side is not None and now != side:
            crossings.append(x)
        side = now
    gaps = sorted(b - a for a, b in zip(crossings, crossings[1:]))
    return gaps[len(gaps) // 2] if gaps else None


def labels_key(raw, bpl):
    """The time labels' pixels (they change with the timebase)."""
    return b"".join(raw[y * bpl + 4 * 100: y * bpl + 4 * 950] for y in range(486, 502))


def level_label_colour(raw, bpl):
    """The brightest pixel of the level labels' column: the current channel's colour."""
    best = (0, 0, 0)
    for y in range(120, 470):
        for x in range(960, 1008):
            o = y * bpl + 4 * x
            px = (raw[o + 2], raw[o + 1], raw[o])
            if sum(px) > sum(best):
                best = px
    return best


def changed_rows(before, after, bpl, x0, x1):
    """Rows of the columns x0..x1 whose pixels changed between two screenshots."""
    rows = []
    for x in range(x0, x1):
        for y in range(AREA_TOP, AREA_BOTTOM):
            o = y * bpl + 4 * x
            if before[o:o + 3] != after[o:o + 3]:
                rows.append(y)
    return rows


def rows_by_column(before, after, bpl, x0, x1):
    cols = {}
    for x in range(x0, x1):
        rows = [y for y in range(AREA_TOP, AREA_BOTTOM)
                if before[y * bpl + 4 * x:y * bpl + 4 * x + 3] != after[y * bpl + 4 * x:y * bpl + 4 * x + 3]]
        if rows:
            cols[x] = rows
    return cols


def trace_row(cols):
    """The middle row of a flat trace: the median over the columns of each column's middle."""
    mids = sorted((min(r) + max(r)) / 2 for r in cols.values())
    return mids[len(mids) // 2] if mids else None


def settle(screen):
    """Waits until the waveform area is drawn (its grid: anything but black there) and the
    picture stops changing."""
    def area_drawn():
        raw, bpl = screen.pixels()
        return bpl and any(raw[y * bpl + 4 * x:y * bpl + 4 * x + 3] != b"\0\0\0"
                           for y in range(AREA_TOP, AREA_BOTTOM, 2) for x in range(12, 1008, 4))
    wait_for(area_drawn, 120, 0.5)
    screen.settle(60, quiet=1.5)


# ------------------------------------------------------------------------------ the checks
def clean_start():
    root, proc = start(first=True)
    try:
        started = wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180)
        check(started, "every ordered thread initialised")
        # The whole start-up has run once the instrument answers a remote client.
        check(wait_for(lambda: lxi("*IDN?")[0] == 0, 60, step=1), "the instrument answers over VXI-11")
        rc = stop(proc, 60)  # an orderly end on a loaded machine takes a while
        check(rc == 0, "SIGTERM ends the instrument in order with status 0 (status %s)" % rc)
        err = read(os.path.join(root, "stderr.txt")).decode("latin-1")
        check("shutting down" in err, "the orderly end says so on standard error")
        text = read(os.path.join(root, "stdout.txt")).decode("latin-1") + err
        bad = unexpected_lines(text)
        check(not bad, "a start on a fresh root prints no error line: %s" % bad[:5])
    finally:
        shutil.rmtree(root, ignore_errors=True)


def zero_volts_at_the_marker(screen):
    board = '{"channels": {%s}}' % ", ".join('"CH%d": {"type": "dc", "offset": 0.0}' % n for n in range(1, 5))
    root, proc = start(board, screen)
    try:
        settle(screen)
        for n in range(1, 5):
            before, bpl = screen.pixels()
            got = [None]

            def trace_shown():
                after, _ = screen.pixels()
                rows = changed_rows(before, after, bpl, 100, 900)
                marker = changed_rows(before, after, bpl, 9, 26)
                if len(rows) < 700 or not marker:
                    return False
                got[0] = (trace_row(rows_by_column(before, after, bpl, 100, 900)), (min(marker) + max(marker)) / 2)
                return True

            # The channel is off until a press lands: a press the loaded machine lost is made once more.
            for _ in range(2):
                screen.press(str(n))
                shown = wait_for(trace_shown, 45)
                if shown:
                    break
            check(shown, "CH%d on shows a trace" % n)
            if shown:
                trace, marker = got[0]
                check(abs(trace - marker) <= 1, "CH%d at 0 V lies at its zero marker (trace row %s, marker row %s)"
                      % (n, trace, marker))
            screen.press(str(n))  # off again: the next channel is seen alone
            wait_for(lambda: len(changed_rows(before, screen.pixels()[0], bpl, 100, 900)) < 700, 45)

        # A vertical drag on the waveform area moves the selected channel with the finger.
        before, bpl = screen.pixels()
        screen.press("3")
        wait_for(lambda: len(changed_rows(before, screen.pixels()[0], bpl, 100, 900)) >= 700, 45)
        before, bpl = screen.pixels()
        moved = [None]

        def trace_moved():
            after, _ = screen.pixels()
            cols = rows_by_column(before, after, bpl, 100, 900)
            ups = [min(r) for r in cols.values()]
            moved[0] = sorted(ups)[len(ups) // 2] if len(ups) > 700 else None
            return moved[0] is not None and moved[0] < ZERO_ROW - 50

        # A drag the screen lost leaves the trace where it was and is made once more (a second
        # one that lands moves it further up).
        for _ in range(2):
            screen.drag(500, 300, 500, 200)
            if wait_for(trace_moved, 45):
                break
        check(trace_moved(), "a drag upwards on the waveform area moves CH3 up (row %s)" % moved[0])
    finally:
        stop(proc)
        shutil.rmtree(root, ignore_errors=True)


def timebase_changes(screen):
    root, proc = start(screen=screen)
    try:
        settle(screen)
        screen.press("1")
        wait_for(lambda: any(y is not None for y in trace_profile(*screen.pixels())), 45, 0.3)
        for _ in range(8):  # 1 us/div to 500 us/div
            screen.step_timebase("Left")
        check(wait_for(lambda: half_period_px(*screen.pixels()) in range(120, 131), 45),
              "at 500 us/div CH1's 1 kHz sine crosses zero every 125 pixels")

        # Running: the first picture after the labels change shows the new timebase.
        raw, bpl = screen.pixels()
        old_labels = labels_key(raw, bpl)
        screen.press("Right")  # 200 us/div: a crossing every 312 pixels or so
        # How soon depends on the machine's load; what must hold is the order: once the new
        # picture shows, the old one never comes back.
        stale, first_new, t0 = 0, None, time.monotonic()
        while time.monotonic() - t0 < 60 and (first_new is None or time.monotonic() - t0 < first_new + 2):
            raw, bpl = screen.pixels()
            if labels_key(raw, bpl) == old_labels:
                continue
            half = half_period_px(raw, bpl)
            if half is not None and 280 <= half <= 345:
                if first_new is None:
                    first_new = time.monotonic() - t0
            elif first_new is not None:
                stale += 1  # the old picture again after the new one
        check(first_new is not None, "running, the trace follows a timebase change (after %s s)" % first_new)
        check(stale == 0, "no picture of the old timebase after the new one (%d)" % stale)

        # Stopped: the stored record is drawn again at the new timebase.
        screen.step_timebase("Left")  # back to 500 us/div, running
        check(wait_for(lambda: half_period_px(*screen.pixels()) in range(120, 131), 45),
              "running, back at 500 us/div")
        # CH3 on and selected, seen over the link (its level label need not be the column's
        # brightest); a press the loaded machine lost is made once more.
        for _ in range(2):
            screen.press("3")
            if wait_for(lambda: lxi(":CHAN3:DISP?")[1] in ("1", "ON"), 45, 0.5):
                break
        check(stop_acquisition(), ":STOP stops the acquisition")
        screen.settle(60, quiet=1.0)  # stopped: the picture holds still
        raw, bpl = screen.pixels()
        colour = level_label_colour(raw, bpl)
        screen.step_timebase("Right")  # 200 us/div from the stored record
        check(wait_for(lambda: (half_period_px(*screen.pixels()) or 0) in range(280, 346), 45),
              "stopped, a timebase change draws the stored record at the new timebase")
        raw, bpl = screen.pixels()
        check(level_label_colour(raw, bpl) == colour, "the selected channel stays selected")
    finally:
        stop(proc)
        shutil.rmtree(root, ignore_errors=True)



def stop_acquisition():
    r = lxi_run(":STOP")
    return r.returncode == 0


def main():
    if shutil.which("rpcinfo") is None or shutil.which("lxi") is None:
        print("lxi-tools or rpcbind missing")
        return 77
    # The portmapper holds one registration per program for the whole machine: suites that
    # register VXI-11 take turns through the same lock file.
    turn = take_portmapper_turn(SRC)  # held while the program runs

    clean_start()
    if shutil.which("Xvfb") is None:
        print("skip the window checks: Xvfb missing")
    else:
        screen = PanelScreen()
        try:
            zero_volts_at_the_marker(screen)
            timebase_changes(screen)
        finally:
            screen.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
