# Compares the instrument's I0 (printed by y_filters_probe) with numpy's i0 over 0..50:
# relative error at most 1e-6 (the polynomial approximations promise about 2e-7).
import subprocess
import sys

import numpy as np

out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
worst = 0.0
count = 0
for line in out.splitlines():
    x, v = (float(t) for t in line.split())
    ref = float(np.i0(x))
    rel = abs(v - ref) / ref
    worst = max(worst, rel)
    count += 1
    if rel > 1e-6:
        print(f"I0({x}) = {v}, numpy {ref}, relative error {rel:.3g}")
        sys.exit(1)
if count != 401:
    print(f"expected 401 values, got {count}")
    sys.exit(1)
print(f"{count} values, worst relative error {worst:.3g}")
