#!/usr/bin/python3
"""Recomputes with numpy what jitter_core_xcheck_tool wrote: histogram counts, weighted
statistics and percentiles, and the scaling of readings onto the sample scale.

Usage: jitter_core_xcheck.py <tool> <work folder>
"""
import sys

import numpy as np

from xcheck_common import check, loader, report, run_tool


def check_histogram(load, name):
    data = load("hist_%s_data.txt" % name, np.float32)
    counts = load("hist_%s_counts.txt" % name, np.int64)
    lo, hi, width, mean, std, rms, median, p10, p90, two_level = load("hist_%s_figures.txt" % name, np.float64)
    bins = len(counts)

    check(np.float32(lo) == data.min() and np.float32(hi) == data.max(), "%s: range" % name)
    check(np.float32(width) == np.float32((data.max() - data.min()) / np.float32(bins)), "%s: bin width" % name)
    check(counts.sum() == len(data), "%s: every sample binned" % name)

    # Against numpy's own binning over the same range: samples may change bins only where
    # float32 rounding puts them on the other side of an edge.
    ref, edges = np.histogram(data.astype(np.float64), bins=bins, range=(float(lo), float(hi)))
    pos = (data.astype(np.float64) - lo) / ((hi - lo) / bins)
    near_edge = int(np.sum(np.abs(pos - np.round(pos)) < 1e-4))
    moved = int(np.abs(ref - counts).sum()) // 2
    check(moved <= near_edge, "%s: %d samples in other bins than numpy's, %d near edges" % (name, moved, near_edge))

    centres = (np.arange(bins, dtype=np.float32) * np.float32(width) + np.float32(lo)).astype(np.float64) + width * 0.5
    ref_mean = np.average(centres, weights=counts)
    ref_std = np.sqrt(np.cov(centres, fweights=counts))
    ref_rms = np.sqrt(np.average(centres ** 2, weights=counts))
    scale = max(abs(ref_mean), width, 1.0)
    check(abs(mean - ref_mean) <= 1e-5 * scale * 10, "%s: mean %r vs %r" % (name, mean, ref_mean))
    check(abs(std - ref_std) <= 1e-4 * max(ref_std, width), "%s: std %r vs %r" % (name, std, ref_std))
    check(abs(rms - ref_rms) <= 1e-4 * ref_rms, "%s: rms %r vs %r" % (name, rms, ref_rms))

    # Binned percentiles lie within one bin of the data's own (except a median that
    # falls into the empty gap between two modes, where numpy interpolates across it).
    for p, got in ((50, median), (10, p10), (90, p90)):
        if p == 50 and name == "bimodal":
            continue
        ref = np.percentile(data.astype(np.float64), p)
        check(abs(got - ref) <= width * 1.01, "%s: percentile %d %r vs %r" % (name, p, got, ref))

    h = bins // 2
    lower = counts[:h].max() if h > 0 else counts[0]
    ref_fraction = np.float32(np.float32(lower + counts[h:].max()) / np.float32(len(data)))
    check(np.float32(two_level) == ref_fraction, "%s: two-level fraction" % name)


def main():
    load = loader(run_tool())

    for name in ("normal", "uniform", "bimodal", "few"):
        check_histogram(load, name)

    readings = load("scale_in.txt", np.float32)
    scaled = load("scale_out.txt", np.float32)
    ref = ((readings.astype(np.float64) + 0.5) * 256.0).astype(np.float32)
    check(np.array_equal(ref, scaled), "sample scaling differs in %d values" % int(np.sum(ref != scaled)))

    return report("jitter core cross-check: all figures agree with numpy")


if __name__ == "__main__":
    sys.exit(main())
