#!/usr/bin/python3
"""Reads both cursor table replies as a remote client does: the "#9" block header with its
nine-digit byte count, then CSV text parsed by python's csv module."""
import csv
import io
import math
import os
import subprocess
import sys


def read_block(path):
    data = open(path, "rb").read()
    assert data[:2] == b"#9", data[:12]
    count = int(data[2:11])
    assert count == len(data) - 11, (count, len(data))
    assert data[11:12] == b"\n"
    return data[12:].decode("utf-8")


def rows_of(text, header):
    rows = list(csv.reader(io.StringIO(text)))
    assert rows[0] == header, rows[0]
    for r in rows[1:]:
        assert len(r) == len(header), r
        for v in r[1:]:
            float(v)  # "inf" and FLT_MAX read as numbers too
    return rows[1:]


def main():
    tool, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    subprocess.run([tool, out], check=True)

    yt = rows_of(read_block(os.path.join(out, "yt.bin")), ["NAME", "A", "B", "DELTA", "1/DELTA"])
    names = [r[0] for r in yt]
    assert len(yt) == 17, names
    assert names[0] == "X ", names
    for n in ["Y C1 ", "Y C4 ", "Y R1 ", "Y R4 ", "Y M1 ", "Y M4 "]:
        assert n in names, (n, names)
    assert names.count("X M2 ") == 1 and names.index("X M2 ") + 1 == names.index("Y M2 "), names
    a, b = float(yt[0][1]), float(yt[0][2])
    assert math.isclose(float(yt[0][3]), abs(b - a), rel_tol=1e-6)

    xy = rows_of(read_block(os.path.join(out, "xy.bin")), ["NAME", "A", "B", "DELTA"])
    assert [r[0] for r in xy] == ["t", "x", "y", "radius", "angle", "product", "ratio"], xy
    byname = {r[0]: [float(v) for v in r[1:]] for r in xy}
    assert byname["t"] == [3.402823e38] * 3
    assert byname["x"] == [1.0, -1.0, -2.0]
    assert byname["y"] == [1.0, 3.0, 2.0]
    assert math.isclose(byname["radius"][1], math.sqrt(10), rel_tol=1e-6)
    assert math.isclose(byname["angle"][2], 135.0, rel_tol=1e-6)
    print("cursor tables: %d YT rows, %d XY rows read back" % (len(yt), len(xy)))


if __name__ == "__main__":
    main()
