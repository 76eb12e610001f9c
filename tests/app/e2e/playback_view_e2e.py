#!/usr/bin/python3
"""Record playback as the panel window shows it: CH1 (the default board's sine) and CH2 (its
square) on at 1 V/div, after a visit to the XY display and back (as a user tries the modes), ten
frames are recorded and played back, at 200 us/div and again at 1 ms/div. Each replayed frame is
drawn like the live one: each channel in its own colour (no other channel's colour shows), over
the same extent of the screen and not with far fewer pixels. The Waveform Record window's last-frame and
first-frame buttons show the last and the first frame. Screenshots are kept in the build folder
(playback_view_e2e_*.png).

usage: playback_view_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import box_of  # noqa: E402
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import wait_for  # noqa: E402
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
FRAMES = 10
TIMEBASES = ("0.0002", "0.001")
# The waveform area inside the main window, the level labels at its right left out.
AREA = (12, 84, 940, 484)
# The launcher, its Record entry, and the Waveform Record window's first- and last-frame buttons
# from the window's top left corner (the window is the last one the layout report lists).
APPS = (996, 22)
APPS_RECORD = (414 + 64 + 38, 48 + 4 + 80 + 38)
FIRST, LAST = (123, 396), (429, 396)
COLOURS = {
    "CH1": lambda p: p[0] > 0x90 and p[1] > 0x90 and p[2] < 0x60,   # yellow
    "CH2": lambda p: p[0] < 0x60 and p[1] > 0x90 and p[2] > 0x90,   # cyan
    "CH3": lambda p: p[0] < 0x60 and p[1] > 0x90 and p[2] < 0x60,   # green
    "CH4": lambda p: p[0] > 0x90 and p[1] < 0x60 and p[2] > 0x90,   # purple
}


def picture(s):
    """Per channel colour: (pixel count, (x0, y0, x1, y1) of its pixels or None)."""
    out = {}
    for name, pred in COLOURS.items():
        xs, ys, n = [], [], 0
        for y in range(AREA[1], AREA[3]):
            for x in range(AREA[0], AREA[2], 2):
                if pred(s.rgb(x, y)):
                    n += 1
                    xs.append(x)
                    ys.append(y)
        out[name] = (n, (min(xs), min(ys), max(xs), max(ys)) if xs else None)
    return out


def trigger_line_shows(s):
    """Whether a row of the waveform area is CH1's colour nearly across (the trigger line)."""
    pred = COLOURS["CH1"]
    width = (AREA[2] - AREA[0]) // 4
    return any(sum(1 for x in range(AREA[0], AREA[2], 4) if pred(s.rgb(x, y))) > 0.9 * width
               for y in range(AREA[1], AREA[3]))


def like(live, shown):
    """Why the shown frame differs from the live one ("" when it does not)."""
    for ch in ("CH1", "CH2"):
        (n0, b0), (n1, b1) = live[ch], shown[ch]
        if not b1:
            return "%s not drawn" % ch
        # The trace's thickness varies from frame to frame with the points drawn: the extent
        # says where it lies, the count only that it is drawn whole.
        if n1 < 0.5 * n0:
            return "%s drawn with %d pixels, live %d" % (ch, n1, n0)
        if any(abs(a - b) > 30 for a, b in zip(b0, b1)):
            return "%s spans %s, live %s" % (ch, b1, b0)
    for ch in ("CH3", "CH4"):
        if shown[ch][0] > 50:
            return "%s's colour shows (%d pixels)" % (ch, shown[ch][0])
    return ""


def shot(screen, name):
    s = Shot(screen)
    s.save(os.path.join(BUILD, "playback_view_e2e_%s.png" % name))
    return s


def body(panel):
    screen, report, inst = panel.screen, panel.report, panel.inst

    def current():
        try:
            return int(inst.query(":REC:PLAY:CURR?").strip())
        except Exception:  # noqa: BLE001  (a busy program answers the next time)
            return -1
    for cmd in (":CHANnel1:DISPlay ON", ":CHANnel2:DISPlay ON", ":CHANnel1:SCALe 1", ":CHANnel2:SCALe 1",
                ":TIMebase:SCALe %s" % TIMEBASES[0], ":TIMebase:TYPe XY"):
        inst.write(cmd)
    wait_for(lambda: report.take() and report.label_box("XY(") is not None, 60, 0.5)
    inst.write(":TIMebase:TYPe YT")
    wait_for(lambda: report.take() and report.label_box("XY(") is None, 60, 0.5)
    for tb in TIMEBASES:
        if tb != TIMEBASES[0]:
            # Back to the live picture: the recording switched off, the acquisition running.
            inst.write(":REC:ENAB OFF")
            inst.write(":RUN")
        inst.write(":TIMebase:SCALe %s" % tb)
        check(wait_for(lambda: float(inst.query(":TIMebase:SCALe?")) == float(tb), 30, 0.5),
              "the time base reads %s s/div" % tb)
        check(wait_for(lambda: all(picture(Shot(screen))[ch][1] for ch in ("CH1", "CH2")), 60, 0.5),
              "the live frame is drawn at %s s/div" % tb)
        screen.settle(seconds=20, quiet=0.5, box=(0, 0, 180, 44))
        # The trigger level's line shows for a few seconds after the scale changes: the live
        # frame is taken once it has hidden again, with the traces alone.
        wait_for(lambda: not trigger_line_shows(Shot(screen)), 30, 0.5)
        live = picture(shot(screen, "%s_0_live" % tb))

        inst.write(":REC:ENAB ON")
        inst.write(":REC:FRAM %d" % FRAMES)
        inst.write(":REC:STAR ON")
        check(wait_for(lambda: inst.query(":REC:STAR?").strip() == "0", 120, 0.5),
              "ten frames recorded at %s s/div" % tb)
        inst.write(":REC:PLAY:MOD SING")
        inst.write(":REC:PLAY ON")
        check(wait_for(lambda: current() == FRAMES and inst.query(":REC:PLAY?").strip() == "0", 120, 0.5),
              "the playback ends on the last frame at %s s/div" % tb)
        why = []

        def replayed_like_live():
            why[:] = [like(live, picture(Shot(screen)))]
            return not why[0]
        same = wait_for(replayed_like_live, 30, 0.5)
        shot(screen, "%s_1_replayed" % tb)
        check(same, "the replayed frame at %s s/div is drawn like the live one (%s)" %
              (tb, why[0] if why else "?"))

    # The Waveform Record window's buttons: the last frame, then the first.
    screen.changes(lambda: screen.tap(*APPS), box=(414, 48, PanelScreen.W, 488))
    screen.after(lambda: screen.tap(*APPS_RECORD), box=(180, 40, 840, 530))
    shot(screen, "2_record_window")
    windows, _ = report.settled()
    check(bool(windows), "the layout report lists the Waveform Record window")
    if not windows:
        return
    x1, y1 = box_of(windows[-1][0])[:2]
    for name, (dx, dy), frame in (("first", FIRST, 1), ("last", LAST, FRAMES)):
        at = (x1 + dx, y1 + dy)
        # A press while the recording's state is not yet paused pauses it: a second press steps.
        screen.tap(*at)
        if not wait_for(lambda: current() == frame, 20, 0.5):
            screen.tap(*at)
        check(wait_for(lambda: current() == frame, 20, 0.5), "the %s-frame button shows frame %d" % (name, frame))


if __name__ == "__main__":
    sys.exit(run_remote_panel(SRC, BUILD, "osc-playback-view-", body))
