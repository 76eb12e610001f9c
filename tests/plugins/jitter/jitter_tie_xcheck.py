#!/usr/bin/python3
"""Recomputes with numpy what jitter_tie_xcheck_tool wrote: the pattern average against
tie.reshape(n, P).mean(0), DDJ, DCD and ISI and the TIE peak-to-peak with np.ptp, the
per-UI series against np.interp between the real edges, and the zero-mean TIE.

Usage: jitter_tie_xcheck.py <tool> <work folder>
"""
import sys

import numpy as np

from xcheck_common import check, loader, report, run_tool


def interp_between(v, idx):
    out = np.zeros(len(v))
    a, b = idx[0], idx[-1]
    k = np.arange(a, b)
    out[a:b] = np.interp(k, idx, v[idx])
    out[-1] = v[-1]
    return out


def main():
    load = loader(run_tool())

    P = 127
    x = load("x.txt")
    idx = load("idx.txt").astype(int)
    n = len(x) // P
    avg = x[: n * P].reshape(n, P).mean(0).astype(np.float32).astype(np.float64)
    s = np.array([avg[e] for e in idx[:P] if e < P])
    ddj, dcd, isi = load("figures.txt")
    even, odd = s[0::2], s[1::2]
    tol = 1e-5
    check(abs(ddj - np.ptp(s)) < tol, "ddj %r vs %r" % (ddj, np.ptp(s)))
    check(abs(dcd - (even.mean() - odd.mean())) < tol, "dcd %r vs %r" % (dcd, even.mean() - odd.mean()))
    check(abs(isi - max(np.ptp(even), np.ptp(odd))) < tol, "isi")

    per_ui = load("per_ui.txt")
    check(np.max(np.abs(per_ui - interp_between(x, idx))) < 1e-12, "per-UI series differ from np.interp")
    residual = x - np.tile(avg, n + 1)[: len(x)]
    got = load("residual.txt")
    check(np.max(np.abs(got - interp_between(residual, idx))) < 1e-6, "residual series differ from np.interp")

    raw = load("edges.txt") - load("clock.txt")
    peak = load("tie_peak.txt")[0]
    check(abs(peak - np.float32(np.ptp(raw))) < 1e-6, "tie peak %r vs %r" % (peak, np.ptp(raw)))
    tie = load("tie.txt")
    ref = raw.astype(np.float32).astype(np.float64)
    ref -= ref.mean()
    check(np.max(np.abs(tie - ref)) < 1e-5, "zero-mean TIE off by %g" % np.max(np.abs(tie - ref)))
    check(abs(tie.mean()) < 1e-5, "TIE mean not removed")

    return report("jitter TIE cross-check: all figures agree with numpy")


if __name__ == "__main__":
    sys.exit(main())
