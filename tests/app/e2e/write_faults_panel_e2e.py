#!/usr/bin/python3
"""The writers only a window starts, under the faults of write_faults_e2e.py: the search's event
list exported from the SEARCH window's export window, and the decode's event list saved from the
DECODE window's "Save list", each as PDF (the PDF library's writer), CSV and HTML (the window's
own writer), tapped on the panel screen of the running program (simulated board, private X
server; bus 1 decodes the board's UART stream on D0), with the storage partition on a tmpfs of
the check's own. For each writer and kind, cases drawn by the generator (the same seed as the
remote writers' run):
  (a) the Save tapped, kill -9 at a random moment after the export's file (temporary or final)
      appears, then a restart: the folder holds no export or only exports an independent reader
      takes (qpdf --check and pdfinfo, python's csv module, python's HTML parser), and the start
      removed the temporary file the kill left;
  (b) the Save tapped on a partition filled to a random level (from nothing left to more than
      the export needs): an export is there exactly when the screen said "Saved to" it, and a
      save that wrote nothing shows an error, never success; no temporary file is left.

usage: write_faults_panel_e2e.py <source dir> <build dir> [--seed N] [--rounds R]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import html.parser
import os
import random
import subprocess
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from osc_panel_writes import ANSWER_S, WINDOW_RUN_WRITERS, whole_pdf, run_panel_writers, STORAGE  # noqa: E402
from osc_partition import seed_and_rounds, fault_run_ready  # noqa: E402
from osc_program import wait_for  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402

INNER = "OSC_WRITE_FAULTS_PANEL_INNER"

# The APPS launcher (top right), its search icon, a point outside the SEARCH window (which
# brings it to the screen's middle), its export button and the export window's Save button
# (both windows centred between the bars), as the search window's own check taps them.
APPS = (996, 22)
APPS_SEARCH = (414 + 7 * 64 + 10 + 28, 48 + 4 + 10 + 28)
OUTSIDE = (60, 120)
SEARCH_EXPORT = (567, 471)
EXPORT_SAVE = (551, 339)
EXPORT_WINDOW = (252, 168, 772, 388)
SEARCH = (":TIM:SCAL 2e-3", ":BUS1:EVENt OFF", ":CHANnel2:DISPlay ON", ":SEAR:MODe EDGe", ":SEAR:EDGE:SOUR CHAN2",
          ":SEAR:EDGE:LEV 0", ":SEAR:EDGE:PO POS", ":SEAR:ENAB ON", ":SEAR:EVEN ON")



def whole_csv(path):
    """A title row, a head row and event rows as wide as the head, each led by its number."""
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f) if r]
    ok = len(rows) >= 2 and all(len(r) == len(rows[1]) and r[0].isdigit() for r in rows[2:])
    return ok, "%d rows, the last %r" % (len(rows), rows[-1] if rows else None)


class _Tags(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = []

    def handle_starttag(self, tag, attrs):
        if tag not in ("meta", "img", "br"):
            self.open.append(tag)

    def handle_endtag(self, tag):
        if self.open and self.open[-1] == tag:
            self.open.pop()


def whole_html(path):
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        text = f.read()
    tags = _Tags()
    tags.feed(text)
    tags.close()
    whole = text.rstrip().endswith("</html>") and not tags.open
    return whole, "%d B, %d rows, left open: %r" % (len(text), text.count("<tr"), tags.open[-3:])


# The kinds of an export: the type cell's value, the file's ending and its reader.
KINDS = {"pdf": ("2", ".pdf", whole_pdf), "csv": ("0", ".csv", whole_csv), "html": ("1", ".html", whole_html)}


def exports(root, kind):
    """The exports of that kind anywhere on the storage partition."""
    return sorted(glob.glob(os.path.join(root, STORAGE, "**", "*" + KINDS[kind][1]), recursive=True))


def events_listed(p, query, head_lines=0):
    """Waits until the block query's answer lists events (the record to export has some): more
    lines than its head_lines, or any byte."""
    def listed():
        try:
            block = p.inst.query_binary_values(query, datatype="B", container=bytes)
            return len(block.splitlines()) > head_lines if head_lines else len(block) > 0
        except Exception:  # noqa: BLE001  (pyvisa-py reports an empty or refused block in several ways)
            return False
    return wait_for(listed, 60, 0.5)


class EventExport:
    """An event list saved as one of KINDS onto the storage partition, its type in the window's cell."""
    cell = None

    def files(self, root, kind):
        return exports(root, kind)

    def whole(self, path, kind):
        return KINDS[kind][2](path)

    def set_kind(self, root, kind):
        """The export type the window shows and keeps, stored for the next start."""
        write_cell_files(root, {self.cell: KINDS[kind][0]})


class SearchExport(EventExport):
    """The search on CH2 with its event list, stopped; its export from the SEARCH window."""
    name, cell = "search_export", "search_save_type"

    def open(self, p, what):
        """Opens the export window from a fresh start: True when it opened."""
        for command in SEARCH:
            p.inst.write(command)
        p.inst.query("*OPC?")
        check(events_listed(p, ":SEARch:EVENt:DATA?", head_lines=2), "%s: the search lists events" % what)
        p.inst.write(":STOP")
        p.inst.query("*OPC?")
        p.screen.settle(ANSWER_S, quiet=1.5)
        return (p.tap_answered(APPS, "%s: the APPS launcher opens" % what) and
                p.tap_answered(APPS_SEARCH, "%s: the search icon opens the SEARCH window" % what) and
                p.tap_answered(OUTSIDE, "%s: a tap outside moves the SEARCH window" % what) and
                self.again(p, what))

    def again(self, p, what):
        """Opens the export window once more after a save."""
        return p.tap_answered(SEARCH_EXPORT, "%s: the export button opens the export window" % what)

    def save(self, p):
        for _ in range(2):
            if p.screen.changes(lambda: p.screen.tap(*EXPORT_SAVE), EXPORT_WINDOW, ANSWER_S):
                return True
        return False


class DecodeEventList(EventExport):
    """Bus 1 on UART at D0 with its event list, stopped; the list saved from the DECODE window."""
    name, cell = "decode_events", "event_list_save_type"

    def open(self, p, what):
        for command in (":TIMebase:SCALe 0.002", ":SEAR:ENAB OFF", ":BUS1:DISPlay ON", ":BUS1:EVENt ON"):
            p.inst.write(command)
        p.inst.query("*OPC?")
        check(events_listed(p, ":BUS1:DATA?"), "%s: bus 1 decodes frames" % what)
        p.inst.write(":STOP")
        p.inst.query("*OPC?")
        p.screen.settle(ANSWER_S, quiet=1.5)
        p.screen.after(lambda: p.screen.press("b"), seconds=60)
        return self.again(p, what)

    def again(self, p, what):
        if p.label("Save event list") is not None:
            return True
        if p.label("Save list") is None:
            p.screen.after(lambda: p.screen.press("b"), seconds=60)
        return p.tap_label("Save list", what + ": the DECODE window's save")

    def save(self, p):
        at = p.label("Save")
        if at is None:
            return False
        p.screen.tap(*at)
        return True


# Bus 1 decodes the board's UART stream on D0, the digital channel on (as the decode's own
# checks store it before the start).
DECODE_CELLS = {"[0]bus_switch": "1", "[0]decode_type": "0", "[0]decode_uart_baudrate": "9600",
                "[0]decode_uart_data_bit": "3", "[0]decode_src": "04" + "00" * 399}
DECODE_EEPROM = {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01", "[1]Active": b"\x01"}
WRITERS = (SearchExport(), DecodeEventList())


# The writers of the writer table the window runs drive: this check (pdf_report: the PDF
# library's writer, which both reach in their PDF kind) and its siblings.
DRIVEN = {w.name for w in WRITERS} | set(WINDOW_RUN_WRITERS)
# The rows of the instrument's own state and of the path's parts: no window saves them.
OWN_STATE_FROM = "parameter_cells"


def untried_window_writers():
    """The writer table's rows of the user's files without a remote save that no case here drives."""
    out = subprocess.run([sys.executable, os.path.join(SRC, "tools", "check_write_path.py"), SRC, "--list"],
                         capture_output=True, text=True, check=True).stdout
    rows = [line.split("\t") for line in out.splitlines()]
    names = [r[0] for r in rows]
    users = rows[:names.index(OWN_STATE_FROM)] if OWN_STATE_FROM in names else rows
    return [r[0] for r in users if r[1] == "replaced" and not r[3] and r[0] not in DRIVEN]


def main():
    done, turn = fault_run_ready(INNER, SRC, ("Xvfb", "qpdf", "pdfinfo"))
    if done is not None:
        return done
    seed, rounds = seed_and_rounds()
    rng = random.Random(seed)
    print("seed %d, %d round(s) over the window writers: %s, each as %s"
          % (seed, rounds, ", ".join(w.name for w in WRITERS), ", ".join(KINDS)))
    print("window writers of the writer table no window run drives: %s" % ", ".join(untried_window_writers()))
    pairs = [(w, k) for w in WRITERS for k in sorted(KINDS)]
    # Each writer's kinds killed once a round; in ctest's one round one kind a writer on the full
    # partition (all of them in turn in a longer run).
    kill_cases_drawn = [c for _ in range(rounds) for c in rng.sample(pairs, len(pairs))]
    full_drawn = ([(w, rng.choice(sorted(KINDS))) for w in WRITERS] if rounds == 1 else
                  [c for _ in range(rounds - 1) for c in rng.sample(pairs, len(pairs))])

    def lay_out(laid_out):
        write_cell_files(laid_out, DECODE_CELLS)
        set_eeprom_cells(laid_out, DECODE_EEPROM)
    return run_panel_writers(SRC, BUILD, turn, rng, seed, "osc-write-panel-", lay_out, kill_cases_drawn, full_drawn)


if __name__ == "__main__":
    sys.exit(main())
