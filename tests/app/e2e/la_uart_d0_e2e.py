#!/usr/bin/python3
"""The digital channels end to end: the real program on the simulated board, whose default
board file drives its UART stream ("Hello", 9600 bit/s) into D0 with a logic probe plugged.

A first start on a fresh root lays out the EEPROM image and its map. Then, as a user's earlier
session would have left them, the settings are stored before the next start: decode bus 0 on
UART with D0 as its source (per-cell files), the digital channels on with D0 among them, the
trigger on D0 in NORMAL sweep (EEPROM cells). The second start switches the analyzer on from
its stored state: the digital key's LED lights, CH3 cannot be switched on, the decoder is
programmed with D0 as bus 0's line, and with the timebase turned to 2 ms/div the acquisitions
(NORMAL: only on a trigger) come and bus 0's decoded rows (:BUS1:DATA?, in the ASCII format)
hold the stream's characters decoded from D0 (with the analyzer on the converter runs in
quad mode, so the record's sample time and the bit period follow that rate). A third start with
the board file's probe pulled refuses the stored "on" and stores "off".

usage: la_uart_d0_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when Xvfb, lxi or a VXI-11 need is missing, 1 otherwise."""
import json
import os
import re
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import (bus_rows, bus_text, lxi, open_vxi11, read, restart_instrument, start_instrument,  # noqa: E402
                         stop, vxi11_turn, wait_for)
from osc_settings import eeprom_map, set_eeprom_cells, write_cell_files, EEPROM  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
TEXT = "Hello"
STARTED = b"Thread [ hotplug_check_thread ] initialized"
DIGITAL_KEY_LED = 22  # the LED the panel's digital key carries
CH3_LED = 18
TWO_MS = 2e-3


def led_lines(text, led):
    return re.findall(r"simulated key panel LED %d (\d+)" % led, text)


def lit_leds(text):
    return re.findall(r"simulated key panel LED (\d+) 1", text)


def timebase():
    """The timebase in s/div, None when the query was not answered."""
    try:
        return float(lxi(":TIM:SCAL?", timeout=60, answer_timeout=30)[1])
    except ValueError:
        return None


def screen_drawn(screen):
    """Whether the panel window shows anything but black."""
    raw, bpl = screen.pixels()
    return bool(bpl) and any(raw)


def main():
    if shutil.which("Xvfb") is None or shutil.which("lxi") is None:
        print("Xvfb or lxi missing")
        return 77
    # The program registers VXI-11: a turn at the portmapper (none needed in a network of its own).
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-la-e2e-")
    screen = inst = None
    try:
        def bus_0_on_d0(laid_out):
            """Bus 0: UART, 8 data bits at the stream's rate, its line 0 on D0 (source 4). The
            line records are a raw cell of 20 lines x 20 bytes, whose file holds every byte."""
            write_cell_files(laid_out, {"[0]bus_switch": "1", "[0]decode_type": "0",
                                        "[0]decode_uart_baudrate": "9600", "[0]decode_uart_data_bit": "3",
                                        "[0]decode_src": "04" + "00" * 399})

        first = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=bus_0_on_d0)
        check(wait_for(lambda: STARTED in read(first), 180), "first start")
        check(stop(proc, 60) == 0, "first start ends in order")
        cells = eeprom_map(root)
        check(all(n in cells for n in ("LA<0>_ACTIVE", "LA<0>_CH<0>_ACTIVE", "[0]trigger_src", "[0]trigger_mode")),
              "the EEPROM map names the analyzer's and the trigger's cells")
        check(cells["LA<0>_ACTIVE"][1] == 1 and cells["[0]trigger_mode"][1] == 1, "one byte each")
        set_eeprom_cells(root, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01",
                                "[0]trigger_src": b"\x04", "[0]trigger_mode": b"\x01"})

        screen = PanelScreen()
        second = os.path.join(root, "second.txt")
        proc = restart_instrument(BUILD, root, ["uart"], screen=screen, out=os.path.basename(second), err=None)
        check(wait_for(lambda: STARTED in read(second), 180), "second start")
        check(wait_for(lambda: "1" in led_lines(read(second).decode("latin-1"), DIGITAL_KEY_LED), 60),
              "the stored analyzer is on: the digital key's LED lights")
        # CH1 on by its key: its LED lights (a press the loaded machine lost is made once more).
        # The first press goes once the panel window shows a picture: one before is lost.
        check(wait_for(lambda: screen_drawn(screen), 60, 0.2), "the panel window shows the program's picture")
        mark = len(read(second))
        for _ in range(2):
            screen.press("1")
            if wait_for(lambda: lit_leds(read(second)[mark:].decode("latin-1")), 45):
                break
        check(lit_leds(read(second)[mark:].decode("latin-1")) != [], "CH1 on by its key")
        mark = len(read(second))
        screen.press("3")  # refused while the digital channels are on
        # 1 us/div to 2 ms/div: a record of 20 ms holds a whole pass of the stream. The keys are
        # taken in order: once the timebase has moved, the CH3 key before them has been handled.
        steps = all(screen.step_timebase("Left") for _ in range(10))
        check(steps and abs((timebase() or 0) - TWO_MS) < 1e-9, "the timebase keys turn 1 us/div to 2 ms/div")
        check(led_lines(read(second)[mark:].decode("latin-1"), CH3_LED).count("1") == 0,
              "CH3 cannot be switched on while the analyzer is on")

        check(wait_for(lambda: "eFRA_decode_232 = 0xB92, word.value=1056" in read(second).decode("latin-1"), 60),
              "bus 0's UART line is D0 (source 4, 8 data bits)")
        # Bus 0's rows as the remote interface lists them: a record of 10 us (the timebase
        # before) holds no whole character at 9600 bit/s, so rows come from the acquisitions
        # at 2 ms/div.
        inst = open_vxi11(60, 30000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":BUS1:FORMat ASCII")
        check(wait_for(lambda: len(bus_rows(inst, 1) or []) >= 5, int(os.environ.get("OSC_WAIT", "60")), step=0.5),
              "acquisitions in NORMAL sweep trigger on D0's stream and bus 0 holds its records")
        check(wait_for(lambda: TEXT in bus_text(bus_rows(inst, 1)), int(os.environ.get("OSC_WAIT", "60")), step=0.5),
              "bus 0 holds the stream's characters")
        inst.close()
        inst = None
        check(proc.poll() is None, "keeps running")
        check(stop(proc, 60) == 0, "second start ends in order")

        # The probe pulled: the stored "on" is refused at start and "off" is stored.
        board = os.path.join(root, "sim", "board.json")
        with open(board) as f:
            cfg = json.load(f)
        cfg["digital"] = {"probe": False}
        with open(board, "w") as f:
            json.dump(cfg, f)
        third = os.path.join(root, "third.txt")
        proc = restart_instrument(BUILD, root, ["uart"], out=os.path.basename(third), err=None)
        check(wait_for(lambda: STARTED in read(third), 180), "third start")
        # The first acquisitions find the probe missing and store the analyzer off.
        addr, _ = eeprom_map(root)["LA<0>_ACTIVE"]
        stored_off = lambda: read(os.path.join(root, EEPROM))[addr:addr + 1] == b"\x00"  # noqa: E731
        wait_for(stored_off, 60)
        check("1" not in led_lines(read(third).decode("latin-1"), DIGITAL_KEY_LED),
              "without a probe the digital key's LED stays dark")
        check(stop(proc, 60) == 0, "third start ends in order")
        check(stored_off(), "the refused analyzer is stored as off")
    finally:
        if inst is not None:
            inst.close()
        if screen:
            screen.close()
        if not os.environ.get("OSC_KEEP_ROOT"):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("root kept:", root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
