#!/usr/bin/python3
"""The Bode window in the real program's panel window, on the simulated board with G1 wired to
CH1 directly and to CH2 through an RC low-pass of 10 kHz: the APPS launcher opens the window,
a tap on its switch starts the single sweep stored in the settings (1 kHz to 100 kHz, 11 points);
the plot's gain trace crosses -3 dB where the exported table does and at the 10 kHz column, each
within one point; the table switch shows the table and the export buttons; the exported CSV, read
back with the csv module, holds the sweep's frequencies and the low-pass's gain and phase, and the
same rows as the exported PDF, which passes qpdf --check and
whose screen picture shows the result page without the export window. Screenshots are kept in
the build folder (bode_window_e2e_*.png).

usage: bode_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_bode_panel import (APPS, APPS_BODE, EXPORT, EXPORT_WINDOW, HELP_BTN, LAUNCHER, SAVE, SWITCH,  # noqa: E402
                            TABLE, TABLE_SWITCH, TYPE_DROP, TYPE_PDF, WINDOW, close_button_shown,
                            help_button_shown)
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
STORAGE = os.path.join("run", "media", "mmcblk0p8", "storage")
FC_HZ, POINTS, START_HZ, END_HZ = 10000.0, 11, 1000, 100000
GRID = (72, 76, 72)
PLOT_HEIGHT = 360
# The top bar.
TOP_BAR = (0, 0, 1024, 44)


def shot(screen, name):
    s = Shot(screen)
    s.save(os.path.join(BUILD, "bode_window_e2e_%s.png" % name))
    return s


def picture(s):
    """A Shot as a PIL RGB image (from memory: tests running side by side share the build folder's
    screenshot names)."""
    from PIL import Image
    return Image.frombuffer("RGB", (s.w, s.h), s.raw, "raw", "BGRX", s.bpl, 1)


def teal(p):
    r, g, b = p
    return r < 70 and g > 90 and b > 90 and abs(g - b) < 40


def plot_box(s):
    """(x0, y0, width) of the plot from its grid lines inside the window."""
    xs, ys = [], []
    for y in range(WINDOW[1] + 40, WINDOW[3]):
        for x in range(WINDOW[0], WINDOW[2]):
            if s.rgb(x, y) == GRID:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    # The right edge is a 2-pixel line at x1, x1 + 1.
    return min(xs), min(ys), max(xs) - 1 - min(xs)


def gain_trace(s, x0, y0, w):
    """{column: trace row} of the gain trace (the teal zero line, a full row, left out)."""
    rows = {}
    for y in range(y0, min(WINDOW[3], y0 + PLOT_HEIGHT)):
        n = sum(1 for x in range(x0, x0 + w) if teal(s.rgb(x, y)))
        rows[y] = n
    zero_rows = {y for y, n in rows.items() if n > w // 2}
    trace = {}
    for x in range(x0 + 2, x0 + w - 2):
        ys = [y for y in range(y0, min(WINDOW[3], y0 + PLOT_HEIGHT)) if y not in zero_rows and teal(s.rgb(x, y))]
        if ys:
            trace[x] = sorted(ys)[len(ys) // 2]
    return trace


def read_csv(path):
    """(settings {key: text}, rows [[index, freq, amp, gain, phase]]) of an exported file."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = list(csv.reader(f))
    settings, rows, in_rows = {}, [], False
    for line in lines:
        if not line:
            continue
        if in_rows:
            rows.append([float(v) for v in line if v != ""])
        elif line[0].startswith("index:"):
            in_rows = True
        elif len(line) == 1 and ":" in line[0]:
            k, v = line[0].split(":", 1)
            settings[k] = v
    return settings, rows


def main():
    for tool in ("Xvfb", "qpdf", "pdftotext", "pdfimages"):
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77
    try:
        from PIL import Image, ImageChops
    except ImportError:
        print("python3-pil missing")
        return 77
    turn = take_portmapper_turn(SRC)
    root = tempfile.mkdtemp(prefix="osc-bode-e2e-")
    screen = PanelScreen()
    proc = None
    try:
        # The sample board file docs/running.md names for frequency-response sweeps: G1 straight
        # into CH1 and through a low-pass of FC_HZ into CH2.
        sample = os.path.join(SRC, "assets", "sim", "board-bode.json")
        board = json.load(open(sample))
        check(board["channels"]["CH2"]["dut"]["fc"] == FC_HZ, "the sample board's low-pass is at %g Hz" % FC_HZ)

        def prepare(laid_out):
            shutil.copy(sample, os.path.join(laid_out, "sim", "board.json"))
            # The sweep as an earlier session left it: single, 1 kHz to 100 kHz, 11 points, 1 V
            # into high impedance.
            write_cell_files(laid_out, {"bode_start_rate_hz": str(START_HZ), "bode_end_rate_hz": str(END_HZ),
                                        "bode_scan_point": str(POINTS), "bode_scan_mode": "true",
                                        "bode_amplitude_fixed": "1.000000", "bode_src_lode": "true"})
        out_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        check(wait_for(lambda: READY in read(out_path) and screen.pixels()[1] > 0, 180), "the program is up")
        screen.settle(box=TOP_BAR)
        base = shot(screen, "0_start")

        screen.changes(lambda: screen.tap(*APPS), box=LAUNCHER)
        screen.after(lambda: screen.tap(*APPS_BODE), box=WINDOW)
        opened = shot(screen, "1_window")
        check(opened.differs(base, WINDOW) > 20000, "the launcher's Bode button opens the window")

        screen.changes(lambda: screen.tap(*SWITCH), box=HELP_BTN)
        running = shot(screen, "2_running")
        check(help_button_shown(opened) and not help_button_shown(running),
              "switched on, the window hides its help button")
        check(close_button_shown(running), "while sweeping, the close button stays (closing ends the sweep)")
        # The sweep takes a few acquisitions a point, each with the generator and the inputs
        # set anew: minutes on a loaded machine.
        check(wait_for(lambda: help_button_shown(Shot(screen)), 420, 1),
              "the single sweep ends and the help button comes back")
        screen.settle(box=WINDOW)
        done = shot(screen, "3_done")

        # Export the CSV and the PDF from the result page.
        screen.after(lambda: screen.tap(*TABLE_SWITCH), box=WINDOW)
        with_table = shot(screen, "4_table")
        check(with_table.differs(done, TABLE) > 5000, "the table switch shows the point table")
        storage = os.path.join(root, STORAGE)
        screen.after(lambda: screen.tap(*EXPORT), box=WINDOW)
        export_shown = shot(screen, "5_export")

        def export_closed():
            return Shot(screen).differs(export_shown, EXPORT_WINDOW) > 1000
        screen.tap(*SAVE)
        check(wait_for(lambda: glob.glob(os.path.join(storage, "*.csv")), 20), "Save writes the CSV file")
        wait_for(export_closed, 60)
        screen.settle(box=WINDOW)
        screen.after(lambda: screen.tap(*EXPORT), box=WINDOW)
        export_again = shot(screen, "6_export_again")
        screen.after(lambda: screen.tap(*TYPE_DROP), box=WINDOW)
        shot(screen, "7_type_list")
        screen.after(lambda: screen.tap(*TYPE_PDF), box=WINDOW)
        screen.tap(*SAVE)
        check(wait_for(lambda: glob.glob(os.path.join(storage, "*.pdf")), 30), "Save writes the PDF report")
        wait_for(export_closed, 60)
        screen.settle(box=WINDOW)
        after_export = shot(screen, "8_after_export")

        # The gain trace on the plot (the table hidden again: the wide plot).
        screen.after(lambda: screen.tap(*TABLE_SWITCH), box=WINDOW)
        wide = shot(screen, "9_plot")
        csv_files = glob.glob(os.path.join(storage, "*.csv"))
        settings, rows = read_csv(csv_files[0]) if csv_files else ({}, [])
        box = plot_box(wide)
        check(box is not None, "the plot's grid shows")
        if box and settings:
            x0, y0, w = box
            s_g, o_g = int(settings["amplitudeBase"]), int(settings["amplitudeOffset"])
            f_s = int(settings["startRateDisp"])
            f_e = max(int(settings["endRateDisp"]), 2 * f_s)
            y_3db = y0 + (o_g + 4 * s_g + 3) * PLOT_HEIGHT / (8.0 * s_g)

            def column(f):
                return x0 + (math.log10(f) - math.log10(f_s)) * w / (math.log10(f_e) - math.log10(f_s))
            trace = gain_trace(wide, x0, y0, w)
            crossing = next((x for x in sorted(trace) if trace[x] >= y_3db), None)
            # Where the table's gain first falls below -3 dB: between those two points' columns.
            below = next((i for i, r in enumerate(rows) if r[3] < -3), None)
            if below is None:
                lo = hi = None
            elif below == 0:  # below -3 dB from the first point: the trace starts there
                lo, hi = column(rows[0][1]), column(rows[0][1]) + 4
            else:
                lo, hi = column(rows[below - 1][1]), column(rows[below][1])
            check(crossing is not None and lo is not None and lo - 2 <= crossing <= hi + 2,
                  "the gain trace crosses -3 dB (row %.0f) at column %s, between the columns %s and %s of the "
                  "table's points on either side" % (y_3db, crossing, lo, hi))
            x_10k = column(FC_HZ)
            check(abs(x_10k - column(rows[5][1])) <= 2 if len(rows) > 5 else False,
                  "the sixth point stands on the 10 kHz column (%.0f)" % x_10k)
            # The low-pass's corner: the trace crosses -3 dB at the 10 kHz column, within one point.
            step = column(START_HZ * 10 ** (2.0 / (POINTS - 1))) - column(START_HZ)
            check(crossing is not None and abs(crossing - x_10k) <= step + 2,
                  "the gain trace crosses -3 dB at column %s, within one point (%.0f columns) of the 10 kHz "
                  "column %.0f" % (crossing, step, x_10k))

        # The CSV: the sweep's frequency table and the low-pass's gain and phase at every point.
        check(len(rows) == POINTS, "the CSV holds %d points (%d)" % (POINTS, len(rows)))
        for i, r in enumerate(rows):
            f = START_HZ * 10 ** (2.0 * i / (POINTS - 1))
            phase = -math.degrees(math.atan(f / FC_HZ))
            gain = -10 * math.log10(1 + (f / FC_HZ) ** 2)
            ok = len(r) == 5 and int(r[0]) == i + 1 and abs(r[1] - f) <= 0.01 * f and abs(r[4] - phase) <= 3
            check(ok, "CSV row %d is the low-pass at %.0f Hz: %r" % (i + 1, f, r))
            check(len(r) == 5 and abs(r[3] - gain) <= 0.5,
                  "CSV row %d's gain is the low-pass's %.2f dB at %.0f Hz: %r" % (i + 1, gain, f, r))

        # The PDF: valid, its rows are the CSV's, its screen picture shows no export window.
        pdfs = glob.glob(os.path.join(storage, "*.pdf"))
        if pdfs:
            q = subprocess.run(["qpdf", "--check", pdfs[0]], capture_output=True, text=True)
            check(q.returncode == 0, "qpdf --check passes the report: %s" % q.stdout.strip()[-200:])
            text = subprocess.run(["pdftotext", "-layout", pdfs[0], "-"], capture_output=True, text=True).stdout
            for r in rows:
                check("%fHz" % r[1] in text and "%fdB" % r[3] in text,
                      "the report shows the row of %.0f Hz" % r[1])
            pics = tempfile.mkdtemp(prefix="img", dir=root)
            subprocess.run(["pdfimages", "-png", pdfs[0], os.path.join(pics, "p")], check=False)
            images = sorted(glob.glob(os.path.join(pics, "*.png")))
            check(bool(images), "the report holds the screen picture")
            if images:
                pic = Image.open(images[0]).convert("RGB").resize((screen.W, screen.H))
                pic.save(os.path.join(BUILD, "bode_window_e2e_report_picture.png"))
                shown, clean = picture(export_again), picture(after_export)

                def distance(a, b):
                    d = ImageChops.difference(a.crop(EXPORT_WINDOW), b.crop(EXPORT_WINDOW)).convert("L")
                    return sum(d.getdata()) / float(d.size[0] * d.size[1])
                check(distance(pic, clean) < distance(pic, shown),
                      "the report's picture shows the result page, not the export window (%.1f vs %.1f)"
                      % (distance(pic, clean), distance(pic, shown)))
        rc = stop(proc)
        proc = None
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        if turn:
            turn.close()
        if not (failures and os.environ.get("BODE_E2E_KEEP")):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("kept", root)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
