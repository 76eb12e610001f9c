#!/usr/bin/python3
"""Checks the statistic series' mean and sample standard deviation against np.mean and
np.std(ddof=1) in float32 for random windows of 1 to 1000 values.

Usage: jitter_stats_xcheck.py <tool> <work folder>
"""
import os
import sys

import numpy as np

from xcheck_common import failures, report, run_tool


def main():
    work = run_tool()
    with open(os.path.join(work, "windows.txt")) as f:
        for line_no, line in enumerate(f):
            fields = [float(v) for v in line.split()]
            mean, std, values = fields[0], fields[1], np.array(fields[2:], dtype=np.float32)
            ref_mean = np.mean(values, dtype=np.float32)
            ref_std = np.std(values, ddof=1, dtype=np.float32) if len(values) > 1 else np.float32(0)
            scale = max(abs(float(ref_mean)), float(np.max(np.abs(values))))
            if abs(mean - float(ref_mean)) > 1e-5 * scale:
                failures.append("window %d: mean %r vs %r" % (line_no, mean, ref_mean))
            if abs(std - float(ref_std)) > 1e-4 * max(float(ref_std), 1e-30) + 1e-6 * scale:
                failures.append("window %d: std %r vs %r" % (line_no, std, ref_std))
    return report("jitter statistics cross-check: all windows agree with numpy")


if __name__ == "__main__":
    sys.exit(main())
