#!/usr/bin/python3
"""The digital channels used on their own, as a logic-analyzer user does: the board drives a
UART stream on D0, an I2C bus on D1/D2 and an SPI bus on D3..D5 (chip select active low); the
digital channels are switched on in their window (the bottom bar's Digital tile, the window's
switch, D0-D3 and D4-D7 on) and decode buses 1..3 read the three protocols from those lines over
remote control.

With CH1 on, a run gives the protocols' own values on all three buses and toggling lines in the
digital screen block. Then CH1, the last analog channel, goes off and the instrument runs again,
also at another timebase: the digital capture goes on (the same rows, the lines keep toggling,
the words are not all 0), whether CH1 goes off while the instrument runs or while it is stopped
(STOP, CH1 off, RUN: over remote control and with the keys Run/Stop, 1, Run/Stop).

The digital records read over remote control are checked with an independent decoder,
sigrok-cli, at the step their own preamble gives (XINCrement):
- the screen block (NORMal) at 5 ms/div: its D0 holds the stream's characters;
- the raw block (RAW) of a stopped record: at 200 us/div, where the decoders' window is the
  whole record, its I2C and SPI values are exactly the rows the instrument decoded; at 5 ms/div
  its UART text and I2C values are a run of the instrument's rows, and a read from further into
  the record holds the record's words from there, its preamble's origin that of its first word.

usage: la_digital_only_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_layout_check import Report  # noqa: E402
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import REPLY, open_vxi11, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

STARTED = b"Thread [ hotplug_check_thread ] initialized"
TEXT = "Hello"
I2C_VALUES = [0x50, 1, 2]
SPI_VALUES = [1, 2, 3]
BUSES = [
    {"protocol": "uart", "inputs": ["D0"], "rate": 9600, "text": TEXT, "gap": 1, "frame_gap": 20},
    {"protocol": "i2c", "inputs": ["D1", "D2"], "rate": 100000,
     "frames": [{"address": I2C_VALUES[0], "read": False, "data": I2C_VALUES[1:]}]},
    {"protocol": "spi", "inputs": ["D3", "D4", "D5"], "rate": 1000000, "bits": 8, "msb_first": True,
     "cs_active_low": True, "frames": [SPI_VALUES]},
]
# Decode bus n (1-based) over remote control, set as the board drives it: 8 data bits; the SPI
# words framed by the active-low chip select (the default framing by a time-out of 96 ns would
# end every word after its first bit at a 1 MHz clock), most significant bit first.
BUS_SETUP = {
    1: ":BUS1:TYPe RS232;:BUS1:FORMat ASCII;:BUS1:RS232:SOURce D0;:BUS1:RS232:BAUDrate 9600;"
       ":BUS1:RS232:WIDTh 8;:BUS1:DISPlay ON",
    2: ":BUS2:TYPe I2C;:BUS2:I2C:SCL D1;:BUS2:I2C:SDAe D2;:BUS2:DISPlay ON",
    3: ":BUS3:TYPe SPI;:BUS3:SPI:DWIDth 8;:BUS3:SPI:SCL D3;:BUS3:SPI:SMOSI D4;:BUS3:SPI:SCS D5;"
       ":BUS3:SPI:MODe CS;:BUS3:SPI:CS:POLarity NEG;:BUS3:SPI:ORDer MSB;:BUS3:DISPlay ON",
}
# The sigrok-cli decoder and annotation of each bus (lines as the words' bits).
SIGROK = {
    1: ("uart:rx=0:baudrate=9600", "uart=rx-data"),
    2: ("i2c:scl=1:sda=2", "i2c=address-write:data-write"),
    3: ("spi:clk=3:mosi=4:cs=5:cs_polarity=active-low:bitorder=msb-first:wordsize=8", "spi=mosi-data"),
}
LINES = range(6)  # D0..D5 carry the buses
PART_START, PART_POINTS = 1000, 2000  # a raw read from further into the record

# The panel: the bottom bar's Digital tile, and in the 700 x 440 window it opens the switch, the
# presets D0-D3 on and D4-D7 on, and the close button, from the window's top left corner (the
# layout report gives it).
DIGITAL_TILE = (750, 550)
WINDOW = (162, 40, 862, 520)
WINDOW_SIZE = (700, 440)
SWITCH, SWITCH_BOX = (164, 95), (125, 80, 205, 110)
PRESETS = [((431, 263), (128, 250, 374, 310)), ((431, 295), (128, 250, 374, 310))]
CLOSE = (683, 18)


def quietly(pred):
    """A condition that answers "not yet" when a read fails or a reply cannot be parsed yet."""
    def run():
        try:
            return pred()
        except Exception as e:  # noqa: BLE001  (a reply still arriving or not decodable yet)
            print("  (%s)" % e)
            return False
    return run


def row_value(text):
    """A decoded row's data as a number: "0x50", a character, or "'\\x1B'" for one without a
    picture."""
    if text.startswith("0x"):
        return int(text, 16)
    if len(text) == 1:
        return ord(text)
    return ord(text.strip("'").encode("latin-1").decode("unicode_escape"))


def bus_values(inst, bus):
    """The data of each decoded row of a bus (:BUS<n>:DATA? as CSV, after its two header lines)."""
    block = inst.query_binary_values(":BUS%d:DATA?" % bus, datatype="B", container=bytes)
    rows = [r for r in list(csv.reader(io.StringIO(block.decode("latin-1"))))[2:] if r and r[0]]
    return [row_value(r[2]) for r in rows]


def digital_words(inst):
    """The digital block of the current :WAVeform settings as 32-bit words (bit n = Dn)."""
    block = inst.query_binary_values(":WAVeform:DATA?", datatype="B", container=bytes)
    return list(struct.unpack("<%dI" % (len(block) // 4), block[:len(block) // 4 * 4]))


def preamble(inst):
    fields = inst.query(":WAVeform:PREamble?").strip().split(",")
    return {"points": int(fields[2]), "xinc": float(fields[4]), "xorg": float(fields[5])}


def toggles(words, bit):
    """Changes of one line over the words."""
    vals = [(w >> bit) & 1 for w in words]
    return sum(1 for a, b in zip(vals, vals[1:]) if a != b)


def sigrok_values(words, step_s, bus, tmp):
    """What sigrok-cli's decoder of a bus reads in words taken step_s apart."""
    path = os.path.join(tmp, "lines.bin")
    with open(path, "wb") as f:
        f.write(bytes(w & 0xFF for w in words))
    decoder, annotation = SIGROK[bus]
    out = subprocess.run(["sigrok-cli", "-i", path, "-I", "binary:numchannels=8:samplerate=%d" % round(1 / step_s),
                          "-P", decoder, "-A", annotation], capture_output=True, text=True, timeout=REPLY).stdout
    return [int(m.group(1), 16) for m in re.finditer(r": ([0-9A-Fa-f]{2})$", out, re.M)]


def is_run_of(part, whole):
    """Whether part is a non-empty stretch of whole, in order and without gaps."""
    n = len(part)
    return n > 0 and any(whole[i:i + n] == part for i in range(len(whole) - n + 1))


def same_frames(block, rows, frame):
    """Whether a raw block's decoded values are the instrument's rows of the same record. Both
    read the whole record; a frame its ends cut may be given by one and left out by the other,
    so the two may differ there by less than a frame, and never inside."""
    short, long_ = sorted((block, rows), key=len)
    return len(long_) - len(short) < frame and (short == long_ or is_run_of(short, long_))


def repeats(values, cycle):
    """Whether the values follow the cycle (from any place in it) and hold at least two rounds."""
    return len(values) >= 2 * len(cycle) and any(
        all(v == cycle[(k + i) % len(cycle)] for i, v in enumerate(values)) for k in range(len(cycle)))


def frames_repeat(values, cycle):
    """Whether the values follow the cycle from its first whole frame on. A record that begins
    inside a frame whose chip select is already active gives, as any decoder does, what the cut
    frame's bits make first: up to one value fewer than a frame holds."""
    return any(repeats(values[k:], cycle) for k in range(len(cycle)))


def off_cycle(values, cycle):
    """Where the values leave the cycle, for each place in it they may start from."""
    return [next((i for i, v in enumerate(values) if v != cycle[(k + i) % len(cycle)]), None) for k in range(len(cycle))]


def uart_text_in(values):
    """Whether three characters in a row are the stream's (a record that starts within a
    character shows what its bits make before the decoder is in step)."""
    text = "".join(chr(v) for v in values)
    return any(text[i:i + 3] in TEXT * 2 for i in range(len(text) - 2))


def live(inst, scale, seen):
    """The screen shows the timebase of scale s/div (its 1000 columns span 8 divisions, the
    screen block's words half a column), the buses decode their protocols' values (the UART
    from 1 ms/div up, where every record holds three of the stream's characters in a row: at
    500 us/div fewer than one record in four does), and D0..D5 toggle in the screen block,
    whose words are not all 0."""
    inst.write(":WAVeform:SOURce DIG;:WAVeform:MODe NORMal")
    seen["xinc"] = preamble(inst)["xinc"]
    if abs(seen["xinc"] - scale * 8 / 2000) > scale * 1e-6:
        return False
    rows = {b: bus_values(inst, b) for b in BUS_SETUP}
    seen["rows"] = {b: len(v) for b, v in rows.items()}
    words = digital_words(inst)
    seen["edges"] = {bit: toggles(words, bit) for bit in LINES}
    seen["words"] = len(words)
    return ((scale < 1e-3 or uart_text_in(rows[1])) and frames_repeat(rows[2], I2C_VALUES) and
            frames_repeat(rows[3], SPI_VALUES) and all(seen["edges"].values()) and any(words))


def tap_until(screen, xy, box, what, settle=True):
    """A tap that changed its box, and what it changed there drawn (the box holds still; the
    rest of the screen need not: the digital traces run once a channel is on); a tap the loaded
    machine lost is made once more."""
    for _ in range(3):
        if screen.changes(lambda: screen.tap(*xy), box, 30):
            if settle:
                screen.settle(60, quiet=0.5, box=box)
            return True
    check(False, what)
    return False


def switch_digital_on(screen, report):
    """The digital channels switched on as a user does, from the bottom bar's Digital tile."""
    tap_until(screen, DIGITAL_TILE, WINDOW, "the Digital tile opens the digital channels window")
    corner = report.window_corner(WINDOW_SIZE)
    check(corner is not None, "the layout report lists the digital channels window")
    if corner is None:
        return
    x, y = corner

    def at(point):
        return x + point[0], y + point[1]

    def box_at(box):
        return x + box[0], y + box[1], x + box[2], y + box[3]
    tap_until(screen, at(SWITCH), box_at(SWITCH_BOX), "the window's switch turns the digital channels on")
    for xy, box in PRESETS:
        tap_until(screen, at(xy), box_at(box), "a preset switches four channels on")
    # Closed, the window's place shows the running traces: nothing there holds still, and the
    # next steps go over the link.
    tap_until(screen, at(CLOSE), WINDOW, "the window closes", settle=False)


def stopped_at(inst, scale):
    """Runs at the timebase until the buses decode, then stops: the stored record's rows, which
    decode its I2C and SPI frames."""
    inst.write(":WAVeform:MODe NORMal;:TIMebase:SCALe %g;:RUN" % scale)
    seen = {}
    check(wait_for(quietly(lambda: live(inst, scale, seen)), 60, step=1), "%g s/div, running: %s" % (scale, seen))
    inst.write(":STOP")
    check(wait_for(quietly(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP"), 30, step=0.2), "stopped")
    rows = {b: bus_values(inst, b) for b in BUS_SETUP}
    check(frames_repeat(rows[2], I2C_VALUES) and frames_repeat(rows[3], SPI_VALUES),
          "%g s/div, stopped: the record's lists hold its frames (%s rows; %s)" %
          (scale, {b: len(v) for b, v in rows.items()}, {b: (v[:8], v[-8:], off_cycle(v, c)) for b, v, c in ((2, rows[2], I2C_VALUES), (3, rows[3], SPI_VALUES))}))
    return rows


def raw_block(inst, start=0, points=25000):
    """The raw digital record of the main timebase from point start on (the whole record by
    default) and its preamble."""
    inst.write(":WAVeform:SOURce DIG;:WAVeform:MODe RAW;:WAVeform:STARt %d;:WAVeform:POINts %d" % (start, points))
    pre = preamble(inst)
    words = digital_words(inst)
    print("  RAW: preamble %s, %d words, error queue %s" % (pre, len(words), inst.query(":SYSTem:ERRor?").strip()))
    return pre, words


def main():
    if shutil.which("sigrok-cli") is None or shutil.which("Xvfb") is None:
        print("sigrok-cli or Xvfb missing")
        return 77
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)  # noqa: F841  (kept while the program runs)
    root = tempfile.mkdtemp(prefix="osc-la-only-")
    proc = inst = screen = None
    try:
        def prepare(root_):
            board = os.path.join(root_, "sim", "board.json")
            cfg = json.load(open(board)) if os.path.exists(board) else {}
            cfg["buses"] = BUSES
            cfg["digital"] = {"probe": True}
            with open(board, "w") as f:
                json.dump(cfg, f)

        screen = PanelScreen()
        report = Report(root)
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare, screen=screen,
                                env={"OSC_LAYOUT_REPORT": report.path})
        check(wait_for(lambda: STARTED in read(os.path.join(root, "stdout.txt")), 180), "the instrument starts")
        check(screen.settle(), "the first pictures are drawn")
        switch_digital_on(screen, report)
        inst = open_vxi11(60, REPLY * 1000)
        check(inst is not None, "the instrument answers over VXI-11")
        if inst is None:
            return 1
        for cmd in BUS_SETUP.values():
            inst.write(cmd)
        inst.write(":TIMebase:SCALe 1e-3;:CHANnel1:DISPlay ON;:RUN")
        seen = {}
        check(wait_for(quietly(lambda: live(inst, 1e-3, seen)), 60, step=1),
              "CH1 on: the buses decode their values, D0..D5 toggle: %s" % seen)

        # CH1 goes off while the instrument is stopped, then it runs again: over remote control
        # and with the panel's keys (Run/Stop, 1, Run/Stop).
        for how, stop_it, ch1_off, run in (("remote", ":STOP", ":CHANnel1:DISPlay OFF", ":RUN"),
                                           ("keys", ":KEY:RS", ":KEY:CH1", ":KEY:RS")):
            inst.write(stop_it)
            # Stopped, and the stop taken by the hardware: the Run/Stop key's light is out.
            check(wait_for(quietly(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP" and
                                   inst.query(":KEY:RS:LED?").strip() == "0"), 30, step=0.2), "%s: stopped" % how)
            def ch1_is_off():
                return inst.query(":CHANnel1:DISPlay?").strip() in ("0", "OFF")
            inst.write(ch1_off)
            if not wait_for(quietly(ch1_is_off), 10, step=0.2):
                inst.write(ch1_off)  # the key selected CH1 first: another channel was the selected one
            check(wait_for(quietly(ch1_is_off), 30, step=0.2), "%s: CH1 is off" % how)
            inst.write(run)
            seen = {}
            check(wait_for(quietly(lambda: live(inst, 1e-3, seen)), 60, step=1),
                  "%s, stopped, CH1 off, run: the buses decode, D0..D5 toggle: %s" % (how, seen))
            inst.write(":CHANnel1:DISPlay ON;:RUN")
            check(wait_for(quietly(lambda: live(inst, 1e-3, seen)), 60, step=1), "%s: CH1 on again: %s" % (how, seen))

        # The last analog channel off: the digital channels go on capturing alone, also at
        # another timebase.
        inst.write(":CHANnel1:DISPlay OFF;:RUN")
        check(inst.query(":CHANnel1:DISPlay?").strip() in ("0", "OFF"), "CH1 is off")
        for scale in (1e-3, 2e-3):
            inst.write(":TIMebase:SCALe %g" % scale)
            seen = {}
            check(wait_for(quietly(lambda: live(inst, scale, seen)), 60, step=1),
                  "every analog channel off, %g s/div: the buses decode, D0..D5 toggle: %s" % (scale, seen))

        # Raw blocks of stopped records, decoded at their preamble's step.
        rows = stopped_at(inst, 200e-6)
        pre, words = raw_block(inst)
        for bus in (2, 3):
            got = sigrok_values(words, pre["xinc"], bus, root)
            cycle = I2C_VALUES if bus == 2 else SPI_VALUES
            check(len(words) == pre["points"] and same_frames(got, rows[bus], len(cycle)) and frames_repeat(got, cycle),
                  "RAW at 200 us/div, bus %d: the block's values are the instrument's rows (%s and %s)" %
                  (bus, got, rows[bus]))
        rows = stopped_at(inst, 5e-3)
        # The screen block decoded at the step its own preamble gives.
        inst.write(":WAVeform:SOURce DIG;:WAVeform:MODe NORMal")
        pre = preamble(inst)
        words = digital_words(inst)
        text = "".join(chr(v) for v in sigrok_values(words, pre["xinc"], 1, root))
        check(len(words) == pre["points"] and TEXT in text,
              "NORMal: %d words, preamble %d points at %.3e s; decoded at that step: %r" %
              (len(words), pre["points"], pre["xinc"], text))
        pre, words = raw_block(inst)
        # The block ends within the record the instrument decoded: a character or byte cut at its
        # ends is left out.
        got = sigrok_values(words, pre["xinc"], 1, root)
        # A block that starts within a character shows what its bits make until the decoder is
        # in step: the text is taken from its first whole word on.
        text = "".join(chr(v) for v in got)
        got = got[max(text.find(TEXT), 0):-1]
        text = "".join(chr(v) for v in got)
        check(len(words) == pre["points"] and TEXT in text and is_run_of(got, rows[1]),
              "RAW at 5 ms/div: the block's UART text %r is a run of the instrument's rows" % text)
        got = sigrok_values(words, pre["xinc"], 2, root)[1:-1]
        check(repeats(got, I2C_VALUES) and is_run_of(got, rows[2]),
              "RAW at 5 ms/div: the block's %d I2C values are a run of the instrument's %d" % (len(got), len(rows[2])))
        # A read from further in: its words are the record's from that point on, and its
        # preamble's origin is the time of its own first word.
        part_pre, part = raw_block(inst, PART_START, PART_POINTS)
        shift = (part_pre["xorg"] - pre["xorg"]) / pre["xinc"]
        check(part == words[PART_START:PART_START + PART_POINTS] and abs(shift - PART_START) < 0.5,
              "RAW from point %d: the words are the record's from there (%s), the origin %.6e s lies %.1f "
              "steps after the whole block's %.6e s" % (PART_START, part == words[PART_START:PART_START + PART_POINTS],
                                                       part_pre["xorg"], shift, pre["xorg"]))
        check(proc.poll() is None, "keeps running")
    finally:
        if inst is not None:
            inst.close()
        if proc:
            stop(proc)
        if screen:
            screen.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
