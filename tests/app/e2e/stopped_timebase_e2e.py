#!/usr/bin/python3
"""A stopped record drawn again at a new time base, on the real program in its panel window, in
the order a user takes the steps: CH1's sine (500 kHz, 2 Vpp in this board file) on at 0.5 V/div
and 1 ms/div, the RUN/STOP box tapped (the acquisition stops), then

1. the time base set to 500 ns/div (a jump such as a timing-analysis row makes): the record's
   points fill the screen at 2.5 points a column, which the display engine draws at 3 and the
   image step stretches back. The sine is drawn once over the whole area, its half periods
   read on the time labels are 1 us and its levels lie within the -1..1 V of the level labels;
2. back at 1 ms/div, the time base key one step slower (2 ms/div): the record (-4..4 ms) is
   drawn where the time labels put it, the middle half of the area, and nowhere else;
3. running again with FFT1 of CH1 open in dB, stopped, then `:FFT1:SCALe 20`: the spectrum is
   drawn again at 20 dB per division (its noise floor past the window's foot); then
   `:FFT1:VTYPe VRMS`: the scale is searched on the record held (it leaves the 20 per division
   of dB) and the spectrum is drawn again in Vrms, a flat line but for the sine's own line, as
   running draws it (not the noise floor of dB left under the Vrms labels).

usage: stopped_timebase_e2e.py <source dir> <build dir>"""
import json
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from osc_layout_check import axis_scale, trace_columns, trace_level_range, trace_pixels, yellow  # noqa: E402
from osc_program import wait_for  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")
FREQUENCY, AMPLITUDE = 500e3, 1.0  # CH1's sine: hertz, volts (peak)
RUN_STOP = (155, 20)
# The main waveform area without its edges' markers and the level labels at its right; the
# level labels' column and the time labels' row.
PANE = (40, 82, 935, 478)
LEVELS, TIMES = (940, 80, 1012, 505), (10, 480, 1010, 505)
TOLERANCE = 0.1  # volts: about two pixels at 0.5 V/div


def prepare(root):
    path = os.path.join(root, "sim", "board.json")
    with open(path) as f:
        board = json.load(f)
    board["channels"]["CH1"] = {"type": "sine", "frequency": FREQUENCY, "amplitude": 2 * AMPLITUDE, "offset": 0.0}
    with open(path, "w") as f:
        json.dump(board, f)


def trigger_line(panel):
    """Whether a row of the area is CH1's colour nearly across: the trigger level's line, which
    shows for a few seconds after a change of the channel's scale."""
    img = panel.screen.image()
    xs = range(PANE[0], PANE[2], 4)
    return any(sum(1 for x in xs if yellow(img.getpixel((x, y)))) > 0.9 * len(xs) for y in range(PANE[1], PANE[3]))


def stopped(panel):
    r, g, b = panel.screen.image().getpixel(RUN_STOP)
    return r > 150 and g < 90 and b < 90


def shot(panel, name):
    panel.report.settled()
    panel.screen.settle(60, 1.0)
    img = panel.screen.image()
    if SHOTS:
        img.save(os.path.join(SHOTS, "stopped-" + name + ".png"))
    panel.report.take()
    return img


def set_time_base(panel, seconds, text):
    panel.inst.write(":TIMebase:SCALe %g" % seconds)
    check(wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at(text) is not None, 30, 0.2),
          "the top bar reads %s" % text)


def levels_within(panel, img, where):
    got = trace_level_range(img, panel.report.labels, PANE, LEVELS, "V", yellow)
    check(got is not None and got[0] >= -AMPLITUDE - TOLERANCE and got[1] <= AMPLITUDE + TOLERANCE,
          "%s: the sine spans %s V of the level labels, within +-%.1f V" % (where, got, AMPLITUDE))


def zero_crossings(columns, scale):
    """The columns where the trace's level (the middle of its run, on the level labels) passes
    0 V."""
    a, b = scale
    level = {x: a * (min(rows) + max(rows)) / 2 + b for x, rows in columns.items()}
    xs = sorted(level)
    return [x for p, x in zip(xs, xs[1:]) if x == p + 1 and (level[p] < 0) != (level[x] < 0)]


def drawn_once_at_500ns(panel):
    set_time_base(panel, 500e-9, "500ns")
    check(wait_for(lambda: not trigger_line(panel), 60, 0.5), "the trigger level's line hides again")
    img = shot(panel, "500ns")
    columns = trace_columns(img, PANE, yellow)
    width = PANE[2] - PANE[0]
    check(len(columns) >= 0.97 * width,
          "at 500 ns/div the stopped record's sine runs across the area (%d of %d columns)" % (len(columns), width))
    # A column of a sine drawn once holds one run of its colour; a second copy (the image
    # unstretched, or traces over it) makes two.
    doubled = [x for x, rows in columns.items() if any(b - a > 4 for a, b in zip(rows, rows[1:]))]
    check(len(doubled) <= 0.03 * width, "the sine is drawn once (%d columns hold two runs)" % len(doubled))
    levels = axis_scale(panel.report.labels, LEVELS, "V", True)
    times = axis_scale(panel.report.labels, TIMES, "s", False)
    check(levels is not None and times is not None, "the area labels its levels and times")
    if levels and times:
        ups = zero_crossings(columns, levels)
        halves = [(b - a) * abs(times[0]) for a, b in zip(ups, ups[1:])]
        half = 0.5 / FREQUENCY
        check(len(halves) >= 2 and all(abs(h - half) < 0.04 * half for h in halves),
              "its half periods read on the time labels are 1 us (%s us)" % ", ".join("%.3f" % (h * 1e6) for h in halves))
    levels_within(panel, img, "at 500 ns/div")


def record_span_at_2ms(panel):
    set_time_base(panel, 1e-3, "1ms")
    panel.screen.step_timebase("Left")
    check(wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("2ms") is not None, 30, 0.2),
          "one step of the time base key slower reads 2ms")
    panel.report.settled()
    times = axis_scale(panel.report.labels, TIMES, "s", False)
    check(times is not None, "the area labels its times at 2 ms/div")
    if not times:
        return
    a, b = times
    # The record of 1 ms/div: 8 divisions about the trigger, -4..4 ms, a column kept free at
    # each end for the rounding of the record's first and last column.
    first, last = sorted(((-4e-3 - b) / a, (4e-3 - b) / a))
    inside = [x for x in range(int(first) + 2, int(last) - 1)]

    def drawn(img):
        """(columns inside the record's span that hold the trace, columns outside it that do)."""
        columns = trace_columns(img, PANE, yellow)
        return sum(1 for x in inside if x in columns), [x for x in columns if x < first - 2 or x > last + 2]

    # The time labels can read 2 ms/div while the picture of 1 ms/div still stands under them
    # (the record is drawn again by the acquisition's next pass, later on a loaded machine):
    # the picture is judged once the redraw has come, or after the ceiling.
    def redrawn():
        n, out = drawn(panel.screen.image())
        return n >= 0.97 * len(inside) and not out

    wait_for(redrawn, 60, 0.5)
    img = shot(panel, "2ms")
    n, outside = drawn(img)
    check(n >= 0.97 * len(inside),
          "at 2 ms/div the record is drawn from -4 to 4 ms (columns %d..%d: %d of %d)" % (first, last, n, len(inside)))
    check(not outside, "and nowhere else (%d columns outside)" % len(outside))
    levels_within(panel, img, "at 2 ms/div")


# The FFT window: the right half of the waveform area; FFT1's trace in its colour.
FFT_PANE = (520, 86, 1005, 500)


def fft_red(rgb):
    return rgb[0] > 200 and rgb[1] < 60 and rgb[2] < 60


def fft_scale(panel):
    return float(panel.inst.query(":FFT1:SCALe?"))


def fft_unit_while_stopped(panel):
    inst = panel.inst
    for cmd in (":RUN", ":FFT1:SOURce CHANnel1", ":FFT1:DISPlay 1"):
        inst.write(cmd)
    inst.query("*OPC?")
    check(wait_for(lambda: len(trace_columns(panel.screen.image(), FFT_PANE, fft_red)) > 0.9 * (FFT_PANE[2] - FFT_PANE[0]),
                   60, 0.5), "running, FFT1's spectrum runs across its window")
    check(wait_for(lambda: fft_scale(panel) == 50, 30, 0.5), "in dB the scale search settles on 50 dB per division")
    panel.screen.tap(*RUN_STOP)
    check(wait_for(lambda: stopped(panel), 60, 0.3), "the RUN/STOP box stops the acquisition")

    def trace():
        return set(trace_pixels(panel.screen.image(), FFT_PANE, fft_red))

    panel.screen.settle(60, 1.0)
    at_50 = trace()

    def redrawn():
        """The share of the trace's pixels at 50 dB per division that the picture no longer holds."""
        return len(at_50 - trace()) / max(1, len(at_50))

    inst.write(":FFT1:SCALe 20")
    inst.query("*OPC?")
    # At 20 dB per division the floor (2 divisions below the zero line at 50) lies past the
    # window's foot: few pixels of the picture at 50 stay.
    wait_for(lambda: redrawn() > 0.5, 30, 0.5)
    shot(panel, "fft-20db")
    gone = redrawn()
    check(at_50 and gone > 0.5, "stopped, at 20 dB per division the spectrum is drawn again (%d%% of its "
          "pixels at 50 moved)" % (100 * gone))
    in_db = fft_scale(panel)
    inst.write(":FFT1:VTYPe VRMS")
    inst.query("*OPC?")
    check(wait_for(lambda: fft_scale(panel) != in_db, 30, 0.5),
          "stopped, the switch to Vrms searches its scale on the record held (%g per division)" % fft_scale(panel))

    # A flat line (drawn thin, where the grid's dots let it show in a column): nearly every column
    # that shows the trace holds it within a few rows of the most common row.
    def flat():
        columns = trace_columns(panel.screen.image(), FFT_PANE, fft_red)
        if len(columns) < 0.3 * (FFT_PANE[2] - FFT_PANE[0]):
            return 0, len(columns)
        rows = [r for rs in columns.values() for r in rs]
        mode = max(set(rows), key=rows.count)
        return sum(1 for rs in columns.values() if rs[0] >= mode - 3 and rs[-1] <= mode + 3), len(columns)

    wait_for(lambda: flat()[0] >= 0.95 * flat()[1] > 0, 60, 0.5)
    shot(panel, "fft-vrms")
    n, shown = flat()
    check(shown > 0 and n >= 0.95 * shown,
          "and its spectrum is drawn again in Vrms: a flat line in %d of the %d columns that show it" % (n, shown))


def sine_across(panel):
    """Whether CH1's sine runs across the area: nearly every column holds its colour over more
    than a few rows, at 1 ms/div a band of its peaks (the trigger level's line, in CH1's colour
    across the area for a few seconds after a change of its scale, is a row or two of each)."""
    columns = trace_columns(panel.screen.image(), PANE, yellow)
    return sum(1 for rows in columns.values() if rows[-1] - rows[0] > 8) >= 0.97 * (PANE[2] - PANE[0])


def ch1_on(panel):
    return panel.inst.query(":CHANnel1:DISPlay?").strip() in ("1", "ON")


def body(panel):
    s, inst = panel.screen, panel.inst
    # The first pictures drawn: the window is up to take keys. CH1 on by its key, seen over the
    # link; a press the loaded machine lost is made once more.
    s.settle()
    for _ in range(2):
        s.press("1")
        if wait_for(lambda: ch1_on(panel), 45, 0.5):
            break
    check(ch1_on(panel), "the CH1 key switches CH1 on")
    for cmd in (":CHANnel1:SCALe 0.5", ":TIMebase:SCALe 0.001"):
        inst.write(cmd)
    inst.query("*OPC?")
    check(wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("500mV") is not None, 30, 0.2),
          "CH1 shows at 500mV/div")
    # A stop before the first record of these settings holds none: the record is on screen first.
    check(wait_for(lambda: sine_across(panel), 60, 0.5), "running, the sine runs across the area")
    s.tap(*RUN_STOP)
    check(wait_for(lambda: stopped(panel), 60, 0.3), "the RUN/STOP box stops the acquisition")
    drawn_once_at_500ns(panel)
    record_span_at_2ms(panel)
    fft_unit_while_stopped(panel)


sys.exit(run_remote_panel(SRC, BUILD, "osc-stopped-timebase-", body, prepare=prepare))
