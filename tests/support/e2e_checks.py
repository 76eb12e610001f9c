"""Checks shared by the end-to-end scripts that start the real programs: a check line per
expectation, waiting for a condition, reading a file that may not exist yet."""
import time

failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def wait_for(pred, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(0.05)
    return pred()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""
