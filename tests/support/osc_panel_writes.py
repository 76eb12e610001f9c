"""Saves a window starts, tapped on the panel screen of the running program, under the faults
the write path must stand: a kill -9 at a random moment after the file (temporary or final)
appears, then a restart; and a storage partition (a tmpfs of the check's own, osc_partition.py)
filled to a random level.

A writer is an object with
  name                   what the checks call it
  open(p, what)          opens its save window from a fresh start: True when it opened
  again(p, what)         opens the save window once more after a save
  save(p)                taps the save: True when the tap was taken
  files(root, kind)      the files of that kind it may have written, anywhere it writes
  whole(path, kind)      (ok, why): an independent reader takes the file whole
  set_kind(root, kind)   stores what the next start needs for its case: the kind (a cell file),
                         the board's signals
  ok_text                (optional) how the screen tells a save that wrote: "Saved to ..." unless given
"""
import os
import subprocess
import tempfile
import time

from e2e_checks import check, failures
from osc_layout_check import Report
from osc_panel_screen import PanelScreen, Shot
from osc_partition import end_fault_program, fill, mount_own_tmpfs, staged_files, unfill
from osc_program import RemoteProgram, wait_for

# The internal storage's folder under the root, where the windows save.
STORAGE = "run/media/mmcblk0p8/storage"
# How the screen tells a save that wrote: the exports' prompt, the explorer's paste.
SAVED_TEXTS = ("Saved to", "Pasted successfully")
# A tap on a busy screen is answered late on a loaded machine.
ANSWER_S = 120
# The writers of the writer table (platform/write_table.cpp) the window runs drive, by run: the
# first run lists the window writers none of them drives.
WINDOW_RUNS = {
    "write_faults_panel_e2e": ("search_export", "decode_events", "pdf_report"),
    "write_faults_panel_tables_e2e": ("bode_table", "power_analysis_table"),
    "write_faults_panel_timing_e2e": ("timing_report", "timing_parameters"),
    "write_faults_panel_copy_e2e": ("file_copy",),
}
WINDOW_RUN_WRITERS = [w for run in WINDOW_RUNS.values() for w in run]


class Panel(RemoteProgram):
    """The program on its panel screen with its layout report and VXI-11 link, restarted after a kill."""

    def __init__(self, src, build, root, screen, env=None):
        self.report = Report(root)
        super().__init__(src, build, root, screen=screen, env=dict(env or {}, OSC_LAYOUT_REPORT=self.report.path))

    def tap_answered(self, point, what, box=None):
        """A tap that changes the picture, waited for until it holds still; taken once more when
        the loaded machine lost it."""
        for _ in range(2):
            if self.screen.changes(lambda: self.screen.tap(*point), box, ANSWER_S):
                self.screen.settle(ANSWER_S, quiet=1.0, box=box)
                return True
        check(False, what)
        self.shot_on_failure(what)
        return False

    def shot_on_failure(self, what):
        """The screen as a failed step left it, kept in the build folder."""
        name = "".join(c if c.isalnum() else "_" for c in what)[:80]
        Shot(self.screen).save(os.path.join(self.build, "write_faults_%s.png" % name))

    def label(self, text):
        """The centre of the shown label that reads text in the window drawn last, or None."""
        self.report.take()
        found = [b for b, t in self.report.labels if t == text]
        return ((found[-1][0] + found[-1][2]) // 2, (found[-1][1] + found[-1][3]) // 2) if found else None

    def tap_label(self, text, what, box=None):
        """A tap on the label that reads text, answered in box (the whole screen by default)."""
        at = wait_for(lambda: self.label(text) is not None, 60, 0.5) and self.label(text)
        check(bool(at), "%s: %r shows" % (what, text))
        return bool(at) and self.tap_answered(at, "%s: a tap on %r answers" % (what, text), box)

    def prompts(self):
        """The texts of the shown prompts that tell a save's outcome."""
        self.report.take()
        return [t for _, t in self.report.labels if t.startswith(SAVED_TEXTS) or "fail" in t.lower() or
                "full" in t.lower()]


def whole_pdf(path):
    """qpdf --check passes and pdfinfo counts its pages."""
    q = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    return q.returncode == 0 and "Pages:" in info.stdout, (q.stdout + q.stderr).strip()[-160:]


def kill_cases(p, rng, cases, counts):
    """One kill case of each (writer, kind) in cases, in turn; the program runs with the first's
    kind set. The start after the kill runs with the next case's kind."""
    for k, (writer, kind) in enumerate(cases):
        what = "%s (%s), kill %d" % (writer.name, kind, k)
        if not writer.open(p, what):
            return
        before = set(writer.files(p.root, kind))
        extra = rng.choice((0.0, rng.uniform(0.0, 0.3)))
        writer.save(p)
        appeared = wait_for(lambda: set(writer.files(p.root, kind)) != before or staged_files(p.root), 120, step=0.01)
        check(appeared, "%s: the file appeared" % what)
        if extra > 0:
            time.sleep(extra)  # the fault's moment, drawn by the generator: not a wait for an event
        left = staged_files(p.root)
        p.kill()
        counts["kill"] += 1
        if k + 1 < len(cases):
            cases[k + 1][0].set_kind(p.root, cases[k + 1][1])
        up = p.start()
        check(up, "%s: the program starts again after the kill" % what)
        still = staged_files(p.root)
        check(not still, "%s (after %.2f s): the start removed the temporary files (%d before): %r"
              % (what, extra, len(left), still[:3]))
        for f in writer.files(p.root, kind):
            ok, why = writer.whole(f, kind)
            check(ok, "%s: %s is whole (%d B): %s" % (what, os.path.basename(f), os.path.getsize(f), why))
        if not up:
            return


def full_cases(p, rng, writer, kind, cases, counts, storage):
    """The writer's save of kind (set for the running program) once with room, then cases on
    the partition at storage filled to a random level (from nothing left to more than the file
    needs): a file is there exactly when the screen said "Saved to", a save that wrote nothing
    shows an error, and no temporary file is left."""
    saved_text = getattr(writer, "ok_text", "Saved to")
    what = "%s (%s) with room" % (writer.name, kind)
    if not writer.open(p, what):
        return
    before = set(writer.files(p.root, kind))
    writer.save(p)
    check(wait_for(lambda: set(writer.files(p.root, kind)) != before, 120, 0.2), "%s: the file is written" % what)
    new = sorted(set(writer.files(p.root, kind)) - before)
    if not new:
        return
    # What the file takes on the partition: whole blocks.
    block = os.statvfs(storage).f_frsize
    size = -(-os.path.getsize(new[0]) // block) * block
    wait_for(lambda: any(t.startswith(saved_text) for t in p.prompts()), 30, 0.5)
    for f in writer.files(p.root, kind):
        os.remove(f)
    for k in range(cases):
        leave = int(rng.uniform(0.0, 1.6) * size)
        what = "%s (%s) with %d B of %d left" % (writer.name, kind, leave, size)
        # The last save's prompt has gone and the screen holds still (in the writer's still_box,
        # where the rest of its screen keeps moving).
        wait_for(lambda: not p.prompts(), 30, 0.5)
        p.screen.settle(30, quiet=3.0, box=getattr(writer, "still_box", None))
        if not writer.again(p, what):
            return
        fill(storage, leave)
        shown_before = set(p.prompts())
        writer.save(p)
        told = {}

        def outcome():
            told["texts"] = [t for t in p.prompts() if t not in shown_before]
            return bool(told["texts"])
        check(wait_for(outcome, 120, 0.5), "%s: the screen tells the save's outcome" % what)
        texts = told.get("texts", [])
        written = writer.files(p.root, kind)
        said_saved = any(t.startswith(saved_text) for t in texts)
        said_failed = any(not t.startswith(saved_text) for t in texts)
        counts["full"] += 1
        counts["refused"] += 0 if written else 1
        check(bool(written) == said_saved and bool(written) != said_failed,
              "%s: %s, the screen says %r" % (what, "written" if written else "nothing written", texts))
        for f in written:
            ok, why = writer.whole(f, kind)
            check(ok, "%s: %s is whole: %s" % (what, os.path.basename(f), why))
        check(not staged_files(p.root), "%s: no temporary file is left: %r" % (what, staged_files(p.root)))
        unfill(storage)
        for f in written:
            os.remove(f)


def end_panel_run(p, mounted, screen, turn, root, counts, seed):
    """The end of a window writers' fault run: the program stopped, its tmpfs mounts undone, its
    log shown when a check failed, the screen, the portmapper turn and the root let go, and the
    generator's counts printed. The run's exit status."""
    p.mounted = mounted
    end_fault_program(p, root)
    screen.close()
    turn.close()
    print("generator: %d kill case(s), %d full-partition case(s) (%d refused), seed %d"
          % (counts["kill"], counts["full"], counts["refused"], seed))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


def draw_cases(rng, writers, rounds):
    """(kill cases, full-partition cases) as (writer, kind): in one round a kind of each writer
    drawn for each (each start sweeps or measures anew); in a longer run every kind of each in
    turn, rounds times killed and rounds - 1 times on the full partition."""
    if rounds == 1:
        return ([(w, rng.choice(sorted(w.KINDS))) for w in writers],
                [(w, rng.choice(sorted(w.KINDS))) for w in writers])
    pairs = [(w, k) for w in writers for k in sorted(w.KINDS)]
    return ([c for _ in range(rounds) for c in rng.sample(pairs, len(pairs))],
            [c for _ in range(rounds - 1) for c in rng.sample(pairs, len(pairs))])


def full_each(p, rng, root, full_drawn, counts, storage):
    """Each full-partition case on a start of its own, with its writer's kind set."""
    for writer, kind in full_drawn:
        if p.inst is None:
            break
        p.stop()
        writer.set_kind(root, kind)
        check(p.start(), "the program starts again for the %s %s" % (writer.name, kind))
        if p.inst is not None:
            full_cases(p, rng, writer, kind, 2, counts, storage)


def run_panel_writers(src, build, turn, rng, seed, prefix, lay_out, kill_drawn, full_drawn, size="16m",
                      full=full_each):
    """A window writers' fault run: the program on its panel in a root of its own (prefix) with
    its storage on a tmpfs of size, laid out by lay_out(root) besides; the kill cases, then the
    full-partition cases (full(p, rng, root, full_drawn, counts, storage); by default each on a
    start of its own with its writer's kind set). The run's exit status."""
    root = tempfile.mkdtemp(prefix=prefix)
    screen = PanelScreen()
    p = Panel(src, build, root, screen)
    mounted = []

    def prepare(laid_out):
        folder = os.path.join(laid_out, STORAGE)
        mount_own_tmpfs(folder, size)
        mounted.append(folder)
        lay_out(laid_out)
        # The kind the first case's window shows and keeps.
        kill_drawn[0][0].set_kind(laid_out, kill_drawn[0][1])
    counts = {"kill": 0, "full": 0, "refused": 0}
    try:
        check(p.start(prepare) and bool(mounted), "the program starts on its panel with its storage on a tmpfs")
        if p.inst is not None and mounted:
            kill_cases(p, rng, kill_drawn, counts)
            full(p, rng, root, full_drawn, counts, mounted[0])
    finally:
        status = end_panel_run(p, mounted, screen, turn, root, counts, seed)
    return status
