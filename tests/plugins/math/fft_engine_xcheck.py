"""Recomputes the FFT engine's magnitudes with numpy's real FFT.

Usage: fft_engine_xcheck.py <tool> <work folder>

The tool runs one record at N 8192 (Hanning) and one at N 1048576 (Blackman) through an
engine and writes the raw record, the window table and the magnitudes. Here the record is
windowed as the hand-over does it, (x - 2048) * w * 2.7 / N in single precision, transformed
in double precision, and bin 0 (the offset) takes bin 1's value. The engine transforms in single
precision: every bin must agree within 1e-6 of the largest magnitude (single-precision
rounding, which grows with log2 N; about 1e-7 is seen at both lengths).
"""
import os
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy missing: skipped")
    sys.exit(77)

TOLERANCE = 1e-6


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    subprocess.run([tool, work], check=True)
    failures = []
    for n in (8192, 1048576):
        load = lambda name: np.fromfile(os.path.join(work, "%s_%d.f32" % (name, n)), dtype="<f4")
        rec, win, mag = load("rec"), load("win"), load("mag")
        x = ((rec - np.float32(2048)) * win * np.float32(2.7 / n)).astype(np.float32)
        ref = np.abs(np.fft.rfft(x.astype(np.float64)))
        ref[0] = ref[1]
        worst = np.max(np.abs(mag - ref)) / np.max(ref)
        print("N %d: largest difference %.3g of the peak" % (n, worst))
        if mag.size != n // 2 + 1 or not worst <= TOLERANCE:
            failures.append(n)
    for n in failures:
        print("FAIL: magnitudes at N %d differ from numpy" % n)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
