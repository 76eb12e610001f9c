#!/usr/bin/python3
"""Recomputes with numpy the eye transforms jitter_eye_xcheck_tool wrote: RotateRaster
against np.rot90(k=-1), MirrorRaster against np.flip, RotateMatrix against np.rot90(k=1)
of the column layout, UpsampleLinear against np.interp.

Usage: jitter_eye_xcheck.py <tool> <work folder>
"""
import sys

import numpy as np

from xcheck_common import check, loader, report, run_tool


def main():
    work = run_tool()
    load = loader(work, ndmin=2)

    a = load("raster.txt")
    check(np.array_equal(load("rotated.txt"), np.rot90(a, k=-1)), "RotateRaster differs from np.rot90(k=-1)")
    check(np.array_equal(load("mirror_columns.txt"), np.flip(a, axis=1)), "MirrorRaster (columns) differs")
    check(np.array_equal(load("mirror_both.txt"), np.flip(a)), "MirrorRaster (both) differs")

    m = load("matrix.txt")  # one line per column, entries by level
    check(np.array_equal(load("matrix_rotated.txt"), np.rot90(m, k=1)), "RotateMatrix differs from np.rot90(k=1)")

    v = loader(work)("values.txt")
    up = loader(work)("upsampled.txt")
    k = 7
    ref = np.interp(np.arange(k * (len(v) - 1) + 1) / k, np.arange(len(v)), v)
    check(len(up) == len(ref), "UpsampleLinear length")
    if len(up) == len(ref):
        err = np.max(np.abs(up - ref))
        check(err < 1e-4, "UpsampleLinear off np.interp by %g" % err)

    return report("jitter eye cross-check: all transforms agree with numpy")


if __name__ == "__main__":
    sys.exit(main())
