#!/usr/bin/python3
"""The texts of a pane docked away from the waveform area's origin reach the screen: with FFT1 on
CH1 docked in the right half, from 0 Hz to 20 kHz (or the least span the rate allows), its
frequency and level labels and the numbers of its automatic marks are painted into the pane and
show there (osc_text_check: every glyph pixel taken by the pane, kept in the frame, seen on the
screenshot); with the marks made manual, the pane still shows its labels and the manual mark's
read-out. With OSC_SHOTS=<folder> the screenshots are kept.

usage: pane_text_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from osc_program import wait_for  # noqa: E402
from osc_text_check import describe, painted_texts, text_faults  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")
# The right half of the waveform area's 1000 columns.
PANE_FROM_X = 400


def pane_texts(report):
    report.take()
    return [p for p in painted_texts(report) if p.window[0] >= PANE_FROM_X and p.inside()]


def check_pane(panel, what, wanted):
    """Waits until the pane is asked to paint texts that wanted(texts) takes, then checks that
    they reach the screen."""
    got = []

    def enough():
        got[:] = pane_texts(panel.report)
        return wanted([p.text.strip() for p in got])
    check(wait_for(enough, 60, 0.3), "%s: the pane is asked to paint its texts (%s)"
          % (what, ", ".join(repr(p.text) for p in got[:16])))
    panel.screen.settle(10, 0.3)
    img = panel.screen.image()
    panel.report.take()
    faults = [f for f in text_faults(img, panel.report) if f[2][0] >= PANE_FROM_X]
    check(not faults, "%s: every text of the pane reaches the screen (%s)" % (what, "; ".join(map(describe, faults))))
    if SHOTS:
        img.save(os.path.join(SHOTS, "pane_text_%s.png" % what.replace(" ", "_")))
    return got


def body(panel):
    inst = panel.inst
    # 2 ms/div: a rate at which a span of 20 kHz holds (the 1 kHz sine's line and its marks).
    inst.write(":TIMebase:SCALe 0.002;:CHANnel1:DISPlay ON;:FFT1:SOURce CHANnel1;:FFT1:DISPlay ON")
    inst.query("*OPC?")
    inst.write(":FFT1:FREQuency:STARt 0;:FFT1:FREQuency:STOP 20000;:FFT1:MARKer:TYPE AUTO")
    inst.query("*OPC?")
    check_pane(panel, "automatic marks", lambda t: "1" in t and len([x for x in t if x.endswith("Hz")]) >= 3
               and any(x.endswith("dB") for x in t))
    inst.write(":FFT1:MARKer:TYPE MANUal")
    inst.query("*OPC?")
    # The manual mark's read-out beside the frequency labels: its frequency and its level.
    check_pane(panel, "manual mark", lambda t: len([x for x in t if x.endswith("Hz")]) >= 4
               and any(x.endswith(" dB") for x in t))


sys.exit(run_remote_panel(SRC, BUILD, "osc-pane-text-", body))
