#!/usr/bin/python3
"""The AI, FFT and math commands against the running instrument over VXI-11 (pyvisa-py and
lxi-tools), with the panel window on a private X server: the AI waveform points are the board's
1 kHz sine on CH1 and leave the waveform points at 2000, the trigger snapshot reads the edge
trigger, FFT1 on CH1 puts its first peak mark at 1 kHz, a math expression is checked and read
back, and a screen message appears in the prompt area of the panel window.

usage: analysis_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import (first_start, lxi, open_vxi11, read, start_instrument, stop, take_portmapper_turn,  # noqa: E402
                         wait_for)
from e2e_checks import check, failures, sine_fit  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
PEAK = 1.0  # the default CH1 sine: 2 Vpp around 0 V, 1 kHz
FREQ = 1000.0
# At 2 ms/div the 8K-point FFT takes 8192 of a 25000-point record of 20 ms.
FFT_BIN_HZ = 25000 / 20e-3 / 8192
# Where the main prompt box shows: centred, three quarters down the waveform area.
PROMPT_X, PROMPT_Y = range(262, 762), range(380, 500)
PROMPT_BOX = (PROMPT_X.start, PROMPT_Y.start, PROMPT_X.stop, PROMPT_Y.stop)


def prompt_difference(before, after):
    """Pixels of the prompt area that differ between two pixels() captures."""
    (raw0, bpl0), (raw1, bpl1) = before, after
    if not bpl0 or bpl0 != bpl1:
        return 0
    n = 0
    for y in PROMPT_Y:
        row = y * bpl0
        a, b = raw0[row + 4 * PROMPT_X.start:row + 4 * PROMPT_X.stop], raw1[row + 4 * PROMPT_X.start:row + 4 * PROMPT_X.stop]
        n += sum(1 for i in range(0, len(a), 4) if a[i:i + 3] != b[i:i + 3])
    return n


def main():
    if any(shutil.which(t) is None for t in ("rpcinfo", "lxi", "Xvfb")):
        print("rpcinfo, lxi or Xvfb missing")
        return 77
    try:
        import numpy  # noqa: F401
        import pyvisa
    except ImportError as e:
        print("python module missing: %s" % e)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-analysis-scpi-")
    screen = PanelScreen()
    proc = None
    try:
        def prepare(laid_out):
            # CH1 stored on at 500 mV/div, so the 2 Vpp sine spans four divisions of the screen.
            check(first_start(BUILD, laid_out), "the first start laid out the settings")
            set_eeprom_cells(laid_out, {"[0]Active": b"\x01", "[0]yScale": b"\x08"})
        out_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        check(wait_for(lambda: READY in read(out_path) and screen.pixels()[1] > 0, 120), "the program started")

        # Remote control answers once the program has registered with the portmapper.
        inst = open_vxi11(120, timeout_ms=20000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":RUN")
        inst.write(":TIM:SCAL 2e-4")
        inst.write(":WAV:SOUR CHAN1")
        inst.write(":WAV:POIN 100")

        # The on-screen points of CH1 as volt texts: the 1 kHz sine.
        volts = []

        def ai_read():
            nonlocal volts
            try:
                # Before the first trace the answer holds no block yet (a bare line end).
                text = bytes(inst.query_binary_values(":AI:DATA:LIST?", datatype="B", container=bytes)).decode()
            except ValueError:
                return False
            try:
                volts = [float(x) for x in text.split(",")]
            except ValueError:
                volts = []
            return len(volts) == 2000 and max(volts) > min(volts) + 1.0
        check(wait_for(ai_read, 60, step=0.5), "2000 comma-separated volt values of a live trace: %d" % len(volts))
        points = inst.query(":WAV:POIN?").strip()
        check(points == "2000", "the waveform points read 2000 afterwards: %r" % points)
        pre = inst.query(":WAV:PRE?").strip().split(",")
        if len(volts) == 2000 and len(pre) == 10:
            amp, offset, rms = sine_fit(volts, float(pre[4]), FREQ)
            check(abs(amp - PEAK) <= 0.02 * PEAK and abs(offset) <= 0.02 * PEAK and rms <= 0.02 * PEAK,
                  "the values are CH1's 1 kHz sine within 2 %%: amplitude %r V, offset %r V, residual %r V"
                  % (amp, offset, rms))
        else:
            check(False, "a preamble to scale the values by: %r" % pre)

        trig = inst.query(":AI:DATA:TRIG?").strip()
        check(re.fullmatch(r"EDGE\.AUTO\.DC\.[-+0-9.e]+,0,[A-Z]+", trig) is not None,
              "the trigger snapshot reads the edge trigger: %r" % trig)
        channel = inst.query(":AI:DATA:CHAN1?").strip().split(",")
        check(len(channel) == 15 and channel[3] == "1", "the CH1 snapshot has its 15 fields, CH1 on: %r" % channel)

        # FFT1 over CH1's sine, 0 to 10 kHz, two peak marks.
        inst.write(":TIM:SCAL 2e-3")
        for command in (":FFT1:SOUR CHAN1", ":FFT1:DISP ON", ":FFT1:POIN 8K", ":FFT1:FREQ:MOD RANG",
                        ":FFT1:FREQ:STOP 10000", ":FFT1:FREQ:STAR 0", ":FFT1:MARK:TYPE AUTO", ":FFT1:MARK:POIN 2"):
            inst.write(command)
        marks = []

        def mark_read():
            nonlocal marks
            text = bytes(inst.query_binary_values(":FFT1:MARK:DATA?", datatype="B", container=bytes)).decode()
            lines = text.split("\n")
            marks = [line.split(",") for line in lines[2:] if line]
            try:
                return (lines[:2] == ["FFT,", "ID,Freq,Amp,"] and len(marks) == 2 and marks[0][0] == "1"
                        and abs(float(marks[0][1]) - FREQ) <= FFT_BIN_HZ)
            except (ValueError, IndexError):
                return False
        check(wait_for(mark_read, 60, step=0.5), "mark 1 of FFT1 lies at 1 kHz within one bin (%.0f Hz): %r"
              % (FFT_BIN_HZ, marks))
        status, window = lxi(":FFT1:WIND?")
        check(status == 0 and window == "HANNing", "lxi reads FFT1's window: %r" % window)

        # The math expression: checked by the editor's grammar, read back as stored.
        inst.write(':MATH1:EXPR "C1+C2"')
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "the expression C1+C2 is accepted")
        stored = inst.query(":MATH1:EXPR?").strip()
        check(stored == "C1+C2", "the expression reads back: %r" % stored)
        inst.write(':MATH1:EXPR "C1+*C2"')
        err = inst.query(":SYST:ERR?").strip()
        stored = inst.query(":MATH1:EXPR?").strip()
        check(not err.startswith("0,") and stored == "C1+C2",
              "a bad expression is refused (%s) and leaves the stored one: %r" % (err, stored))

        # A screen message: the prompt area changes (the trace held still by a stop).
        inst.write(":FFT1:DISP OFF")
        inst.write(":STOP")
        inst.query("*OPC?")
        check(screen.settle(60, box=PROMPT_BOX), "the stopped picture holds still in the prompt area")
        before = screen.pixels()
        inst.write(':AI:MESS 10,"hello"')
        diff = [0]

        def shown():
            diff[0] = prompt_difference(before, screen.pixels())
            return diff[0] > 300
        check(wait_for(shown, 10), "the message shows in the prompt area (%d pixels changed)" % diff[0])
        inst.write(":AI:MESS 0")
        inst.close()
    except pyvisa.errors.VisaIOError as e:
        check(False, "the session ran through without a link error: %s" % e)
    finally:
        if proc is not None:
            if failures:
                print("program status %r; end of its error output:\n%s" % (
                    proc.poll(), read(os.path.join(root, "stderr.txt"))[-2000:].decode(errors="replace")))
            stop(proc)
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
