#!/usr/bin/python3
"""The long run of the command-order checker (tests/app/e2e/command_orders_state_e2e.py): random
seeds, one after the other on one running program, until a wall-clock budget is spent. Prints
each seed and the steps it ran, and for a failing seed its shrunk sequence as SCPI lines.

usage: orders_long_run.py <source dir> <build dir> <budget seconds> [--examples N] [--steps N]
                          [--no-shrink] [--sweep one|every|none]
Before the seeds every row of the command registry is set with every kind of value that applies
to it (--sweep every, unless told otherwise); at the end the rows the run set and those it
never reached are printed.
In a network of its own (as the suite's checks run), the program registers VXI-11 with a
portmapper of its own:
    python3 tests/support/private_net.py /usr/bin/python3 bench/orders_long_run.py . build 1200
Exit 0 when every seed held, 1 otherwise."""
import os
import subprocess
import sys


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    src, build, budget = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    more = sys.argv[4:]
    if "--examples" not in more:
        more += ["--examples", "3"]
    if "--steps" not in more:
        more += ["--steps", "25"]
    if "--sweep" not in more:
        more += ["--sweep", "every"]
    script = os.path.join(src, "tests", "app", "e2e", "command_orders_state_e2e.py")
    return subprocess.call(["/usr/bin/python3", script, src, build, "--random", "--budget", budget] + more)


if __name__ == "__main__":
    sys.exit(main())
