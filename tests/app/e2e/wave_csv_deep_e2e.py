#!/usr/bin/python3
"""A CSV of CH1 saved with :FILE:SAVe at 200 us/div and the automatic memory depth holds the
acquisition's record as its header describes it: every data row follows CH1's 1 kHz sine of
2 Vpp at the header's sample rate (amplitude within 2 %, frequency within 1 %), also when the
save comes right after the time base changed and the acquisition restarted (the record the
memory held then belonged to the old time base) and right after :STOP; a :STOP that lands
before the restarted acquisition's first record makes the save fail instead of writing rows of
filler; the header shows CH1 in its own colour. The .dat and .bsv files saved after :STOP hold
the record, and those saved when :STOP lands before a record fail the same way. A tap on the
Cancel of the progress box stops a save of a 50M-point record while it is written: nothing is
left under the name, and a save after it holds the record again.

usage: wave_csv_deep_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import os
import re
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import READY, open_vxi11, read, set_board_channels, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402,E501
from e2e_checks import check, failures  # noqa: E402
from osc_dat_file import DatError, read_dat  # noqa: E402
from osc_panel_screen import PanelScreen  # noqa: E402

STORAGE = "run/media/mmcblk0p8/storage"
PREFIX = {"": 1, "k": 1e3, "M": 1e6, "G": 1e9}
SAVE_FAILED = b"no record of the current settings to export"
# The Cancel button of the waveform-save progress box (the box is centred on the screen).
PROGRESS_CANCEL = (592, 385)


def save(inst, root, name, seconds=240):
    """Saves CH1 as name.csv; the file once the writer reported it complete, None when the
    save failed or wrote nothing within the time."""
    log = os.path.join(root, "stdout.txt")
    # The writer logs its elapsed time twice once the file is complete and closed, and a line
    # of its own when there is no record to export.
    done, failed = read(log).count(b"save_wave_csv("), read(log).count(SAVE_FAILED)
    inst.write(':FILE:SAVe "%s.csv",CHAN1' % name)
    wait_for(lambda: read(log).count(b"save_wave_csv(") >= done + 2 or read(log).count(SAVE_FAILED) > failed,
             seconds, step=0.5)
    files = glob.glob(os.path.join(root, STORAGE, "wave", name + "*.csv"))
    return files[0] if files and read(log).count(SAVE_FAILED) == failed else None


def load(path):
    """(header values by key, CH1's volts) of a CSV without a time column."""
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    head = {}
    for r in rows[:11]:
        if r and ":" in r[0]:
            key, _, value = r[0].partition(":")
            head[key] = value
    import numpy
    volts = numpy.array([float(r[0]) for r in rows[11:] if r and r[0]])
    return head, volts


def fit(volts, dt):
    """(amplitude V, frequency Hz, RMS residual V) of the best sine through the values, the
    frequency searched around 1 kHz by least squares."""
    import numpy
    step = max(1, len(volts) // 20000)
    v = volts[::step]
    t = numpy.arange(len(v)) * dt * step

    def at(freq):
        a = numpy.column_stack([numpy.sin(2 * numpy.pi * freq * t), numpy.cos(2 * numpy.pi * freq * t),
                                numpy.ones(len(t))])
        coef, *_ = numpy.linalg.lstsq(a, v, rcond=None)
        resid = float(numpy.sqrt(numpy.mean((v - a @ coef) ** 2)))
        return resid, float(numpy.hypot(coef[0], coef[1])), freq
    best = min(at(f) for f in numpy.arange(500.0, 1500.0, 5.0))
    lo = best[2]
    for width in (5.0, 0.5, 0.05):
        best = min(at(f) for f in numpy.arange(lo - width, lo + width, width / 10))
        lo = best[2]
    return best[1], best[2], best[0]


def check_sine(inst, root, name, what, path=None):
    """A CSV of CH1 saved now (or the one at path) shows CH1's sine as its header describes it."""
    path = path or save(inst, root, name)
    check(path is not None, "%s: the CSV was written" % what)
    if path is None:
        return
    head, volts = load(path)
    points = int(head.get("Data points", "0") or 0)
    check(len(volts) == points == 2000000,
          "%s: 2,000,000 rows as the header says: %d rows, header %d" % (what, len(volts), points))
    check(head.get("Color") == "ffff00", "%s: CH1's colour in the header: %r" % (what, head.get("Color")))
    m = re.match(r"([0-9.]+)([kMG]?)Sa/s", head.get("Sampling Rate", ""))
    if not m or len(volts) < 1000:
        check(False, "%s: a sample rate and rows to fit: %r" % (what, head))
        return
    rate = float(m.group(1)) * PREFIX[m.group(2)]
    amp, freq, resid = fit(volts, 1.0 / rate)
    check(abs(amp - 1.0) <= 0.02 and abs(freq - 1000.0) <= 10.0 and resid < 0.05,
          "%s: the rows hold CH1's 1 kHz sine of 2 Vpp at %s: amplitude %.4f V, %.2f Hz, residual %.4f V, "
          "span %.3f V" % (what, head.get("Sampling Rate"), amp, freq, resid, float(volts.max() - volts.min())))
    os.remove(path)


def codes_of(path):
    """The sample codes of a complete .dat or .bsv file; None while it is incomplete."""
    try:
        if path.endswith(".dat"):
            return read_dat(path)[2]
        with open(path, "rb") as f:
            raw = f.read()
        at = raw.index(b"[DATA]:")
        end = raw.index(b"\r\n", at) + 2
        n = int(raw[at + 7:end - 2])
        if len(raw) != end + 2 * n:
            return None
        return list(struct.unpack("<%dH" % n, raw[end:]))
    except (OSError, ValueError, DatError):
        return None


def save_codes(inst, root, name):
    """Saves CH1 as name (.dat or .bsv): its codes once complete, None when the save failed."""
    log = os.path.join(root, "stdout.txt")
    failed = read(log).count(SAVE_FAILED)
    path = os.path.join(root, STORAGE, "wave", name)
    inst.write(':FILE:SAVe "%s",CHAN1' % name)
    wait_for(lambda: codes_of(path) is not None or read(log).count(SAVE_FAILED) > failed, 120, step=0.5)
    if read(log).count(SAVE_FAILED) > failed:
        check(not os.path.exists(path), "%s: a failed save leaves no file" % name)
        return None
    return codes_of(path)


def check_record_codes(codes, what):
    """The codes of a .dat or .bsv hold CH1's sine: many distinct values, not one filler."""
    check(codes is not None and len(codes) >= 1000 and max(codes) - min(codes) > 100,
          "%s: the file holds the record, not filler: %s" %
          (what, None if codes is None else (len(codes), min(codes), max(codes))))


def main():
    try:
        import numpy  # noqa: F401
    except ImportError:
        print("skip: python3-numpy missing (scripts/install-deps.sh installs it)")
        return 77
    if not shutil.which("Xvfb"):
        print("skip: Xvfb missing (scripts/install-deps.sh installs it)")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print("skip: %s" % missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-wave-csv-deep-")
    proc = None
    screen = PanelScreen()
    try:
        def prepare(root):
            set_board_channels(root, {"CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0}})
            os.makedirs(os.path.join(root, STORAGE, "wave"), exist_ok=True)
        # On the console line, whose output (stdout.txt) shows when a save is complete.
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen)
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")
        inst = open_vxi11(60, 60000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        for command in (":CHANnel1:DISPlay ON", ":CHANnel1:SCALe 0.5", ":ACQuire:MEMory:DEPTh AUTO"):
            inst.write(command)

        # The save right after the time base changed and the acquisition restarted: the memory
        # still held the 1 us/div record while the depth already was the 200 us/div one.
        inst.write(":TIMebase:SCALe 1e-6")
        inst.write(":RUN")
        inst.query("*OPC?")
        inst.write(":TIMebase:SCALe 2e-4")
        inst.write(":RUN")
        check_sine(inst, root, "fresh", "saved at once after the change")
        check(inst.query(":SYSTem:ERRor?").startswith("0,"), "the saves queued no error")

        # Saved right after :STOP: the stopped instrument keeps its last record.
        inst.write(":STOP")
        check_sine(inst, root, "stopped", "saved right after :STOP")
        for name in ("stopped.dat", "stopped.bsv"):
            check_record_codes(save_codes(inst, root, name), name + " after :STOP")

        # :STOP right after :RUN may land before the restarted acquisition's first record: the
        # save then has no record to export and says so instead of writing rows of filler.
        inst.write(":RUN")
        inst.write(":STOP")
        path = save(inst, root, "early")
        if path is None:
            check(SAVE_FAILED in read(os.path.join(root, "stdout.txt")) and
                  not glob.glob(os.path.join(root, STORAGE, "wave", "early*.csv")),
                  "stopped before a record: the save failed and left no file")
        else:
            check_sine(inst, root, "early", "stopped at once after :RUN", path)
        # The .dat and .bsv writers wrote the cleared memory there (codes of 65535 and 0).
        for k, ext in enumerate(("dat", "bsv", "dat", "bsv")):
            inst.write(":RUN")
            inst.write(":STOP")
            codes = save_codes(inst, root, "early%d.%s" % (k, ext))
            if codes is not None:
                check_record_codes(codes, "early%d.%s stopped at once after :RUN" % (k, ext))

        # Cancel: the writer lets the touch thread in between two chunks, and the job ends.
        log = os.path.join(root, "stdout.txt")
        for command in (":TIMebase:SCALe 2e-3", ":ACQuire:MEMory:DEPTh 50M", ":RUN"):
            inst.write(command)
        inst.query("*OPC?")
        ended = read(log).count(b"save_wave_csv(")
        inst.write(':FILE:SAVe "cancel.csv",CHAN1')
        # The rows go to a temporary file beside the name until the save is whole.
        partial = lambda: glob.glob(os.path.join(root, STORAGE, "wave", "cancel*.csv*"))  # noqa: E731
        check(wait_for(partial, 120, step=0.05), "the 50M-point save began")
        screen.tap(*PROGRESS_CANCEL)
        check(wait_for(lambda: read(log).count(b"save_wave_csv(") >= ended + 2 and not partial(), 60, step=0.2),
              "the Cancel stopped the save and left nothing under the name, nor a temporary file")
        for command in (":ACQuire:MEMory:DEPTh AUTO", ":TIMebase:SCALe 2e-4", ":RUN"):
            inst.write(command)
        check_sine(inst, root, "after", "saved after the cancelled save")
        inst.close()
    finally:
        if proc is not None:
            stop(proc)
        screen.close()
        turn.close()
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
