#!/usr/bin/python3
"""Recomputes with numpy what jitter_decomposition_xcheck_tool wrote: the PJ/RJ split with
the same mask on np.fft.fft and its inverse, dj and rj from the Q-scale lines (Q by
bisection of math.erfc, lines by np.polyfit over the same outer points), the fitted TJ
crossings with np.roots and the NQ-scale total jitter with np.ptp.

Usage: jitter_decomposition_xcheck.py <tool> <work folder>
"""
import math
import sys

import numpy as np

from xcheck_common import check, loader, report, run_tool


def q_of(p):
    if 2 * p >= 1:
        return 0.0
    lo, hi = 0.0, 30.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if math.erfc(mid) > 2 * p:
            lo = mid
        else:
            hi = mid
    return math.sqrt(2) * 0.5 * (lo + hi)


def line_fit(c, peak, sign, w):
    n = len(c)
    k = min(n - peak, int(0.3 * n))
    x = sign * (np.arange(n) + 1) * w
    q = np.array([q_of(p) for p in c])
    slope, intercept = np.polyfit(x[-k:], q[-k:], 1)
    return slope, intercept


def main():
    load = loader(run_tool())

    b = load("spectrum_in.txt")
    pj, rj, f = load("spectrum_out.txt")
    n = 2
    while n <= len(b):
        n *= 2
    y = np.fft.fft(np.concatenate([b, np.zeros(n - len(b))]))
    m = np.sqrt(y.real.astype(np.float32) ** 2 + y.imag.astype(np.float32) ** 2) / np.float32(n)
    t = np.float32((m.min() + m.max()) * np.float32(f))
    mask = m > t
    p = np.fft.ifft(np.where(mask, y, 0)).real
    r = np.fft.ifft(np.where(mask, 0, y)).real
    # The library's transform recurs its twiddles in single precision: about
    # log2(N) * (1e-6 + 1e-8 N) relative per bin, 5e-4 at N = 4096.
    tol = 1e-3
    check(abs(pj - np.ptp(p)) < tol * np.ptp(p), "pj %r vs %r" % (pj, np.ptp(p)))
    ref_rj = math.sqrt(np.mean(r ** 2))
    check(abs(rj - ref_rj) < tol * max(ref_rj, 1e-9), "rj %r vs %r" % (rj, ref_rj))

    cl, cr = load("cl.txt"), load("cr.txt")
    dj, qrj = load("qscale_out.txt")
    sl, il = line_fit(cl, 40, -1, 0.05)
    sr, ir = line_fit(cr, 38, 1, 0.05)
    ref_dj = abs(il / sl) + abs(ir / sr)
    ref_rj = 0.5 * (abs(1 / sl) + abs(1 / sr))
    check(abs(dj - ref_dj) < 2e-3 * ref_dj, "dj %r vs %r" % (dj, ref_dj))
    check(abs(qrj - ref_rj) < 2e-3 * ref_rj, "q-scale rj %r vs %r" % (qrj, ref_rj))

    table = load("tj_table.txt")
    left, right = (-0.07, 0.05, -0.4), (-0.04, -0.02, -0.3)
    for k in range(3, 17):
        u = -k
        xl = max(np.roots([left[0], left[1], left[2] - u]).real)
        xr = max(np.roots([right[0], right[1], right[2] - u]).real)
        check(abs(table[k] - (xl + xr)) < 1e-9 * (xl + xr), "tj level %d: %r vs %r" % (k, table[k], xl + xr))

    tie = load("nq_tie.txt")
    tj = load("nq_out.txt")[0]
    check(abs(tj - np.float32(np.ptp(tie))) < 1e-6 * np.ptp(tie), "nq tj %r vs %r" % (tj, np.ptp(tie)))

    return report("jitter decomposition cross-check: all figures agree with numpy")


if __name__ == "__main__":
    sys.exit(main())
