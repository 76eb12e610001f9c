#!/usr/bin/python3
"""Writes jitter sample files: one normalised reading (-0.5 .. 0.5) per line.

  two-level  runs of -0.5 and 0.5 in equal numbers (levels 0 and 256 after scaling)
  prbs7      NRZ data of the PRBS7 sequence (x^7 + x^6 + 1) at a chosen unit interval,
             with linear transitions, optional Gaussian random jitter and sinusoidal
             periodic jitter on the edges and Gaussian noise on the levels.

Only the standard library is used, so the files can be made on any machine:
  gen_jitter_samples.py prbs7 --ui 20 --bits 1016 --rj 0.5 --pj-amp 1 --pj-period 50 --out f.txt
"""
import argparse
import math
import random


def prbs7(n, seed=0x7F):
    state = seed & 0x7F
    bits = []
    for _ in range(n):
        new = ((state >> 6) ^ (state >> 5)) & 1
        state = ((state << 1) | new) & 0x7F
        bits.append(new)
    return bits


def edge_times(nbits, ui, rj, pj_amp, pj_period, rng):
    """Boundary k (start of bit k) at k*ui, moved by random and periodic jitter (samples)."""
    times = []
    for k in range(nbits + 1):
        t = k * ui
        if rj > 0:
            t += rng.gauss(0.0, rj)
        if pj_amp > 0 and pj_period > 0:
            t += pj_amp * math.sin(2.0 * math.pi * k / pj_period)
        times.append(t)
    return times


def nrz_samples(bits, ui, low, high, rise, rj, pj_amp, pj_period, noise, rng, offset):
    times = edge_times(len(bits), ui, rj, pj_amp, pj_period, rng)
    times = [t + offset for t in times]
    level = [high if b else low for b in bits]
    count = int(math.floor(times[-1]))
    out = []
    k = 0
    half = rise / 2.0
    for n in range(count):
        while k + 1 < len(bits) and n >= times[k + 1]:
            k += 1
        v = level[k]
        # Linear transition centred on the nearest boundary.
        for j in (k, k + 1):
            if 0 < j < len(bits) and half > 0 and abs(n - times[j]) < half:
                before, after = level[j - 1], level[j]
                frac = (n - (times[j] - half)) / rise
                v = before + (after - before) * frac
        if noise > 0:
            v += rng.gauss(0.0, noise)
        out.append(min(0.5, max(-0.5, v)))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("kind", choices=["two-level", "prbs7"])
    ap.add_argument("--out", required=True)
    ap.add_argument("--count", type=int, default=2000, help="two-level: number of samples")
    ap.add_argument("--run", type=int, default=10, help="two-level: samples per run")
    ap.add_argument("--ui", type=float, default=20.0, help="prbs7: samples per unit interval")
    ap.add_argument("--bits", type=int, default=508, help="prbs7: number of bits")
    ap.add_argument("--low", type=float, default=-0.4)
    ap.add_argument("--high", type=float, default=0.4)
    ap.add_argument("--rise", type=float, default=4.0, help="prbs7: transition length, samples")
    ap.add_argument("--rj", type=float, default=0.0, help="random jitter sigma, samples")
    ap.add_argument("--pj-amp", type=float, default=0.0, help="periodic jitter amplitude, samples")
    ap.add_argument("--pj-period", type=float, default=0.0, help="periodic jitter period, unit intervals")
    ap.add_argument("--noise", type=float, default=0.0, help="level noise sigma, normalised units")
    ap.add_argument("--offset", type=float, default=0.0, help="prbs7: time of the first boundary, samples")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()

    rng = random.Random(a.seed)
    if a.kind == "two-level":
        values = [(-0.5 if (i // a.run) % 2 == 0 else 0.5) for i in range(a.count)]
    else:
        values = nrz_samples(prbs7(a.bits), a.ui, a.low, a.high, a.rise, a.rj, a.pj_amp, a.pj_period,
                             a.noise, rng, a.offset)
    with open(a.out, "w") as f:
        f.write("".join("%.9g\n" % v for v in values))


if __name__ == "__main__":
    main()
