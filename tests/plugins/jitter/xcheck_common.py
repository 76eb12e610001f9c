"""Shared by the jitter cross-check scripts: runs the tool named on the command line into
the work folder, loads what it wrote, collects failed checks and reports them.

Usage of every script: <script> <tool> <work folder>
"""
import os
import subprocess
import sys

import numpy as np

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run_tool():
    """Lets the tool write into the work folder and returns that folder."""
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    subprocess.run([tool, work], check=True)
    return work


def loader(work, ndmin=1):
    """A function that reads one of the tool's files by name, as an array of at least ndmin
    dimensions."""
    return lambda name, dtype=float: np.loadtxt(os.path.join(work, name), dtype=dtype, ndmin=ndmin)


def report(agreed):
    """Prints every failure, or the line saying all agreed; returns the exit status."""
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(agreed)
    return 0
