#!/usr/bin/python3
"""The pass/fail test of the running program on the simulated board, over VXI-11: a template
made from CH1's own 1 kHz sine passes every capture of that unchanged signal (no fail at all),
and once the acquisition is stopped the counts stay where they are while the held record is
shown, whatever the screen redraws.

usage: pass_fail_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"


def crossings(inst):
    """How often CH1's trace on screen crosses its middle (screen data, WORD codes)."""
    try:
        codes = [c for c in inst.query_binary_values(":WAV:DATA?", datatype="H", container=list) if c != 65535]
    except ValueError:  # no data on screen yet: the reply is the line end alone
        return 0
    if len(codes) < 1000:
        return 0
    mid = (max(codes) + min(codes)) / 2
    return sum(1 for a, b in zip(codes, codes[1:]) if (a < mid) != (b < mid))


def counts(inst):
    p, f, t = (int(x) for x in inst.query(":PF:RES?").strip().split(","))
    return p, f, t


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-pass-fail-e2e-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 90), "the program started")
        inst = open_vxi11()
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1
        inst.timeout = ceiling(30000)
        for command in (":CHAN1:DISP ON", ":CHAN1:SCAL 0.5", ":TIM:SCAL 5E-4", ":RUN", ":WAV:SOUR CHAN1",
                        ":WAV:MODE NORM", ":WAV:FORM WORD"):
            inst.write(command)
        # The template is taken from the screen: once it shows the periods of 500 us/div (at the
        # start-up's 1 us/div the sine is a slope without a crossing).
        check(wait_for(lambda: crossings(inst) >= 6, 60, step=0.5),
              "the screen shows periods of the sine: %d crossings" % crossings(inst))
        for command in (":PF:SOUR CHAN1", ":PF:TEMP:SOUR CHAN1", ":PF:ENAB ON", ":PF:TEMP:CRE", ":PF:OPER RUN"):
            inst.write(command)
        check(inst.query(":PF:ENAB?").strip() in ("1", "ON"), "pass/fail is on")

        # Every capture of the unchanged signal passes the template made from it.
        got = [(0, 0, 0)]

        def enough():
            got[0] = counts(inst)
            return got[0][2] >= 5
        check(wait_for(enough, 120, step=0.5), "at least 5 captures were judged: %r" % (got[0],))
        p, f, t = got[0]
        check(f == 0 and p == t, "the unchanged signal passes its own template: pass %d fail %d total %d" % (p, f, t))

        # Stopped: the held record is no new capture, so nothing more is counted, whatever
        # the screen does with it (redraws at a new timebase and back).
        inst.write(":STOP")
        check(wait_for(lambda: "STOP" in inst.query(":TRIG:STAT?").upper(), 20),
              "the acquisition stopped: %s" % inst.query(":TRIG:STAT?").strip())
        held = counts(inst)
        for command in (":TIM:SCAL 2E-4", ":TIM:SCAL 5E-4", ":CHAN1:POS 1", ":CHAN1:POS 0"):
            inst.write(command)
            inst.query("*OPC?")
        seen = [held]
        end = time.monotonic() + 8
        while time.monotonic() < end:
            seen.append(counts(inst))
            time.sleep(0.25)
        check(all(s == held for s in seen), "after :STOP the counts stay at %r: %r" % (held, sorted(set(seen))))
        inst.close()
    finally:
        if proc:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
