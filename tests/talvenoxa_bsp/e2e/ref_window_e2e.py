#!/usr/bin/python3
"""The reference windows in the real program's panel window: with the acquisition stopped, the
REF key (sent with lxi) opens the REF window on REFA; Save copies CH1 into REFA; Export and its
Save write the waveform as a .dat file into the internal wave folder, twice (the second file
takes an index suffix), both read back by an independent reader; REFB chosen in the selector
and filled by Recall from the first file; REFA alone and REFB alone draw the same trace; the
close button of REF closes the export and recall windows with it.

usage: ref_window_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import lxi, read, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_dat_file import DatError, read_dat  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
SHOTS = os.environ.get("OSC_SHOTS")
WAVE_DIR = os.path.join("run", "media", "mmcblk0p8", "storage", "wave")

# The REF window opened by the REF key sits at (145, 130), 735 x 330 with a 36-pixel title bar.
WIN_X, WIN_Y = 145, 130
REF_CLOSE = (WIN_X + 735 - 20, WIN_Y + 18)
SELECTOR = [(WIN_X + 45 + 90 * i, WIN_Y + 36 + 20) for i in range(4)]
PAGE_X, PAGE_Y = WIN_X + 5, WIN_Y + 36 + 55
SWITCH = (PAGE_X + 10 + 110, PAGE_Y + 10 + 14)
SAVE = (PAGE_X + 367 + 320, PAGE_Y + 10 + 14)
EXPORT = (PAGE_X + 10 + 40, PAGE_Y + 10 + 28 + 20 + 15)
RECALL = (PAGE_X + 367 + 40, EXPORT[1])
# REF_EXPORT (600 x 180) and REF_RECALL (550 x 180) are centred on the 1024 x 600 screen.
EXPORT_SAVE = ((1024 - 600) // 2 + 20 + 300 + 20 + 40, (600 - 180) // 2 + 36 + 20 + 30 + 20 + 15)
RECALL_BTN = ((1024 - 550) // 2 + 20 + 240 + 80 + 40, (600 - 180) // 2 + 36 + 20 + 15)
# The waveform area above the bottom strip.
WAVE_BOX = (20, 60, 930, 480)


class Shot:
    """One picture of the screen: 4 bytes a pixel, blue, green, red, pad."""

    def __init__(self, screen):
        self.w, self.h = screen.W, screen.H
        self.raw, self.bpl = screen.pixels()

    def rgb(self, x, y):
        i = y * self.bpl + 4 * x
        return self.raw[i + 2], self.raw[i + 1], self.raw[i]

    def differs(self, other, box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if self.rgb(x, y) != other.rgb(x, y))

    def mask(self, pred, box):
        x0, y0, x1, y1 = box
        return {(x, y) for y in range(y0, y1) for x in range(x0, x1) if pred(self.rgb(x, y))}

    def save(self, path):
        lines = b"".join(b"\0" + bytes(c for x in range(self.w) for c in self.rgb(x, y)) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(lines, 6)) + chunk(b"IEND", b""))


def shot(screen, name=None):
    s = Shot(screen)
    if SHOTS and name:
        s.save(os.path.join(SHOTS, name + ".png"))
    return s


def grey(p):
    """The references' trace colour (0xB0B0B0) and its anti-aliased neighbours."""
    return abs(p[0] - p[1]) < 12 and abs(p[1] - p[2]) < 12 and 120 < p[0] < 200


def main():
    for tool in ("Xvfb", "lxi", "rpcinfo"):
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-ref-window-")
    screen = PanelScreen()
    proc = None
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        env = dict(os.environ, OSC_ROOT=root, DISPLAY=screen.name)
        env.pop("SDL_VIDEODRIVER", None)
        stdout_path = os.path.join(root, "stdout.txt")
        with open(stdout_path, "wb") as out, open(os.path.join(root, "stderr.txt"), "wb") as err:
            proc = subprocess.Popen([PROGRAM], cwd=root, env=env, stdout=out, stderr=err)
        wait_for(lambda: READY in read(stdout_path), 60)
        check(wait_for(lambda: lxi("*IDN?")[0] == 0, 60, step=1), "lxi reaches the program")
        time.sleep(2)
        check(lxi(":STOP")[0] == 0, ":STOP sent with lxi")
        time.sleep(2)
        base = shot(screen, "0_start")

        check(lxi(":KEY REF")[0] == 0, "the REF key sent with lxi")
        time.sleep(2)
        opened = shot(screen, "1_ref")
        check(opened.differs(base, (WIN_X, WIN_Y, WIN_X + 735, WIN_Y + 330)) > 2000, "the REF window opens")

        screen.tap(*SAVE)
        time.sleep(2)
        filled = shot(screen, "2_saved")
        check(len(filled.mask(grey, WAVE_BOX)) > 100, "REFA is drawn after Save")

        wave_dir = os.path.join(root, WAVE_DIR)
        before = set(os.listdir(wave_dir)) if os.path.isdir(wave_dir) else set()
        written = []
        for i in range(2):
            screen.tap(*EXPORT)
            time.sleep(2)
            shot(screen, "3_export_%d" % i)
            screen.tap(*EXPORT_SAVE)
            check(wait_for(lambda: len(set(os.listdir(wave_dir)) - before) == i + 1, 15, 0.5),
                  "export %d writes a file" % (i + 1))
            new = sorted(set(os.listdir(wave_dir)) - before - set(written))
            written += new
            time.sleep(1.5)
        check(len(written) == 2 and all(n.endswith(".dat") for n in written), "two .dat files: %s" % written)
        files = {}
        for name in written:
            try:
                files[name] = read_dat(os.path.join(wave_dir, name))
            except DatError as e:
                check(False, "%s passes the reader: %s" % (name, e))
        if len(files) == 2:
            first, second = sorted(written, key=len)
            check(second != first and second.startswith(first[:-4] + "_"), "the second export takes an index suffix")
            h1, _, s1 = files[first]
            h2, _, s2 = files[second]
            check(s1 == s2 and h1 == h2, "a stopped CH1 exports the same waveform twice")
            check(h1["CHANNEL_PARAM"][0]["Channel"] == "1", "the file holds CH1")
            check(len(s1) > 0, "the file holds samples")

        # REFB, filled from the first file (the recall file's default names it).
        screen.tap(*SELECTOR[1])
        time.sleep(1.5)
        screen.tap(*RECALL)
        time.sleep(2)
        shot(screen, "4_recall")
        screen.tap(*RECALL_BTN)
        time.sleep(2.5)
        both = shot(screen, "5_recalled")

        # REFB alone (REFA switched off in its page), then REFA alone.
        screen.tap(*SELECTOR[0])
        time.sleep(1.5)
        screen.tap(*SWITCH)
        time.sleep(2)
        b_only = shot(screen, "6_refb_only")
        screen.tap(*SWITCH)
        time.sleep(1.5)
        screen.tap(*SELECTOR[1])
        time.sleep(1.5)
        screen.tap(*SWITCH)
        time.sleep(2)
        a_only = shot(screen, "7_refa_only")
        ma, mb = a_only.mask(grey, WAVE_BOX), b_only.mask(grey, WAVE_BOX)
        check(len(mb) > 100, "REFB is drawn after the recall")
        check(len(ma ^ mb) <= max(10, len(ma) // 50), "REFA and REFB draw the same trace (%d vs %d, %d differ)" %
              (len(ma), len(mb), len(ma ^ mb)))
        check(len(both.mask(grey, WAVE_BOX)) > 100, "both references drawn")

        # Export and recall open, then REF closed: all three go.
        screen.tap(*EXPORT)
        time.sleep(1.5)
        screen.tap(*RECALL)
        time.sleep(1.5)
        shot(screen, "8_three")
        screen.tap(*REF_CLOSE)
        time.sleep(2)
        closed = shot(screen, "9_closed")
        check(closed.differs(a_only, (WIN_X, WIN_Y, WIN_X + 735, WIN_Y + 330)) > 500 and
              closed.differs(shot(screen), (200, 200, 820, 400)) == 0, "the windows close")
        rc, _ = lxi(":KEY REF")
        time.sleep(2)
        again = shot(screen, "10_reopened")
        check(again.differs(closed, (WIN_X, WIN_Y, WIN_X + 735, WIN_Y + 330)) > 2000, "REF opens again")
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
