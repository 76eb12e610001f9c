"""The root the timing-analysis checks start in: an SPI bus on the simulated board (clock on CH1,
MOSI on CH3, chip select active high on CH2: the analyzer's default lines) and its three
channels stored on at 20 us/div, with 0 V 1.5 divisions below the centre so the 3.3 V swing fits."""
import os
import json
import struct

from osc_program import first_start
from osc_settings import set_eeprom_cells

XSCALE_20US = 22
SPI_BUS = {"protocol": "spi", "inputs": ["CH1", "CH3", "CH2"], "rate": 1000000, "bits": 8,
           "cs_active_low": False, "frames": [[85, 163]], "duty": 0.4, "cs_setup_ns": 1500,
           "rise_ns": 40, "fall_ns": 40}


def lay_out_spi_bus(build, laid_out):
    """Puts the bus and the stored channels into a laid-out root (its prepare step); False when
    the first start that lays out the settings did not end as it should."""
    board_path = os.path.join(laid_out, "sim", "board.json")
    board = json.load(open(board_path)) if os.path.exists(board_path) else {}
    board["buses"] = [SPI_BUS]
    with open(board_path, "w") as f:
        json.dump(board, f)
    if not first_start(build, laid_out):
        return False
    cells = {"[0]M_xScale": bytes([XSCALE_20US])}
    for ch in range(3):
        cells["[%d]Active" % ch] = b"\x01"
        cells["[%d]yScale" % ch] = bytes([9])
        cells["[%d]ZeroPosition" % ch] = struct.pack("<h", -750)
    set_eeprom_cells(laid_out, cells)
    return True
