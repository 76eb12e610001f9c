#!/usr/bin/python3
"""The timing analysis's files, which only its windows save, under the faults of
write_faults_e2e.py: the SPI analysis's report ("Save result", as CSV, PDF or HTML) after the
analysis judged the simulated SPI bus, and the SPI parameters exported from the "Param" page (a
CSV the analysis loads back), tapped on the panel screen of the running program (simulated
board, private X server), with the storage partition on a tmpfs of the check's own. For each
writer and kind, cases drawn by the generator (the same seed as the remote writers' run):
  (a) the Save tapped, kill -9 at a random moment after the file (temporary or final) appears,
      then a restart: the folder holds no such file or only files an independent reader takes
      (python's csv module: the report's rows up to its closing "TotalResult:" row, every SPI
      parameter with a number; qpdf --check and pdfinfo; python's HTML parser), and the start
      removed the temporary file the kill left;
  (b) the Save tapped on a partition filled to a random level (from nothing left to more than
      the file needs): a file is there exactly when the screen said "Saved to" it, an error shows
      exactly when nothing was written; no temporary file is left.

usage: write_faults_panel_timing_e2e.py <source dir> <build dir> [--seed N] [--rounds R] [--writers a,b]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import html.parser
import os
import random
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from osc_panel_writes import draw_cases, ANSWER_S, whole_pdf, run_panel_writers, STORAGE  # noqa: E402
from osc_partition import seed_and_rounds, run_arg as arg, fault_run_ready  # noqa: E402
from osc_program import wait_for  # noqa: E402
from osc_settings import write_cell_files  # noqa: E402
from spi_bus_root import lay_out_spi_bus  # noqa: E402

INNER = "OSC_WRITE_FAULTS_TIMING_INNER"
# The ANALYZE window (612 x 144 on the screen's centre): its title and its last button, which
# opens the timing-analysis window (its title at the top). The report window (500 x 260, centred
# between the main screen's bars) and its Save button.
ANALYZE_TITLE = (206, 230, 826, 262)
ANALYZE_TIMING = (762, 318)
TIMING_TITLE = (92, 25, 932, 60)
TIMING_PAGE = (92, 25, 932, 560)
REPORT_WINDOW = (262, 148, 762, 408)
REPORT_SAVE = (582, 318)
# The analyzer's lines: clock CH1, chip select CH2, SDI CH3, SDO unused.
SPI_LINES = ":TAN:SPI:SCK CHAN1;:TAN:SPI:CS CHAN2;:TAN:SPI:SDI CHAN3;:TAN:SPI:SDO NONE"
# The analysis type cell's value of SPI (I2C, SPI, CAN, I2S, Reset).
SPI_TYPE = "1"
# The parameters of the SPI analysis, each a row of its parameter file.
SPI_PARAMS = ("Level", "Vih(max)", "Vih(min)", "Vil(max)", "Vil(min)", "tHIGH(min)", "tLOW(min)", "tR(max)",
              "tF(max)", "tSU.CS(min)", "tHD.CS(min)", "tSU.SDI(min)", "tHD.SDI(min)", "tV.SDO(max)",
              "tHD.SDO(min)", "tDIS.SDO", "tDIS.SDO(min)", "Speed Filter", "Freq(max)", "Freq(min)",
              "High Thresh", "Low Thresh", "Overshoot")



def rows_of(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return [r for r in csv.reader(f) if r]


def whole_report_csv(path):
    """The head row of the judged items, each item row as wide as it, and the closing row with
    the total result."""
    rows = rows_of(path)
    head = next((k for k, r in enumerate(rows) if r[:2] == ["Index", "Name"]), None)
    if head is None or not rows[-1] or "TotalResult:" not in rows[-1]:
        return False, "%d rows, the last %r" % (len(rows), rows[-1] if rows else None)
    items = rows[head + 1:-1]
    ok = bool(items) and all(len(r) == len(rows[head]) and r[0].isdigit() for r in items)
    return ok, "%d item rows, the last %r" % (len(items), rows[-1])


class _Tags(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = []

    def handle_starttag(self, tag, attrs):
        if tag not in ("meta", "img", "br", "hr", "link"):
            self.open.append(tag)

    def handle_endtag(self, tag):
        if self.open and self.open[-1] == tag:
            self.open.pop()


def whole_html(path):
    """The page to its closing tag, every tag closed, with the summary table's section (the page
    has no total line of its own: the verdict stands in the information table)."""
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        text = f.read()
    tags = _Tags()
    tags.feed(text)
    tags.close()
    whole = text.rstrip().endswith("</html>") and not tags.open and "<h2>2.Test Summary</h2>" in text
    return whole, "%d B, left open: %r" % (len(text), tags.open[-3:])


def whole_params(path):
    """The title, the head row and a number for every SPI parameter."""
    rows = rows_of(path)
    values = {}
    for r in rows[2:]:
        if len(r) >= 2:
            values[r[0]] = r[1]

    def number(v):
        try:
            float(v)
            return True
        except ValueError:
            return False
    missing = [k for k in SPI_PARAMS if not number(values.get(k, ""))]
    ok = len(rows) >= 2 and rows[0] == ["SPI Params"] and rows[1][:3] == ["Param", "Value", "Unit"] and not missing
    return ok, "%d rows, without a number: %r" % (len(rows), missing[:4])


def storage_files(root, ending):
    return sorted(glob.glob(os.path.join(root, STORAGE, "**", "*" + ending), recursive=True))


class TimingFile:
    """A file of the timing analysis on the storage partition: those that came after its window
    was opened."""
    KINDS = {}
    since = ()

    def open(self, p, what):
        self.since = set(storage_files(p.root, ""))
        return self.open_window(p, what)

    def files(self, root, kind):
        return [f for f in storage_files(root, self.KINDS[kind][1]) if f not in self.since]

    def whole(self, path, kind):
        return self.KINDS[kind][2](path)

    def timing_window(self, p, what):
        """ANALyze (the panel's "n" key), then the ANALYZE window's timing button."""
        # A key pressed while the program is still busy with its start may be lost: pressed again.
        shown = any(p.screen.after(lambda: p.screen.press("n"), box=ANALYZE_TITLE, seconds=ANSWER_S) for _ in range(2))
        check(shown, "%s: ANALyze opens the ANALYZE window" % what)
        if not shown:
            p.shot_on_failure(what + " ANALYZE")
        return shown and p.tap_answered(ANALYZE_TIMING, "%s: the ANALYZE window's timing button" % what,
                                        TIMING_TITLE)


class TimingReport(TimingFile):
    """The SPI analysis's report of the held record it judged."""
    name = "timing_report"
    # The report type cell's value, the file's ending and its reader.
    KINDS = {"csv": ("0", ".csv", whole_report_csv), "pdf": ("1", ".pdf", whole_pdf), "html": ("2", ".html", whole_html)}

    def open_window(self, p, what):
        # The SPI analysis switched on over the link, the acquisition running (an earlier case
        # may have stopped it, which the start keeps); only the save is the window's.
        for command in (SPI_LINES, ":TAN:TYPE SPI", ":TAN:ENAB ON", ":RUN"):
            p.inst.write(command)
            p.inst.query("*OPC?")

        def counted():
            try:
                return int(p.inst.query(":TAN:PF:RES?").split(",")[2]) > 0
            except Exception:  # noqa: BLE001  (a busy program may let a query time out)
                return False
        check(wait_for(counted, 150, 2), "%s: SPI passes are counted" % what)
        p.inst.write(":STOP")

        def paused():
            try:
                return p.inst.query(":TAN:PF:OPER?").strip().upper() == "STOP"
            except Exception:  # noqa: BLE001
                return False
        # The analysis pauses once it has judged the held record.
        held = wait_for(paused, 120, 1)
        check(held, "%s: the analysis pauses on the held record" % what)
        return held and self.again(p, what)

    def again(self, p, what):
        if p.label("Save result") is None and not self.timing_window(p, what):
            return False
        # The window opens on the page it showed last: "Save result" is on its Setting page.
        if not wait_for(lambda: p.label("Save result") is not None, 10, 0.5) and \
                not p.tap_label("Setting", what + ": the Setting page", TIMING_PAGE):
            return False
        return p.tap_label("Save result", what + ": the report window", REPORT_WINDOW)

    def save(self, p):
        for _ in range(2):
            if p.screen.changes(lambda: p.screen.tap(*REPORT_SAVE), REPORT_WINDOW, ANSWER_S):
                return True
        return False

    def set_kind(self, root, kind):
        """The report type for the next start, the analysis on SPI."""
        write_cell_files(root, {"result_type": self.KINDS[kind][0], "analyze_type": SPI_TYPE})


class TimingParameters(TimingFile):
    """The SPI analysis's parameters, exported from the timing-analysis window's "Param" page."""
    name = "timing_parameters"
    KINDS = {"csv": (None, ".csv", whole_params)}

    def open_window(self, p, what):
        # Stopped, the screen holds still between the taps.
        p.inst.write(":STOP")
        p.inst.query("*OPC?")
        if not self.timing_window(p, what):
            return False
        return p.tap_label("Param", what + ": the Param page", TIMING_PAGE) and self.again(p, what)

    def again(self, p, what):
        if p.label("Export") is None and not (self.timing_window(p, what) and p.tap_label("Param", what + ": Param")):
            return False
        return p.tap_label("Export", what + ": the parameter export window")

    def save(self, p):
        at = p.label("Save")
        if at is None:
            return False
        p.screen.tap(*at)
        return True

    def set_kind(self, root, kind):
        write_cell_files(root, {"analyze_type": SPI_TYPE})


WRITERS = (TimingReport(), TimingParameters())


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
    # In ctest's one round: the report's kinds drawn, one killed and one on the full partition,
    # the parameters once each way; every kind of each in turn in a longer run.
    kill_drawn, full_drawn = draw_cases(rng, writers, rounds)

    def lay_out(laid_out):
        # The bus and its three channels stored on, as the timing-analysis checks lay them out.
        check(lay_out_spi_bus(BUILD, laid_out), "the first start laid out the settings")
    return run_panel_writers(SRC, BUILD, turn, rng, seed, "osc-write-timing-", lay_out, kill_drawn, full_drawn)


if __name__ == "__main__":
    sys.exit(main())
