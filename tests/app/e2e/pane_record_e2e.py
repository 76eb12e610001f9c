#!/usr/bin/python3
"""Every pane shows the stretch of the record its axes name, in its channel's colour, on the real
program in its panel window, in the order a user takes the steps:

1. a fresh start, CH1 only (the board's 1 kHz sine, 2 Vpp), `:CHANnel1:SCALe 0.5`,
   `:TIMebase:SCALe 0.0005`, `:ACQuire:MEMory:DEPTh 25K`, the zoom view on and its area set to
   -40..0 us (`:TIMebase:EXTend:AREa -4e-5,0.4,0,-0.4`): the zoom pane interpolates the record
   and its trace lies where the sine is at the times its labels read (it crosses 0 V at 0 s,
   not at -20 us); then the area at -520..-480 us (100 times): the pane shows the sine there,
   not nothing;
2. a fresh start, `:TIMebase:SCALe 0.0005`, keys 1, 2, 3 (CH3 selected), `:STOP`, key 3 (CH3
   off while stopped): CH2's square is drawn again in its own cyan, not in CH1's yellow;
3. a fresh start, key 1, `:TRIGger:SWEep NORMal`, `:TRIGger:FORCe`, `:TRIGger:SWEep AUTO`: the
   force took one record, and the main pane's trace lies on the trigger point again (the
   sine through 0 V rising at 0 s), not an untriggered record after another;
4. a fresh start, CH1 only, `:CHANnel1:SCALe 0.5;:TIMebase:SCALe 0.0005;:TIMebase:EXTend:ENABle
   ON` with no area of its own: the zoom pane draws the -800..800 us its labels and "x 2.50"
   name, not the main time base; then `:TIMebase:SCALe 0.0002` and `0.0001`: the window is
   kept inside the main screen and the zoom pane goes on drawing the stretch its labels name.

usage: pane_record_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from osc_layout_check import trace_columns, yellow  # noqa: E402
from osc_program import wait_for  # noqa: E402
from osc_trace_oracle import MAIN, ZOOM_MAIN, ZOOM_VIEW, judge_pane  # noqa: E402
from signal_model import board_signals  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")
RUN_STOP = (155, 20)


def cyan(rgb):
    """CH2's trace colour at any brightness."""
    r, g, b = rgb
    return r < 90 and g > 90 and b > 90 and abs(g - b) < 40


def save(panel, name):
    if SHOTS:
        panel.screen.image().save(os.path.join(SHOTS, "pane-record-" + name + ".png"))


def query(panel, what):
    try:
        return panel.inst.query(what).strip()
    except Exception:  # a busy program may let a query time out: asked again
        return None


def number(panel, what):
    try:
        return float(query(panel, what))
    except (TypeError, ValueError):
        return None


def on(panel, ch):
    return query(panel, ":CHANnel%d:DISPlay?" % ch) in ("1", "ON")


def press_until(panel, key, effect):
    """The key pressed (once more when a loaded machine lost the press) until effect holds."""
    for _ in range(2):
        panel.screen.press(key)
        if wait_for(effect, 45, 0.5):
            return True
    return effect()


def judged(panel, pane, signal, colour):
    """The pane's verdict once it holds (the next records drawn), or the last one."""
    last = [None]

    def holds():
        panel.report.take()
        last[0] = judge_pane(panel.screen.image(), panel.report.labels, pane, signal, colour)
        return last[0].ok

    wait_for(holds, 60, 0.5)
    return last[0]


def ch1_on(panel):
    """A fresh screen drawn, CH1 switched on by its key: (screen, link, the board's CH1 signal)."""
    panel.screen.settle()
    check(press_until(panel, "1", lambda: on(panel, 1)), "the CH1 key switches CH1 on")
    return panel.screen, panel.inst, board_signals(panel.root)["CH1"]


def zoom_window(panel):
    s, inst, signal = ch1_on(panel)
    for cmd in (":CHANnel1:SCALe 0.5", ":TIMebase:SCALe 0.0005", ":ACQuire:MEMory:DEPTh 25K"):
        inst.write(cmd)
    inst.query("*OPC?")
    check(wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("25kpts") is not None, 60, 0.3),
          "the top bar reads 25kpts")
    verdict = judged(panel, MAIN, signal, yellow)
    check(verdict.ok, "the main pane draws the record its axes name: " + verdict.detail)
    inst.write(":TIMebase:EXTend:ENABle ON")
    check(wait_for(lambda: number(panel, ":TIMebase:EXTend:X:SCALe?") == 2.5, 60, 0.3), "the zoom view is on")
    for area, name, scale in (("-4e-5,0.4,0,-0.4", "-40..0 us", 5e-6), ("-5.2e-4,0.4,-4.8e-4,-0.4", "-520..-480 us", 5e-6)):
        inst.write(":TIMebase:EXTend:AREa " + area)
        check(wait_for(lambda: number(panel, ":TIMebase:WINDow:SCALe?") == scale, 60, 0.3),
              "the zoom area %s gives the zoom time base %g s/div" % (name, scale))
        verdict = judged(panel, ZOOM_VIEW, signal, yellow)
        save(panel, "zoom-" + name.split()[0])
        check(verdict.ok, "with the zoom area at %s the zoom pane draws that stretch: %s" % (name, verdict.detail))
        verdict = judged(panel, ZOOM_MAIN, signal, yellow)
        check(verdict.ok, "and the main pane above it its own: " + verdict.detail)


def stopped_colours(panel):
    s, inst = panel.screen, panel.inst
    s.settle()
    inst.write(":TIMebase:SCALe 0.0005")
    inst.query("*OPC?")
    for ch in (1, 2, 3):
        check(press_until(panel, str(ch), lambda: on(panel, ch)), "key %d switches CH%d on" % (ch, ch))
    pane = MAIN.trace
    check(wait_for(lambda: len(trace_columns(s.image(), pane, cyan)) >= 6, 60, 0.5),
          "running, CH2's square shows its edges in cyan")
    inst.write(":STOP")
    check(wait_for(lambda: query(panel, ":TRIGger:STATus?") == "STOP", 60, 0.3), "the acquisition stops")
    check(press_until(panel, "3", lambda: not on(panel, 3)), "key 3 switches the selected CH3 off")
    s.settle(60, 1.0, box=pane)
    save(panel, "stopped-ch3-off")
    edges = len(trace_columns(s.image(), pane, cyan))
    check(edges >= 6, "stopped with CH3 off, CH2's edges are drawn again in cyan (%d columns)" % edges)


def after_a_force(panel):
    s, inst, signal = ch1_on(panel)
    inst.write(":TRIGger:SWEep NORMal")
    check(wait_for(lambda: query(panel, ":TRIGger:SWEep?") == "NORMal", 60, 0.3), "the sweep is Normal")
    inst.write(":TRIGger:FORCe")
    inst.write(":TRIGger:SWEep AUTO")
    check(wait_for(lambda: query(panel, ":TRIGger:SWEep?") == "AUTO", 60, 0.3), "the sweep is Auto again")
    verdict = judged(panel, MAIN, signal, yellow)
    save(panel, "after-force")
    check(verdict.ok, "after a forced trigger the main pane's trace lies on the trigger point: " + verdict.detail)
    check(wait_for(lambda: query(panel, ":TRIGger:STATus?") == "TRIGED", 60, 0.3), "and the status reads TRIGED")


def default_zoom_window(panel):
    s, inst, signal = ch1_on(panel)
    inst.write(":CHANnel1:SCALe 0.5;:TIMebase:SCALe 0.0005;:TIMebase:EXTend:ENABle ON")
    check(wait_for(lambda: number(panel, ":TIMebase:EXTend:X:SCALe?") == 2.5, 60, 0.3), "the zoom view is on at x 2.5")
    check(wait_for(lambda: number(panel, ":TIMebase:WINDow:SCALe?") == 2e-4, 60, 0.3), "the zoom time base is 200 us/div")
    verdict = judged(panel, ZOOM_VIEW, signal, yellow)
    save(panel, "default-window")
    check(verdict.ok, "the zoom view opened on its own window draws that stretch: " + verdict.detail)
    for main, name in ((2e-4, "200 us"), (1e-4, "100 us")):
        inst.write(":TIMebase:SCALe %g" % main)
        check(wait_for(lambda: number(panel, ":TIMebase:SCALe?") == main, 60, 0.3), "the main time base is %s/div" % name)
        half = 4 * main  # the main screen holds eight divisions

        def inside():
            try:
                left, _t, right, _b = (float(v) for v in inst.query(":TIMebase:EXTend:AREA?").split(","))
            except Exception:  # a busy program may let a query time out: asked again
                return False
            return -half - 1e-9 <= left < right <= half + 1e-9
        check(wait_for(inside, 60, 0.3),
              "at %s/div the zoom window lies inside the main screen: %s" % (name, query(panel, ":TIMebase:EXTend:AREA?")))
        verdict = judged(panel, ZOOM_VIEW, signal, yellow)
        save(panel, "default-window-" + name.split()[0])
        check(verdict.ok, "at %s/div the zoom pane draws its window: %s" % (name, verdict.detail))

if __name__ == "__main__":
    runs = [run_remote_panel(SRC, BUILD, "osc-pane-record-%s-" % name, body)
            for name, body in (("zoom", zoom_window), ("colour", stopped_colours), ("force", after_a_force),
                                ("zoom-default", default_zoom_window))]
    sys.exit(77 if 77 in runs else max(runs))
