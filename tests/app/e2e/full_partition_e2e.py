#!/usr/bin/python3
"""A setting the application partition cannot keep, on the running program over VXI-11: the
folder of the per-setting files is a small tmpfs (in a mount namespace of this check's own), a
trigger level is set and stored, then the tmpfs is filled. Sixty further trigger level changes
are each answered with -250 on the error queue, the level in force stays the one stored, the
console says once for that setting's file that it was not stored, and no half-written file is
left. After a restart on the still full partition the level is the one in force before.

usage: full_partition_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when no mount namespace can be had, 1 otherwise."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, restart_instrument, start_remote, stop, wait_started  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_partition import mount_own_tmpfs, rerun_with_own_mounts as own_mounts  # noqa: E402

PARAM_DIR = "run/media/mmcblk0p7/run_param_test"
INNER = "OSC_FULL_PARTITION_INNER"
CHANGES = 60
STORED = 0.05


def rerun_with_own_mounts():
    return own_mounts(INNER)


def fill(folder):
    """Writes a filler file into folder until the medium says it is full; whether it is."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError:
        pass
    finally:
        os.close(fd)
    probe = os.path.join(folder, "probe")
    fd = os.open(probe, os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        os.write(fd, b"x" * 4096)
        full = False
    except OSError:
        full = True
    finally:
        os.close(fd)
        os.remove(probe)
    return full


def level(inst):
    return float(inst.query(":TRIG1:POS?").strip())


def main():
    outer = rerun_with_own_mounts()
    if outer is not None:
        return outer
    if os.environ.get(INNER) != "1":
        print("no mount namespace of its own: the partition stays as it is (skipped)")
        return 77
    root = tempfile.mkdtemp(prefix="osc-full-partition-")
    proc = None
    mounted = None
    try:
        def prepare(laid_out):
            nonlocal mounted
            folder = os.path.join(laid_out, PARAM_DIR)
            mount_own_tmpfs(folder, "8m")
            mounted = folder

        proc, inst = start_remote(SRC, BUILD, root, prepare=prepare, timeout_ms=20000)
        check(inst is not None and mounted is not None, "the program starts on a partition of its own")
        if inst is None or mounted is None:
            return 1
        inst.write(":TRIG1:POS %g" % STORED)
        check(inst.query(":SYST:ERR?").startswith("0,"), "a level the partition can keep is acknowledged")
        check(abs(level(inst) - STORED) < 1e-6, "the level %g is in force" % STORED)

        check(fill(mounted), "the partition is full")
        answers = []
        for i in range(CHANGES):
            inst.write(":TRIG1:POS %g" % (0.06 + 0.0005 * i))
            answers.append(inst.query(":SYST:ERR?").strip())
        refused = sum(1 for a in answers if a.startswith("-250,"))
        check(refused == CHANGES, "every change the partition cannot keep is answered -250: %d of %d (%s)"
              % (refused, CHANGES, sorted(set(answers))[:3]))
        in_force = level(inst)
        check(abs(in_force - STORED) < 1e-6, "the level in force stays the stored one: %g" % in_force)
        log = read(os.path.join(root, "stdout.txt")).decode("latin-1")
        said = re.findall(r"Setting (\S+) not stored in (\S+): (.*?)\r?\n", log)
        per_file = {}
        for name, path, why in said:
            per_file[(path, why)] = per_file.get((path, why), 0) + 1
        check(said and all(n == 1 for n in per_file.values()),
              "the console says once per file and kind that a setting was not stored: %r" % per_file)
        check(not glob.glob(os.path.join(mounted, "*.~new")), "no half-written file is left")
        inst.close()
        stop(proc)
        proc = None

        proc = restart_instrument(BUILD, root, ["uart"])
        check(wait_started(root, 180), "the program starts again on the full partition")
        inst = open_vxi11(60, 20000)
        check(inst is not None, "and answers over VXI-11")
        if inst is not None:
            after = level(inst)
            check(abs(after - in_force) < 1e-6, "after the restart the level is the one in force before: %g" % after)
            inst.close()
    finally:
        if proc is not None:
            stop(proc)
        if mounted is not None:
            subprocess.run(["umount", "-l", mounted])
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
