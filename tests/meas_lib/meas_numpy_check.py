#!/usr/bin/python3
"""Cross-checks the measurement library against plain numpy references on seeded records:
level statistics, windows and the magnitude spectrum."""
import os
import subprocess
import sys
import tempfile

import numpy as np

probe = sys.argv[1]
rng = np.random.default_rng(1213)
failures = []


def run(*args):
    out = subprocess.run([probe, *map(str, args)], check=True, capture_output=True, text=True).stdout
    return np.array([float(v) for v in out.split()])


def check(name, got, ref, rtol, atol):
    got, ref = np.asarray(got, dtype=np.float64), np.asarray(ref, dtype=np.float64)
    ok = got.shape == ref.shape and np.allclose(got, ref, rtol=rtol, atol=atol)
    if not ok:
        failures.append(name)
        print(f"FAILED {name}: got {got[:8]} ... expected {ref[:8]} ...")
    else:
        print(f"ok {name}")


def taylor(m, nbar=4, sll=30.0):
    # Taylor window, not normalised, written from its textbook definition.
    a = np.arccosh(10 ** (sll / 20.0)) / np.pi
    s2 = nbar ** 2 / (a ** 2 + (nbar - 0.5) ** 2)
    ms = np.arange(1, nbar)
    fm = np.zeros(nbar - 1)
    for i, mm in enumerate(ms):
        num = (-1) ** (mm + 1) * np.prod(1 - mm ** 2 / s2 / (a ** 2 + (ms - 0.5) ** 2))
        others = ms[ms != mm]
        den = 2 * np.prod(1 - mm ** 2 / others ** 2)
        fm[i] = num / den
    n = np.arange(m)
    return 1 + 2 * np.sum(fm[:, None] * np.cos(2 * np.pi * ms[:, None] * (n - m / 2 + 0.5) / m), axis=0)


with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "rec.f32")
    n = 20000
    t = np.arange(n)
    zero, scale, offset = 2048.0, 0.01, 0.35  # zero-volt code 2013
    zv = zero - offset / scale
    records = {
        "square": np.where((t // 250) % 2 == 0, 1300.0, 2900.0),
        "sine": np.round(2048 + 1200 * np.sin(2 * np.pi * t / 800.0)),
        "triangle": np.round(2048 + 1000 * (2 * np.abs(2 * ((t / 1000.0) % 1) - 1) - 1)),
        "noise on flat": np.round(2048 + rng.normal(0.0, 1.0, n)),
    }
    for name, x in records.items():
        x.astype(np.float32).tofile(path)
        p = run("levels", path, zero, scale, offset)
        ref = [x.mean(), np.sqrt(np.mean((x - zv) ** 2)), x.std(), np.sum(x - zv),
               np.sum((x - zv)[x > zv]), np.sum((x - zv)[x < zv])]
        got = [p[7], p[9], p[11], p[13], p[14], p[15]]
        # float32 results: about 6e-8 relative rounding, areas absolute to a fraction of a code.
        check(f"levels of {name}", got, ref, rtol=3e-7, atol=1e-3)
        if name == "square":
            top, base = 2900.0, 1300.0
            amp = top - base
            check("square top/base/10-90/thresholds", [p[3], p[4], p[19], p[20], p[21], p[22], p[23]],
                  [top, base, top - amp / 10, base + amp / 10, base + 0.9 * amp, base + 0.5 * amp,
                   base + 0.1 * amp], rtol=1e-7, atol=0)

    check("shape window = taylor(8192, 4, 30, norm=False)", run("shape_window"), taylor(8192), rtol=0, atol=1e-6)
    for m in (1, 2, 7, 64, 1001):
        check(f"blackman({m})", run("blackman", m), np.blackman(m), rtol=0, atol=1e-12)

    for m in (8192, 32768):
        x = (rng.normal(0.0, 100.0, m) + 300 * np.sin(2 * np.pi * 123.4 * np.arange(m) / m)).astype(np.float32)
        x.tofile(path)
        ref = np.abs(np.fft.rfft(x.astype(np.float64))) / m
        check(f"spectrum({m}) = |rfft| / N", run("spectrum", m, path), ref, rtol=0,
              atol=np.finfo(np.float32).eps * np.log2(m) * np.max(ref))

sys.exit(1 if failures else 0)
