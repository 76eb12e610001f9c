#!/usr/bin/python3
"""Checks the instrument's amplitude and phase of records at one bin against numpy's rfft of
the same 65,536 centred samples.

usage: bode_fft_check.py <records file> <bin>
The file holds, per record, a line "amplitude phase_degrees" and a line of its samples."""
import sys

import numpy

N = 65536


def main():
    path, k = sys.argv[1], int(sys.argv[2])
    lines = open(path).read().split("\n")
    bad = 0
    for i in range(0, len(lines) - 1, 2):
        amp, phase = (float(v) for v in lines[i].split())
        x = numpy.array([float(v) for v in lines[i + 1].split()], dtype=numpy.float64)
        mid = len(x) // 2
        spectrum = numpy.fft.rfft(x[mid - N // 2: mid + N // 2])
        want_amp, want_phase = abs(spectrum[k]), numpy.degrees(numpy.angle(spectrum[k]))
        # Single precision on the instrument: a relative 1e-4 on the amplitude, 0.01 degrees.
        if abs(amp - want_amp) > 1e-4 * want_amp or abs((phase - want_phase + 180) % 360 - 180) > 0.01:
            print("record %d: amplitude %g phase %g, numpy %g %g" % (i // 2, amp, phase, want_amp, want_phase))
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
