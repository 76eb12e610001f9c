#!/usr/bin/python3
"""Record playback on the running program over VXI-11: six frames recorded from the simulated
board's CH1 are played back once, forward, one second apart; the frame shown (:RECord:PLAY:CURRent?)
goes 1, 2, 3, 4, 5, 6 with none skipped, each for about the play interval, and playback ends
paused on the last frame. Stepped by hand from the first frame the shown frame goes up by one per
step.

usage: record_playback_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import ceiling, open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
FRAMES = 6
INTERVAL_S = 1.0


def current(inst):
    return int(inst.query(":REC:PLAY:CURR?").strip())


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-record-playback-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120), "the program started")
        inst = open_vxi11(timeout_ms=15000)
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1

        inst.write(":CHAN1:DISP ON")
        inst.write(":RUN")
        inst.write(":REC:ENAB ON")
        inst.write(":REC:FRAM %d" % FRAMES)
        inst.write(":REC:STAR ON")
        check(wait_for(lambda: inst.query(":REC:STAR?").strip() == "0", 90, step=0.2),
              "the recording of %d frames ended" % FRAMES)
        check(inst.query(":REC:PLAY:STOP?").strip() == str(FRAMES), "%d frames recorded" % FRAMES)

        inst.write(":REC:PLAY:MOD SING")
        inst.write(":REC:PLAY:DIR FORW")
        inst.write(":REC:PLAY:INT %g" % INTERVAL_S)
        seen = [current(inst)]
        changes = [time.monotonic()]
        inst.write(":REC:PLAY ON")
        # Polled well inside the interval: every frame shown for a second is seen.
        end = time.monotonic() + ceiling(60) + FRAMES * INTERVAL_S
        while time.monotonic() < end:
            frame = current(inst)
            if frame != seen[-1]:
                seen.append(frame)
                changes.append(time.monotonic())
            if inst.query(":REC:PLAY?").strip() == "0" and frame == FRAMES:
                break
            time.sleep(0.05)
        check(seen == list(range(1, FRAMES + 1)), "every frame shown once, in order: %r" % seen)
        shown_for = [b - a for a, b in zip(changes[1:], changes[2:])]
        check(all(t >= 0.5 * INTERVAL_S for t in shown_for),
              "each frame stays about the play interval (%g s): %s" % (INTERVAL_S, ["%.2f" % t for t in shown_for]))
        check(inst.query(":REC:PLAY?").strip() == "0" and current(inst) == FRAMES,
              "a single pass ends paused on the last frame")

        # By hand: the first frame, then one frame per step.
        inst.write(":REC:PLAY:FIRS")
        check(wait_for(lambda: current(inst) == 1, 20), "the first frame is shown")
        steps = []
        for _ in range(FRAMES - 1):
            before = current(inst)
            inst.write(":REC:PLAY:NEXT")
            wait_for(lambda: current(inst) != before, 20)
            steps.append(current(inst))
        check(steps == list(range(2, FRAMES + 1)), "stepped frames: %r" % steps)
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "no error queued")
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
