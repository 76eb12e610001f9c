#!/usr/bin/python3
"""Commands that set several settings at once on a full application partition, on the running
program over VXI-11: the folder of the per-setting files is a small tmpfs (in a mount namespace of
this check's own), filled before the commands. Each command below is either refused (-250 on the
error queue, the value in force stays the one before) or acknowledged ("0," and the new value in
force), and after a restart on the still full partition every value is the one that was in force:
a refused setting was never stored, an acknowledged one was stored whole, and that start has no
setting left to store. A channel's scale also moves the trigger level's cells, and a timebase
scale the record's depth cell: one part of a command that the partition cannot keep refuses the
whole command.

usage: full_partition_settings_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when no mount namespace can be had, 1 otherwise."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from osc_program import open_vxi11, read, restart_instrument, start_remote, stop, wait_started  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from full_partition_e2e import INNER, PARAM_DIR, fill, rerun_with_own_mounts  # noqa: E402
from osc_partition import mount_own_tmpfs  # noqa: E402

# (command, query, value asked for, whether a part of it cannot be stored), in this order. CH1's
# scale moves the trigger level on CH1 (a file cell); the timebase scale changes the record's depth
# (a file cell). CH1's position and CH2's scale may leave every file cell as it was.
COMMANDS = [
    (":CHANnel1:SCALe 2", ":CHANnel1:SCALe?", 2.0, True),
    (":CHANnel1:SCALe 0.5", ":CHANnel1:SCALe?", 0.5, True),
    (":CHANnel1:POSition 1", ":CHANnel1:POSition?", 1.0, False),
    (":CHANnel2:SCALe 0.5", ":CHANnel2:SCALe?", 0.5, False),
    (":TIMebase:SCALe 2e-3", ":TIMebase:SCALe?", 2e-3, True),
]


def same(a, b):
    return abs(a - b) <= 1e-6 * max(1.0, abs(a), abs(b))


def value(inst, query):
    return float(inst.query(query).strip())


def main():
    outer = rerun_with_own_mounts()
    if outer is not None:
        return outer
    if os.environ.get(INNER) != "1":
        print("no mount namespace of its own: the partition stays as it is (skipped)")
        return 77
    root = tempfile.mkdtemp(prefix="osc-full-settings-")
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
        # A trigger level off the centre: a channel's scale or position moves its cells.
        inst.write(":TRIG1:POS 0.05")
        check(inst.query(":SYST:ERR?").startswith("0,"), "a trigger level the partition can keep is acknowledged")
        check(fill(mounted), "the partition is full")
        in_force = {}
        for command, query, asked, unstorable in COMMANDS:
            before = value(inst, query)
            inst.write(command)
            answer = inst.query(":SYST:ERR?").strip()
            after = value(inst, query)
            if unstorable:
                check(answer.startswith("-250,"), "%s, which the partition cannot keep whole, is refused: %s"
                      % (command, answer))
            if answer.startswith("-250,"):
                check(same(after, before), "%s is refused and not in force: %g before, %g after"
                      % (command, before, after))
            else:
                check(answer.startswith("0,") and same(after, asked),
                      "%s is acknowledged and in force: %s, %g after" % (command, answer, after))
            in_force[query] = after
        inst.close()
        stop(proc)
        proc = None

        proc = restart_instrument(BUILD, root, ["uart"])
        check(wait_started(root, 180), "the program starts again on the full partition")
        inst = open_vxi11(60, 20000)
        check(inst is not None, "and answers over VXI-11")
        if inst is not None:
            for query, before in in_force.items():
                after = value(inst, query)
                check(same(after, before), "after the restart %s is the value in force before: %g, %g"
                      % (query, after, before))
            inst.close()
        stop(proc)
        proc = None
        # What was in force was stored, with what follows it (the trigger levels of a channel's
        # scale, the depth of a timebase scale): the start found nothing to store anew.
        log = read(os.path.join(root, "stdout.txt")).decode("latin-1")
        told = sorted(set(re.findall(r"Setting (\S+) not stored in ", log)))
        check(not told, "the start on the full partition finds every setting in force stored: %s" % told)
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
