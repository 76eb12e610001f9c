#!/usr/bin/python3
"""Three orders of remote commands a new user met, each replayed in its own order over VXI-11 on
the simulated board (CH1 a 1 kHz sine, CH2 a 1 kHz square of the same amplitude); each must give
the right answer or a clear error, never a wrong one that reads as data:

1. A peak-detect record: *RST;:AUTO, :ACQuire:MEMory:DEPTh 25K;:TIMebase:SCALe 0.05,
   :ACQuire:TYPE PEAK. Measured on the peak-detect record (whose pair over a falling edge reads
   low, high), :MEASure:ITEM? FREQuency,CHANnel2 reads 1 kHz and PERiod 1 ms, as NORMal does.
2. The FFT at a stop: *RST;:AUTO, :FFT1:SOURce CHANnel2;:FFT1:DISPlay ON, its marks, then
   :FFT1:SOURce CHANnel1;:STOP. :FFT1:MARKer:DATA? gives the spectrum of CH1's held record (its
   line at CH2's frequency, weaker than the square's fundamental), not ten marks of 0 Hz at 0 dB.
3. A whole number, a blank, then its unit, where the number is also a choice name of the row:
   :FFT1:SCALe 500 MV is 500 mV/div, :FFT1:SCALe 2 S is refused with the scale kept,
   :CURSor:CAX 1 MS,CHANnel1 is 1 ms; :CHANnel1:PROBe 10X is a factor of 10.
4. The rear AUX output: :SYSTem:OUTPut:SELect DVM hands it to the voltmeter and reads DVM (the
   pass/fail output off, the voltmeter's on); PF and TRIGger read as set, with the two switches
   following.

usage: remote_order_answers_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from e2e_checks import fft_mark_rows as marks  # noqa: E402

# The longest a condition is waited for (a record of 400 ms on a machine loaded three times
# over); each wait ends as soon as it holds.
CEILING = 120


def error(inst):
    return inst.query(":SYSTem:ERRor?").strip()


def drain(inst):
    while not error(inst).startswith("0,"):
        pass


def number(inst, query):
    try:
        return float(inst.query(query))
    except ValueError:
        return None


def reset(inst):
    inst.write("*RST;:AUTO")
    inst.query("*OPC?")
    drain(inst)


def peak_detect_period(inst):
    reset(inst)
    inst.write(":ACQuire:MEMory:DEPTh 25K;:TIMebase:SCALe 0.05")
    inst.write(":ACQuire:TYPE PEAK")
    # The records of the new settings: three readings in a row that agree (the first ones after
    # a time base change may be of a record on its way before it).
    readings = []

    def settled():
        readings.append(number(inst, ":MEASure:ITEM? FREQuency,CHANnel2"))
        last = readings[-3:]
        return len(last) == 3 and None not in last and max(last) - min(last) <= 1e-4 * abs(last[-1])
    check(wait_for(settled, CEILING, step=0.2), "the frequency of CH2 settles: %r" % readings[-6:])
    freq = readings[-1]
    period = number(inst, ":MEASure:ITEM? PERiod,CHANnel2")
    check(freq is not None and abs(freq - 1000.0) <= 1.0, "peak detect, 25K, 50 ms/div: CH2 at 1 kHz: %r" % freq)
    check(period is not None and abs(period - 1e-3) <= 1e-6, "... and a period of 1 ms: %r" % period)
    freq = number(inst, ":MEASure:ITEM? FREQuency,CHANnel2")
    check(freq is not None and abs(freq - 1000.0) <= 1.0, "... and 1 kHz asked again: %r" % freq)
    err = error(inst)
    check(err.startswith("0,"), "nothing queued: %s" % err)
    inst.write(":ACQuire:TYPE NORMal;:ACQuire:MEMory:DEPTh AUTO")


def fft_at_a_stop(inst):
    reset(inst)
    inst.write(":FFT1:SOURce CHANnel2;:FFT1:DISPlay ON")
    square = {}

    def square_line():
        rows = marks(inst)
        if rows and max(r[1] for r in rows) != 0:
            square["line"] = max(rows, key=lambda r: r[1])
            return True
        return False
    check(wait_for(square_line, CEILING, step=0.5), "FFT1 on CH2 lists the square's line")
    drain(inst)
    inst.write(":FFT1:SOURce CHANnel1;:STOP")
    seen = {}

    def sine_line():
        rows = marks(inst)
        seen["rows"] = rows[:3]
        seen["error"] = error(inst)
        if not rows or max(r[1] for r in rows) == 0:
            return False
        freq, amp = max(rows, key=lambda r: r[1])
        # The same frequency, the sine's line 4/pi (2.1 dB) below the square's fundamental.
        return seen["error"].startswith("0,") and freq == square["line"][0] and amp < square["line"][1] - 1.0
    check(wait_for(sine_line, CEILING, step=0.5),
          "stopped on CH1: the held record's spectrum, no error (CH2's line %r): %r" % (square.get("line"), seen))
    inst.write(":FFT1:DISPlay OFF;:RUN")


def unit_after_a_blank(inst):
    reset(inst)
    taken = [
        (":FFT1:SCALe 500 MV", ":FFT1:SCALe?", 0.5),
        (":CURSor:CAX 1 MS,CHANnel1", ":CURSor:CAX? CHANnel1", 1e-3),
        (":CHANnel1:PROBe 10X", ":CHANnel1:PROBe?", 10.0),
    ]
    for command, query, value in taken:
        inst.write(command)
        err = error(inst)
        reply = number(inst, query)
        check(err.startswith("0,") and reply is not None and abs(reply - value) <= 1e-6 * value,
              "%s is taken as %g: %r (%s)" % (command, value, reply, err))
    before = number(inst, ":FFT1:SCALe?")
    inst.write(":FFT1:SCALe 2 S")
    err = error(inst)
    check(err == '-131,"Invalid suffix"', ":FFT1:SCALe 2 S is refused with -131: %s" % err)
    after = number(inst, ":FFT1:SCALe?")
    check(after == before, ":FFT1:SCALe 2 S leaves the scale as it was: %r -> %r" % (before, after))
    inst.write(":CHANnel1:PROBe 1")


def rear_output(inst):
    reset(inst)
    # (choice, the pass/fail output switch, the voltmeter's AUX switch)
    for choice, pass_fail, voltmeter in (("DVM", "0", "1"), ("PF", "1", "0"), ("DVM", "0", "1"), ("TRIGger", "0", "0")):
        inst.write(":SYSTem:OUTPut:SELect " + choice)
        err = error(inst)
        got = (inst.query(":SYSTem:OUTPut:SELect?").strip(), inst.query(":PF:OUTPut:ENABle?").strip(),
               inst.query(":DVM:OUTPut:ENABle?").strip())
        check(err.startswith("0,") and got == (choice, pass_fail, voltmeter),
              ":SYSTem:OUTPut:SELect %s reads %s with the pass/fail output %s and the voltmeter's %s: %r (%s)"
              % (choice, choice, pass_fail, voltmeter, got, err))


def main():
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-order-answers-")
    proc = None
    try:
        proc, inst = start_remote(SRC, BUILD, root)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is not None:
            peak_detect_period(inst)
            fft_at_a_stop(inst)
            unit_after_a_blank(inst)
            rear_output(inst)
            inst.close()
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
