#!/usr/bin/python3
"""Recomputes with numpy the clock models jitter_clock_xcheck_tool wrote: the constant-rate
clock against np.polyfit (intercept truncated toward zero), the tracking clock against a
plain loop of its recurrence, the free-running oscillator against a sine of pi / ui per
sample.

Usage: jitter_clock_xcheck.py <tool> <work folder>
"""
import math
import sys

import numpy as np

from xcheck_common import check, loader, report, run_tool


def main():
    load = loader(run_tool())

    edges = load("edges.txt")
    i = np.arange(len(edges), dtype=np.float64)
    slope, intercept = np.polyfit(i, edges, 1)
    ref = slope * i + math.trunc(intercept)
    got = load("constant_clock.txt")
    check(np.max(np.abs(got - ref)) < 1e-7, "constant-rate clock off by %g" % np.max(np.abs(got - ref)))

    w = np.float32(1.0) / np.float32(50.0)
    keep = np.float32(1.0) - w
    ref = np.empty_like(edges)
    ref[0] = edges[0]
    f = 0.0
    for k in range(len(edges) - 1):
        f = float(w) * (edges[k] - ref[k]) + float(keep) * f
        ref[k + 1] = ref[k] + (f + 12.5)
    got = load("tracking_clock.txt")
    check(np.max(np.abs(got - ref)) < 1e-9, "tracking clock off by %g" % np.max(np.abs(got - ref)))

    x = load("osc_in.txt").astype(np.float32)
    out = load("osc_out.txt")
    mid = (x.max() + x.min()) * np.float32(0.5)
    half = (x.max() - x.min()) * np.float32(0.5)
    norm = (x - mid) / half
    theta0 = math.asin(max(-1.0, min(1.0, float(norm[0]))))
    if norm[int(12.5 * 0.5 + 0.5)] < 0:
        theta0 = math.pi - theta0
    n = np.arange(len(x) - 1)
    ref = np.sin(theta0 + math.pi * n / 12.5)
    err = np.max(np.abs(out[:-1] - ref))
    # float phase steps of pi/12.5 accumulate about 1e-7 rad each
    check(err < 2e-3, "free-running oscillator off by %g" % err)
    check(out[-1] == 0.0, "last oscillator value not 0")

    return report("jitter clock cross-check: all clocks agree with numpy")


if __name__ == "__main__":
    sys.exit(main())
