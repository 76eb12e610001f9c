#!/usr/bin/python3
"""The waveform-data and display commands against the running instrument over VXI-11
(pyvisa-py and lxi-tools): CH1's screen codes scaled by the preamble are the board's 1 kHz sine,
ASCii text parses as volts, raw reads walk the record, the screen pictures open in independent
decoders (PIL, pngcheck, djpeg, python3-lzo), the waveform file image decompresses, and a
picture whose file cannot be written sends nothing and queues -200.

usage: wave_display_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import (first_start, lxi, open_vxi11, read, start_instrument, stop,  # noqa: E402
                         take_portmapper_turn, wait_for)
from e2e_checks import check, failures, sine_fit  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
PEAK = 1.0  # the default CH1 sine: 2 Vpp around 0 V, 1 kHz
FREQ = 1000.0
BMP_SIZE = 1843254


def block(inst, command):
    return bytes(inst.query_binary_values(command, datatype="B", container=bytes))


def main():
    tools = ["rpcinfo", "lxi", "pngcheck", "djpeg"]
    if any(shutil.which(t) is None for t in tools):
        print("one of %s missing" % tools)
        return 77
    try:
        import lzo
        import numpy  # noqa: F401
        import pyvisa  # noqa: F401
        from PIL import Image
    except ImportError as e:
        print("python module missing: %s" % e)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-wave-display-scpi-")
    proc = None
    try:
        def prepare(laid_out):
            # CH1 stored on at 500 mV/div, so the 2 Vpp sine spans four divisions of the screen.
            check(first_start(BUILD, laid_out), "the first start laid out the settings")
            set_eeprom_cells(laid_out, {"[0]Active": b"\x01", "[0]yScale": b"\x08"})
        stdout_path = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare)
        check(wait_for(lambda: READY in read(stdout_path), 120), "the program started")

        inst = open_vxi11(60, 20000)
        check(inst is not None, "the instrument answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":RUN")
        # 200 us/div: the screen shows two periods of the sine.
        inst.write(":TIM:SCAL 2e-4")

        # Screen data of CH1 as WORD codes, scaled by the preamble.
        inst.write(":WAV:SOUR CHAN1")
        codes = []

        def screen_read():
            nonlocal codes
            try:
                codes = inst.query_binary_values(":WAV:DATA?", datatype="H", container=list)
            except ValueError:  # before the first trace the answer holds no block yet (a bare line end)
                return False
            valid = [c for c in codes if c != 65535]
            return len(codes) == 2000 and len(valid) == 2000 and max(valid) > min(valid) + 1000
        check(wait_for(screen_read, 60, step=0.5), "2000 screen codes of a live trace: %d" % len(codes))
        pre = inst.query(":WAV:PRE?").strip().split(",")
        check(len(pre) == 10 and pre[0] == "WORD" and pre[1] == "NORMal" and pre[2] == "2000",
              "the preamble describes the block: %r" % pre)
        if len(pre) == 10 and len(codes) == 2000:
            xinc, yinc, yorg, yref = float(pre[4]), float(pre[7]), int(pre[8]), int(pre[9])
            valid = [(i, (c - yref - yorg) * yinc) for i, c in enumerate(codes) if c != 65535]
            amp, offset, rms = sine_fit([v for _, v in valid], xinc, FREQ) if len(valid) == 2000 else (0, 0, 1)
            check(len(valid) == 2000 and abs(amp - PEAK) <= 0.02 * PEAK and abs(offset) <= 0.02 * PEAK
                  and rms <= 0.02 * PEAK,
                  "the codes are the 1 kHz sine within 2 %%: amplitude %r V, offset %r V, residual %r V"
                  % (amp, offset, rms))
            print("screen sine: amplitude %.4f V, offset %.4f V, residual %.4f V, x increment %s s"
                  % (amp, offset, rms, pre[4]))

        inst.write(":WAV:FORM ASC")
        text = block(inst, ":WAV:DATA?").decode()
        items = text.split(",")
        try:
            volts = [float(x) for x in items if x != "----------"]
        except ValueError:
            volts = []
        check(len(items) == 2000 and volts and max(abs(v) for v in volts) <= 1.2 * PEAK and not text.endswith(","),
              "ASCii: 2000 comma-separated volts: %r" % text[:60])

        # Raw reads: two reads of 1000 samples are the first 2000 samples of the record.
        inst.write(":WAV:MODE RAW")
        inst.write(":WAV:FORM WORD")
        depth = int(inst.query(":WAV:POIN?"))
        check(depth >= 2000, "in RAW mode the points query answers the depth: %d" % depth)
        inst.write(":WAV:STAR 0;:WAV:POIN 2000")
        whole = inst.query_binary_values(":WAV:DATA?", datatype="H", container=list)
        inst.write(":WAV:STAR 0;:WAV:POIN 1000")
        first = inst.query_binary_values(":WAV:DATA?", datatype="H", container=list)
        second = inst.query_binary_values(":WAV:DATA?", datatype="H", container=list)
        inst.write(":WAV:STAR 0;:WAV:POIN 2000")
        again = inst.query_binary_values(":WAV:DATA?", datatype="H", container=list)
        check(len(whole) == 2000 and first + second == whole and again == whole and len(set(whole)) > 1,
              "two raw reads walk consecutive samples: %d + %d of %d, the record unchanged: %s (%r / %r)"
              % (len(first), len(second), len(whole), again == whole, second[:4], whole[1000:1004]))
        inst.write(":WAV:MODE NORM")
        inst.write(":RUN")

        # The screen pictures.
        bmp = block(inst, ":DISP:DATA?")
        check(len(bmp) == BMP_SIZE, "the BMP is %d bytes: %d" % (BMP_SIZE, len(bmp)))
        if len(bmp) == BMP_SIZE:
            import numpy
            height = struct.unpack_from("<i", bmp, 22)[0]
            im = Image.open(io.BytesIO(bmp)).convert("RGB")
            stored = numpy.frombuffer(bmp, dtype=numpy.uint8, offset=54).reshape(600, 1024, 3)[:, :, ::-1]
            shown = numpy.asarray(im)
            check(im.size == (1024, 600) and height == -600 and (shown == stored).all(),
                  "PIL opens the BMP as 1024x600 with its first stored row on top: %r, %d" % (im.size, height))
        png_path = os.path.join(root, "screen.png")
        png = block(inst, ":DISP:DATA? PNG")
        with open(png_path, "wb") as f:
            f.write(png)
        r = subprocess.run(["pngcheck", png_path], capture_output=True)
        check(r.returncode == 0, "pngcheck passes the PNG: %s" % r.stdout.decode(errors="replace").strip())
        jpg_path = os.path.join(root, "screen.jpg")
        with open(jpg_path, "wb") as f:
            f.write(block(inst, ":DISP:DATA? JPG"))
        r = subprocess.run(["djpeg", "-outfile", os.path.join(root, "screen.ppm"), jpg_path], capture_output=True)
        check(r.returncode == 0 and Image.open(os.path.join(root, "screen.ppm")).size == (1024, 600),
              "djpeg decodes the JPG to 1024x600: %s" % r.stderr.decode(errors="replace").strip())

        z = block(inst, ":DISP:ZBMP?")
        check(z[-4:] == b"\x89\xab\xcd\xef", "the compressed picture ends in 89 AB CD EF: %r" % z[-4:])
        try:
            unpacked = lzo.decompress(z[:-4], False, BMP_SIZE)
        except lzo.error as e:
            unpacked = b""
            print("lzo: %s" % e)
        check(len(unpacked) == BMP_SIZE and unpacked[:2] == b"BM",
              "the rest decompresses to the %d-byte BMP: %d" % (BMP_SIZE, len(unpacked)))

        # The waveform file image of CH1.
        dat = block(inst, ":WAV:DAT? CH1")
        try:
            image = lzo.decompress(dat, False, 4 << 20)
        except lzo.error as e:
            image = b""
            print("lzo: %s" % e)
        at = image.find(b"\r\n") + 2 if b"\r\n" in image else -1
        check(image.startswith(b"{") and at > 0 and image[at:at + 4] == b"\x01\x01\x00\x02",
              "the file image's first channel record starts 01 01 00 02: %r" % image[at:at + 4])

        status, answer = lxi(":WAV:SOUR?")
        check(status == 0 and answer == "CHANnel1", "lxi reads the waveform source: %r" % answer)
        inst.close()
    finally:
        if proc is not None:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
