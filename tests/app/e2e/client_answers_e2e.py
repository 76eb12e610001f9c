#!/usr/bin/python3
"""A client script's answers over VXI-11 on the default simulated board (CH1 a 1 kHz sine of
2 Vpp), in the orders a user takes, each checked against an answer worked out independently:

1. FFT1 on CH1 after every order of :AUTO, :FFT1:DISPlay 1, :FFT1:POINts (8K, 64K, 1M) and a
   time-base change (100 us, 500 us, 5 ms, 50 ms/div), each order from *RST: once the record is
   stopped, the FFT's window is 0 .. the record's rate over the length's divisor, halved (the
   record's rate from a raw page's XINCrement), and its strongest mark is numpy's strongest
   line of the same record read through raw pages (every divisor-th sample, the same Hanning
   window and scaling), within one bin and 0.5 dB. An autoset after the FFT was switched on
   closes it: the check says so, then switches it on again, as the user does. The orders found
   are also taken with a user's pauses (the spectrum drawn and holding still between steps),
   with each time base after the 1M spectrum.
2. :WAVeform:DATA? read back to back, 1,000 times: RAW and NORMal, WORD and DWORD, running and
   stopped; every reply is a whole block of the size it declares, or its line end with a
   reason on the error queue (a raw walk that reached the record's end starts again at 0).
3. Deep records (50M, 100M, MAX): a raw read from point 0 holds the sine, no code 0.
4. :TIMebase:SCALe with a unit of another quantity (1 KHZ, 10 mV) is refused with -131 and the
   time base stays; 1 MS is taken.
5. The FFT's length changed (8K to 64K, or 64K before a *RST and 8K after it) and the switch to
   RAW at once, before a record of the length's depth came: the FFT's window ends at the held
   record's rate over the new length's divisor, halved, not at the earlier length's.
6. Stopped by the switch to RAW on a 5 ms/div, 1 V/div record, then *RST and the switch to RAW
   at once: the raw read is a record of the reset's settings (0.8 ns apart, 0.2 V/div) or empty
   with -230 and the no-value interval, never the record from before the reset.
7. NORMal after *RST (1 us/div) with CH2 switched on beside CH1: every column of CH1's screen
   block, the last one too, holds the sine near its crossing (no code 0).
8. *RST over a held 5 ms/div record: FFT1's window is 0 .. 625 MHz (the band of the reset's
   1 us/div records, not the held record's); its setup saved on the reset's first record and
   loaded, then FFT1 1M on CH1: the window is the whole band of its records (156.25 MHz), the
   strongest mark within a bin of the 1 kHz line.
9. FFT1 open on CH1 with its spectrum at 500 us/div, :STOP, then its switch sent again
   (:FFT1:DISPlay 1), also after a depth set by hand: the marks stay those of the held record,
   the depth stays, and no error.
10. A setup saved with FFT1 on under the single sweep, loaded back over a running autoset: the
    one capture the load's single sweep takes is marked (the sine's line, in the lowest bins of
    the 1 us/div record), not left without marks. A load that found the acquisition already
    stopped takes no capture of the setup, and the order is tried again.
11. A math filter's upper cut-off after 5 ms/div, :STOP, 200 us/div and :RUN: read and sent
    back, it reads back as sent (the run's record took the new time base, the cut-off with it).

usage: client_answers_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import itertools
import os
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from e2e_checks import fft_mark_rows as marks  # noqa: E402

# The longest a condition is waited for (records at 50 ms/div and 5M points on a machine loaded
# three times over); each wait ends as soon as it holds.
CEILING = 120
POINTS = (("8K", 8192), ("64K", 65536), ("1M", 1048576))
POINTS_OF = dict(POINTS)
TIMEBASES = (1e-4, 5e-4, 5e-3, 5e-2)
# The acquisition depths an FFT length may ask for, and the divisor steps of the record memory.
DEPTHS = (25000, 250000, 500000, 5000000, 50000000, 100000000, 250000000, 500000000)
LADDER = (1000, 800, 625, 500, 400, 250, 200, 125, 100, 80, 50, 40, 32, 25, 20, 16, 10, 8, 5, 4, 2)
PAGE = 25000  # points of one raw read
NO_VALUE = 3.4e38  # what an interval without a record reads


def errors(inst):
    """The error queue, emptied."""
    out = []
    while True:
        e = inst.query(":SYSTem:ERRor?").strip()
        if e.startswith("0,") or len(out) > 20:
            return out
        out.append(e)


def block(inst, query):
    """(whole reply, the block's data or None when the reply is not a block)."""
    inst.write(query)
    raw = inst.read_raw()
    if raw.startswith(b"#") and raw[1:2].isdigit():
        digits = int(raw[1:2])
        n = int(raw[2:2 + digits])
        return raw, raw[2 + digits:2 + digits + n]
    return raw, None


def divisor_ladder(x):
    p = 1
    while 1000 * p < x:
        p *= 1000
    return next((v * p for v in LADDER if v * p <= x), x)


def fft_divisor(points, depth):
    """Every how many record points the FFT of `points` takes one from a record of `depth`."""
    return 1 if depth == 25000 else divisor_ladder(depth // points)


# ---------------------------------------------------------------- 1. the FFT in every order


def raw_samples(inst, count):
    """The stopped record of CH1 from its first point, count points, through raw pages."""
    import numpy
    inst.write(":WAVeform:POINts %d;:WAVeform:STARt 0" % PAGE)
    pages = []
    got = 0
    while got < count:
        _, body = block(inst, ":WAVeform:DATA?")
        if not body:
            break
        pages.append(numpy.frombuffer(body, dtype="<u2"))
        got += len(pages[-1])
    return numpy.concatenate(pages)[:count] if pages else numpy.zeros(0)


def numpy_line(codes, points, zero, volts_per_code):
    """numpy's spectrum of the FFT's samples as the engine scales it: the zero code taken off,
    the Hanning window, 2.7/N; the offset bin shows bin 1's value. (bin, dBV) of its strongest
    line."""
    import numpy
    n = points
    x = (codes.astype(numpy.float64) - zero) * (1 - numpy.cos(2 * numpy.pi * numpy.arange(n) / (n - 1))) * 0.5
    mag = numpy.abs(numpy.fft.rfft(x * 2.7 / n))
    k = 1 + int(numpy.argmax(mag[1:]))
    return k, 20 * numpy.log10(mag[k] * volts_per_code)


def fft_against_numpy(inst, what, points):
    """Stops the acquisition, then compares the FFT's window and strongest mark with numpy's
    spectrum of the stopped record; runs again when the FFT was not yet of that record."""
    seen = {}

    def same_record():
        inst.write(":STOP")
        if not wait_for(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP", 30, step=0.2):
            return False
        start = float(inst.query(":FFT1:FREQuency:STARt?"))
        end = float(inst.query(":FFT1:FREQuency:STOP?"))
        rows = marks(inst)
        inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODE RAW;:WAVeform:FORMat WORD")
        xinc = float(inst.query(":WAVeform:XINCrement?"))
        depth = int(inst.query(":WAVeform:STOP?"))
        divisor = fft_divisor(points, depth)
        if not 0 < xinc < 1e37:
            queued = errors(inst)
            if xinc > 1e37 and any(e.startswith("-230") for e in queued):
                # No record held: the stop came before the first record of the last change (a
                # time base of 50 ms/div takes most of a second for one), and the answer says so
                # with the no-value marker and the error queued. The record is taken again.
                seen["stops before a record"] = seen.get("stops before a record", 0) + 1
                inst.write(":WAVeform:MODE NORMal;:RUN")
                return False
            # Any other answer (a step of 0 above all) is a fault: it ends the wait.
            seen["bad time step"] = (xinc, queued)
            return True
        nyquist = 1 / xinc / divisor / 2
        seen.update(window=(start, end), nyquist=nyquist, depth=depth, divisor=divisor, marks=rows[:3])
        # The marks of a rendered spectrum (a cleared list holds zeros).
        rendered = rows and max(r[1] for r in rows) != 0
        if start == 0 and abs(end - nyquist) <= 1e-6 * nyquist and rendered and depth >= points * divisor:
            return True
        inst.write(":WAVeform:MODE NORMal;:RUN")
        return False
    if not wait_for(same_record, CEILING, step=1):
        check(False, "%s: the FFT's window is 0 .. the record's Nyquist frequency over its divisor: %r" % (what, seen))
        inst.write(":WAVeform:MODE NORMal;:RUN")
        return
    if "bad time step" in seen:
        check(False, "%s: a stopped RAW record reads a positive time step, or the no-value marker with -230 "
                     "queued when none is held: %r (errors %r)" % ((what,) + seen["bad time step"]))
        inst.write(":WAVeform:MODE NORMal;:RUN")
        return
    divisor, nyquist = seen["divisor"], seen["nyquist"]
    codes = raw_samples(inst, points * divisor)
    if len(codes) < points * divisor:
        check(False, "%s: raw pages hold %d of the FFT's %d points" % (what, len(codes), points * divisor))
        inst.write(":WAVeform:MODE NORMal;:RUN")
        return
    zero = 2048 + int(inst.query(":WAVeform:YORigin?"))
    volts_per_code = float(inst.query(":WAVeform:YINCrement?"))
    bin_hz = nyquist / (points / 2)
    k, level = numpy_line(codes[::divisor], points, zero, volts_per_code)
    freq, amp = max(seen["marks"], key=lambda r: r[1])
    check(abs(freq - k * bin_hz) <= bin_hz * 1.01 and abs(amp - level) <= 0.5,
          "%s: window 0 .. %.6g Hz (a record of %d points at %.6g Sa/s, divisor %d); the strongest mark %.6g Hz "
          "%.2f dBV is numpy's %.6g Hz %.2f dBV (bin %.4g Hz)"
          % (what, nyquist, seen["depth"], 2 * nyquist * divisor, divisor, freq, amp, k * bin_hz, level, bin_hz))
    inst.write(":WAVeform:MODE NORMal;:RUN")


def fft_orders(inst):
    steps = ("auto", "display", "points", "timebase")
    pairs = [(p, t) for p in POINTS for t in TIMEBASES]
    for i, order in enumerate(itertools.permutations(steps)):
        (name, points), scale = pairs[i % len(pairs)]
        sends = {"auto": (":AUTO",), "display": (":FFT1:SOURce CHANnel1", ":FFT1:DISPlay 1"),
                 "points": (":FFT1:POINts %s" % name,), "timebase": (":TIMebase:SCALe %g" % scale,)}
        what = "%s, %s at %g s/div" % (" > ".join(order), name, scale)
        inst.query("*RST;*OPC?")
        for step in order:
            for c in sends[step]:
                inst.write(c)
            if step == "auto":
                inst.query("*OPC?")
        if order.index("auto") > order.index("display"):
            # The autoset closes the FFT channels: it says so, and the user switches it on again.
            check(inst.query(":FFT1:DISPlay?").strip() in ("0", "OFF"), "%s: the autoset closed FFT1" % what)
            inst.write(":FFT1:DISPlay 1")
        fft_against_numpy(inst, what, points)
    errors(inst)


def settled(inst):
    """Waits until the FFT's window and marks hold still over four readings (records of the
    last step drawn, as after the pauses a user takes between steps)."""
    seen = []

    def still():
        now = (inst.query(":FFT1:FREQuency:STARt?"), inst.query(":FFT1:FREQuency:STOP?"), marks(inst)[:3])
        seen.append(now)
        return len(seen) >= 4 and all(v == now for v in seen[-4:])
    wait_for(still, 60, step=0.5)


def fft_with_pauses(inst):
    """The orders found with the pauses a user takes: autoset, FFT1 on, then 1M points (once
    the spectrum of the 25K record was drawn, and once right after switching it on); then,
    from the stopped 1M spectrum run again, each time base once the spectrum holds still (the
    time-base change reached the FFT before its first record of the new rate)."""
    for together in (False, True):
        inst.query("*RST;*OPC?")
        inst.write(":AUTO")
        inst.query("*OPC?")
        settled(inst)
        inst.write(":FFT1:SOURce CHANnel1;:FFT1:DISPlay 1")
        if not together:
            settled(inst)
            fft_against_numpy(inst, "autoset, pause, FFT1 on, pause", 8192)
            settled(inst)
        inst.write(":FFT1:POINts 1M")
        settled(inst)
        what = "autoset, pause, FFT1 on, %s1M points, pause" % ("" if together else "pause, ")
        fft_against_numpy(inst, what, 1048576)
        if together:
            continue
        for scale in (5e-3, 5e-2, 1e-4):
            settled(inst)
            inst.write(":TIMebase:SCALe %g" % scale)
            settled(inst)
            fft_against_numpy(inst, "%s, then %g s/div once the spectrum held still" % (what, scale), 1048576)
        # A depth that cannot hold the open FFT's length (and the automatic depth) is refused
        # and the FFT's depth kept: the spectrum stays. A deeper one is taken.
        errors(inst)
        for depth in ("25K", "AUTO", "500K"):
            inst.write(":ACQuire:MEMory:DEPTh %s" % depth)
            check(errors(inst)[:1] == ['-221,"Settings conflict"'] and
                  inst.query(":ACQuire:MEMory:DEPTh?").strip() == "5M",
                  "depth %s under the open 1M-point FFT: refused, 5M kept" % depth)
        settled(inst)
        fft_against_numpy(inst, "%s, after the refused depths" % what, 1048576)
        inst.write(":ACQuire:MEMory:DEPTh 50M")
        check(errors(inst) == [] and inst.query(":ACQuire:MEMory:DEPTh?").strip() == "50M",
              "a depth that holds the FFT's length is taken")
    errors(inst)


# ---------------------------------------------------------------- 2. back-to-back reads

def back_to_back(inst):
    inst.write(":CHANnel1:DISPlay ON;:WAVeform:SOURce CHANnel1;:WAVeform:MODE NORMal;:RUN;:TIMebase:SCALe 2e-4;"
               ":ACQuire:MEMory:DEPTh AUTO")
    def screen():
        body = block(inst, ":WAVeform:DATA?")[1]
        errors(inst)
        return body is not None
    # CH1's first record at this time base: the raw mode stops the acquisition on it.
    check(wait_for(screen, CEILING, step=0.5), "CH1's screen at 200 us/div")
    for mode in ("RAW", "NORMal"):
        for fmt in ("WORD", "DWORD"):
            for running in (False, True):
                inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODE %s;:WAVeform:FORMat %s;:WAVeform:POINts 25000"
                           % (mode, fmt))
                inst.write(":RUN" if running else ":STOP")
                if mode == "RAW":
                    # Ten reads before the record's end: the walk reaches it, and starts again.
                    depth = int(inst.query(":WAVeform:STOP?"))
                    inst.write(":WAVeform:STARt %d" % max(depth - 10 * 25000, 0))
                errors(inst)
                bad = []
                walks = blocks = 0
                for k in range(125):
                    raw, body = block(inst, ":WAVeform:DATA?")
                    if body is not None and len(body) == int(raw[2:11]) and body:
                        blocks += 1
                        continue
                    why = errors(inst)
                    if body is None and why:
                        if mode == "RAW" and why[0].startswith("-222"):
                            walks += 1
                            inst.write(":WAVeform:STARt 0")  # the walk reached the end: again from 0
                        continue
                    bad.append((k, len(raw), why))
                check(not bad and blocks >= 100 and (walks > 0 or mode != "RAW"),
                      "%s %s %s, 125 reads back to back: each a whole block (%d) or its line end with a reason "
                      "queued (%d walks to the end): %r" % (mode, fmt, "running" if running else "stopped", blocks,
                                                           walks, bad[:5]))
    inst.write(":WAVeform:MODE NORMal;:WAVeform:FORMat WORD;:RUN")


# ---------------------------------------------------------------- 3. deep records

def deep_records(inst):
    inst.write(":CHANnel1:DISPlay ON")
    for scale in (5e-4, 2e-3):
        for depth, points in (("50M", 50000000), ("100M", 100000000), ("MAX", 100000000)):
            inst.write(":WAVeform:MODE NORMal;:RUN;:TIMebase:SCALe %g;:ACQuire:MEMory:DEPTh %s" % (scale, depth))
            seen = {}

            def first_points():
                """The first points of a stopped record of the depth (False, and running again,
                while the record is one of the depth before)."""
                inst.write(":STOP;:WAVeform:SOURce CHANnel1;:WAVeform:MODE RAW;:WAVeform:FORMat WORD")
                seen["depth"] = int(inst.query(":WAVeform:STOP?"))
                if seen["depth"] != points:
                    inst.write(":WAVeform:MODE NORMal;:RUN")
                    return False
                inst.write(":WAVeform:POINts 1000;:WAVeform:STARt 0")
                _, body = block(inst, ":WAVeform:DATA?")
                codes = [int.from_bytes(body[i:i + 2], "little") for i in range(0, len(body or b""), 2)]
                seen.update(codes=codes, errors=errors(inst))
                inst.write(":WAVeform:MODE NORMal;:RUN")
                # Stopped before the record of the new depth came: no record, and why.
                return body is not None or not seen["errors"]
            ok = wait_for(first_points, CEILING, step=1)
            codes = seen.pop("codes", [])
            check(ok and len(codes) == 1000 and all(900 < c < 3200 for c in codes),
                  "%g s/div, depth %s: a raw read from point 0 holds the sine, no code 0: %r, first codes %r"
                  % (scale, depth, seen, codes[:12]))
    inst.write(":ACQuire:MEMory:DEPTh AUTO")


# ---------------------------------------------------------------- 4. units of the time base

def timebase_units(inst):
    inst.write(":TIMebase:SCALe 5e-4")
    errors(inst)
    for value, taken in (("1 KHZ", None), ("10 mV", None), ("1 MS", 1e-3)):
        before = float(inst.query(":TIMebase:SCALe?"))
        inst.write(":TIMebase:SCALe %s" % value)
        now = float(inst.query(":TIMebase:SCALe?"))
        why = errors(inst)
        if taken is None:
            check(now == before and why and why[0].startswith("-131"),
                  ":TIMebase:SCALe %s is refused with -131 and the time base stays (%g s/div, %r)" % (value, now, why))
        else:
            check(abs(now - taken) < 1e-9 and not why, ":TIMebase:SCALe %s sets %g s/div (%g, %r)" % (value, taken, now, why))


# ---------------------------------------------------------------- 5. a stop right after a length

def fft_span_at_a_stop(inst):
    rate = 1.25e9  # the reset's 1 us/div samples CH1 at the full rate, at every depth

    def span(points):
        """Where the FFT's window of `points` ends on a record of `rate` taken at its own depth."""
        return rate / fft_divisor(points, next(d for d in DEPTHS if d >= points)) / 2

    orders = {"8K, then 64K": ("8K", (":FFT1:POINts 64K",), 65536),
              "64K, *RST, 8K": ("64K", ("*RST", ":FFT1:SOURce CHANnel1", ":FFT1:POINts 8K", ":FFT1:DISPlay 1"), 8192)}
    for what, (first, then, points) in orders.items():
        for round in range(2):
            inst.query("*RST;*OPC?")
            inst.write(":FFT1:SOURce CHANnel1;:FFT1:DISPlay 1;:FFT1:POINts %s;:WAVeform:SOURce CHANnel1" % first)
            want = span(POINTS_OF[first])
            # A spectrum of the first length drawn, then the new length and the stop at once.
            check(wait_for(lambda: abs(float(inst.query(":FFT1:FREQuency:STOP?")) - want) <= 1e-3 * want and
                           max([r[1] for r in marks(inst)] or [0]) != 0, CEILING, step=0.5),
                  "%s: a spectrum of %s points" % (what, first))
            for c in then:
                inst.write(c)
            inst.write(":WAVeform:MODE RAW")
            xinc = float(inst.query(":WAVeform:XINCrement?"))
            seen = {"xinc": xinc, "held": int(inst.query(":WAVeform:STOP?")), "errors": errors(inst)}
            if xinc >= NO_VALUE:
                # Stopped before the reset's first record: no record, and no span to judge.
                check(seen["errors"][:1] == ['-230,"Data corrupt or stale"'], "%s: no record, -230: %r" % (what, seen))
                continue
            want = 1 / xinc / fft_divisor(points, next(d for d in DEPTHS if d >= points)) / 2

            def spans():
                seen["stop"] = float(inst.query(":FFT1:FREQuency:STOP?"))
                return abs(seen["stop"] - want) <= 1e-3 * want
            check(wait_for(spans, 30, step=0.5), "%s (round %d), stopped at once: FFT1's span ends at %g Hz: %r"
                  % (what, round, want, seen))
            inst.write(":WAVeform:MODE NORMal")
    inst.write(":FFT1:DISPlay 0;:RUN")
    errors(inst)


def closed_fft_stop_sent_back(inst):
    """A closed FFT's window, read and sent back at 5 ms/div, reads back as sent: the query and the
    set both take the band of the settings' rate, not the rate of a record the engine held."""
    inst.query("*RST;*OPC?")
    inst.write(":TIMebase:SCALe 0.005;:WAVeform:SOURce CHANnel1")
    # At once, and again once a record of the time base came (its rate reached the engines).
    for when in ("at once", "after a record at 5 ms/div"):
        if when != "at once":
            wait_for(lambda: 1e-9 < float(inst.query(":WAVeform:XINCrement?")) < NO_VALUE, CEILING, step=0.5)
        stop_hz = float(inst.query(":FFT1:FREQuency:STOP?"))
        inst.write(":FFT1:FREQuency:STOP %r" % stop_hz)
        seen = {"sent": stop_hz, "read": float(inst.query(":FFT1:FREQuency:STOP?")), "errors": errors(inst)}
        check(seen["read"] == stop_hz and seen["errors"] == [] and stop_hz < 6.25e8,
              "a closed FFT1 at 5 ms/div, %s: its stop sent back reads back as sent, within the band of the "
              "settings: %r" % (when, seen))


def zoom_scale_after_a_new_main_sent_back(inst):
    """The zoom time base read straight after a new main time base, sent back, reads back as sent,
    with the zoom view off and on: it is the one the zoom window gives at the new main time base
    (500 ns/div left from 5 us/div is below what 5 ms/div's window can narrow to)."""
    for zoom in ("OFF", "ON"):
        inst.query("*RST;*OPC?")
        inst.write(":TIMebase:EXTend:ENABle %s;:TIMebase:SCALe 5e-6;:TIMebase:WINDow:SCALe 5e-7" % zoom)
        inst.query("*OPC?")
        inst.write(":TIMebase:SCALe 5e-3")
        read = inst.query(":TIMebase:WINDow:SCALe?").strip()
        inst.write(":TIMebase:WINDow:SCALe %s" % read)
        seen = {"read": read, "sent back, read": inst.query(":TIMebase:WINDow:SCALe?").strip(),
                "errors": errors(inst)}
        check(float(seen["sent back, read"]) == float(read) and seen["errors"] == [],
              "zoom view %s, 5 us/div to 5 ms/div: the zoom time base read and sent back reads back as sent: %r"
              % (zoom, seen))
    inst.write(":TIMebase:EXTend:ENABle OFF")


def math_cut_off_after_a_stopped_time_base(inst):
    """A math filter's upper cut-off read and sent back after a time base set while stopped and a
    run: what it reads is the cut-off the filter keeps (the run takes the new time base into its
    record, and the cut-off in hertz with it), not one of the held record's band."""
    high = ":MATH1:FILTer:FREQuency:HIGH"
    inst.query("*RST;*OPC?")
    at_reset = inst.query(high + "?").strip()
    inst.write(":TIMebase:SCALe 5e-3")
    wait_for(lambda: inst.query(high + "?").strip() != at_reset, 30, step=0.2)
    inst.write(":STOP;:TIMebase:SCALe 2e-4")
    inst.query("*OPC?")
    held = inst.query(high + "?").strip()
    inst.write(":RUN")
    # The cut-off follows the run's record once the math tile has re-applied it: a reading that
    # never moves is judged all the same.
    wait_for(lambda: inst.query(high + "?").strip() != held, 30, step=0.2)
    read = inst.query(high + "?").strip()
    inst.write("%s %s" % (high, read))
    seen = {"held": held, "read": read, "sent back, read": inst.query(high + "?").strip(), "errors": errors(inst)}
    check(float(seen["sent back, read"]) == float(read) and seen["errors"] == [],
          "5 ms/div, :STOP, 200 us/div, :RUN: the math filter's upper cut-off read and sent back reads back as "
          "sent: %r" % seen)


# ---------------------------------------------------------------- 6. RAW at once after a reset

def raw_right_after_reset(inst):
    inst.query("*RST;*OPC?")
    inst.write(":TRIGger:SWEep AUTO;:RUN;:TIMebase:SCALe 5e-3;:ACQuire:MEMory:DEPTh 25K;:CHANnel1:DISPlay 1;"
               ":CHANnel1:SCALe 1;:WAVeform:SOURce CHANnel1;:WAVeform:FORMat WORD")

    def stopped_on_25k():
        inst.write(":WAVeform:MODE RAW")
        if abs(float(inst.query(":WAVeform:XINCrement?")) - 1.6e-6) < 1e-12:
            return True
        inst.write(":WAVeform:MODE NORMal;:RUN")
        return False
    check(wait_for(stopped_on_25k, CEILING, step=1), "stopped by the switch to RAW on the 25K record at 5 ms/div")
    errors(inst)
    # The read settings stay RAW through the reset; the switch stops the reset's run at once.
    inst.write("*RST")
    inst.write(":WAVeform:MODE RAW")
    xinc, yinc = (float(inst.query(":WAVeform:%s?" % q)) for q in ("XINCrement", "YINCrement"))
    queued = errors(inst)
    _, data = block(inst, ":WAVeform:DATA?")
    queued += errors(inst)
    seen = dict(xinc=xinc, yinc=yinc, points=len(data or b"") // 2, errors=queued)
    reset_record = data and abs(xinc - 8e-10) < 1e-15 and abs(yinc - 4e-4) < 1e-9 and not queued
    no_record = data is None and xinc >= NO_VALUE and queued[:2] == ['-230,"Data corrupt or stale"'] * 2
    check(reset_record or no_record, "RAW at once after *RST: the reset's record (0.8 ns apart, 0.2 V/div) or "
          "none with -230, not the 5 ms/div, 1 V/div record from before: %r" % seen)
    inst.write(":WAVeform:MODE NORMal;:RUN")
    errors(inst)


# ---------------------------------------------------------------- 7. two channels' screen

def two_channel_screen(inst):
    inst.query("*RST;*OPC?")
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODE NORMal;:WAVeform:FORMat WORD;:CHANnel2:DISPlay 1")
    seen = {}

    def screen():
        body = block(inst, ":WAVeform:DATA?")[1]
        errors(inst)
        if not body or len(body) != 4000:
            return False
        seen["codes"] = codes = struct.unpack("<2000H", body)
        return True
    check(wait_for(screen, CEILING, step=0.5), "CH1's screen of 2,000 values at 1 us/div with CH2 on")
    codes = seen.get("codes", ())
    # Eight microseconds of the 1 kHz sine near its crossing: the columns lie within a few
    # codes of one another, the last as every other.
    inner = codes[:-2]
    spread = (max(inner) - min(inner)) if inner else 0
    check(len(codes) == 2000 and 0 not in codes and all(abs(v - codes[-3]) <= spread + 8 for v in codes[-2:]),
          "CH1's screen beside CH2 at 1 us/div: every column the sine, the last too (codes %d .. %d, the last "
          "pair %r)" % (min(inner or (0,)), max(inner or (0,)), codes[-2:]))
    inst.write(":CHANnel2:DISPlay 0")
    errors(inst)


# ---------------------------------------------------------------- 8. a reset over a slow record

def reset_over_a_slow_record(inst):
    def held(interval):
        """Stopped by the switch to RAW on a record whose points lie `interval` apart, then
        running again: the record held is that one, or a later one of the same settings."""
        def stopped():
            inst.write(":WAVeform:MODE RAW")
            xinc = float(inst.query(":WAVeform:XINCrement?"))
            inst.write(":WAVeform:MODE NORMal;:RUN")
            return interval(xinc)
        ok = wait_for(stopped, CEILING, step=1)
        errors(inst)
        return ok
    inst.query("*RST;*OPC?")
    inst.write(":TIMebase:SCALe 5e-3;:CHANnel1:DISPlay 1;:WAVeform:SOURce CHANnel1;:WAVeform:FORMat WORD")
    # A record of the 5 ms/div time base (slower than the reset's 0.8 ns), not none.
    check(held(lambda xinc: 1e-9 < xinc < NO_VALUE), "a record at 5 ms/div")
    inst.query("*RST;*OPC?")
    stop_hz = float(inst.query(":FFT1:FREQuency:STOP?"))
    check(stop_hz == 6.25e8, "after *RST over a 5 ms/div record, FFT1's window ends at 625 MHz: %g Hz" % stop_hz)
    check(held(lambda xinc: abs(xinc - 8e-10) < 1e-15), "a record of the reset's 1 us/div")
    setup = bytes(inst.query_binary_values(":SYSTem:SETup?", datatype="B", container=bytes))
    inst.write_binary_values(":SYSTem:SETup ", setup, datatype="B")
    inst.query("*OPC?")
    inst.write(":FFT1:SOURce CHANnel1;:FFT1:POINts 1M;:FFT1:DISPlay 1")
    # The reset's 1 us/div samples at the full rate at every depth: 1M points of the 5M record
    # every 4th, a band of 156.25 MHz in bins of 298 Hz, the 1 kHz line within one of them.
    nyquist = 1.25e9 / 4 / 2
    seen = {}

    def whole_band():
        seen["window"] = (float(inst.query(":FFT1:FREQuency:STARt?")), float(inst.query(":FFT1:FREQuency:STOP?")))
        seen["marks"] = rows = marks(inst)[:3]
        if seen["window"] != (0.0, nyquist) or not rows or max(r[1] for r in rows) == 0:
            return False
        return abs(max(rows, key=lambda r: r[1])[0] - 1000) <= nyquist / (1048576 / 2) * 1.01
    check(wait_for(whole_band, CEILING, step=0.5), "*RST over a 5 ms/div record, its setup saved and loaded, FFT1 "
          "1M: the window 0 .. %g Hz and the strongest mark within a bin of 1 kHz: %r" % (nyquist, seen))
    inst.write(":FFT1:DISPlay 0")
    errors(inst)


# ---------------------------------------------------------------- 9. the switch sent again, stopped

def switch_again_when_stopped(inst):
    for depth in (None, "500K"):
        what = "FFT1 64K open%s, stopped, :FFT1:DISPlay 1 again" % (", depth %s by hand" % depth if depth else "")
        inst.query("*RST;*OPC?")
        inst.write(":TIMebase:SCALe 5e-4;:FFT1:SOURce CHANnel1;:FFT1:POINts 64K;:FFT1:DISPlay 1")
        if depth:
            inst.write(":ACQuire:MEMory:DEPTh %s" % depth)
        want = inst.query(":ACQuire:MEMory:DEPTh?").strip()
        seen = {}

        def line():
            seen["marks"] = rows = marks(inst)[:3]
            return bool(rows) and max(r[1] for r in rows) != 0 and abs(max(rows, key=lambda r: r[1])[0] - 1000) < 300
        check(wait_for(line, CEILING, step=0.5), "%s: a spectrum whose strongest mark is the 1 kHz line: %r" % (what, seen))
        inst.write(":STOP")
        before = marks(inst)[:3]
        inst.write(":FFT1:DISPlay 1")
        inst.query("*OPC?")
        seen = {"before": before, "after": marks(inst)[:3], "depth": inst.query(":ACQuire:MEMory:DEPTh?").strip(),
                "errors": errors(inst)}
        check(seen["after"] == before and seen["depth"] == want and seen["errors"] == [],
              "%s: marks, depth (%s) and the error queue as before: %r" % (what, want, seen))
    inst.write(":FFT1:DISPlay 0;:RUN")
    errors(inst)


# ---------------------------------------------------------------- 10. a setup loaded under the single sweep

def fft_marks_after_a_single_setup_load(inst):
    # Only a load that finds the acquisition still running takes a capture of its settings: one
    # that finds it stopped holds no record of the setup. Up to four tries.
    for attempt in range(4):
        inst.query("*RST;*OPC?")
        inst.write(":FFT1:SOURce CHANnel1;:FFT1:POINts 8K;:FFT1:DISPlay 1;:KEY:SINGle")
        # The key takes its turn on the panel's queue: the setup is saved once its capture ended.
        check(wait_for(lambda: inst.query(":TRIGger:SWEep?").strip().upper().startswith("SING") and
                       inst.query(":TRIGger:STATus?").strip() == "STOP", CEILING, step=0.5),
              "the single capture after *RST with FFT1 on ends")
        setup = bytes(inst.query_binary_values(":SYSTem:SETup?", datatype="B", container=bytes))
        inst.write(":AUTO")
        inst.query("*OPC?")
        inst.write_binary_values(":SYSTem:SETup ", setup, datatype="B")
        inst.query("*OPC?")
        if inst.query(":TRIGger:STATus?").strip() != "STOP":
            break
    else:
        print("not judged: every load found the acquisition stopped")
        inst.write(":TRIGger:SWEep AUTO;:FFT1:DISPlay 0;:RUN")
        errors(inst)
        return
    seen = {"attempt": attempt + 1}

    def marked():
        seen["status"] = inst.query(":TRIGger:STATus?").strip()
        seen["stop"] = float(inst.query(":FFT1:FREQuency:STOP?"))
        seen["rows"] = [r for r in marks(inst) if r != (0.0, 0.0)][:3]
        return seen["status"] == "STOP" and bool(seen["rows"])
    held = wait_for(marked, CEILING, step=0.5)
    # 8192 points of the 1.25 GSa/s record: bins of 152.6 kHz; the 1 kHz line is the lowest.
    bin_hz = seen.get("stop", 0) / 4096
    check(held and seen["rows"][0][0] <= 2 * bin_hz * 1.01,
          "the single capture after a setup load with FFT1 on: its strongest mark within two bins of "
          "152.6 kHz from 0 Hz: %r" % seen)
    inst.write(":TRIGger:SWEep AUTO;:FFT1:DISPlay 0;:RUN")
    errors(inst)


def main():
    try:
        import numpy  # noqa: F401
    except ImportError:
        print("numpy missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-client-answers-")
    proc = None
    ended = False
    try:
        proc, inst = start_remote(SRC, BUILD, root, timeout_ms=30000)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            return 1
        closed_fft_stop_sent_back(inst)
        zoom_scale_after_a_new_main_sent_back(inst)
        math_cut_off_after_a_stopped_time_base(inst)
        raw_right_after_reset(inst)
        two_channel_screen(inst)
        reset_over_a_slow_record(inst)
        switch_again_when_stopped(inst)
        fft_span_at_a_stop(inst)
        fft_marks_after_a_single_setup_load(inst)
        timebase_units(inst)
        back_to_back(inst)
        deep_records(inst)
        fft_with_pauses(inst)
        fft_orders(inst)
        check(proc.poll() is None, "the program still runs")
        inst.close()
        ended = True
    finally:
        if proc is not None and (failures or not ended):
            print("the program %s" % ("runs" if proc.poll() is None else "ended with status %s" % proc.poll()))
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
        if proc is not None:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
