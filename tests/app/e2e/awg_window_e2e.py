#!/usr/bin/python3
"""The generator window in the real program's panel window, on the simulated board with CH1
wired to G1 in the board file. G1's output switched on by its remote command shows the G1 tile
in the bottom bar; a tap on the tile opens the window (600 x 480, centred, nothing drawn
outside its frame). Taps in the window then set G1 up as a user would: the G1 tab, the sine
wave, 1 kHz and 1 Vpp typed on the soft keyboards, the output switched off (the tile goes) and
on again (it comes back). With the window closed, CH1 switched on by its key (the timebase
stored at 200 us/div) shows G1's sine, measured at about 1 kHz and 1 Vpp.

The window lies above the main screen: with the window transparency stored at 0 (an opaque
background), neither the waveform area's time labels (changed by a timebase step) nor the bottom
bar's G1 tile (gone with the output) change a pixel of the open window.

usage: awg_window_e2e.py <source dir> <build dir>
OSC_SHOTS=<dir> keeps a screenshot of each step. Exit 0 when every check held, 77 when a tool it
needs is missing, 1 otherwise."""
import json
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures, read, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import first_start, start_instrument, stop, take_portmapper_turn  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
SHOTS = os.environ.get("OSC_SHOTS")
WIN_W, WIN_H = 600, 480
WINDOW = ((1024 - WIN_W) // 2, (600 - WIN_H) // 2, (1024 + WIN_W) // 2, (600 + WIN_H) // 2)
# The output switch's knob in the window.
SWITCH_BOX = (337, 149, 387, 173)
BAR_TOP = 504  # the bottom bar's strip lies below the waveform area
NEXT_BUTTON_X = 868  # the strip ends at its page button; the status bar with its clock lies beyond
READY = b"Thread [ hotplug_check_thread ] initialized"
XSCALE_200US = 25  # index of 200 us/div in the timebase table
# The time labels under the waveform area, left of the window: they change with the timebase.
TIME_LABELS = (10, 480, (1024 - WIN_W) // 2, 506)
# A level line shows for two seconds after its level moved: a picture that held still longer has
# none about to go.
LEVEL_LINE_SECONDS = 2
NO_VALUE = 1e30  # a measurement without a value reads far above any signal

# Places in the window (centred on the 1024 x 600 screen) and on its soft keyboards.
G1_TAB = (252, 121)
OUTPUT_SWITCH = (362, 161)
WAVE_BUTTON, SINE_ITEM = (637, 299), (637, 330)
FREQUENCY, AMPLITUDE = (685, 349), (685, 399)
CLOSE = (795, 78)
FREQ_KEYS = {"clear": (663, 226), "1": (324, 286), "k": (594, 286)}
AMP_KEYS = {"clear": (650, 226), "1": (360, 286), "Vpp": (566, 341)}


def image(screen, Image):
    raw, bpl = screen.pixels()
    return Image.frombuffer("RGB", (screen.W, screen.H), raw, "raw", "BGRX", bpl, 1)


def changed_box(before, after, ImageChops):
    """The box of what changed between two captures, the clock left out."""
    return ImageChops.difference(PanelScreen.without_clock(before), PanelScreen.without_clock(after)).getbbox()


def wave_area_drawn(img):
    return any(img.getpixel((x, y)) != (0, 0, 0) for y in range(80, 504, 16) for x in range(10, 1010, 16))


def ch1_rows(img):
    """The mean row of CH1's (yellow) trace in each column of the waveform area."""
    px = img.load()
    rows = []
    for x in range(40, 930, 2):
        ys = [y for y in range(96, 500) if px[x, y][0] > 0x60 and px[x, y][1] > 0x60 and px[x, y][2] < 0x40]
        if ys:
            rows.append(sum(ys) / len(ys))
    return rows


def sine_like(rows):
    """A trace that swings over many rows and turns at least twice (a peak and a trough)."""
    if len(rows) < 300:
        return False
    smooth = [sum(rows[i:i + 9]) / 9 for i in range(0, len(rows) - 9)]
    turns, rising = 0, None
    for a, b in zip(smooth, smooth[4:]):
        if abs(b - a) < 1:
            continue
        up = b < a
        if rising is not None and up != rising:
            turns += 1
        rising = up
    return max(rows) - min(rows) > 30 and turns >= 2


def keep(screen, name):
    if SHOTS:
        screen.image().save(os.path.join(SHOTS, name + ".png"))


def tap_answered(screen, point, box, what=None):
    """A tap that changes the picture in box, done once that picture has drawn and holds still.
    A tap the loaded machine lost leaves the box as it was, and is taken once more (one that
    landed is never repeated: the ceiling of its answer is generous)."""
    for _ in range(2):
        # A tap that changed the picture landed: it is never taken again, also when what it
        # opened keeps changing for longer than the wait for it to hold still.
        if screen.changes(lambda: screen.tap(*point), box, 45):
            screen.settle(45, quiet=0.5, box=box)
            return True
    if what:
        check(False, what)
    return False


def main():
    if shutil.which("Xvfb") is None or shutil.which("rpcinfo") is None:
        print("Xvfb or rpcbind missing")
        return 77
    try:
        import pyvisa
        from PIL import Image, ImageChops
    except ImportError:
        print("pyvisa-py or python3-pil missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-awg-window-")
    screen = PanelScreen()
    proc = None
    try:
        def prepare(laid_out):
            with open(os.path.join(laid_out, "sim", "board.json"), "w") as f:
                json.dump({"seed": 1, "channels": {"CH1": {"type": "G1"}}, "generator": {"source_impedance": 50}}, f)
            # The timebase stored at 200 us/div, where two periods of a 1 kHz wave fill the screen,
            # as a user would have left it.
            check(first_start(BUILD, laid_out), "the first start laid out the settings")
            set_eeprom_cells(laid_out, {"[%d]M_xScale" % ch: bytes([XSCALE_200US]) for ch in range(4)})
            # Opaque windows: whatever the window shows over the main screen is its own.
            write_cell_files(laid_out, {"win_opa": "0"})
        proc = start_instrument(SRC, BUILD, root, (), prepare=prepare, screen=screen)
        rm = pyvisa.ResourceManager("@py")
        inst = None

        def connect():
            nonlocal inst
            try:
                inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
                inst.timeout = ceiling(10000)
                return inst.query("*IDN?").count(",") == 3
            except Exception:
                return False

        check(wait_for(connect, 180), "the instrument answers over VXI-11")
        check(wait_for(lambda: wave_area_drawn(image(screen, Image)), 120), "the panel window shows the waveform area")
        check(screen.settle(), "every channel off: the picture holds still")
        idle = image(screen, Image)

        # G1's output on through the generator's own output-switch command: the G1 tile appears.
        inst.write(":WP1:ADDR50 1")
        tile = None

        def tile_shown():
            nonlocal tile
            tile = ImageChops.difference(idle.crop((0, BAR_TOP, screen.W, screen.H)),
                                         image(screen, Image).crop((0, BAR_TOP, screen.W, screen.H))).getbbox()
            return tile is not None
        check(wait_for(tile_shown, 60, 0.5), "G1 on by its remote command: its tile shows in the bottom bar at %s"
              % (tile,))
        check(inst.query("*IDN?").count(",") == 3, "the instrument still answers after the remote switch")
        if not tile:
            return 1
        # The tile has drawn, and no level line shown by an earlier change is about to go.
        screen.settle(60, quiet=LEVEL_LINE_SECONDS + 0.5)
        before = image(screen, Image)
        tap_answered(screen, (tile[0] + 30, BAR_TOP + (tile[1] + tile[3]) // 2), WINDOW)
        box = None

        def opened():
            nonlocal box
            box = changed_box(before, image(screen, Image), ImageChops)
            return box is not None and box[2] - box[0] >= WIN_W - 4 and box[3] - box[1] >= WIN_H - 4
        check(wait_for(opened, 30, 0.5), "a tap on the G1 tile opens a window: %s" % (box,))
        if not box:
            return 1
        shown = image(screen, Image)
        x0, y0, x1, y1 = changed_box(before, shown, ImageChops)
        framed = abs((x1 - x0) - WIN_W) <= 2 and abs((y1 - y0) - WIN_H) <= 2
        check(framed, "600 x 480 with nothing drawn outside its frame: %d x %d at %s"
              % (x1 - x0, y1 - y0, (x0, y0, x1, y1)))
        if not framed:
            before.save(os.path.join(BUILD, "awg_window_e2e_before.png"))
            shown.save(os.path.join(BUILD, "awg_window_e2e_shown.png"))
        check(abs(x0 - (screen.W - WIN_W) // 2) <= 2 and abs(y0 - (screen.H - WIN_H) // 2) <= 2,
              "centred on the screen: at (%d, %d)" % (x0, y0))
        shown.save(os.path.join(BUILD, "awg_window_e2e.png"))

        # Nothing of the main screen is drawn over the window: a timebase step changes the time
        # labels under the waveform area (the row runs on under the window) and leaves the window
        # as it was.
        labels = shown.crop(TIME_LABELS)
        inst.write(":TIMebase:SCALe 5e-4")
        check(wait_for(lambda: ImageChops.difference(labels, image(screen, Image).crop(TIME_LABELS)).getbbox()
                       is not None, 45, 0.5), "a timebase step changes the time labels")
        screen.settle(45, quiet=LEVEL_LINE_SECONDS + 0.5)
        stepped = image(screen, Image)
        over = ImageChops.difference(shown.crop(WINDOW), stepped.crop(WINDOW)).getbbox()
        check(over is None, "the time labels stay under the open window (changed in it: %s)" % (over,))
        if over:
            stepped.save(os.path.join(BUILD, "awg_window_e2e_labels.png"))
        inst.write(":TIMebase:SCALe 2e-4")
        check(wait_for(lambda: ImageChops.difference(labels, image(screen, Image).crop(TIME_LABELS)).getbbox()
                       is None, 45, 0.5), "the timebase is back at 200 us/div")

        # G1, sine, 1 kHz, 1 Vpp as a user sets them.
        # The window opens on G1: its tab changes nothing, and the picture holding still is all
        # there is to wait for (it also keeps the next tap apart from this one).
        screen.tap(*G1_TAB)
        screen.settle(60, quiet=0.5)
        tap_answered(screen, WAVE_BUTTON, WINDOW, "the wave button opens its list")
        keep(screen, "awg_1_list")
        tap_answered(screen, SINE_ITEM, WINDOW, "a tap on the sine item closes the list")
        keep(screen, "awg_2_sine")
        for box_at, keys in ((FREQUENCY, [FREQ_KEYS[k] for k in ("clear", "1", "k")]),
                             (AMPLITUDE, [AMP_KEYS[k] for k in ("clear", "1", "Vpp")])):
            tap_answered(screen, box_at, WINDOW, "a tap on the value at %s selects it" % (box_at,))
            # A double tap the touch layer took for a single one leaves the selected value as it
            # was: it is made once more. Its two presses are a user's quick double tap apart.
            opened = False
            for _ in range(2):
                if screen.changes(lambda: screen.double_tap(*box_at, hold=0.06, gap=0.08), WINDOW, 45):
                    screen.settle(45, quiet=0.5, box=WINDOW)
                    opened = True
                    break
            check(opened, "a double tap on the value at %s opens its keyboard" % (box_at,))
            keep(screen, "awg_keyboard_%d" % box_at[1])
            for k in keys:
                tap_answered(screen, k, WINDOW, "the key at %s answers" % (k,))
        image(screen, Image).save(os.path.join(BUILD, "awg_window_e2e_set.png"))

        # The output by its switch: off hides the tile, on shows it again (the tile's place below
        # the window is compared; the status bar's clock beside it moves on).
        place = (tile[0], max(BAR_TOP + tile[1], y1), min(tile[2], NEXT_BUTTON_X), BAR_TOP + tile[3])

        def tile_gone():
            return ImageChops.difference(idle.crop(place), image(screen, Image).crop(place)).getbbox() is None
        # The window's rows over the tile: the tile going changes none of them.
        over_tile = (max(tile[0], x0), BAR_TOP + tile[1], min(tile[2], x1), y1)
        with_tile = image(screen, Image).crop(over_tile)
        tap_answered(screen, OUTPUT_SWITCH, SWITCH_BOX)
        check(wait_for(tile_gone, 45, 0.5), "the output switched off in the window hides the tile")
        changed = ImageChops.difference(with_tile, image(screen, Image).crop(over_tile)).getbbox()
        check(changed is None, "the bottom bar stays under the open window (changed in its rows over the tile "
              "%s: %s)" % (over_tile, changed))
        if failures:
            image(screen, Image).save(os.path.join(BUILD, "awg_window_e2e_off.png"))
        tap_answered(screen, OUTPUT_SWITCH, SWITCH_BOX)
        check(wait_for(lambda: not tile_gone(), 45, 0.5), "switched on again, the tile is back")
        check(tap_answered(screen, CLOSE, WINDOW), "the close button closes the window")
        # CH1 on by its key; a press the loaded machine lost (CH1 stays off) is made once more.
        ch1_on = lambda: inst.query(":CHAN1:DISP?").strip() in ("1", "ON")  # noqa: E731
        for _ in range(2):
            screen.press("1")
            if wait_for(ch1_on, 45, 0.5):
                break

        rows = []

        def sine_seen():
            nonlocal rows
            rows = ch1_rows(image(screen, Image))
            return sine_like(rows)
        check(wait_for(sine_seen, 60, 0.5), "CH1 shows G1's sine (%d columns, %d rows swing)"
              % (len(rows), (max(rows) - min(rows)) if rows else 0))

        inst.write(":MEAS:ITEM VPP,CHAN1")
        inst.write(":MEAS:ITEM FREQ,CHAN1")
        vpp = freq = None

        def measured():
            nonlocal vpp, freq
            vpp = float(inst.query(":MEAS:ITEM? VPP,CHAN1"))
            freq = float(inst.query(":MEAS:ITEM? FREQ,CHAN1"))
            return 0 < vpp < NO_VALUE and 0 < freq < NO_VALUE and abs(vpp - 1.0) <= 0.15 and abs(freq - 1000) <= 20
        check(wait_for(measured, 60, 1), "CH1 measures G1's 1 kHz, 1 Vpp: %r Hz, %r V" % (freq, vpp))
        if failures:
            image(screen, Image).save(os.path.join(BUILD, "awg_window_e2e_fail.png"))
        inst.close()
        rm.close()
        rc = stop(proc, 60)  # an orderly end on a loaded machine takes a while
        check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        screen.close()
        if not (failures and os.environ.get("AWG_E2E_KEEP")):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("kept", root)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
