#!/usr/bin/python3
"""The area histogram's statistics reply on CH1's sine against numpy's statistics of the same
hits (skipped without numpy)."""
import csv
import io
import os
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy missing: skipped")
    sys.exit(77)


def main():
    tool, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    subprocess.run([tool, out], check=True)

    data = open(os.path.join(out, "reply.bin"), "rb").read()
    assert data[:2] == b"#9" and data[11:13] == b"\n\n", data[:13]
    assert int(data[2:11]) == len(data) - 11
    rows = list(csv.reader(io.StringIO(data[13:].decode())))
    assert rows[0] == ["Sample", "Peaks", "Max", "Min", "PK_PK", "Mean", "Median", "Mode", "Bin Width",
                       "Sigma"], rows[0]
    r = dict(zip(rows[0], (float(v) for v in rows[1])))

    lines = open(os.path.join(out, "hits.txt")).read().split("\n")
    a, b = (float(v) for v in lines[0].split())
    codes, counts = [], []
    for line in lines[1:]:
        if line:
            c, n = line.split()
            codes.append(int(c))
            counts.append(int(n))
    hits = np.repeat(a + b * np.array(codes, dtype=float), counts)

    assert r["Sample"] == len(hits), (r["Sample"], len(hits))
    assert r["Peaks"] == max(counts)
    assert np.isclose(r["Mean"], hits.mean(), rtol=1e-5, atol=1e-6), (r["Mean"], hits.mean())
    assert np.isclose(r["Sigma"], hits.std(), rtol=1e-5, atol=1e-6), (r["Sigma"], hits.std())
    assert np.isclose(r["Min"], hits.min(), atol=1e-6) and np.isclose(r["Max"], hits.max(), atol=1e-6)
    # The reply's median is the middle occupied code; a sine's hits are symmetric, so it lies
    # within a few codes of the hit-weighted median.
    assert abs(r["Median"] - np.median(hits)) <= 5 * b, (r["Median"], np.median(hits))
    assert np.isclose(r["Bin Width"], b, rtol=1e-9)
    print("area histogram: %d hits, mean %.6g, sigma %.6g, median %.6g" % (len(hits), r["Mean"], r["Sigma"],
                                                                          r["Median"]))


if __name__ == "__main__":
    main()
