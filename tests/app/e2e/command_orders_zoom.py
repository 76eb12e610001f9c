"""The zoom window rule of the command-order checker (command_orders_machine.py): the zoom on, a
window set over a stretch of the screen, then every remote reading of that window judged
against it and against the signal model.

The window's edges are drawn as parts of the screen the model says the time base and position
give, its levels around the level span of the current channel's signal (the signal model's
peaks, a little inside or outside them). What the instrument answers:
- :TIMebase:EXTend:AREa? gives the edges and levels set (the levels within one ADC code);
- :TIMebase:EXTend:X:SCALe? and :Y:SCALe? give the screen's time and its 8 divisions of level
  over the window's;
- the zoom timebase the window became: :TIMebase:WINDow:SCALe? a scale of the table at or above
  the window's width over 8 divisions (under the next step), :TIMebase:WINDow:OFFSet? the
  window's centre; while stopped on a record taken at another time base the zoom is held to
  that record's, and these two are not judged;
- :AI:DATA:TIMebase? names the same window and ratios.
The zoom is switched off again at the end (a pass/fail test is not switched on under it)."""
DIVISIONS = 8
# Codes of the screen per division, and the codes the window's levels keep to.
CODES_PER_DIV = 500
LOW_CODE, HIGH_CODE = 48, 4048
# Table steps of the time per division: 1, 2, 5; the next step is at most 2.5 times the last.
STEP = 2.5


def numbers(text):
    try:
        return [float(x) for x in text.split(",")]
    except ValueError:
        return None


def near(a, b, tol):
    return a is not None and abs(a - b) <= tol


def window_faults(m, sig, window, read):
    """What the readings of the zoom window say against the window set, as a list of faults.
    window: (left s, top V, right s, bottom V) as set; read: header -> answer."""
    left, top, right, bottom = window
    width = right - left
    scale = m.ch_scale[1]
    code = scale / CODES_PER_DIV
    # The levels as the codes keep them.
    half = (HIGH_CODE - 2048) * code
    top_k, bottom_k = min(top, half), max(bottom, -half)
    faults = []
    area = numbers(read[":TIMebase:EXTend:AREa?"])
    want = (left, top_k, right, bottom_k)
    tols = (1e-6 * width, code, 1e-6 * width, code)
    if area is None or len(area) != 4 or not all(near(a, w, t) for a, w, t in zip(area, want, tols)):
        faults.append("the area reads %r, %r set" % (read[":TIMebase:EXTend:AREa?"], want))
    x_mul = numbers(read[":TIMebase:EXTend:X:SCALe?"])
    want_x = DIVISIONS * m.timebase / width
    if not x_mul or not near(x_mul[0], want_x, 1e-5 * want_x):
        faults.append("the horizontal ratio reads %r, %.6g wanted" % (read[":TIMebase:EXTend:X:SCALe?"], want_x))
    y_mul = numbers(read[":TIMebase:EXTend:Y:SCALe?"])
    want_y = DIVISIONS * scale / (top_k - bottom_k)
    if not y_mul or not near(y_mul[0], want_y, 2 * code / (top_k - bottom_k) * want_y):
        faults.append("the vertical ratio reads %r, %.6g wanted" % (read[":TIMebase:EXTend:Y:SCALe?"], want_y))
    if not m.stale:
        per_div = width / DIVISIONS
        ws = numbers(read[":TIMebase:WINDow:SCALe?"])
        if not ws or not per_div * (1 - 1e-6) <= ws[0] <= STEP * per_div * (1 + 1e-6):
            faults.append("the zoom timebase reads %r s/div for a window of %.6g s (%.6g s/div)"
                          % (read[":TIMebase:WINDow:SCALe?"], width, per_div))
        offset = numbers(read[":TIMebase:WINDow:OFFSet?"])
        centre = (left + right) / 2
        if not offset or not near(offset[0], centre, 1e-3 * width + 1e-12):
            faults.append("the zoom timebase's offset reads %r, the window's centre is %.6g s"
                          % (read[":TIMebase:WINDow:OFFSet?"], centre))
    ai = read[":AI:DATA:TIMebase?"].split(",")
    snap = numbers(",".join(ai[6:12])) if len(ai) >= 12 else None
    if snap is None or not all(near(a, w, t) for a, w, t in zip(snap[:4], want, tols)) or \
            not near(snap[4], want_x, 1e-5 * want_x) or ai[3] != "1":
        faults.append("the timebase snapshot reads %r" % read[":AI:DATA:TIMebase?"])
    return faults


def zoom_rules(links, link_of, signals):
    """The machine's zoom window rule over its links (signals: the signal model's channels)."""
    from hypothesis import strategies as st
    from hypothesis.stateful import rule

    class ZoomRules:
        @rule(which=link_of, start=st.sampled_from((0.05, 0.3, 0.6)), part=st.sampled_from((1 / 32, 1 / 8, 3 / 8)),
              reach=st.sampled_from((0.6, 1.1)))
        def zoom_window(self, which, start, part, reach):
            """The window from `start` of the screen over `part` of it, its levels `reach` times
            the signal's peaks from its middle."""
            self.step()
            link, m = links[which], self.m
            link.send(":TIMebase:EXTend:ENABle ON")
            centre = link.number(":TIMebase:OFFSet?")
            screen = DIVISIONS * m.timebase
            left = centre - screen / 2 + start * screen
            right = left + part * screen
            sig = signals["CH1"]
            top = sig.mean + reach * sig.vpp / 2
            bottom = sig.mean - reach * sig.vpp / 2
            window = ("%.9g" % left, "%.9g" % top, "%.9g" % right, "%.9g" % bottom)
            link.send(":TIMebase:EXTend:AREa %s" % ",".join(window))
            read = {h: link.ask(h) for h in (":TIMebase:EXTend:AREa?", ":TIMebase:EXTend:X:SCALe?",
                                             ":TIMebase:EXTend:Y:SCALe?", ":TIMebase:WINDow:SCALe?",
                                             ":TIMebase:WINDow:OFFSet?", ":AI:DATA:TIMebase?")}
            self.no_errors(link)
            # The levels are the current channel's: CH1 when it is the only one on.
            if m.ch_on[1] and not m.ch_on[2]:
                from command_orders_machine import judged
                judged("zoom window")
                faults = window_faults(m, sig, tuple(float(x) for x in window), read)
                if faults:
                    self.fail("the zoom window %s at %g s/div: %s" % (",".join(window), m.timebase, "; ".join(faults)))
            link.send(":TIMebase:EXTend:ENABle OFF")
            self.no_errors(link)

    return ZoomRules


READINGS = (":TIMebase:EXTend:AREa?", ":TIMebase:EXTend:X:SCALe?", ":TIMebase:EXTend:Y:SCALe?",
            ":TIMebase:WINDow:SCALe?", ":TIMebase:WINDow:OFFSet?", ":AI:DATA:TIMebase?")


def zoom_after_timebase(rig, signals, start_lines):
    """Why the zoom window set in the message that changes the time base and switches the zoom
    on does not hold, or None. The record held then is one of the time base before: the zoom
    timebase was held to that record's scale (and no later record applied the window), and the
    zoom view's reset for the switch, on its next pass, replaced the window the client set."""
    from command_orders_model import Model
    from osc_program import wait_for
    one = rig.links[1].inst
    for line in start_lines:
        one.write(line)
    one.query("*OPC?")
    m = Model()
    m.timebase = 1e-3
    sig = signals["CH1"]
    window = (-1.5e-3, sig.mean + 0.6 * sig.vpp / 2, 0.5e-3, sig.mean - 0.6 * sig.vpp / 2)
    one.write(":TIMebase:SCALe 1e-3;:TIMebase:EXTend:ENABle ON;:TIMebase:EXTend:AREa %s"
              % ",".join("%.9g" % v for v in window))
    seen = {}

    def holds():
        seen["faults"] = window_faults(m, sig, window, {h: one.query(h).strip() for h in READINGS})
        return not seen["faults"]
    try:
        if not wait_for(holds, 30, 0.3):
            return "; ".join(seen["faults"])
        # Two screens of the new time base later (the view's pass has come by then): the same.
        for _ in range(2):
            one.query(":WAVeform:PREamble?")
            one.write(":WAVeform:DATA?")
            one.read_raw()
        if not holds():
            return "later: " + "; ".join(seen["faults"])
        return None
    finally:
        one.write(":TIMebase:EXTend:ENABle OFF;:TIMebase:SCALe 5e-3")
        for _ in range(20):
            if one.query(":SYSTem:ERRor?").strip().startswith(("0", "+0")):
                break
