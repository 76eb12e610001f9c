#!/usr/bin/python3
"""A self-calibration asked for over VXI-11 (:SYSTem:CAL) on the simulated board with its usual
signals at the inputs: while it runs the instrument is busy (settings time out with -200, the
trigger status reads RESET); the run ends by itself within a few minutes and gives the instrument
back: a setting is taken again and reads back, the trigger status leaves RESET. A second run,
ended by SIGTERM while it runs, stops in order: the program ends promptly with status 0, every
worker done, and the calibration on file is the one the first run saved.

usage: remote_calibration_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# A generous ceiling for the whole run on a loaded machine; it normally takes well under it.
CEILING_S = int(os.environ.get("OSC_WAIT", "420"))


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-remote-cal-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, args=("uart",))
        out = os.path.join(root, "stdout.txt")
        check(wait_for(lambda: READY in read(out), 90), "the program started")
        inst = open_vxi11(60, 20000)
        check(inst is not None, "the instrument answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":SYSTem:CAL")
        check(inst.query(":SYSTem:ERRor?").strip().startswith("0,"), "the calibration request is taken")
        check(wait_for(lambda: b"CALI_TEST: post" in read(out), 30), "the core took the request")
        start = time.monotonic()

        def given_back():
            try:
                inst.write(":TIMebase:SCALe 2e-3")
                err = inst.query(":SYSTem:ERRor?").strip()
                status = inst.query(":TRIGger:STATus?").strip()
            except Exception:  # noqa: BLE001  (a read that timed out while the run holds the instrument)
                return False
            return err.startswith("0,") and status != "RESET"
        back = wait_for(given_back, CEILING_S, step=2)
        took = time.monotonic() - start
        check(back, "the calibration ends and gives the instrument back (%.0f s)" % took)
        print("the calibration held the instrument for %.0f s" % took)
        if back:
            check(abs(float(inst.query(":TIMebase:SCALe?")) - 2e-3) < 1e-9, "the setting taken afterwards reads back")
            check(b"Elapse" in read(out), "the run reported its end")
        check(proc.poll() is None, "the program lives")

        # A second run, ended with the program while it runs.
        image = os.path.join(root, "run/media/mmcblk0p7/auto_calibration.bin")
        saved = read(image)
        steps = read(out).count(b"get:bias_info")
        inst.write(":SYSTem:CAL")
        check(wait_for(lambda: read(out).count(b"CALI_TEST: post") >= 2, 30), "the core took the second request")
        check(wait_for(lambda: read(out).count(b"get:bias_info") > steps, 60), "the second run is under way")
        inst.close()
        status = stop(proc)
        err = read(os.path.join(root, "stderr.txt"))
        check(status == 0, "SIGTERM during a run ends the program with status 0 (status %s)" % status)
        check(b"shutting down\n" in err, "every worker finished in time: %r" % err[-300:])
        check(read(image) == saved, "the calibration on file is the first run's")
    finally:
        if proc is not None:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
