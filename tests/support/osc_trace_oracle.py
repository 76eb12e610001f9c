"""The trace in a pane judged against the pane's own axes and the signal the board makes: a pane's
time labels and level labels (the layout report's texts) give every column its time and every
row its level; a periodic signal triggered on its rising edge through its middle at time 0 gives
the level it has at that time. A pane that draws another stretch of the record than its labels
name (a window off by some points, a view left empty) shows its trace away from where the signal
puts it.

    verdict = judge_pane(img, labels, pane, signal, is_trace)
    check(verdict.ok, "the zoom view draws its window: " + verdict.detail)
"""
import math

from osc_layout_check import axis_scale, trace_columns, yellow


class Pane:
    """A pane of the waveform area: the box its trace is drawn in, the column of its level labels
    and the row of its time labels (each x1, y1, x2, y2), the rows a trace may lie off its level
    there (its own width, the display image's rows, each about two screen rows high), and the
    layer the trace is drawn in (its top screen row and its height).

    The trace and the level labels map a level to rows each in its own way. The image is scaled
    to the layer's height h, eight divisions of h / 8 rows about the layer's middle, and the
    waveform window copies it down by image_row_offset rows (2 for the 424-row window); the
    labels stand trunc(h / 8) apart, label k of seven on row (k + 1) x trunc(h / 8). In the
    424-row pane the two differ by the copy's 2 rows alone; in a 197-row pane of the zoom layout
    the labels' step is 24 where the trace's is 24.625, so the trace lies 2 to 7 rows below
    the labels' reading, most at the pane's foot. The oracle reads the level at a row the
    trace's way (expected_row), so its allowance is the trace's own width and the image's rows."""

    def __init__(self, name, trace, levels, times, slack, layer):
        self.name, self.trace, self.levels, self.times, self.slack = name, trace, levels, times, slack
        self.layer = layer

    def expected_row(self, label_row):
        """The row the trace takes for the level the labels put at label_row."""
        top, h = self.layer
        step = h // 8
        middle = top + 4 * step
        return top + h / 2.0 + COPY_ROWS + (label_row - middle) * (h / 8.0) / step


# The main pane and the zoom pane of the waveform area with the zoom view on, and the main
# pane alone. SLACK: the rows a column's trace may lie off the row it is expected on (the image's
# rows are about two screen rows each).
SLACK = 2
# The layers (a 424-row waveform window at screen row 80): the whole window, or with the zoom
# on the main layer's floor(424 / 2 - 15) = 197 rows at its top and the zoom layer's 197 from
# floor(424 / 2 + 15) = 227 rows below it.
COPY_ROWS = 2
ZOOM_MAIN = Pane("main", (40, 84, 935, 262), (940, 84, 1012, 262), (10, 258, 1010, 278), SLACK, (80, 197))
ZOOM_VIEW = Pane("zoom", (40, 312, 935, 480), (940, 312, 1012, 480), (10, 482, 1010, 505), SLACK, (307, 197))
MAIN = Pane("main", (40, 84, 935, 478), (940, 80, 1012, 505), (10, 480, 1010, 505), SLACK, (80, 424))


class Verdict:
    def __init__(self, ok, detail, columns=0, misplaced=0):
        self.ok, self.detail, self.columns, self.misplaced = ok, detail, columns, misplaced

    def __bool__(self):
        return self.ok


def level_at(signal, t):
    """The level of a periodic signal triggered on its rising edge through its middle at t = 0."""
    a, m = signal.vpp / 2.0, signal.offset
    phase = (t * signal.freq) % 1.0
    if signal.kind == "sine":
        return m + a * math.sin(2 * math.pi * phase)
    if signal.kind == "square":
        return m + (a if phase < signal.duty / 100.0 else -a)
    if signal.kind == "triangle":
        # Rising through the middle at phase 0: up to the peak at 1/4, down to the foot at 3/4.
        return m + a * (4 * phase if phase < 0.25 else 2 - 4 * phase if phase < 0.75 else 4 * phase - 4)
    return m


def judge_pane(img, labels, pane, signal, is_trace, share=0.9, least=0.3):
    """Whether the trace in pane lies where signal puts it on the pane's axes. A column passes
    when its run of trace rows, widened by the pane's slack and by what the signal sweeps over the
    column's time, holds the signal's level; the pane passes when at least `share` of the
    columns that show the trace pass and the trace shows in at least `least` of the pane's
    columns (a pane that should show the signal and shows nothing fails too)."""
    levels = axis_scale(labels, pane.levels, "V", True)
    times = axis_scale(labels, pane.times, "s", False)
    if levels is None or times is None:
        return Verdict(False, "the %s pane labels no levels or no times" % pane.name)
    la, lb = levels
    ta, tb = times
    if la == 0:
        return Verdict(False, "the %s pane's level labels all read the same" % pane.name)
    columns = trace_columns(img, pane.trace, is_trace)
    width = pane.trace[2] - pane.trace[0]
    if len(columns) < least * width:
        return Verdict(False, "the %s pane shows the trace in %d of its %d columns" % (pane.name, len(columns), width),
                       len(columns), 0)
    bad = []
    for x, rows in columns.items():
        t0, t1 = ta * (x - 0.5) + tb, ta * (x + 0.5) + tb
        # The levels the signal takes over the column's time, as rows.
        samples = [level_at(signal, t0 + (t1 - t0) * k / 8.0) for k in range(9)]
        want = sorted(pane.expected_row((v - lb) / la) for v in samples)
        lo, hi = rows[0] - pane.slack, rows[-1] + pane.slack
        if want[-1] < lo or want[0] > hi:
            bad.append(x)
    ok = len(bad) <= (1 - share) * len(columns)
    where = ""
    if bad:
        x = bad[len(bad) // 2]
        where = "; e.g. at %.6g s (column %d) the trace sits at %.4g V where the signal is at %.4g V" % (
            ta * x + tb, x, la * sum(columns[x]) / len(columns[x]) + lb, level_at(signal, ta * x + tb))
    return Verdict(ok, "%s pane: %d of %d trace columns off the signal%s" % (pane.name, len(bad), len(columns), where),
                   len(columns), len(bad))


# ---- the panel walk's reading of the panes ---------------------------------------------------

# What the walk's screen must be for the oracle to know every trace pixel of CH1: the
# acquisition running on CH1 alone, edge-triggered on its rising edge at 0 V, drawn upright at the
# probe's 1X, at a time base of triggered records (faster than the scan range), in YT. Any other
# state (a stopped record, another channel whose level labels the panes show, a roll) is not
# judged.
WALK_STATE = [
    (":TRIGger:STATus?", lambda v: v not in ("STOP", "")),
    (":TIMebase:TYPe?", lambda v: v.upper().startswith("YT")),
    (":TIMebase:SCALe?", lambda v: 1e-7 <= float(v) <= 0.05),
    (":TRIGger:MODe?", lambda v: v.upper().startswith("EDG")),
    (":TRIGger:EDGe:SOURce?", lambda v: v.upper().startswith("CHAN") and v.endswith("1")),
    (":TRIGger:EDGe:POLarity?", lambda v: v.upper().startswith("POS") or v.upper().startswith("RIS")),
    (":TRIGger:EDGe:LEVel?", lambda v: abs(float(v)) < 1e-6),
    (":CHANnel1:DISPlay?", lambda v: v in ("1", "ON")),
    (":CHANnel2:DISPlay?", lambda v: v in ("0", "OFF")),
    (":CHANnel3:DISPlay?", lambda v: v in ("0", "OFF")),
    (":CHANnel4:DISPlay?", lambda v: v in ("0", "OFF")),
    (":CHANnel1:INVert?", lambda v: v in ("0", "OFF")),
    (":CHANnel1:COUPling?", lambda v: v.upper().startswith("DC")),
    (":CHANnel1:PROBe?", lambda v: abs(float(v) - 1) < 1e-9),
]


def walk_state_known(inst):
    """Whether the instrument is in a state whose panes the oracle judges (WALK_STATE)."""
    for query, holds in WALK_STATE:
        try:
            if not holds(inst.query(query).strip()):
                return False
        except Exception:  # noqa: BLE001  (an answer the oracle cannot read: not judged)
            return False
    return True


def walk_trace_faults(panel, windows, base, step, n):
    """The faults of the panes after a walk's step: the texts of the panes whose CH1 trace lies
    off the board's signal on their own axes; none when the state is not one the oracle knows or
    a window other than those the walk began with shows (windows and base as the layout report
    lists them). A pane is judged again for a while before it counts: the records of a setting
    the step changed may reach the screen after its layout has settled."""
    from osc_program import wait_for
    from signal_model import board_signals

    if not hasattr(panel, "ch1_signal"):
        panel.ch1_signal = board_signals(panel.root)["CH1"]
    signal = panel.ch1_signal
    if not signal.periodic or windows is None or any(w not in base for w in windows):
        return []
    if not walk_state_known(panel.inst):
        return []
    try:
        zoom = panel.inst.query(":TIMebase:EXTend:ENABle?").strip() in ("1", "ON")
    except Exception:  # noqa: BLE001
        return []
    out = []
    for pane in (ZOOM_MAIN, ZOOM_VIEW) if zoom else (MAIN,):
        last = [None]

        def holds():
            panel.report.take()
            last[0] = judge_pane(panel.screen.image(), panel.report.labels, pane, signal, yellow)
            return last[0].ok

        if not wait_for(holds, 15, 0.5) and walk_state_known(panel.inst):
            out.append("step %d %r: the trace in the %s" % (n, step, last[0].detail))
    return out


def bode_window_stopped(panel):
    """A walk's start: CH1 and CH2 on, the acquisition stopped, the Bode window open from the
    launcher (its first page)."""
    from osc_program import wait_for

    s, inst = panel.screen, panel.inst
    for cmd in (":CHANnel1:DISPlay ON", ":CHANnel2:DISPlay ON", ":STOP"):
        inst.write(cmd)
    inst.query("*OPC?")
    wait_for(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP", 30, 0.3)
    s.settle()
    s.tap(*BODE_APPS)
    wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("Bode") is not None, 30, 0.3)
    s.tap(*BODE_LAUNCH)
    panel.report.settled(30)


# The launcher's button and its Bode entry.
BODE_APPS = (996, 22)
BODE_LAUNCH = (414 + 2 * 64 + 10 + 28, 48 + 4 + 2 * 80 + 10 + 28)
# The states a walk may start from (--fixture=NAME), besides the fresh start.
WALK_FIXTURES = {"bode-stopped": bode_window_stopped}
