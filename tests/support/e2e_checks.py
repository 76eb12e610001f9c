"""Checks shared by the end-to-end scripts that start the real programs: a check line per
expectation; waiting for a condition and reading a file that may not exist yet come from
osc_program."""
from osc_program import ceiling, read, wait_for  # noqa: F401  (re-exported for the scripts)

failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)


def sine_fit(volts, dt, freq):
    """Amplitude, offset and the RMS residual of the best sine of freq Hz through values taken dt
    seconds apart (numpy's least squares)."""
    import numpy
    t = numpy.arange(len(volts)) * dt
    a = numpy.column_stack([numpy.sin(2 * numpy.pi * freq * t), numpy.cos(2 * numpy.pi * freq * t),
                            numpy.ones(len(t))])
    coef, *_ = numpy.linalg.lstsq(a, numpy.asarray(volts), rcond=None)
    resid = numpy.asarray(volts) - a @ coef
    return float(numpy.hypot(coef[0], coef[1])), float(coef[2]), float(numpy.sqrt(numpy.mean(resid ** 2)))


def png_accepted(path):
    """Whether pngcheck takes the file as one whole, valid PNG (False for one still being
    written)."""
    import subprocess
    return subprocess.run(["pngcheck", "-q", path], capture_output=True).returncode == 0


def saved_file(folder, pattern, seconds=60):
    """The file a save wrote into folder (a glob pattern), once it is there and its size holds
    still over half a second; None when none appears in the time."""
    import glob
    import os
    import time

    def done():
        files = glob.glob(os.path.join(folder, pattern))
        if not files:
            return False
        size = os.path.getsize(files[0])
        time.sleep(0.5)  # the size must hold over an interval: this is the interval
        return size > 0 and os.path.getsize(files[0]) == size
    if not wait_for(done, seconds, step=0.5):
        return None
    return glob.glob(os.path.join(folder, pattern))[0]


def fft_mark_rows(inst):
    """FFT1's mark table, read over a pyvisa session, as (frequency, amplitude) rows."""
    raw = inst.query_binary_values(":FFT1:MARKer:DATA?", datatype="s", container=bytes).decode("latin-1")
    rows = []
    for line in raw.splitlines()[2:]:
        parts = line.split(",")
        try:
            rows.append((float(parts[1]), float(parts[2])))
        except (IndexError, ValueError):
            pass
    return rows
