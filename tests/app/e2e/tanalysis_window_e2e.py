#!/usr/bin/python3
"""The timing-analysis window in the real program's panel window, on the simulated SPI bus:
the ANALyze key (the window's "n" key) opens the ANALYZE window, its last button the
timing-analysis window; SPI is picked and the analysis started by taps; the counts and the
verdict show in the docked result list, the information window and the overlay on the
waveform (a screenshot is kept in the build folder); :STOP sent with lxi stops the acquisition.
With the list docked the ANALyze key still opens ANALYZE; a double tap on a time row of the held
record sets the timebase and puts the two X cursors the row's span apart, B on the SCK edge of
the screen the program made at that timebase (read over VXI-11), once the picture shows it;
"Save result" writes a PDF report that qpdf --check passes.

usage: tanalysis_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import lxi, open_vxi11, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from spi_bus_root import lay_out_spi_bus  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")


# The Save button of the report window (500 x 260, centred between the main screen's bars, rows
# 46 to 510: 22 rows above the screen's centre).
REPORT_SAVE = (582, 318)
# X cursor lines in the waveform window: 2 px wide, this colour from top to bottom.
CURSOR_COLOUR = (255, 213, 79)
WAVE_BOX = (12, 120, 506, 480)
TOP_BAR = (0, 0, 1024, 44)
# The ANALYZE window (612 x 144 on the screen's centre), its title; the timing-analysis
# window's title; the report window's title (500 x 260, between the bars); the docked list's rows and
# the row tapped.
ANALYZE = (206, 228, 818, 372)
ANALYZE_TITLE = (206, 230, 826, 262)
TIMING_TITLE = (92, 25, 932, 60)
TYPE_LIST = (232, 100, 332, 260)
TYPE_SWITCH = (490, 100, 550, 132)
REPORT_TITLE = (262, 148, 762, 178)
LIST_ROWS = (560, 140, 1004, 480)
TAPPED_ROW = (560, 405, 860, 433)


# The row's span on the screen after the jump (1.48 us at about 65 px a microsecond).
SETUP_PX = (80, 115)
# The screen's 1,000 columns across the waveform window; how far (px) a cursor line's middle
# may stand outside the columns of its edge: the line is 2 px wide, a column half a pixel, and
# the cursor's time is rounded to a column (80 ns off would be 5 px at 1 us/div).
COLUMNS = 1000
ON_EDGE_PX = 1.5


def column_px(column):
    """The panel x of the middle of screen column `column`."""
    x0, _, x1, _ = WAVE_BOX
    return x0 + (column + 0.5) * (x1 - x0) / COLUMNS


def sck_shade(p):
    """A pixel of the SCK trace (CH1, yellow) at any of its intensities, not the cursor's."""
    return p != CURSOR_COLOUR and p[0] > 60 and abs(p[0] - p[1]) < 40 and p[2] < 40


def sck_edges_drawn(s, lo, hi):
    """Panel x of the SCK trace's rises and falls drawn between columns lo and hi: runs of
    columns where two neighbouring columns hold at least 40 px of its shades (an edge between
    two pixel columns is drawn half in each)."""
    x0, y0, x1, y1 = WAVE_BOX
    lo, hi = max(x0, lo), min(x1 - 1, hi)
    counts = [s.count(sck_shade, c, y0, c + 1, y1) for c in range(lo, hi + 1)]
    cols = [lo + i for i in range(len(counts) - 1) if counts[i] + counts[i + 1] >= 40]
    return [c + 0.5 for i, c in enumerate(cols) if i == 0 or cols[i - 1] != c - 1]


def sck_edges_of_screen(inst):
    """The SCK rises and falls on CH1's screen as the program has it made at its current settings
    (a screen read waits for that screen), each the panel x span of the columns where the trace
    runs between its two levels; None when no screen of the timebase set came."""
    import numpy as np
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODe NORMal;:WAVeform:FORMat WORD;:WAVeform:POINts 2000")
    scale = float(inst.query(":TIMebase:SCALe?"))
    step = float(inst.query(":WAVeform:PREamble?").split(",")[4])  # two points a column
    if abs(step * 2 * COLUMNS / 8 - scale) > 1e-3 * scale:
        return None
    inst.write(":WAVeform:DATA?")
    raw = inst.read_raw()
    if not (raw.startswith(b"#") and raw[1:2].isdigit()):
        return None
    digits = int(raw[1:2])
    codes = np.frombuffer(raw[2 + digits:2 + digits + int(raw[2:2 + digits])], dtype="<u2").astype(float)
    if len(codes) != 2 * COLUMNS:
        return None
    lows, highs = codes[0::2], codes[1::2]
    held = highs < 4096
    if not held.any():
        return None
    bottom, top = lows[held].min(), highs[held].max()
    margin = (top - bottom) / 10
    moving = held & (highs > bottom + margin) & (lows < top - margin)
    cols = list(np.nonzero(moving)[0])
    runs = []
    for c in cols:
        if runs and runs[-1][1] == c - 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    half = column_px(1) - column_px(0.5)
    return [(column_px(c0) - half, column_px(c1) + half) for c0, c1 in runs]


def trace_redrawn(drawn, expected, lines):
    """Whether the picture's SCK edges right of cursor A are those of the screen read: most of
    those away from the cursor lines drawn within a pixel and a half (SDI, drawn over SCK,
    changes on its falling edges and can hide them), and none drawn that the screen lacks (the
    picture of the earlier timebase has them almost everywhere). An edge SDI's 2 px step covers
    in part shows only its far side, up to 3 px past the columns the screen gives it."""
    def near(x, span, px=1.5):
        return span[0] - px <= x <= span[1] + px
    away = [e for e in expected if e[0] > lines[0] + 3 and all(not near(c + 0.5, e, 3) for c in lines)]
    seen = [x for x in drawn if all(abs(x - (c + 0.5)) > 3 for c in lines)]
    found = [e for e in away if any(near(d, e) for d in seen)]
    return (len(found) >= 2 and 2 * len(found) >= len(away) and
            all(any(near(d, e, 3) for e in expected) for d in seen))


def cursor_lines(s):
    """Left columns of the X cursor lines in the waveform window (a line can run under the
    cursor readout and the analysis windows for most of its height)."""
    x0, y0, x1, y1 = WAVE_BOX
    cols = [x for x in range(x0, x1) if s.count(lambda p: p == CURSOR_COLOUR, x, y0, x + 1, y1) > (y1 - y0) // 8]
    return [x for i, x in enumerate(cols) if i == 0 or cols[i - 1] != x - 1]


def shot(screen, name=None):
    s = Shot(screen)
    if SHOTS and name:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def main():
    for tool in ("Xvfb", "lxi", "rpcinfo", "qpdf"):
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-tanalysis-window-")
    screen = PanelScreen()
    proc = None
    try:
        def prepare(laid_out):
            # The bus and its three channels stored on in the laid-out settings.
            check(lay_out_spi_bus(BUILD, laid_out), "the first start laid out the settings")
            # Reports as PDF (the type the report window shows and keeps).
            write_cell_files(laid_out, {"result_type": "1"})
        # Started without "uart" its output stays quiet: the first reply tells it is up.
        proc = start_instrument(SRC, BUILD, root, args=(), prepare=prepare, screen=screen)
        def answers():
            try:
                return lxi("*IDN?")[0] == 0
            except subprocess.TimeoutExpired:  # a link still starting may hold lxi past its wait
                return False
        check(wait_for(answers, 240, step=1), "lxi reaches the program")
        # The analyzer's lines: SDO unused (a setting, not the analysis type, which is tapped).
        lxi(":TAN:SPI:SCK CHAN1;:TAN:SPI:CS CHAN2;:TAN:SPI:SDI CHAN3;:TAN:SPI:SDO NONE")
        screen.settle(30, box=TOP_BAR)
        base = shot(screen, "0_start")

        # ANALyze: the ANALYZE window, 612 x 144 on the screen's centre, its last button "Timing".
        # The trace runs behind the window: its title holds still once drawn.
        screen.after(lambda: screen.press("n"), box=ANALYZE_TITLE, seconds=30)
        shot(screen, "1_analyze")
        screen.after(lambda: screen.tap(762, 318), box=TIMING_TITLE, seconds=30)
        opened = shot(screen, "2_timing")
        check(opened.changed_box(base, 92, 25, 932, 60) is not None, "the timing-analysis window opens")
        # The type list under its drop button: I2C, SPI, CAN, I2S, Reset; then the switch.
        screen.after(lambda: screen.tap(282, 117), box=TYPE_LIST, seconds=30)
        screen.after(lambda: screen.tap(282, 180), box=TYPE_LIST, seconds=30)
        shot(screen, "3_spi")
        screen.after(lambda: screen.tap(520, 116), box=TYPE_SWITCH, seconds=30)
        screen.tap(915, 43)  # the window's close button: the docked list, information and overlay stay

        def counted():
            rc, answer = lxi(":TAN:PF:RES?")
            try:
                return rc == 0 and int(answer.split(",")[2]) > 0
            except (ValueError, IndexError):
                return False
        check(wait_for(counted, int(os.environ.get("OSC_WAIT", "150")), step=2), "SPI passes are counted")

        def green(p):
            return p[1] > 170 and p[0] < 110 and p[2] < 110

        def red(p):
            return p[0] > 170 and p[1] < 90 and p[2] < 90

        def verdicts_shown(s):
            return (s.count(lambda p: green(p) or red(p), 880, 105, 1000, 132) > 20 and
                    s.count(green, 960, 175, 1004, 470) > 20 and s.count(green, 40, 185, 260, 255) > 20 and
                    s.count(green, 20, 410, 250, 485) > 20 and s.count(red, 20, 435, 250, 460) > 10)
        # The counts reach the screen with the next pictures drawn.
        wait_for(lambda: verdicts_shown(Shot(screen)), 60, 0.5)
        seen = shot(screen, "4_running")
        seen.save(os.path.join(BUILD, "tanalysis_window_e2e.png"))
        # The list docked right of the waveform: its verdict after "Result:", its status cells.
        check(seen.count(lambda p: green(p) or red(p), 880, 105, 1000, 132) > 20, "the list shows a verdict")
        check(seen.count(green, 960, 175, 1004, 470) > 20, "the list's status cells are coloured")
        # The information window over the waveform and the overlay in its lower left corner.
        check(seen.count(green, 40, 185, 260, 255) > 20, "the information window shows the passes and verdict")
        check(seen.count(green, 20, 410, 250, 485) > 20 and seen.count(red, 20, 435, 250, 460) > 10,
              "the overlay shows the counts and the verdict")
        rc, block = lxi(":TAN:RES?")
        check(rc == 0 and "SPI," in block and ("Pass" in block or "Fail" in block),
              "the result block has a verdict (lxi status %d, %r)" % (rc, block[:160]))

        check(lxi(":STOP")[0] == 0, ":STOP sent with lxi")
        # A stop that comes during a long frame is applied when the frame ends (on a loaded
        # machine a frame with the analysis can last many seconds).
        check(wait_for(lambda: red(shot(screen).rgb(155, 20)), 60, 0.5), "the acquisition stops")

        def paused():
            rc, answer = lxi(":TAN:PF:OPER?")
            return rc == 0 and answer.strip().upper() == "STOP"
        # The analysis pauses once it has judged the held record; a pass that was still running
        # at the stop (on a loaded machine the acquisition runs ahead of the passes) judged an
        # earlier record, and the list's rows must come to describe the one on the screen.
        check(wait_for(paused, 120, 1), "the analysis pauses on the held record")
        screen.settle(30, box=ANALYZE_TITLE)
        stopped = shot(screen, "5_stopped")

        # The docked list leaves the panel keys to the screen: ANALyze opens ANALYZE again.
        screen.changes(lambda: screen.press("n"), box=ANALYZE_TITLE, seconds=30)
        screen.settle(30, box=ANALYZE_TITLE)
        check(shot(screen, "6_analyze_again").changed_box(stopped, 206, 230, 826, 262) is not None,
              "with the result list docked the ANALyze key opens ANALYZE again")
        screen.after(lambda: screen.press("n"), box=ANALYZE, seconds=30)

        # A time row with a value further down the list, tSU.CS (CS to the first SCK edge,
        # about 1.48 us), double-tapped: the timebase fits the row and the two X cursors stand
        # on its edges. The drag comes to rest before it lifts, so the list stops where it left
        # it rather than thrown on by the release.
        screen.changes(lambda: screen.drag(760, 440, 760, 200, slow_end=10), box=LIST_ROWS, seconds=30)
        screen.settle(30, box=TAPPED_ROW)  # the list has stopped scrolling
        listed = shot(screen, "7_list_moved")
        check(screen.double_tap(590, 419, effect=lambda: Shot(screen).changed_box(listed, 193, 0, 341, 44) is not None,
                                seconds=15), "the time row sets the timebase")

        # The trace at the new timebase: the screen the program made at the row's settings, read
        # over the link, then the picture that shows it, with the two cursors drawn.
        inst = open_vxi11(120)
        check(inst is not None, "the program answers over VXI-11")
        screen_read = {}

        def screen_of_row():
            try:
                screen_read["edges"] = sck_edges_of_screen(inst)
            except Exception as e:  # noqa: BLE001  (pyvisa-py reports a missed reply as a bare Exception)
                screen_read["error"] = e
                return False
            return bool(screen_read["edges"])
        wait_for(lambda: inst is not None and screen_of_row(), 60, 0.5)
        expected = screen_read.get("edges")
        if inst is not None:
            inst.close()
        check(bool(expected), "the screen at the row's timebase is read (SCK edges at %r, %r)"
              % (expected, screen_read.get("error")))
        seen = {}

        def redrawn():
            seen["shot"] = Shot(screen)
            seen["lines"] = lines = cursor_lines(seen["shot"])
            if len(lines) != 2 or not expected:
                return False
            seen["drawn"] = sck_edges_drawn(seen["shot"], lines[0] + 4, WAVE_BOX[2])
            return trace_redrawn(seen["drawn"], expected, lines)
        check(wait_for(redrawn, 60, 0.3), "the trace is drawn again at the row's timebase (drawn %r, screen %r, "
              "cursors %r)" % (seen.get("drawn"), expected, seen.get("lines")))
        if SHOTS:
            seen["shot"].save(os.path.join(SHOTS, "8_time_row.png"))
        lines = seen["lines"]
        check(len(lines) == 2, "two X cursors stand in the waveform (%r)" % lines)
        if len(lines) == 2 and expected:
            a, b = lines
            check(SETUP_PX[0] <= b - a <= SETUP_PX[1], "the cursors are the row's span apart (%d px)" % (b - a))
            # Cursor A's CS edge lies under the information window; B stands on the first SCK
            # edge after it.
            first = min((e for e in expected if e[1] > a + 3), default=None)
            off = None if first is None else max(first[0] - (b + 0.5), b + 0.5 - first[1], 0)
            check(off is not None and off <= ON_EDGE_PX, "cursor B stands on the first SCK edge (%s px off: "
                  "B at %d, the edge from %s)" % (off, b, first and "%.1f to %.1f" % first))

        # The report: a tap on the waveform window's title takes the keys back from the list
        # (a tapped row keeps them for the knob), then the timing-analysis window, "Save
        # result", and Save in the report window.
        screen.tap(120, 62)
        screen.settle(30, box=TIMING_TITLE)
        screen.after(lambda: screen.press("n"), box=ANALYZE_TITLE, seconds=30)
        screen.after(lambda: screen.tap(762, 318), box=TIMING_TITLE, seconds=30)
        screen.after(lambda: screen.tap(787, 523), box=REPORT_TITLE, seconds=30)
        shot(screen, "9_save")
        screen.tap(*REPORT_SAVE)

        def reports():
            return [os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(".pdf")]
        check(wait_for(reports, 60, 1), "the report is saved as PDF")
        shot(screen, "10_saved")
        if reports():
            def qpdf():
                return subprocess.run(["qpdf", "--check", reports()[0]], capture_output=True, text=True)
            wait_for(lambda: qpdf().returncode == 0, 60, 1)  # until the report is written whole
            r = qpdf()
            check(r.returncode == 0, "qpdf --check passes the report: %s" % (r.stdout + r.stderr).strip()[-300:])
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
