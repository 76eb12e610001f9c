#!/usr/bin/python3
"""Cross-checks the jitter library's numeric kernels against independent numpy work.

Usage: check_numeric_vectors.py <path of jitter_numeric_vectors>

The tool prints its seeded inputs and results as JSON; every case is recomputed here in
double precision by a different route (dense linear systems for the spline and the
solver, numpy's own transforms, fits and windows, closed-form integrals, math.erf) and
compared at single-precision tolerances. Exits 1 and lists the cases that differ.
"""
import json
import math
import subprocess
import sys

import numpy as np

failures = []


def check(name, got, want, tol):
    got = np.asarray(got, dtype=float)
    want = np.asarray(want, dtype=float)
    if got.shape != want.shape:
        failures.append(f"{name}: shape {got.shape} != {want.shape}")
        return
    # Matching NaN or infinite entries count as equal (windows of length 1 and 2).
    same = (np.isnan(got) & np.isnan(want)) | (np.isinf(got) & (got == want))
    diff = np.where(same, 0.0, np.abs(got - want))
    err = np.max(diff) if got.size else 0.0
    if not err <= tol:
        failures.append(f"{name}: max error {err:.3g} > {tol:.3g}")


# --- spline: piecewise cubic from one dense system (values, C1, C2, end conditions) ---
def reference_spline(x, y, start, end):
    k = len(x)
    m = 4 * (k - 1)
    a = np.zeros((m, m))
    r = np.zeros(m)
    row = 0

    def basis(j, t, deriv):
        v = np.zeros(m)
        h = t - x[j]
        if deriv == 0:
            v[4 * j:4 * j + 4] = [1, h, h * h, h ** 3]
        elif deriv == 1:
            v[4 * j:4 * j + 4] = [0, 1, 2 * h, 3 * h * h]
        else:
            v[4 * j:4 * j + 4] = [0, 0, 2, 6 * h]
        return v

    for j in range(k - 1):
        a[row], r[row] = basis(j, x[j], 0), y[j]
        row += 1
        a[row], r[row] = basis(j, x[j + 1], 0), y[j + 1]
        row += 1
    for i in range(1, k - 1):
        for d in (1, 2):
            a[row] = basis(i - 1, x[i], d) - basis(i, x[i], d)
            row += 1
    if math.isnan(start):
        a[row] = basis(0, x[0], 2)
    else:
        a[row], r[row] = basis(0, x[0], 1), start
    row += 1
    if math.isnan(end):
        a[row] = basis(k - 2, x[k - 1], 2)
    else:
        a[row], r[row] = basis(k - 2, x[k - 1], 1), end
    coef = np.linalg.solve(a, r).reshape(k - 1, 4)

    def evaluate(xs, deriv):
        j = np.clip(np.searchsorted(x, xs, side="left") - 1, 0, k - 2)
        h = np.asarray(xs) - np.asarray(x)[j]
        c = coef[j]
        if deriv == 0:
            return c[:, 0] + h * (c[:, 1] + h * (c[:, 2] + h * c[:, 3]))
        return c[:, 1] + h * (2 * c[:, 2] + 3 * h * c[:, 3])

    return evaluate


def spline(case, i):
    ev = reference_spline(case["x"], case["y"], case["start"], case["end"])
    check(f"spline {i} values", case["values"], ev(case["xs"], 0), 5e-5)
    check(f"spline {i} slopes", case["slopes"], ev(case["xs"], 1), 5e-4)


def tridiagonal(case, i):
    n = len(case["b"])
    m = np.diag(case["b"])
    if n > 1:
        m += np.diag(case["a"][1:], -1) + np.diag(case["c"][:-1], 1)
    check(f"tridiagonal {i}", case["x"], np.linalg.solve(m, case["d"]), 1e-5)


def inverse(case, i):
    m = np.array(case["m"]).reshape(3, 3)
    want = np.linalg.inv(m)
    # Only the determinant is rounded to single precision: relative error ~ 2^-24.
    check(f"inverse {i}", case["inv"], want.ravel(), 1e-6 * np.max(np.abs(want)))


def weighted_parabola(case, i):
    start, end = int(case["start"]), int(case["end"])
    n = end - start
    w = np.arange(1, n + 1) / ((n + n * n) // 2)
    x = np.arange(start, end) / 10.0
    y = np.array(case["values"][start:end])
    want = np.polyfit(x, y, 2, w=np.sqrt(w))
    # Single-precision normal equations: compare the fitted curves over the stretch, which
    # is what callers use; the coefficients themselves may drift along the ill-conditioned
    # direction.
    got = np.polyval(case["coef"], x)
    check(f"weighted parabola {i}", got, np.polyval(want, x), 2e-3 * (1 + np.max(np.abs(y))))


def parabola(case, i):
    want = np.polyfit(case["x"], case["y"], 2)
    # Double-precision sums, but the inverse divides by a determinant rounded to single
    # precision: relative error up to 2^-24.
    check(f"parabola {i}", case["coef"], want, 1e-7 * (1 + np.max(np.abs(want))))
    line = np.polyfit(case["x"], case["y"], 1)
    check(f"line {i}", case["line"], line, 1e-4 * (1 + np.max(np.abs(line))))


def fft(case, i):
    x = np.array(case["x_re"]) + 1j * np.array(case["x_im"])
    n = len(x)
    # Per-bin error of a single-precision radix-2 transform is about log2 N stages times
    # the twiddle error times the input's norm. The twiddles come from one sine/cosine
    # pair by rotation, whose error grows with the table length (about N * 2^-27 here,
    # 3e-5 at N = 4096), on top of the 1e-6 per stage of the butterflies.
    tol = math.log2(n) * (1e-6 + 1e-8 * n) * math.sqrt(np.sum(np.abs(x) ** 2))
    fwd = np.fft.fft(x)
    check(f"fft {n} re", case["forward_re"], fwd.real, tol)
    check(f"fft {n} im", case["forward_im"], fwd.imag, tol)
    inv = 2 * np.fft.ifft(x)
    scale = 2.0 / n
    check(f"ifft {n} re", case["inverse_re"], inv.real, tol * scale)
    check(f"ifft {n} im", case["inverse_im"], inv.imag, tol * scale)


def flattop(n):
    a = [0.21557899, 0.41663158, 0.277263158, 0.083578947, 0.006947368]
    phi = 2 * np.pi * np.arange(n) / (n - 1)
    return a[0] - a[1] * np.cos(phi) + a[2] * np.cos(2 * phi) - a[3] * np.cos(3 * phi) + a[4] * np.cos(4 * phi)


def gaussian(n, alpha=2.5):
    m = (n - 1) >> 1
    z = (np.arange(n) - m) * alpha / m
    return np.exp(-0.5 * z * z)


def windows(case, i):
    n = int(case["n"])
    want = {
        0: np.ones(n),
        1: np.hanning(n),
        2: np.hamming(n),
        3: np.blackman(n),
        4: flattop(n),
        5: np.kaiser(n, 7),
        6: gaussian(n),
    }
    for t, w in want.items():
        # np.blackman and np.hanning give -1e-17 instead of 0 at the ends.
        check(f"window {t} n={n}", case[f"w{t}"], w, 1e-6)


def bessel(case, i):
    want = np.i0(case["x"])
    # The 25-term series is summed in single precision: each addition may round by 2^-24,
    # and up to a dozen terms matter for arguments up to 12.
    check("bessel i0", np.array(case["i0"]) / want, np.ones(len(want)), 4e-7)


def spectrum(case, i):
    L, window, p = int(case["L"]), int(case["window"]), case["p"]
    w = np.ones(L) if window == 0 else np.hanning(L)
    size = 1 << (L - 1).bit_length()
    y = np.zeros(size)
    y[:L] = np.array(case["x"][:L]) * w
    bins = np.fft.rfft(y)[:L // 2]
    ws = np.sum(w)
    amp = np.abs(bins) * 2 / ws
    tag = f"spectrum L={L} window={window}"
    check(f"{tag} amplitude", case["amplitude"], amp, 1e-5 * np.max(amp))
    strong = amp > 1e-3 * np.max(amp)
    power = 10 * np.log10(4 * np.abs(bins) ** 2 / ws ** 2 * 10)
    check(f"{tag} power", np.array(case["power"])[strong], power[strong], 1e-3)
    check(f"{tag} density", np.array(case["density"])[strong], power[strong] - 10 * np.log10(p), 1e-3)
    rad = np.angle(bins)

    def wrapped(got, want, period):
        return np.abs((np.asarray(got) - want + period / 2) % period - period / 2)

    check(f"{tag} radians", wrapped(case["radians"], rad, 2 * np.pi)[strong], np.zeros(strong.sum()), 1e-3)
    check(f"{tag} degrees", wrapped(case["degrees"], np.angle(bins, deg=True), 360)[strong],
          np.zeros(strong.sum()), 0.06)
    delay = np.zeros(len(bins))
    delay[1:] = -(rad[1:] - rad[:-1]) / (p * 2 * np.pi)
    both = strong.copy()
    both[1:] &= strong[:-1]
    both[0] = True
    # A phase jump across the principal value shows as +-1/p: compare modulo that.
    check(f"{tag} group delay", wrapped(case["delay"], delay, 1 / p)[both], np.zeros(both.sum()), 1e-3)


CLOSED_FORMS = {
    "exp": lambda a, b: math.exp(b) - math.exp(a),
    "sin": lambda a, b: math.cos(a) - math.cos(b),
    "lorentz": lambda a, b: math.atan(b) - math.atan(a),
    "quintic": lambda a, b: (b ** 6 - a ** 6) / 6 - (b * b - a * a) / 2,
    "gauss": lambda a, b: math.sqrt(math.pi) / 2 * (math.erf(b) - math.erf(a)),
}


def integral(case, i):
    want = CLOSED_FORMS[case["name"]](case["a"], case["b"])
    check(f"romberg {case['name']}", case["romberg"], want, 1e-8)
    check(f"trapezoid {case['name']}", case["trapezoid"], want, 1e-4 * (1 + abs(want)))


def erfc_inverse(p):
    lo, hi = 0.0, 30.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if math.erfc(mid) > p:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def erf(case, i):
    check("erf", case["erf"], [math.erf(x) for x in case["x"]], 1e-7)
    want = np.array([erfc_inverse(p) for p in case["p"]])
    check("erfc inverse", case["erfcinv"], want, 1e-5)
    qwant = np.array([math.sqrt(2) * erfc_inverse(2 * q) for q in case["q"]])
    check("q inverse", case["qinv"], qwant, 2e-5)


CHECKS = {
    "spline": spline,
    "tridiagonal": tridiagonal,
    "inverse": inverse,
    "weighted_parabola": weighted_parabola,
    "parabola": parabola,
    "fft": fft,
    "windows": windows,
    "bessel": bessel,
    "spectrum": spectrum,
    "integral": integral,
    "erf": erf,
}


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    output = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    cases = json.loads(output)
    seen = {}
    for case in cases:
        kind = case["kind"]
        seen[kind] = seen.get(kind, 0) + 1
        with np.errstate(divide="ignore", invalid="ignore"):
            CHECKS[kind](case, seen[kind])
    missing = set(CHECKS) - set(seen)
    if missing:
        failures.append(f"no cases of {sorted(missing)}")
    for f in failures:
        print("MISMATCH", f)
    print(f"{len(cases)} cases, {len(failures)} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
