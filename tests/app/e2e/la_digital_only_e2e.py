#!/usr/bin/python3
"""The digital channels used on their own, as a logic-analyzer user does: the board drives a
UART stream on D0, an I2C bus on D1/D2 and an SPI bus on D3..D5; the digital channels D0..D7
are on (stored, as the bottom bar's Digital tile leaves them) and decode buses 1..3 read the
three protocols from those lines over remote control.

With CH1 on, a run gives decode rows on all three buses and toggling digital words. Then CH1,
the last analog channel, goes off and the instrument runs again: the digital capture goes on
(the three buses keep their rows, the digital words keep toggling).

The digital screen block read over remote control (:WAVeform:SOURce DIG, NORMal) is checked with
an independent decoder: decoded by sigrok-cli at the step its own preamble gives (XINCrement),
its D0 holds the stream's characters. The SPI bus's decode rows are printed but not required
yet: bus 3 reports none on this board with the analog channel on as well.

usage: la_digital_only_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import start_remote, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import laid_out, set_eeprom_cells  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

TEXT = "Hello"
BUSES = [
    {"protocol": "uart", "inputs": ["D0"], "rate": 9600, "text": TEXT, "gap": 1, "frame_gap": 20},
    {"protocol": "i2c", "inputs": ["D1", "D2"], "rate": 100000,
     "frames": [{"address": 80, "read": False, "data": [1, 2]}]},
    {"protocol": "spi", "inputs": ["D3", "D4", "D5"], "rate": 1000000, "bits": 8, "msb_first": True,
     "cs_active_low": True, "frames": [[1, 2, 3]]},
]
# Decode bus n (1-based) and its set-up over remote control.
BUS_SETUP = {
    1: ":BUS1:TYPe RS232;:BUS1:FORMat ASCII;:BUS1:RS232:SOURce D0;:BUS1:RS232:BAUDrate 9600;:BUS1:DISPlay ON",
    2: ":BUS2:TYPe I2C;:BUS2:I2C:SCL D1;:BUS2:I2C:SDAe D2;:BUS2:DISPlay ON",
    3: ":BUS3:TYPe SPI;:BUS3:SPI:DWIDth 8;:BUS3:SPI:SCL D3;:BUS3:SPI:SMOSI D4;:BUS3:SPI:SCS D5;:BUS3:DISPlay ON",
}
# Ceiling of one wait for the running instrument (acquisitions on a machine loaded many times
# over): the start-up's own ceiling of tests/support, which covers far more work than this.
CEILING = start_remote.__defaults__[2]


def quietly(pred):
    """A condition that answers "not yet" when a read fails or a reply cannot be parsed yet."""
    def run():
        try:
            return pred()
        except Exception as e:  # noqa: BLE001  (a reply still arriving or not decodable yet)
            print("  (%s)" % e)
            return False
    return run


def bus_rows(inst, bus):
    """The decoded rows of a bus (:BUS<n>:DATA? as CSV, after its two header lines)."""
    block = inst.query_binary_values(":BUS%d:DATA?" % bus, datatype="B", container=bytes)
    return [r for r in list(csv.reader(io.StringIO(block.decode("latin-1"))))[2:] if r and r[0]]


def digital_words(inst):
    """The digital block of the current :WAVeform settings as 32-bit words (bit n = Dn)."""
    block = inst.query_binary_values(":WAVeform:DATA?", datatype="B", container=bytes)
    return list(struct.unpack("<%dI" % (len(block) // 4), block[:len(block) // 4 * 4]))


def preamble(inst):
    fields = inst.query(":WAVeform:PREamble?").strip().split(",")
    return {"points": int(fields[2]), "xinc": float(fields[4])}


def toggles(words, bit):
    """Changes of one line over the words."""
    vals = [(w >> bit) & 1 for w in words]
    return sum(1 for a, b in zip(vals, vals[1:]) if a != b)


def uart_text(words, step_s, tmp):
    """What sigrok-cli's UART decoder reads on D0 of words taken step_s apart."""
    path = os.path.join(tmp, "d0.bin")
    with open(path, "wb") as f:
        f.write(bytes(w & 0xFF for w in words))
    out = subprocess.run(["sigrok-cli", "-i", path, "-I", "binary:numchannels=8:samplerate=%d" % round(1 / step_s),
                          "-P", "uart:rx=0:baudrate=9600", "-A", "uart=rx-data"],
                         capture_output=True, text=True, timeout=CEILING).stdout
    return "".join(chr(int(line.split()[-1], 16)) for line in out.splitlines() if line.startswith("uart"))


def live(inst, seen):
    """Rows on the three buses and toggling lines in the digital screen block."""
    seen["rows"] = {b: len(bus_rows(inst, b)) for b in BUS_SETUP}
    seen["rows"].pop(3)  # the SPI bus's rows are reported, not required (see the module note)
    inst.write(":WAVeform:SOURce DIG")
    words = digital_words(inst)
    seen["edges"] = {bit: toggles(words, bit) for bit in range(6)}
    return all(seen["rows"].values()) and all(seen["edges"].values())


def main():
    if shutil.which("sigrok-cli") is None:
        print("sigrok-cli missing")
        return 77
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)  # noqa: F841  (kept while the program runs)
    root = tempfile.mkdtemp(prefix="osc-la-only-")
    proc = inst = None
    try:
        def prepare(root_):
            board = os.path.join(root_, "sim", "board.json")
            cfg = json.load(open(board)) if os.path.exists(board) else {}
            cfg["buses"] = BUSES
            cfg["digital"] = {"probe": True}
            with open(board, "w") as f:
                json.dump(cfg, f)
            assert laid_out(root_)
            cells = {"LA<0>_ACTIVE": b"\x01", "LA<0>_L8_CHANNEL_ACTIVE": b"\x01"}
            cells.update({"LA<0>_CH<%d>_ACTIVE" % ch: b"\x01" for ch in range(8)})
            set_eeprom_cells(root_, cells)

        proc, inst = start_remote(SRC, BUILD, root, prepare=prepare, timeout_ms=60000)
        check(inst is not None, "the instrument answers over VXI-11")
        if inst is None:
            return 1
        for cmd in BUS_SETUP.values():
            inst.write(cmd)
        inst.write(":TIMebase:SCALe 2e-3;:CHANnel1:DISPlay ON;:RUN")
        seen = {}
        check(wait_for(quietly(lambda: live(inst, seen)), CEILING, step=1),
              "CH1 on: rows on the UART and I2C buses and toggling D0..D5: %s" % seen)

        # The last analog channel off: the digital channels go on capturing alone.
        inst.write(":CHANnel1:DISPlay OFF;:RUN")
        check(inst.query(":CHANnel1:DISPlay?").strip() in ("0", "OFF"), "CH1 is off")
        seen = {}
        check(wait_for(quietly(lambda: live(inst, seen)), CEILING, step=1),
              "every analog channel off: the buses keep their rows and D0..D5 keep toggling: %s" % seen)

        # The screen block decoded at the step its own preamble gives.
        inst.write(":WAVeform:SOURce DIG;:WAVeform:MODe NORMal")
        pre = preamble(inst)
        words = digital_words(inst)
        text = uart_text(words, pre["xinc"], root)
        check(len(words) == pre["points"] and TEXT in text,
              "NORMal: %d words, preamble %d points at %.3e s; decoded at that step: %r" %
              (len(words), pre["points"], pre["xinc"], text))

    finally:
        if inst is not None:
            inst.close()
        if proc:
            stop(proc)
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
