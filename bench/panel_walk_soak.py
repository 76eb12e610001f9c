#!/usr/bin/python3
"""Long run of the random panel walk (tests/app/e2e/panel_walk_e2e.py): walks with random seeds
one after the other until the time is up, each on a freshly started program with the lock-order
checker on. Every walk that fails leaves its steps in the build folder
(panel_walk_<seed>.json, with a screenshot beside it) to replay with
`panel_walk_e2e.py <source dir> <build dir> --replay=<file>`.

usage: bench/panel_walk_soak.py <build dir> [hours, 2] [steps per walk, 400]
Prints one line per walk (seed, steps, seconds, result) and a summary; exit 0 when no walk
failed."""
import os
import random
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(HERE)
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(SRC, "build")
HOURS = float(sys.argv[2]) if len(sys.argv) > 2 else 2.0
STEPS = int(sys.argv[3]) if len(sys.argv) > 3 else 400
WALK = os.path.join(SRC, "tests", "app", "e2e", "panel_walk_e2e.py")


def walk_steps(out):
    """(steps taken, the failing step's number or None) of one walk's output. A walk that held
    says how many steps it took; one that failed names its failing step (numbered from 0) on
    each of its FAIL lines, one line per check that failed there, and took that step too."""
    m = re.search(r"^ok +(\d+) steps of the walk", out, re.M)
    if m:
        return int(m.group(1)), None
    m = re.search(r"^FAIL step (\d+) ", out, re.M)
    return (int(m.group(1)) + 1, int(m.group(1))) if m else (0, None)


def main():
    end = time.monotonic() + HOURS * 3600
    walks, failed, total_steps = 0, [], 0
    while time.monotonic() < end:
        seed = random.randrange(1, 1 << 31)
        began = time.monotonic()
        # Every third walk starts from the Bode window on a stopped instrument.
        fixture = ["--fixture=bode-stopped"] if walks % 3 == 2 else []
        r = subprocess.run(["/usr/bin/python3", WALK, SRC, BUILD, "--seed=%d" % seed, "--steps=%d" % STEPS,
                            "--seconds=%d" % max(60, min(3600, int(end - began)))] + fixture,
                           capture_output=True, text=True, cwd=BUILD)
        out = r.stdout + r.stderr
        steps, failed_at = walk_steps(out)
        total_steps += steps
        walks += 1
        fails = [line for line in out.splitlines() if line.startswith(("FAIL", "replay:"))]
        status = "ok" if r.returncode == 0 else "exit %d" % r.returncode
        if failed_at is not None:
            status += ", failed at step %d" % failed_at
        print("walk %d seed %d%s: %d steps in %.0f s, %s" % (walks, seed, " " + fixture[0] if fixture else "", steps,
                                                            time.monotonic() - began, status),
              flush=True)
        for line in fails:
            print("    " + line, flush=True)
        if r.returncode != 0:
            failed.append(seed)
    print("%d walks, %d steps, %d failed%s" % (walks, total_steps, len(failed),
                                               (": seeds " + " ".join(map(str, failed))) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
