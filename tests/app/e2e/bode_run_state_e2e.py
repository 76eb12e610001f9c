#!/usr/bin/python3
"""A Bode sweep gives back the run state it found, on the real program in its panel window: with
CH1 and CH2 on at 500 us/div and the acquisition stopped (":STOP" over VXI-11), the launcher's
Bode window starts a sweep with its switch (the sweep runs the acquisition), its close button
ends it, and the instrument is stopped again at 500 us/div, its run key showing stopped, and
stays so, and shows no record of the sweep (G1 drives CH1 and the sweep leaves G1 off: CH1 is
flat in every frame from the close on, where the sweep's last record, drawn against the time
base given back, filled the waveform area with a dense sine); the same steps on a running
instrument leave it running.

First, in a user's steps (keys 1 and 2, a UART decode bus with its event list and the search with
its list switched on, stopped, a sweep from the Bode window closed once it has stored a point):
the stopped screen after the sweep describes a record of the user's settings, as before the
sweep, not the sweep's last record: the top bar's depth and sample rate, the decode list's title
and total, the search list's title and count read as they did before, and :BUS1:DATA? lists the
rows it listed before (the sweep's record at its 250 kSa/s showed "100kpts", a full decode list
and thousands of search edges against the user's 1 us/div).

usage: bode_run_state_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import bus_rows, first_start, wait_for  # noqa: E402
from osc_settings import write_cell_files  # noqa: E402
from osc_layout_check import close_point  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from e2e_checks import check  # noqa: E402

APPS = (996, 22)
APPS_BODE = (414 + 2 * 64 + 10 + 28, 48 + 4 + 2 * 80 + 10 + 28)
SWITCH = (6 + 50, 73 + 59)
WINDOW = (0, 0, PanelScreen.W, PanelScreen.H)
# The top bar's run key: green while running, red while stopped.
RUN_KEY = (122, 2, 190, 40)
# The waveform area left of CH1's level labels, and CH1's trace colour in it (yellow) away from
# the 0 V row where the flat trace and its level marker lie.
WAVE = (30, 84, 940, 500)
ZERO_ROW = 292


def ch1_off_zero(shot):
    x0, y0, x1, y1 = WAVE
    return sum(shot.count(lambda p: p[0] > 170 and p[1] > 170 and p[2] < 90, x0, a, x1, b)
               for a, b in ((y0, ZERO_ROW - 8), (ZERO_ROW + 8, y1)))


# A repeated sweep: it runs until the close button ends it.
SWEEP = {"bode_start_rate_hz": "1000", "bode_end_rate_hz": "100000", "bode_scan_point": "50",
         "bode_scan_mode": "false", "bode_amplitude_fixed": "1.000000", "bode_src_lode": "true"}


def query(inst, what):
    try:
        return inst.query(what).strip()
    except Exception:  # a busy program may let a query time out: asked again
        return None


def run_key(screen):
    """The run key's state. A running acquisition shows it green (triggered, or auto) or orange
    (armed or ready: waiting for a trigger, which a flat CH1 leaves it doing until the auto
    trigger fires; a slow build shows that between records)."""
    s = Shot(screen)
    red = s.count(lambda p: p[0] > 170 and p[1] < 90 and p[2] < 90, *RUN_KEY)
    green = s.count(lambda p: p[1] > 130 and p[0] < 110 and p[2] < 110, *RUN_KEY)
    orange = s.count(lambda p: p[0] > 200 and 130 < p[1] < 200 and p[2] < 90, *RUN_KEY)
    if red > 200 and green < 50 and orange < 50:
        return "stopped"
    return "running" if (green > 200 or orange > 200) and red < 50 else "?"


# The user's record as the stopped screen names it: the top bar's depth and sample rate, the
# decode list's title and total, the search list's title and the search count in the waveform area.
HELD_RECORD_TEXTS = {"depth and sample rate": (345, 2, 530, 42), "decode list": (515, 48, 880, 160),
                     "search list": (515, 280, 880, 306), "search count": (30, 440, 240, 468)}
# The Bode window's read-out of the stored points (in their yellow) under its graph.
BODE_POINTS = (380, 528, 1000, 578)
USER_STEPS = (":BUS1:DISP ON", ":BUS1:EVEN ON", ":SEAR:ENAB ON", ":SEAR:EVEN ON")


def prepare(laid_out):
    shutil.copy(os.path.join(SRC, "assets", "sim", "board-bode.json"), os.path.join(laid_out, "sim", "board.json"))
    check(first_start(BUILD, laid_out), "the first start laid out the settings")
    write_cell_files(laid_out, SWEEP)


def search_texts(report):
    """The texts the program's layout report names in the search count's and the search list's
    boxes, to tell in a failure which of the two pictures read what."""
    report.take()
    boxes = (HELD_RECORD_TEXTS["search count"], HELD_RECORD_TEXTS["search list"])
    return sorted(t for (x1, y1, x2, y2), t in report.labels
                  if any(x1 < b[2] and b[0] < x2 and y1 < b[3] and b[1] < y2 for b in boxes))


def held_record(panel):
    screen, inst, report = panel.screen, panel.inst, panel.report
    for key in ("1", "2"):
        screen.changes(lambda: screen.press(key), box=(0, 505, PanelScreen.W, PanelScreen.H))
    for cmd in USER_STEPS:
        inst.write(cmd)
    check(wait_for(lambda: query(inst, ":CHANnel1:DISPlay?") == "1" and query(inst, ":CHANnel2:DISPlay?") == "1"
                   and query(inst, ":SEARch:EVENt?") == "1", 60, 0.3), "keys 1 and 2: CH1 and CH2 on")
    # The running screen holds still once records of both channels come.
    screen.settle(seconds=60, box=(0, 0, PanelScreen.W, 505))
    inst.write(":STOP")
    check(wait_for(lambda: query(inst, ":TRIGger:STATus?") == "STOP" and run_key(screen) == "stopped", 60, 0.3),
          "stopped before the sweep")
    screen.settle(seconds=60, box=(0, 0, PanelScreen.W, 505))
    before, rows_before, texts_before = Shot(screen), bus_rows(inst, 1), search_texts(report)
    check(rows_before is not None, "the decode rows before the sweep answer")
    before.save(os.path.join(BUILD, "bode_run_state_e2e_held_0.png"))

    screen.changes(lambda: screen.tap(*APPS), box=(414, 48, PanelScreen.W, 488))
    screen.after(lambda: screen.tap(*APPS_BODE), box=WINDOW)
    screen.tap(*SWITCH)
    # The sweep has taken records of its own once it shows a stored point.
    check(wait_for(lambda: Shot(screen).count(lambda p: p[0] > 170 and p[1] > 170 and p[2] < 90, *BODE_POINTS) > 30,
                   180, 0.5), "the sweep stores its first point")
    bode = [box for box, name in report.take()[0] or [] if name == "Bode"]
    check(bool(bode), "the Bode window shows while sweeping")
    if bode:
        screen.tap(*close_point(bode[-1]))
    check(wait_for(lambda: not any(name == "Bode" for _b, name in report.take()[0] or []), 60, 0.05),
          "the close button ends the sweep")
    check(wait_for(lambda: query(inst, ":TRIGger:STATus?") == "STOP" and run_key(screen) == "stopped", 60, 0.3),
          "stopped after the sweep")
    screen.settle(seconds=60, box=(0, 0, PanelScreen.W, 505))
    # The search counts the record the one-record run took: on a loaded machine its count may
    # come after the screen held still for a while.
    wait_for(lambda: search_texts(report) == texts_before, 60, 0.3)
    screen.settle(seconds=60, box=(0, 0, PanelScreen.W, 505))
    after = Shot(screen)
    after.save(os.path.join(BUILD, "bode_run_state_e2e_held_1.png"))
    texts_after = search_texts(report)
    for what, box in HELD_RECORD_TEXTS.items():
        check(after.differs(before, box) == 0, "after the sweep the %s reads as before it (%d pixels differ; "
              "search texts %s, before %s)" % (what, after.differs(before, box), texts_after, texts_before))
    rows_after = bus_rows(inst, 1)
    check(rows_after == rows_before, "after the sweep :BUS1:DATA? lists the rows it listed before (%s, before %s)"
          % ((rows_after or [])[:3], (rows_before or [])[:3]))
    for cmd in USER_STEPS:
        inst.write(cmd.replace(" ON", " OFF"))


def body(panel):
    screen, inst, report = panel.screen, panel.inst, panel.report
    held_record(panel)
    for cmd in (":CHANnel1:DISPlay ON", ":CHANnel2:DISPlay ON", ":TIMebase:SCALe 0.0005"):
        inst.write(cmd)
    for run, (before, state, key) in enumerate(((":STOP", "STOP", "stopped"), (":RUN", None, "running"))):
        inst.write(before)
        held = lambda: (query(inst, ":TRIGger:STATus?") == "STOP") == (state == "STOP")  # noqa: E731
        check(wait_for(lambda: held() and run_key(screen) == key, 60, 0.3),
              "%s before the sweep: %s, run key %s" % (key, query(inst, ":TRIGger:STATus?"), run_key(screen)))
        screen.changes(lambda: screen.tap(*APPS), box=(414, 48, PanelScreen.W, 488))
        screen.after(lambda: screen.tap(*APPS_BODE), box=WINDOW)
        screen.tap(*SWITCH)
        check(wait_for(lambda: query(inst, ":TRIGger:STATus?") not in (None, "STOP")
                       and query(inst, ":TIMebase:SCALe?") not in (None, "5.000000e-04"), 120, 0.3),
              "%s: the sweep runs the acquisition at its own time base" % key)
        bode = [box for box, name in report.take()[0] or [] if name == "Bode"]
        check(bool(bode), "the Bode window shows while sweeping")
        if bode:
            screen.tap(*close_point(bode[-1]))
        check(wait_for(lambda: not any(name == "Bode" for _b, name in report.take()[0] or []), 60, 0.05),
              "%s: the close button ends the sweep" % key)
        # Every frame from the close until CH1's picture holds still over ten frames.
        frames, shots = [], []

        def still():
            shots.append(Shot(screen))
            frames.append(ch1_off_zero(shots[-1]))
            return len(frames) >= 15 and len(set(frames[-10:])) == 1
        check(wait_for(still, 60, 0.05), "%s: the waveform area holds still after the close" % key)
        # The first picture may still be the one the display had composed when the window went,
        # and a loaded machine may leave it on the screen over several looks; from the first
        # picture drawn after it on, none shows the sweep's record.
        if state == "STOP":
            first_new = next((k for k, s in enumerate(shots) if s.differs(shots[0], WAVE)), len(shots))
            check(max(frames[first_new:], default=0) < 300,
                  "%s: after the close CH1 shows flat in every frame from the first one drawn after the "
                  "close (pixels off 0 V: %s, first drawn after the close: %d)" % (key, frames, first_new))
        check(wait_for(lambda: query(inst, ":TIMebase:SCALe?") == "5.000000e-04", 60, 0.3),
              "%s: the time base is back at 500 us/div" % key)
        check(wait_for(lambda: held() and run_key(screen) == key, 60, 0.3),
              "%s after the sweep: %s, run key %s" % (key, query(inst, ":TRIGger:STATus?"), run_key(screen)))
        Shot(screen).save(os.path.join(BUILD, "bode_run_state_e2e_%d.png" % run))
        # Nothing the sweep left queued runs the acquisition again once the top bar holds still.
        screen.settle(seconds=60, box=(0, 0, PanelScreen.W, 44))
        check(held() and run_key(screen) == key, "%s: it stays %s (%s, run key %s)"
              % (key, key, query(inst, ":TRIGger:STATus?"), run_key(screen)))


if __name__ == "__main__":
    sys.exit(run_remote_panel(SRC, BUILD, "osc-bode-run-state-", body, prepare=prepare))
