#!/usr/bin/python3
"""Recomputes the probe's power quality and current harmonics with numpy.

usage: pa_numpy_check.py <pa_probe>
The spectrum is the probe's: mean removed, zero-padded to 32768 points under a 32768-point
Blackman window, |rfft| / N, scaled by sqrt(2) N / sum(w) so that a sine of peak A on a
spectrum point reads A / sqrt(2)."""
import json
import subprocess
import sys

import numpy as np

N = 32768
out = json.loads(subprocess.run([sys.argv[1]], capture_output=True, check=True, text=True).stdout)
v = (np.array(out["v"], dtype=np.float64) - out["centre"]) * out["scale_v"]
i = (np.array(out["i"], dtype=np.float64) - out["centre"]) * out["scale_i"]
failures = []


def close(what, got, want, rel):
    ok = abs(got - want) <= rel * max(abs(want), 1e-12)
    print(("ok   " if ok else "FAIL ") + "%s: %.6g (numpy %.6g)" % (what, got, want))
    if not ok:
        failures.append(what)


q = out["quality"]
p = np.mean(v * i)
vrms, irms = np.sqrt(np.mean(v * v)), np.sqrt(np.mean(i * i))
close("real power", q[6], p, 2e-3)
close("voltage rms", q[1], vrms, 2e-3)
close("current rms", q[4], irms, 2e-3)
close("apparent power", q[8], vrms * irms, 3e-3)
close("power factor", q[9], p / (vrms * irms), 3e-3)
close("voltage peak", q[0], v.max(), 2e-3)

y = np.zeros(N)
y[:len(i)] = i - i.mean()
w = np.blackman(N)
spectrum = np.abs(np.fft.rfft(y * w)) / N * (np.sqrt(2.0) * N / w.sum())
df = out["fs"] / N
for n in (1, 3, 7):
    target = int(round(n * 50 / df))
    k = target - 2 + int(np.argmax(spectrum[target - 2:target + 3]))
    close("order %d amplitude" % n, out["amplitude"][n - 1], spectrum[k], 2e-3)
close("fundamental", out["fundamental"], 50.0, 1e-3)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
