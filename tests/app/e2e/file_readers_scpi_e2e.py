#!/usr/bin/python3
"""Every kind of file a remote client saves with :FILE:SAVe, read back by the tool its users
read it with: the PNG by pngcheck, the JPEG by djpeg, the BMP by PIL, the waveform CSV by
python's csv (its header lines and a 1 kHz sine of 2 Vpp on CH1 fitted with numpy), the .bsv
head and samples, the .dat by the independent reader, the Bode table by python's csv; the
kinds the instrument reads back (.dat into a reference, .set, the Bode table) load without an
error; a save that cannot be made (a channel that is off, a stick that is not there) queues an
error instead of answering success.

usage: file_readers_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, set_board_channels, start_remote, stop, take_portmapper_turn, wait_for  # noqa: E402,E501
from e2e_checks import check, failures, saved_file, sine_fit  # noqa: E402
from osc_dat_file import DatError, read_dat  # noqa: E402

STORAGE = "run/media/mmcblk0p8/storage"
# The readers come from scripts/install-deps.sh; a machine without them skips.
TOOLS = ("rpcinfo", "pngcheck", "djpeg")
PREFIX = {"": 1, "k": 1e3, "M": 1e6, "G": 1e9, "T": 1e12}


def error(inst):
    return inst.query(":SYST:ERR?").strip()


def saved(root, folder, pattern, seconds=60):
    """The file a save wrote into a storage folder once its size stops changing, else None."""
    return saved_file(os.path.join(root, STORAGE, folder), pattern, seconds)


def check_pictures(inst, root):
    inst.write(':FILE:SAVe "shot.png"')
    png = saved(root, "picture", "shot*.png")
    check(png is not None and subprocess.run(["pngcheck", "-q", png]).returncode == 0,
          "pngcheck accepts the PNG screenshot: %r" % png)
    inst.write(':FILE:SAVe "shot.jpg"')
    jpg = saved(root, "picture", "shot*.jpg")
    ok = jpg is not None and subprocess.run(["djpeg", "-outfile", os.devnull, jpg],
                                             capture_output=True).returncode == 0
    check(ok, "djpeg decodes the JPEG screenshot: %r" % jpg)
    inst.write(':FILE:SAVe "shot.bmp"')
    bmp = saved(root, "picture", "shot*.bmp")
    try:
        from PIL import Image
        with Image.open(bmp) as im:
            im.load()
            check(im.size in ((1024, 600), (1024, 680)), "PIL reads the BMP screenshot, %r" % (im.size,))
    except ImportError:
        print("skip: python3-pil missing, the BMP is not read")
    except (OSError, TypeError) as e:
        check(False, "PIL reads the BMP screenshot: %s" % e)
    check(error(inst).startswith("0,"), "the picture saves queued no error")


def sample_rate(text):
    m = re.match(r"\s*([0-9.]+)\s*([kMGT]?)Sa/s", text)
    return float(m.group(1)) * PREFIX[m.group(2)] if m else 0.0


def read_wave_csv(path):
    """(header values by key, the rows) of a waveform CSV."""
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f)]
    # With the storage window's time column on, every line after "Time(S)," starts with an
    # empty cell above the time column.
    head = {}
    for r in rows[:11]:
        cells = [c for c in r if ":" in c]
        if cells:
            key, _, value = cells[0].partition(":")
            head[key] = value
    return head, rows


def check_wave_csv(inst, root):
    # Two periods of the 1 kHz sine on the screen, all of its 2 Vpp inside it.
    inst.write(":TIM:SCAL 2e-4")
    inst.write(":CHAN1:SCAL 0.5")
    inst.write(":ACQ:MEM:DEPT 25K")
    inst.write(":RUN")
    path = None
    for attempt in range(8):
        # A save may still catch the record of the old time base: its header says how long
        # the record is (points over sample rate); the 2 ms screen's record holds a period.
        inst.write(':FILE:SAVe "sine%d.csv",CHAN1' % attempt)
        path = saved(root, "wave", "sine%d*.csv" % attempt, 120)
        if path is None:
            break
        head = read_wave_csv(path)[0]
        rate = sample_rate(head.get("Sampling Rate", ""))
        if rate > 0 and int(head.get("Data points", "0") or 0) / rate >= 1e-3:
            break
    check(path is not None, "the CH1 CSV appeared in the wave folder")
    if path is None:
        return
    raw = read(path)
    check(raw.startswith(b"\xef\xbb\xbf"), "the CSV starts with the UTF-8 byte-order mark")
    # The header lines name what the columns hold, then one value per row (the second column
    # when the time column is on).
    head, rows = read_wave_csv(path)
    check(head.get("Time Base", "").startswith("200"), "the CSV holds the 200 us/div screen: %r" % head.get("Time Base"))
    column = 1 if any(r and r[0] == "Time(S)" for r in rows[:11]) else 0
    for key in ("yGrid", "xGrid", "Sampling Rate", "Color", "Time Start", "Time Base", "Amplitude",
                "Data Unit", "Data points", "Channel"):
        check(key in head, "the CSV header has its %r line" % key)
    check(head.get("Channel") == "1" and head.get("Data Unit", "").strip() == "V",
          "the column is CH1 in volts: %r" % {k: head.get(k) for k in ("Channel", "Data Unit")})
    data = rows[11:]
    try:
        volts = [float(r[column]) for r in data if len(r) > column and r[column] != ""]
    except ValueError as e:
        check(False, "every data cell is a plain number: %s" % e)
        return
    points = int(head.get("Data points", "0") or 0)
    check(len(volts) == points and points > 100, "%d data rows for %d points" % (len(volts), points))
    rate = sample_rate(head.get("Sampling Rate", ""))
    check(rate > 0, "the sample rate reads as a number: %r (header %r)" % (head.get("Sampling Rate"), head))
    if volts:
        check(1.8 < max(volts) - min(volts) < 2.2, "the CSV's values span CH1's 2 Vpp: %.3f V" % (max(volts) - min(volts)))
    if rate > 0 and len(volts) > 100:
        amp, offset, resid = sine_fit(volts, 1.0 / rate, 1000.0)
        check(0.85 < amp < 1.15 and abs(offset) < 0.1 and resid < 0.1,
              "the CSV holds CH1's 1 kHz sine of 2 Vpp: amplitude %.3f V, offset %.3f V, residual %.3f V"
              % (amp, offset, resid))


def check_bsv_and_dat(inst, root):
    inst.write(':FILE:SAVe "sine.bsv",CHAN1')
    path = saved(root, "wave", "sine*.bsv")
    raw = read(path) if path else b""
    m = re.match(rb"\[HEAD\]:(\d+)\r\n", raw)
    check(m is not None, "the .bsv starts with its head length: %r" % raw[:16])
    if m:
        body = raw[m.end():m.end() + int(m.group(1))]
        keys = [line.split(b":")[0] for line in body.split(b"\r\n") if line]
        check(keys == [b"VPP", b"OFFSET", b"CHANNEL", b"RATEPOS", b"RATENEG", b"MAX", b"MIN"],
              "the .bsv head holds its seven lines: %r" % keys)
        rest = raw[m.end() + int(m.group(1)):]
        d = re.match(rb"\[DATA\]:(\d+)\r\n", rest)
        n = int(d.group(1)) if d else -1
        check(d is not None and len(rest) - d.end() == 2 * n and n > 0,
              "the .bsv holds its %d 16-bit points" % n)
        if d and n > 0:
            codes = struct.unpack("<%dh" % n, rest[d.end():d.end() + 2 * n])
            check(max(codes) - min(codes) > 100, "the .bsv points follow the sine: %d..%d" % (min(codes), max(codes)))

    inst.write(':FILE:SAVe "sine.dat",CHAN1')
    path = saved(root, "wave", "sine*.dat")
    try:
        header, _, codes = read_dat(path) if path else (None, None, [])
        check(len(codes) > 100, "the independent reader takes the .dat: %d codes" % len(codes))
    except DatError as e:
        check(False, "the independent reader takes the .dat: %s" % e)
    if path:
        inst.write(':FILE:LOAD "%s",REFA' % os.path.basename(path))
        check(error(inst).startswith("0,"), "the .dat loads into REFA without an error")


def check_setup_and_bode(inst, root):
    inst.write(':FILE:SAVe "mine.set"')
    path = saved(root, "setting", "mine*.set")
    check(path is not None, "the setup file appeared in the setting folder")
    if path:
        inst.write(':FILE:LOAD "%s"' % os.path.basename(path))
        check(error(inst).startswith("0,"), "the setup file loads without an error")

    inst.write(':FILE:SAVe "table.bode.csv",FLASH')
    check(error(inst).startswith("0,"), "the Bode table save queued no error")
    path = os.path.join(root, STORAGE, "table.bode.csv")
    check(wait_for(lambda: os.path.isfile(path), 30), "the Bode table was written")
    if os.path.isfile(path):
        with open(path, newline="", encoding="utf-8-sig") as f:
            rows = [r for r in csv.reader(f) if r]
        check(len(rows) > 1, "python's csv reads the Bode table: %d rows" % len(rows))
        inst.write(':FILE:LOAD "table.bode.csv"')
        check(error(inst).startswith("0,"), "the Bode table loads back without an error")


def check_failed_saves(inst, root):
    inst.write(":CHANnel3:DISPlay OFF")
    inst.write(':FILE:SAVe "off.csv",CHAN3')
    err = error(inst)
    check(not err.startswith("0,"), "a CSV of a channel that is off queues an error: %r" % err)
    wait_for(lambda: False, 2)
    check(not glob.glob(os.path.join(root, STORAGE, "wave", "off*.csv")), "and writes no file")
    inst.write(':FILE:SAVe "stick.png",UDISK')
    err = error(inst)
    check(not err.startswith("0,"), "a save to a stick that is not there queues an error: %r" % err)
    check(error(inst).startswith("0,"), "the queue is empty afterwards")


def main():
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        print("skip: %s missing (scripts/install-deps.sh installs them)" % ", ".join(missing))
        return 77
    try:
        import numpy  # noqa: F401
        import pyvisa  # noqa: F401
    except ImportError:
        print("skip: python3-numpy or python3-pyvisa-py missing (scripts/install-deps.sh installs them)")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("skip: no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-file-readers-")
    proc = None
    try:
        def prepare(laid_out):
            set_board_channels(laid_out, {"CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0}})
            for sub in ("picture", "wave", "setting"):
                os.makedirs(os.path.join(laid_out, STORAGE, sub), exist_ok=True)
        proc, inst = start_remote(SRC, BUILD, root, prepare, 30000)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":CHANnel1:DISPlay ON")
        error(inst)
        check_pictures(inst, root)
        check_wave_csv(inst, root)
        check_bsv_and_dat(inst, root)
        check_setup_and_bode(inst, root)
        check_failed_saves(inst, root)
        inst.close()
    finally:
        if proc is not None:
            stop(proc)
        turn.close()
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
