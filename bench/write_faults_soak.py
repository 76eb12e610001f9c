#!/usr/bin/python3
"""Long run of the write fault injection (tests/app/e2e/write_faults_e2e.py for the writers with a
remote save, tests/app/e2e/write_faults_panel_e2e.py and its siblings write_faults_panel_*_e2e.py
for those only a window starts): runs with
random seeds one after the other until the time is up, each going over every writer several times
with kills at random moments (for the remote ones half of them on a deep record, so that the kill
lands inside a write of megabytes) and saves on a storage partition filled to a random level. Each
run starts its programs afresh in a network and a mount namespace of their own.

usage: bench/write_faults_soak.py <build dir> [hours, 1] [rounds per run, 3]
Prints one line per run (seed, cases, seconds, result) with its failing checks and a summary;
exit 0 when no run failed. A failing seed runs again with
`python3 tests/support/private_net.py /usr/bin/python3 tests/app/e2e/<check>.py . build
--seed <seed> --rounds <rounds> [--deep]` (the check named on the run's line)."""
import os
import random
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(HERE)
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(SRC, "build")
HOURS = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
# The checks and the switches of their long runs.
CHECKS = (("write_faults_e2e", ["--deep"]), ("write_faults_panel_e2e", []), ("write_faults_panel_tables_e2e", []),
          ("write_faults_panel_timing_e2e", []), ("write_faults_panel_copy_e2e", []))
NET = os.path.join(SRC, "tests", "support", "private_net.py")


def main():
    end = time.monotonic() + HOURS * 3600
    runs, failed, kills, fulls = 0, [], 0, 0
    while time.monotonic() < end:
        seed = random.randrange(1, 1 << 30)
        for check, switches in CHECKS:
            if time.monotonic() >= end:
                break
            began = time.monotonic()
            script = os.path.join(SRC, "tests", "app", "e2e", check + ".py")
            r = subprocess.run(["/usr/bin/python3", NET, "/usr/bin/python3", script, SRC, BUILD, "--seed", str(seed),
                                "--rounds", str(ROUNDS)] + switches, capture_output=True, text=True, cwd=BUILD)
            out = r.stdout + r.stderr
            m = re.search(r"^generator: (\d+) kill case\(s\), (\d+) full-partition case\(s\)", out, re.M)
            k, f = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
            kills, fulls, runs = kills + k, fulls + f, runs + 1
            status = "ok" if r.returncode == 0 else "exit %d" % r.returncode
            print("run %d %s seed %d: %d kill and %d full-partition cases in %.0f s, %s"
                  % (runs, check, seed, k, f, time.monotonic() - began, status), flush=True)
            for line in out.splitlines():
                if line.startswith("FAIL"):
                    print("    " + line, flush=True)
            if r.returncode != 0:
                failed.append("%s:%d" % (check, seed))
    print("%d runs, %d kill cases, %d full-partition cases, %d failed%s"
          % (runs, kills, fulls, len(failed), (": seeds " + " ".join(map(str, failed))) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
