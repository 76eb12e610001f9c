#!/usr/bin/env python3
"""Builds a package file as the board's package manager takes it: an ar archive holding
"debian-binary", "control.tar.gz" (the control file) and "data.tar.gz" (the files, with their
paths on the instrument).

    make_ipk.py OUT NAME VERSION [INSTRUMENT_PATH=HOST_FILE ...]

A HOST_FILE of the form ":text" puts that text into the file instead."""
import io
import sys
import tarfile
import time


def _tar_gz(files):
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w:gz", format=tarfile.GNU_FORMAT) as tar:
        for path, data in files:
            info = tarfile.TarInfo("./" + path.lstrip("/"))
            info.size = len(data)
            info.mode = 0o644
            info.mtime = int(time.time())
            tar.addfile(info, io.BytesIO(data))
    return buf.getvalue()


def _ar(members):
    out = bytearray(b"!<arch>\n")
    for name, data in members:
        header = "%-16s%-12d%-6d%-6d%-8s%-10d`\n" % (name, int(time.time()), 0, 0, "100644", len(data))
        out += header.encode("ascii") + data
        if len(data) % 2:
            out += b"\n"
    return bytes(out)


def build(name, version, files, arch="arm"):
    """The package's bytes; files are (instrument path, bytes) pairs."""
    control = ("Package: %s\nVersion: %s\nArchitecture: %s\nMaintainer: board simulation\n"
               "Description: sample package\n" % (name, version, arch)).encode()
    return _ar([("debian-binary", b"2.0\n"), ("control.tar.gz", _tar_gz([("control", control)])),
                ("data.tar.gz", _tar_gz(files))])


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, name, version = argv[1:4]
    files = []
    for spec in argv[4:]:
        dest, _, src = spec.partition("=")
        if src.startswith(":"):
            files.append((dest, src[1:].encode()))
        else:
            with open(src, "rb") as f:
                files.append((dest, f.read()))
    with open(out, "wb") as f:
        f.write(build(name, version, files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
