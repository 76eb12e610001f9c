#!/usr/bin/python3
"""The math filter taps of all four kinds against a numpy reimplementation of the Hann-windowed
sinc design (float tolerance; skipped without numpy)."""
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy missing: skipped")
    sys.exit(77)


def design(kind, n, a, b):
    j = np.arange(n + 1, dtype=np.float64)
    w = (1 - np.cos(j * 2 * np.pi / n)) * 0.5
    x = j - n * 0.5
    m = n >> 1
    sinc = np.sinc  # sin(pi x) / (pi x), 1 at 0
    if kind == 0:
        g = w * sinc(x * b)
        return g / abs(g.sum())
    if kind == 1:
        h = w * (-a) * sinc(a * x)
        h[m] = w[m] * (1 - a)
        return h
    r = w * (b * sinc(b * x) - a * sinc(a * x))
    if kind == 2:
        return r
    h = -r
    h[m] = 1 - r[m]
    return h


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    cases = 0
    for line in out.splitlines():
        f = line.split()
        kind, n, a, b = int(f[0]), int(f[1]), float(f[2]), float(f[3])
        taps = np.array([float(v) for v in f[4:]])
        assert len(taps) == n + 1, line
        want = design(kind, n, a, b)
        assert np.allclose(taps, want, atol=2e-6, rtol=1e-4), (kind, n, a, b, np.abs(taps - want).max())
        if kind == 0:
            assert abs(abs(taps.sum()) - 1) < 1e-5
        cases += 1
    print("fir design: %d cases agree with numpy" % cases)


if __name__ == "__main__":
    main()
