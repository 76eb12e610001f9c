#!/usr/bin/python3
"""The command-order checker's judgements on links that answer as told (no instrument):
1. A stopped RAW read with no record: the switch to RAW that stops a run before its first record
   reads -230 and nothing, and that is taken; after a record of the run was read, after a :STOP
   before the switch, or with another error, it is not. A raw walk of a channel that a setup load
   turned on while stopped reads -230 and nothing; of one that was on before the load, not.
2. The FFT's length sent after :KEY:SINGle: the capture runs until its record comes, so a length
   sent before then is taken (no -221, and the depth it asks for), one sent after it is refused
   (-221, the depth kept); after a :STOP a length taken is not.

usage: command_orders_model_test.py
Exit 0 when every case held, 1 otherwise."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import command_orders_machine as com  # noqa: E402
import signal_model  # noqa: E402

NO_RECORD = '-230,"Data corrupt or stale"'
# A DC level at the screen's centre: 2000 codes of 2048 read as 0 V on this preamble's axis.
PREAMBLE = {"NORMal": "WORD,NORMal,2000,1,4e-09,-4e-06,0,4e-04,0,2048",
            "RAW": "WORD,RAW,1000,1,4e-09,-4e-06,0,4e-04,0,2048"}


class FakeLink:
    """A link whose answers are the settings after a reset, and whose :WAVeform:DATA? answers
    with what the case sets (a block, or nothing with an error queued)."""

    def __init__(self):
        self.mode = "NORMal"
        self.queue = []
        self.data = None
        self.error = None
        self.answers = {}

    def send(self, line):
        if line.startswith(":WAVeform:MODe "):
            self.mode = line.split()[1]

    def ask(self, query, limit=None):
        if query == ":SYSTem:ERRor?":
            return self.queue.pop(0) if self.queue else '0,"No error"'
        if query in self.answers:
            return self.answers[query]
        return {":TIMebase:SCALe?": "1e-06", ":ACQuire:MEMory:DEPTh?": "AUTO", ":CHANnel1:DISPlay?": "1",
                ":CHANnel2:DISPlay?": "0", ":CHANnel1:SCALe?": "1", ":CHANnel2:SCALe?": "1",
                ":TRIGger:SWEep?": "AUTO", ":TRIGger:STATus?": "AUTO", ":FFT1:DISPlay?": "0",
                ":FFT1:POINts?": "8K", ":FFT1:SOURce?": "CHANnel1", ":WAVeform:MODe?": self.mode,
                ":WAVeform:FORMat?": "WORD", ":WAVeform:SOURce?": "CHANnel1", ":DVM:SOURce?": "CHANnel1",
                ":DVM:ENABle?": "0", ":COUNter:SOURce?": "CHANnel1", ":COUNter:MODe?": "FREQuency",
                ":COUNter:ENABle?": "0", ":BUS1:DISPlay?": "0",
                ":WAVeform:PREamble?": PREAMBLE[self.mode]}.get(query, "1")

    def number(self, query):
        return float(self.ask(query))

    def ask_raw(self, query, limit=None):
        if self.data is not None:
            return b"#4%04d" % len(self.data) + self.data + b"\n"
        self.queue.append(self.error)
        return b"\n"

    def errors(self):
        out = []
        while self.queue:
            out.append(self.queue.pop(0))
        return out


class Running:
    def poll(self):
        return None


class Rig:
    def __init__(self):
        self.proc = Running()
        self.links = {1: FakeLink(), 2: FakeLink()}
        self.digital_on = False
        self.root = None


def machine():
    rig = Rig()
    signals = {ch: signal_model.Signal({"type": "dc"}) for ch in ("CH1", "CH2")}
    cls, _ = com.make_machine(rig, signals, 25)
    return cls(), rig.links[1]


def read_record(one, mach):
    """A check that reads the record of the run: a level block."""
    one.data, one.error = struct.pack("<2000H", *([2048] * 2000)), None
    mach.check_block()


# (case, what the machine does before the stopped RAW read, the error with the empty reply, taken)
CASES = [
    ("the switch right after a reset", ["reset", "raw"], NO_RECORD, True),
    ("the switch right after a run", ["run", "raw"], NO_RECORD, True),
    ("the switch after the reset's record was read", ["reset", "read", "raw"], NO_RECORD, False),
    ("the switch after a stop before any record", ["reset", "stop", "raw"], NO_RECORD, False),
    ("a second switch after the record was read in RAW", ["reset", "raw", "run", "read", "raw"], NO_RECORD, False),
    ("another error right after a reset", ["reset", "raw"], '-221,"Settings conflict"', False),
    # A setup saved with CH1 on, CH1 switched off while running, the switch to RAW, the setup
    # loaded (the acquisition stays stopped): CH1 is on with no samples held.
    ("a raw walk of a channel a load turned on while stopped",
     ["reset", "read", "save", "off", "raw", "stopped", "load", "walk"], NO_RECORD, True),
    ("a raw walk of a channel on before the load",
     ["reset", "read", "save", "raw", "stopped", "load", "walk"], NO_RECORD, False),
]


def run_case(steps, error):
    mach, one = machine()
    for step in steps:
        if step == "reset":
            mach.reset(which=1)
        elif step == "run":
            mach.run_control(which=1, how="RUN")
        elif step == "stop":
            mach.run_control(which=1, how="STOP")
        elif step == "raw":
            mach.wave_mode(which=1, mode="RAW")
        elif step == "read":
            read_record(one, mach)
        elif step == "off":
            mach.channel_display(which=1, ch=1, on=False)
        elif step == "stopped":
            one.answers[":TRIGger:STATus?"] = "STOP"
        elif step in ("save", "load"):
            mach.setup_file(which=1, slot="a", save=step == "save")
    one.data, one.error = None, error
    try:
        if steps[-1] == "walk":
            mach.raw_walk()
        else:
            mach.check_block()
        return True
    except com.Failure:
        return False


# (case, how the acquisition was left after a 1M FFT was closed, -221 queued by the 8K length
# sent then with the FFT's switch-on, the depth the instrument reads, taken)
FFT_LENGTH_CASES = [
    ("8K before the single capture's record came", "SINGLE", False, "25K", True),
    ("8K after the single capture's record came", "SINGLE", True, "5M", True),
    ("8K refused after the single capture, the depth moved all the same", "SINGLE", True, "25K", False),
    ("8K taken after a stop", "STOP", False, "25K", False),
    ("8K refused after a stop", "STOP", True, "5M", True),
]


def run_fft_length_case(how, refused, depth):
    mach, one = machine()
    try:
        mach.reset(which=1)
        mach.fft(which=1, on=True, points="1M", ch=1)
        mach.fft(which=1, on=False, points="1M", ch=1)
        mach.run_control(which=1, how=how)
        one.queue = ['-221,"Settings conflict"'] if refused else []
        mach.fft(which=1, on=True, points="8K", ch=1)
        one.answers[":ACQuire:MEMory:DEPTh?"] = depth
        mach.check_settings()
        return True
    except com.Failure:
        return False


def main():
    # One look at each reply: the cases answer at once, there is nothing to wait for.
    com.settle = lambda pred, seconds=0, step=0: pred()
    failures = []
    results = [(name, run_case(steps, error), taken) for name, steps, error, taken in CASES]
    results += [(name, run_fft_length_case(how, refused, depth), taken)
                for name, how, refused, depth, taken in FFT_LENGTH_CASES]
    for name, got, taken in results:
        ok = got == taken
        print("%s %s: %s" % ("ok  " if ok else "FAIL", name, "taken" if got else "refused"))
        if not ok:
            failures.append(name)
        del com.FAILED[:]
    del com.FAILED[:]
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
