#!/usr/bin/python3
"""The table exports only a window starts, under the faults of write_faults_e2e.py: the Bode
window's point table exported from its export window as CSV (the window's own writer) and PDF
(the PDF library's writer), after a single sweep of G1 through the sample board's low-pass,
tapped on the panel screen of the running program (simulated board, private X server), with the
storage partition on a tmpfs of the check's own. For each writer and kind, cases drawn by the
generator (the same seed as the remote writers' run):
  (a) the Save tapped, kill -9 at a random moment after the file (temporary or final) appears,
      then a restart: the folder holds no export or only exports an independent reader takes
      (python's csv module: the settings, the head and as many point rows as the file's own
      "finishPoint" says; qpdf --check and pdfinfo), and the start removed the temporary file the
      kill left;
  (b) the Save tapped on a partition filled to a random level (from nothing left to more than
      the export needs): an export is there exactly when the screen said "Saved to" it, an error
      shows exactly when nothing was written; no temporary file is left.

usage: write_faults_panel_tables_e2e.py <source dir> <build dir> [--seed N] [--rounds R] [--writers a,b]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import os
import random
import re
import shutil
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from osc_bode_panel import (APPS, APPS_BODE, EXPORT, EXPORT_WINDOW, HELP_BTN, LAUNCHER, SAVE, SWITCH,  # noqa: E402
                            TABLE_SWITCH, WINDOW, help_button_shown)
from osc_panel_screen import Shot  # noqa: E402
from osc_power_panel import (APPS_POWER, POWER_ANALYSIS_SWITCH, POWER_EXPORT, POWER_ICON,  # noqa: E402
                             POWER_TABLE_SWITCH)
from osc_panel_writes import draw_cases, ANSWER_S, whole_pdf, run_panel_writers, STORAGE  # noqa: E402
from osc_partition import seed_and_rounds, run_arg as arg, fault_run_ready  # noqa: E402
from osc_program import set_board_channels, wait_for  # noqa: E402
from osc_settings import write_cell_files  # noqa: E402

INNER = "OSC_WRITE_FAULTS_TABLES_INNER"
# A single sweep over few points into high impedance: over in a few dozen acquisitions.
SWEEP = {"bode_start_rate_hz": "1000", "bode_end_rate_hz": "10000", "bode_scan_point": "4",
         "bode_scan_mode": "true", "bode_amplitude_fixed": "1.000000", "bode_src_lode": "true"}
TOP_BAR = (0, 0, 1024, 44)
# A sweep sets the generator and the inputs anew for every point: slow on a loaded machine.
SWEEP_S = 300



def whole_bode_csv(path):
    """The title row, the settings (one "key:value" a row), the head row, then as many point rows
    of five fields, each led by its number, as the settings' finishPoint says."""
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f) if r]
    head = next((k for k, r in enumerate(rows) if r[0] == "index:"), None)
    if not rows or rows[0] != ["Bode"] or head is None:
        return False, "%d rows, no title or head row" % len(rows)
    settings = dict(r[0].split(":", 1) for r in rows[1:head] if len(r) == 1 and ":" in r[0])
    points = rows[head + 1:]
    declared = settings.get("finishPoint", "")
    ok = (declared.isdigit() and int(declared) > 0 and len(points) == int(declared) and
          all(len(r) == 5 and r[0] == str(k + 1) for k, r in enumerate(points)))
    return ok, "finishPoint %r, %d point rows, the last %r" % (declared, len(points), points[-1] if points else None)


def storage_files(root, ending):
    return sorted(glob.glob(os.path.join(root, STORAGE, "**", "*" + ending), recursive=True))


class TableExport:
    """A table exported from its window's export window onto the storage partition: the files
    of it are those that came after its window was opened (the writers share the default name)."""
    # The export type cell's value, the file's ending and its reader, by kind.
    KINDS = {}
    since = ()

    def open(self, p, what):
        self.since = set(storage_files(p.root, ""))
        return self.open_window(p, what)

    def save(self, p):
        for _ in range(2):
            if p.screen.changes(lambda: p.screen.tap(*SAVE), EXPORT_WINDOW, ANSWER_S):
                return True
        return False

    def files(self, root, kind):
        return [f for f in storage_files(root, self.KINDS[kind][1]) if f not in self.since]

    def whole(self, path, kind):
        return self.KINDS[kind][2](path)


class BodeTable(TableExport):
    """The Bode window's point table after a single sweep, exported from its export window."""
    name = "bode_table"
    KINDS = {"csv": ("0", ".csv", whole_bode_csv), "pdf": ("2", ".pdf", whole_pdf)}

    def open_window(self, p, what):
        p.screen.settle(ANSWER_S, quiet=1.5)
        if not (p.tap_answered(APPS, "%s: the APPS launcher opens" % what, LAUNCHER) and
                p.tap_answered(APPS_BODE, "%s: the launcher's Bode button opens the window" % what, WINDOW)):
            return False
        # Switched on, the window hides its help button until the single sweep ends.
        started = p.screen.changes(lambda: p.screen.tap(*SWITCH), HELP_BTN, ANSWER_S)
        swept = started and wait_for(lambda: help_button_shown(Shot(p.screen)), SWEEP_S, 1)
        check(swept, "%s: the single sweep runs and ends" % what)
        if not swept:
            return False
        p.screen.settle(ANSWER_S, box=WINDOW)
        return (p.tap_answered(TABLE_SWITCH, "%s: the table switch shows the point table" % what, WINDOW) and
                self.again(p, what))

    def again(self, p, what):
        return p.tap_answered(EXPORT, "%s: the export button opens the export window" % what, EXPORT_WINDOW)

    def set_kind(self, root, kind):
        """The export type for the next start, which opens the window with its table hidden, on
        the sample board that wires G1 straight into CH1 and through a low-pass into CH2."""
        write_cell_files(root, {"bode_save_file_type": self.KINDS[kind][0], "bode_table_select": "false"})
        shutil.copy(os.path.join(SRC, "assets", "sim", "board-bode.json"), os.path.join(root, "sim", "board.json"))


class PowerQualityTable(TableExport):
    """The power analysis's power-quality result table (CH1 the voltage, CH2 the current),
    exported from its settings page."""
    name = "power_analysis_table"
    # Its CSV reader needs the rows the table showed (whole below).
    KINDS = {"csv": ("0", ".csv", None), "pdf": ("2", ".pdf", whole_pdf)}
    SETUP = (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":CHAN1:SCAL 1", ":CHAN2:SCAL 0.5", ":TIM:SCAL 0.0005",
             ":POW:ENAB ON", ":POW:TYP QUAL", ":POW:VOLT:SOUR CHAN1", ":POW:CURR:SOUR CHAN2", ":POW:QUAL:APPL")
    names = ()
    # The table's cells keep changing after the stop: the top bar is what holds still.
    still_box = TOP_BAR

    def open_window(self, p, what):
        for command in self.SETUP:
            p.inst.write(command)
            p.inst.query("*OPC?")
        p.screen.settle(ANSWER_S, quiet=1.5, box=TOP_BAR)
        log = os.path.join(p.root, "stdout%d.txt" % (p.starts - 1))
        mark = os.path.getsize(log)
        if not (p.tap_answered(APPS, "%s: the APPS launcher opens" % what, POWER_ICON) and
                p.tap_answered(APPS_POWER, "%s: the power-analysis icon opens its settings" % what,
                               POWER_ANALYSIS_SWITCH)):
            return False
        shown = p.screen.tap_until_logged(POWER_TABLE_SWITCH, log, b"power quality row")
        check(shown, "%s: the result-table switch shows the table" % what)
        if not shown:
            p.shot_on_failure(what + " table")
            return False
        # The rows the table shows, each as the console logs it when its value changes.
        with open(log, "rb") as f:
            f.seek(mark)
            rows = re.findall(rb"power quality row (.+?): ", f.read())
        self.names = {r.decode("utf-8", "replace") for r in rows}
        # Stopped, the table keeps its rows.
        p.inst.write(":STOP")
        p.inst.query("*OPC?")
        return self.again(p, what)

    def again(self, p, what):
        return p.tap_label(POWER_EXPORT, "%s: the export button" % what, EXPORT_WINDOW)

    def whole_csv(self, path):
        """The title row, the head row, then one row as wide as the head for each row the table
        showed."""
        with open(path, newline="", encoding="utf-8-sig") as f:
            rows = [r for r in csv.reader(f) if r]
        body = rows[2:]
        ok = (len(rows) >= 3 and len(rows[0]) == 1 and all(len(r) == len(rows[1]) for r in body) and
              {r[0] for r in body} == self.names)
        return ok, "%d rows, the last %r, the table's rows %r" % (len(rows), rows[-1] if rows else None,
                                                                  sorted(self.names))

    def whole(self, path, kind):
        return self.whole_csv(path) if kind == "csv" else whole_pdf(path)

    def set_kind(self, root, kind):
        """The export type for the next start, which opens the settings with the table off, on a
        board whose CH2 current lags the CH1 voltage, a 1 kHz sine, by 30 degrees."""
        write_cell_files(root, {"analysis_save_file_type": self.KINDS[kind][0], "pwr_quality_result_table": "false"})
        set_board_channels(root, {
            "CH1": {"type": "sine", "frequency": 1000, "amplitude": 2.0, "offset": 0.0},
            "CH2": {"type": "sine", "frequency": 1000, "amplitude": 1.0, "offset": 0.0, "phase": -30}})


WRITERS = (BodeTable(), PowerQualityTable())


def main():
    done, turn = fault_run_ready(INNER, SRC, ("Xvfb", "qpdf", "pdfinfo"))
    if done is not None:
        return done
    seed, rounds = seed_and_rounds()
    rng = random.Random(seed)
    only = arg("--writers", "")
    writers = [w for w in WRITERS if not only or w.name in only.split(",")]
    print("seed %d, %d round(s) over the window writers: %s"
          % (seed, rounds, ", ".join("%s (%s)" % (w.name, ", ".join(w.KINDS)) for w in writers)))
    # In ctest's one round a kind of each writer drawn for the kill and one for the full
    # partition (each start sweeps or measures anew); every kind of each in turn in a longer run.
    kill_drawn, full_drawn = draw_cases(rng, writers, rounds)
    return run_panel_writers(SRC, BUILD, turn, rng, seed, "osc-write-tables-",
                             lambda laid_out: write_cell_files(laid_out, SWEEP), kill_drawn, full_drawn)


if __name__ == "__main__":
    sys.exit(main())
