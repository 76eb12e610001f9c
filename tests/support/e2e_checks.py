"""Checks shared by the end-to-end scripts that start the real programs: a check line per
expectation; waiting for a condition and reading a file that may not exist yet come from
osc_program."""
from osc_program import read, wait_for  # noqa: F401  (re-exported for the scripts)

failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)
