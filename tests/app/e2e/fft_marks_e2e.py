#!/usr/bin/python3
"""The FFT's peak marks in the running program on the simulated board, over VXI-11: with FFT1 on
CH1 (the board's 1 kHz sine, 2 Vpp, so 0.707 Vrms or -3.01 dBV) and the marks listed,
the strongest mark lies at 1 kHz within one frequency bin, also where the record holds little more
than one period and the line lies in bin 1. Its level is what the engine's scaling gives a 1 V sine through the
Hanning window (0.675 Vrms, -3.41 dBV, on a bin), less at most the window's loss between two
bins (1.42 dB), read in dBV and in Vrms. A setup that brings another length (8K at 25K, loaded
as a block over 1M at 5M after a single capture) gives marks at 1 kHz again with the next run, and
a span within the 25K record's Nyquist frequency.

usage: fft_marks_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import math
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402
from e2e_checks import fft_mark_rows as marks  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
LINE_HZ = 1000.0
# The engine scales the windowed record by 2.7 / N: a sine of amplitude A reads A x 1.35 x the
# window's mean coefficient (0.5 for Hanning) on its bin, and up to 1.42 dB less halfway between.
ON_BIN_DBV = 20 * math.log10(1.35 * 0.5 * 1.0)
BETWEEN_BINS_DB = 1.42
MARGIN_DB = 0.2
# (timebase s/div, FFT points): at 500 us/div 8K points hold about 1.3 periods, so the line
# lies in bin 1; the others hold a few periods up to many.
CASES = ((5e-4, 8192), (5e-4, 16384), (2e-3, 16384), (5e-3, 16384))


def widest_stop(inst):
    """The FFT's Nyquist frequency at its present rate: the stop it keeps of an out-of-range one."""
    inst.write(":FFT1:FREQ:STOP 1E12")
    return float(inst.query(":FFT1:FREQ:STOP?"))


def strongest(inst, unit, before):
    """The strongest mark once the table is a new one (not `before`) in the unit (dB levels lie
    below 0 here, Vrms levels above) with a mark near the line; else the last one seen."""
    got = [None]

    def near():
        rows = marks(inst)
        if not rows or rows == before:
            return False
        got[0] = max(rows, key=lambda r: r[1])
        in_unit = got[0][1] < 0 if unit == "DBRMS" else got[0][1] > 0
        return in_unit and abs(got[0][0] - LINE_HZ) <= 0.5 * LINE_HZ
    wait_for(near, 120, step=0.5)
    return got[0]


def loaded_length(inst):
    """The engine takes the length, window and marks the setup brings: left with the 1M length of
    before, it waited for a record the loaded 25K depth never makes (no marks at all)."""
    for command in (":TIM:SCAL 5e-3", ":FFT1:POIN 8K", ":FFT1:FREQ:STAR 0", ":FFT1:FREQ:STOP 1E12"):
        inst.write(command)
    # Within a bin: 8K points of the 25K record at 5 ms/div are 76 Hz apart (1M of 5M: 19 Hz).
    strongest_at_line = lambda: any(abs(f - LINE_HZ) <= 80  # noqa: E731
                                    for f, _ in [max(marks(inst) or [(0, 0)], key=lambda r: r[1])])
    check(wait_for(strongest_at_line, 60, step=0.5), "8K at 5 ms/div: the strongest mark is the 1 kHz line")
    block = bytes(inst.query_binary_values(":SYST:SET?", datatype="B", container=bytes))
    inst.write(":FFT1:POIN 1M")
    check(wait_for(lambda: inst.query(":ACQ:MEM:DEPT?").strip() == "5M" and strongest_at_line(), 60, step=0.5),
          "1M at 5M: the strongest mark is the 1 kHz line")
    inst.write(":KEY:SING")
    check(wait_for(lambda: inst.query(":TRIG:STAT?").strip() == "STOP", 60, step=0.3), "the single capture stopped")
    inst.write_binary_values(":SYST:SET ", block, datatype="B")
    inst.query("*OPC?")
    inst.write(":TRIG:SWE AUTO;:RUN")
    # 25,000 points over the 40 ms screen: 625 kSa/s, a Nyquist frequency of 312.5 kHz.
    nyquist = 25000 / 40e-3 / 2
    seen = {}

    def of_loaded_setup():
        seen.update(points=inst.query(":FFT1:POIN?").strip(), depth=inst.query(":ACQ:MEM:DEPT?").strip(),
                    stop=float(inst.query(":FFT1:FREQ:STOP?")), marks=marks(inst)[:3])
        return seen["points"] == "8K" and seen["depth"] == "25K" and seen["stop"] <= nyquist * 1.001 and \
            strongest_at_line()
    check(wait_for(of_loaded_setup, 60, step=0.5), "the loaded 8K at 25K: span within 312.5 kHz and the strongest "
          "mark at 1 kHz: %r" % seen)


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-fft-marks-e2e-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 90), "the program started")
        inst = open_vxi11()
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1
        inst.timeout = ceiling(30000)
        for command in (":CHAN1:DISP ON", ":CHAN1:SCAL 0.5", ":FFT1:SOUR CHAN1", ":FFT1:DISP ON", ":FFT1:WIND HANN",
                        ":FFT1:FREQ:MOD RANG", ":FFT1:MARK:TYPE AUTO", ":FFT1:MARK:POIN 1", ":FFT1:MARK:EVEN ON"):
            inst.write(command)
        for timebase, points in CASES:
            inst.write(":FFT1:POIN %dK" % (points // 1024))
            inst.write(":TIM:SCAL %g" % timebase)
            # The FFT fits its window to the rate of the records it reads: at least 20 bins wide,
            # and a points change re-fits it on the next records. A 10 kHz window is less than one
            # bin at the start's 1 us/div, so it is chosen, as a user would, once the FFT runs at
            # the new time base's rate (its widest stop then lies far below the old rate's).
            check(wait_for(lambda: widest_stop(inst) < 1e4 / timebase, 60, step=0.5),
                  "%g s/div: the FFT runs at the time base's rate" % timebase)
            inst.write(":FFT1:FREQ:STAR 0")
            inst.write(":FFT1:FREQ:STOP 10000")
            readings = {}
            for unit in ("DBRMS", "VRMS"):
                before = marks(inst)
                inst.write(":FFT1:VTYP %s" % unit)
                peak = strongest(inst, unit, before)
                check(peak is not None, "%g s/div %dK %s: a mark is listed" % (timebase, points // 1024, unit))
                if peak is None:
                    continue
                freq, amp = peak
                readings[unit] = amp
                # One bin is the sample rate over the points: the FFT's Nyquist frequency (its
                # widest stop) over half the points.
                bin_hz = widest_stop(inst) / (points / 2)
                inst.write(":FFT1:FREQ:STOP 10000")
                check(abs(freq - LINE_HZ) <= max(bin_hz, 0.01 * LINE_HZ),
                      "%g s/div %dK %s: the peak lies at 1 kHz within a bin of %.1f Hz: %g Hz" % (timebase, points // 1024, unit, bin_hz, freq))
            if len(readings) == 2:
                db, vrms = readings["DBRMS"], readings["VRMS"]
                check(ON_BIN_DBV - BETWEEN_BINS_DB - MARGIN_DB <= db <= ON_BIN_DBV + MARGIN_DB,
                      "%g s/div: the peak reads %.2f dBV (%.2f dBV on a bin, %.2f dB less between bins)"
                      % (timebase, db, ON_BIN_DBV, BETWEEN_BINS_DB))
                low, high = (10 ** ((ON_BIN_DBV + d) / 20) for d in (-BETWEEN_BINS_DB - MARGIN_DB, MARGIN_DB))
                check(low <= vrms <= high, "%g s/div: the peak reads %.4f Vrms (%.4f to %.4f)" % (timebase, vrms, low, high))
        loaded_length(inst)
        inst.close()
    finally:
        if proc:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
