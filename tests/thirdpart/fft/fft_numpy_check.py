#!/usr/bin/python3
"""Compares the FFT layer's bins with numpy's rfft (computed in double) on seeded records."""
import os
import subprocess
import sys
import tempfile

import numpy as np

probe = sys.argv[1]
rng = np.random.default_rng(20261213)
failed = False
with tempfile.TemporaryDirectory() as tmp:
    for n in (8192, 32768, 65536, 4194304):
        t = np.arange(n)
        x = (1000.0 * np.sin(2 * np.pi * 37.25 * t / n) + 300.0 * np.sign(np.sin(2 * np.pi * 5 * t / n))
             + rng.normal(0.0, 20.0, n) + 2048.0).astype(np.float32)
        src, dst = os.path.join(tmp, "in.f32"), os.path.join(tmp, "out.c64")
        x.tofile(src)
        subprocess.run([probe, str(n), src, dst], check=True)
        got = np.fromfile(dst, dtype=np.complex64).astype(np.complex128)
        ref = np.fft.rfft(x.astype(np.float64))
        # Rounding of a float32 FFT grows with log2(n) relative to the spectrum's norm.
        tol = np.finfo(np.float32).eps * np.log2(n)
        err = np.linalg.norm(got - ref) / np.linalg.norm(ref) if got.shape == ref.shape else np.inf
        ok = err <= tol
        print(f"n={n}: relative error {err:.3g} (tolerance {tol:.3g}) {'ok' if ok else 'FAILED'}")
        failed |= not ok
sys.exit(1 if failed else 0)
