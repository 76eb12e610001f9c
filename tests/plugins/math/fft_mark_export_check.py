"""Reads the FFT mark list as a remote client reads the reply of the mark-data query.

Usage: fft_mark_export_check.py <tool> <work folder>

The reply is an IEEE 488.2 definite-length block: "#", one digit giving the number of length
digits (9), that many digits giving the byte count, then exactly that many bytes of CSV:
"FFT,", the column line "ID,Freq,Amp," and one line per mark. The tool renders a 1 MHz peak at
-20 dB over a -40 dB floor with two marks.
"""
import csv
import io
import os
import subprocess
import sys


def parse_block(data):
    if data[:1] != b"#":
        raise ValueError("no block header")
    digits = int(data[1:2])
    count = int(data[2:2 + digits])
    body = data[2 + digits:2 + digits + count]
    if len(body) != count or len(data) != 2 + digits + count:
        raise ValueError("byte count %d does not match the %d bytes after the header"
                         % (count, len(data) - 2 - digits))
    return body.decode("ascii")


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    subprocess.run([tool, work], check=True)
    with open(os.path.join(work, "marks.txt"), "rb") as f:
        data = f.read()
    rows = list(csv.reader(io.StringIO(parse_block(data))))
    failures = []
    if data[1:2] != b"9":
        failures.append("the header does not announce nine length digits")
    if rows[0] != ["FFT", ""] or rows[1] != ["ID", "Freq", "Amp", ""]:
        failures.append("title or column line: %r %r" % (rows[0], rows[1]))
    marks = [(int(r[0]), float(r[1]), float(r[2])) for r in rows[2:]]
    expected = [(1, 1e6, -20.0), (2, 2e3, -40.0)]
    if len(marks) != 2 or any(m[0] != e[0] or abs(m[1] - e[1]) > 1e-3 or abs(m[2] - e[2]) > 1e-4
                              for m, e in zip(marks, expected)):
        failures.append("marks %r, expected %r" % (marks, expected))
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("mark list block: %d bytes, marks %r" % (len(data), marks))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
