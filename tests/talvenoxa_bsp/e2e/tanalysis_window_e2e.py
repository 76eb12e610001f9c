#!/usr/bin/python3
"""The timing-analysis window in the real program's panel window, on the simulated SPI bus:
the ANALyze key (the window's "n" key) opens the ANALYZE window, its last button the
timing-analysis window; SPI is picked and the analysis started by taps; the counts and the
verdict show in the docked result list, the information window and the overlay on the
waveform (a screenshot is kept in the build folder); :STOP sent with lxi stops the acquisition.

usage: tanalysis_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen, Shot  # noqa: E402
from osc_program import lxi, read, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
SHOTS = os.environ.get("OSC_SHOTS")
XSCALE_20US = 22
SPI_BUS = {"protocol": "spi", "inputs": ["CH1", "CH3", "CH2"], "rate": 1000000, "bits": 8,
           "cs_active_low": False, "frames": [[85, 163]], "duty": 0.4, "cs_setup_ns": 1500,
           "rise_ns": 40, "fall_ns": 40}


def shot(screen, name=None):
    s = Shot(screen)
    if SHOTS and name:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def main():
    for tool in ("Xvfb", "lxi", "rpcinfo"):
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-tanalysis-window-")
    screen = PanelScreen()
    proc = None
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        board_path = os.path.join(root, "sim", "board.json")
        board = json.load(open(board_path)) if os.path.exists(board_path) else {}
        board["buses"] = [SPI_BUS]
        with open(board_path, "w") as f:
            json.dump(board, f)
        env = dict(os.environ, OSC_ROOT=root, DISPLAY=screen.name)
        env.pop("SDL_VIDEODRIVER", None)
        # A first start lays out the EEPROM image; the bus's three channels are then stored on.
        for start in ("first", "second"):
            stdout_path = os.path.join(root, start + ".txt")
            with open(stdout_path, "wb") as out, open(os.path.join(root, "stderr.txt"), "wb") as err:
                proc = subprocess.Popen([PROGRAM], cwd=root, env=env, stdout=out, stderr=err)
            if start == "first":
                eeprom = os.path.join(root, "sim-state", "eeprom_map.txt")
                check(wait_for(lambda: os.path.exists(eeprom), 60), "the first start laid out the settings")
                stop(proc)
                proc = None
                cells = {"[0]M_xScale": bytes([XSCALE_20US])}
                for ch in range(3):
                    cells["[%d]Active" % ch] = b"\x01"
                    cells["[%d]yScale" % ch] = bytes([9])
                    cells["[%d]ZeroPosition" % ch] = struct.pack("<h", -750)
                set_eeprom_cells(root, cells)
            else:
                wait_for(lambda: READY in read(stdout_path), 60)
        check(wait_for(lambda: lxi("*IDN?")[0] == 0, 60, step=1), "lxi reaches the program")
        # The analyzer's lines: SDO unused (a setting, not the analysis type, which is tapped).
        lxi(":TAN:SPI:SCK CHAN1;:TAN:SPI:CS CHAN2;:TAN:SPI:SDI CHAN3;:TAN:SPI:SDO NONE")
        time.sleep(3)
        base = shot(screen, "0_start")

        # ANALyze: the ANALYZE window, 612 x 144 on the screen's centre, its last button "Timing".
        screen.press("n")
        time.sleep(2)
        shot(screen, "1_analyze")
        screen.tap(762, 318)
        time.sleep(2)
        opened = shot(screen, "2_timing")
        check(opened.changed_box(base, 92, 25, 932, 60) is not None, "the timing-analysis window opens")
        # The type list under its drop button: I2C, SPI, CAN, I2S, Reset; then the switch.
        screen.tap(282, 117)
        time.sleep(1.5)
        screen.tap(282, 180)
        time.sleep(1.5)
        shot(screen, "3_spi")
        screen.tap(520, 116)
        time.sleep(2)
        screen.tap(915, 43)  # the window's close button: the docked list, information and overlay stay

        def counted():
            rc, answer = lxi(":TAN:PF:RES?")
            try:
                return rc == 0 and int(answer.split(",")[2]) > 0
            except (ValueError, IndexError):
                return False
        check(wait_for(counted, int(os.environ.get("OSC_WAIT", "150")), step=2), "SPI passes are counted")
        time.sleep(2)
        seen = shot(screen, "4_running")
        seen.save(os.path.join(BUILD, "tanalysis_window_e2e.png"))

        def green(p):
            return p[1] > 170 and p[0] < 110 and p[2] < 110

        def red(p):
            return p[0] > 170 and p[1] < 90 and p[2] < 90
        # The list docked right of the waveform: its verdict after "Result:", its status cells.
        check(seen.count(lambda p: green(p) or red(p), 880, 105, 1000, 132) > 20, "the list shows a verdict")
        check(seen.count(green, 960, 175, 1004, 470) > 20, "the list's status cells are coloured")
        # The information window over the waveform and the overlay in its lower left corner.
        check(seen.count(green, 40, 185, 260, 255) > 20, "the information window shows the passes and verdict")
        check(seen.count(green, 20, 410, 250, 485) > 20 and seen.count(red, 20, 435, 250, 460) > 10,
              "the overlay shows the counts and the verdict")
        rc, block = lxi(":TAN:RES?")
        check(rc == 0 and "SPI," in block and ("Pass" in block or "Fail" in block), "the result block has a verdict")

        check(lxi(":STOP")[0] == 0, ":STOP sent with lxi")
        check(wait_for(lambda: red(shot(screen).rgb(155, 20)), 15, 0.5), "the acquisition stops")
        shot(screen, "5_stopped")
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
