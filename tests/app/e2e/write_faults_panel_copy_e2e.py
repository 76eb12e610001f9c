#!/usr/bin/python3
"""The file explorer's copy and paste under the faults of write_faults_e2e.py, tapped on the panel
screen of the running program (APPS, "Storage", "Manager"; a file selected, "Copy", then "Paste"
into the same folder, where the copy takes the name with "_1"), with the storage partition on a
tmpfs of the check's own. Cases drawn by the generator (the same seed as the remote writers' run):
  (a) "Paste" tapped, kill -9 at a random moment after the copy's file (temporary or final)
      appears, then a restart: the copy is absent or byte for byte its source, and the start
      removed the temporary file the kill left;
  (b) "Paste" tapped on a partition filled to a random level (from nothing left to more than the
      copy needs): a copy is there exactly when the screen said "Pasted successfully", "Storage is
      full" shows exactly when no copy exists, and no temporary file is left.

usage: write_faults_panel_copy_e2e.py <source dir> <build dir> [--seed N] [--rounds R]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import glob
import os
import random
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from osc_panel_writes import full_cases, run_panel_writers, STORAGE  # noqa: E402
from osc_partition import seed_and_rounds, fault_run_ready  # noqa: E402
from osc_program import read  # noqa: E402

INNER = "OSC_WRITE_FAULTS_PANEL_COPY_INNER"
APPS = (996, 22)
# The explorer's option buttons sit under their captions.
BUTTON_BELOW_CAPTION = 35
# The source: a few megabytes, so that the kill can come while the copy is written.
SOURCE = "copysrc.csv"
SOURCE_BYTES = 6 << 20



def source_text(rng):
    rows = ["%d,%.6f" % (i, rng.uniform(-5, 5)) for i in range(SOURCE_BYTES // 14)]
    return ("\n".join(rows) + "\n").encode()


class FileCopy:
    """A file of the storage folder copied and pasted beside itself in the explorer."""
    name = "file_copy"
    ok_text = "Pasted successfully"

    def __init__(self, source):
        self.source = source

    def open(self, p, what):
        """The explorer from a fresh start, in the storage folder, the source selected and copied.
        The copies earlier cases judged go first: they would fill the partition."""
        for f in self.files(p.root, "copy"):
            os.remove(f)
        p.screen.settle(120, quiet=1.5)
        return (p.tap_answered(APPS, "%s: the APPS launcher opens" % what) and
                p.tap_label("Storage", what) and p.tap_label("Manager", what) and
                self.enter_storage(p, what) and
                p.tap_label(SOURCE, what) and self.option(p, "Copy", what))

    def enter_storage(self, p, what):
        # The explorer opens on the list of volumes: the local one is entered with a double tap.
        at = p.label(SOURCE)
        if at:
            return True
        for name in ("Local", "storage"):
            at = p.label(name)
            if at:
                p.screen.double_tap(*at)
                p.screen.settle(120, quiet=1.0)
                if p.label(SOURCE):
                    return True
        check(False, "%s: the explorer shows the storage folder with %s" % (what, SOURCE))
        p.shot_on_failure(what + " storage folder")
        return False

    def again(self, p, what):
        return p.tap_label(SOURCE, what) and self.option(p, "Copy", what)

    @staticmethod
    def option(p, caption, what):
        """A tap on the option button under caption, answered on the screen."""
        at = p.label(caption)
        check(bool(at), "%s: the option %r shows" % (what, caption))
        return bool(at) and p.tap_answered((at[0], at[1] + BUTTON_BELOW_CAPTION),
                                           "%s: a tap on %r answers" % (what, caption))

    def save(self, p):
        at = p.label("Paste")
        if not at:
            return False
        p.screen.tap(at[0], at[1] + BUTTON_BELOW_CAPTION)
        return True

    def files(self, root, kind):
        stem, ext = os.path.splitext(SOURCE)
        return sorted(glob.glob(os.path.join(root, STORAGE, stem + "_*" + ext)))

    def whole(self, path, kind):
        copy = read(path)
        return copy == self.source, "%d B of %d, %s" % (len(copy), len(self.source),
                                                         "the same bytes" if copy == self.source else "differs")

    def set_kind(self, root, kind):
        pass


def main():
    done, turn = fault_run_ready(INNER, SRC, ("Xvfb",))
    if done is not None:
        return done
    seed, rounds = seed_and_rounds()
    rng = random.Random(seed)
    writer = FileCopy(source_text(random.Random(seed)))
    print("seed %d, %d round(s) over the window writer %s" % (seed, rounds, writer.name))

    def lay_out(laid_out):
        with open(os.path.join(laid_out, STORAGE, SOURCE), "wb") as f:
            f.write(writer.source)

    def full(p, rng, root, drawn, counts, storage):
        # The copies of the kill cases removed, the partition filled for the copies of this start.
        if p.inst is None:
            return
        p.stop()
        for f in writer.files(root, "copy"):
            os.remove(f)
        check(p.start(), "the program starts again for the full partition")
        if p.inst is not None:
            full_cases(p, rng, writer, "copy", 2 * rounds, counts, storage)
    return run_panel_writers(SRC, BUILD, turn, rng, seed, "osc-write-copy-", lay_out, [(writer, "copy")] * (2 * rounds),
                             [], size="32m", full=full)


if __name__ == "__main__":
    sys.exit(main())
