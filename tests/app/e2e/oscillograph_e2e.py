#!/usr/bin/python3
"""The instrument as a user meets it: the real program started on the simulated board under a
private runtime root, headless, reached over VXI-11 with lxi-tools and pyvisa-py.

usage: oscillograph_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import (lxi, open_vxi11, read, restart_instrument, start_instrument, stop, vxi11_turn,  # noqa: E402
                         wait_exit, wait_for, wait_started)
from e2e_checks import check, failures, png_accepted  # noqa: E402



def trace_columns(raw, bpl, channel=1):
    """Columns of the waveform area (x 10..1009, y 80..503) holding a pixel of CH1's colour
    (yellow: red and green lit, blue dark) or of CH2's (cyan: green and blue lit, red dark)."""
    lit, dark = ((2, 1), 0) if channel == 1 else ((1, 0), 2)
    columns = 0
    for x in range(10, 1010):
        for y in range(80, 504):
            o = y * bpl + 4 * x
            if raw[o + lit[0]] > 0x60 and raw[o + lit[1]] > 0x60 and raw[o + dark] < 0x40:
                columns += 1
                break
    return columns


def ch1_mask(raw, bpl):
    """The waveform area (x 10..1009, y 80..503) as a boolean array: pixels of CH1's colour."""
    import numpy
    px = numpy.frombuffer(raw, dtype=numpy.uint8).reshape(-1, bpl)[80:504, 40:4040].reshape(424, 1000, 4)
    return (px[:, :, 2] > 0x60) & (px[:, :, 1] > 0x60) & (px[:, :, 0] < 0x40)


def indicator_columns(raw, bpl):
    """Columns of the waveform area that CH1's colour fills from top to bottom: the measurement
    indicator's position lines (the trace itself crosses a column in a few rows). With the stored
    measurement shown, its result area under the waveform leaves the waveform 363 rows high."""
    return [int(x) for x in (ch1_mask(raw, bpl).sum(axis=0) >= 340).nonzero()[0]]


def groups(columns):
    """Runs of neighbouring columns, each as its first column."""
    return [c for i, c in enumerate(columns) if i == 0 or c - columns[i - 1] > 3]


def trace_period(raw, bpl, skip):
    """Columns per period of CH1's trace: the median distance between the starts of every second
    run of columns it leaves empty (the 2 V sine is clipped at the upper and the lower edge of the
    area, and what lies past an edge is not drawn: two runs a period), leaving out the indicator
    lines; None with fewer than four runs."""
    present = ch1_mask(raw, bpl).any(axis=0)
    c = groups([x for x in range(1000) if not present[x] and all(abs(x - s) > 1 for s in skip)])
    d = sorted(b - a for a, b in zip(c, c[2:]))
    return d[len(d) // 2] if len(d) >= 2 else None


def enable_freq_indicator(eeprom_path):
    """A stored instrument that shows FREQ of CH1 with its indicator lines: the measurement cells
    patched into the EEPROM image (the layout digest covers names and sizes, not values). The
    block is found by its threshold percentages, 90/50/10 for each of the 8 sources, 27 bytes
    apart from block offset 70."""
    with open(eeprom_path, "rb") as f:
        rom = bytearray(f.read())
    base = -1
    for a in range(80, len(rom) - 300):
        if all(rom[a + 70 + 27 * s: a + 73 + 27 * s] == b"\x5a\x32\x0a" for s in range(8)):
            base = a
            break
    if base < 0:
        return False
    rom[base + 0] = 1                          # custom_count
    rom[base + 1: base + 4] = bytes([24, 0, 0])  # FREQ, CH1, CH1
    rom[base + 65] = 1                         # meas_is_on
    rom[base + 294] = 1                        # indicator_switch
    rom[base + 295: base + 298] = bytes([24, 0, 0])
    with open(eeprom_path, "wb") as f:
        f.write(rom)
    return True


def wave_area_drawn(raw, bpl):
    return any(raw[y * bpl + 4 * x: y * bpl + 4 * x + 3] != b"\0\0\0" for y in range(80, 504, 8)
               for x in range(10, 1010, 8))


def check_save_key(screen, root):
    """The front-panel Quick key (screenshot by default) writes a PNG into the picture folder that
    pngcheck accepts, 1024 x 600, whose waveform area holds CH1's trace."""
    folder = os.path.join(root, "run/media/mmcblk0p8/storage/picture")
    before = set(os.listdir(folder)) if os.path.isdir(folder) else set()

    def new_png():
        if not os.path.isdir(folder):
            return None
        for name in sorted(set(os.listdir(folder)) - before):
            path = os.path.join(folder, name)
            if name.endswith(".png") and png_accepted(path):
                return path
        return None

    screen.press("s")
    found = [None]
    check(wait_for(lambda: found.__setitem__(0, new_png()) or found[0], 20),
          "the save key writes a PNG that pngcheck accepts under the picture folder")
    if not found[0]:
        return
    try:
        from PIL import Image
    except ImportError:
        print("skip the picture's content: python3-pil missing")
        return
    img = Image.open(found[0]).convert("RGBA")
    check(img.size == (1024, 600), "the saved picture is 1024 x 600: %s" % (img.size,))
    cols = trace_columns(img.tobytes("raw", "BGRA"), 4096)
    check(cols >= 900, "the saved picture's waveform area shows CH1's trace (%d of 1000 columns)" % cols)


def check_frames(inst):
    """FrameStart? answers the waveform file header of the open analog channels; each Frame? block
    decompresses with LZO to a 96-byte descriptor and data whose MD5 the descriptor holds."""
    import hashlib
    import json
    inst.write(":FrameStart?")
    head = inst.read_raw()
    try:
        obj, end = json.JSONDecoder().raw_decode(head.decode("latin-1"))
    except ValueError:
        obj, end = None, 0
    check(obj is not None and isinstance(obj.get("CHANNEL_PARAM"), list) and "PIXEL_INFO_PARAM" in obj
          and head[end:end + 2] == b"\r\n", ":FrameStart? answers the waveform file header: %r" % head[:120])
    try:
        import lzo
    except ImportError:
        print("skip the Frame? blocks: python3-lzo missing")
        return
    for n in (1, 2):
        inst.write("Frame?")
        raw = inst.read_raw()
        ok = raw[:1] == b"#" and raw[1:2].isdigit()
        if ok:
            digits = int(raw[1:2])
            length = int(raw[2:2 + digits])
            block = raw[2 + digits:2 + digits + length]
            try:
                frame = lzo.decompress(block, False, 96 + 800000)
            except Exception:  # noqa: BLE001 - a corrupt block is the failure reported below
                frame = b""
            size = int.from_bytes(frame[12:16], "little") if len(frame) >= 96 else -1
            ok = (len(frame) == 96 + size and int.from_bytes(frame[8:12], "little") == n
                  and hashlib.md5(frame[96:]).digest() == frame[16:32])
        check(ok, "Frame? %d decompresses and its MD5 matches" % n)


def main():
    if shutil.which("lxi") is None:
        print("lxi-tools missing")
        return 77
    # The program registers VXI-11 (a turn at the portmapper where the test has no network of its own).
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77

    root = tempfile.mkdtemp(prefix="osc-e2e-")
    try:
        def stage_update(laid_out):
            staged = os.path.join(laid_out, "run/media/mmcblk0p7/update/boot_updater")
            os.makedirs(staged, exist_ok=True)
            with open(os.path.join(staged, "upgrade.ini"), "w") as f:
                f.write("[upgrade]\n")
        out_path, err_path = os.path.join(root, "stdout.txt"), os.path.join(root, "stderr.txt")

        # First instance, with console output and without the FPGA switch's default.
        first = start_instrument(SRC, BUILD, root, ["uart", "no_fpga"], prepare=stage_update)
        started = wait_started(root, 120)
        check(started, "all ordered threads initialised")
        text = read(out_path).decode("latin-1")
        check(re.search(r"argv\[1\] = (0x)?[0-9a-f]+:uart\r\nenUart = 1\r\n"
                        r"argv\[2\] = (0x)?[0-9a-f]+:no_fpga\r\nenFpga = 0\r\n", text) is not None,
              "switch lines")
        names = re.findall(r"Thread \[ (\w+) \] initialized", text)
        check(names == ["mso_thread", "lvgl_tick", "lvgl_timer_handl_task", "wave_display_thread",
                        "meas_calculate_thread", "scpi_lan_thread", "scpi_usb_thread", "read_data_thread_handler", "task_key_uart",
                        "touchpanel_read_thread", "task_touch", "mouse_read_thread", "task_mouse",
                        "hotplug_check_thread"], "threads in index order: %s" % names)
        check(first.poll() is None, "keeps running")
        # What the simulated boards were sent: the panel's LED frames (the greeting first) and,
        # once the first picture is composed, the power-on answer.
        check(wait_for(lambda: b"simulated key panel LED 255 0" in read(out_path), 10), "the key panel gets its LED frames")
        answer = b"simulated power board received: power on\n"
        check(wait_for(lambda: read(out_path).count(answer) >= 3, 30), "the power board gets its power-on answer")
        check(b"DataCellAppend failed" not in read(out_path) + read(err_path), "every setting cell exists before the load")
        check(read(os.path.join(root, "var/run/this.pid")) == b"%d\n" % first.pid, "pid file holds the pid")
        check(read(os.path.join(root, "update/boot_updater/upgrade.ini")) == b"[upgrade]\n",
              "staged update copied to update/ under the root")
        pwm = os.path.join(root, "sys/class/pwm/pwmchip2/pwm0")
        check(read(os.path.join(pwm, "period")) == b"100000\n", "PWM period")
        check(read(os.path.join(pwm, "polarity")) == b"normal\n", "PWM polarity")
        check(read(os.path.join(pwm, "enable")) == b"1\n", "PWM enabled")

        # A second instance while the first runs.
        second = restart_instrument(BUILD, root, out="second_stdout.txt", err="second_stderr.txt")
        check(wait_exit(second, 30) == 1 and b"Pid:Fail to fcntl F_SETLK" in read(os.path.join(root, "second_stderr.txt")),
              "second instance refused")
        check(first.poll() is None, "first instance unaffected")

        # Remote control.
        code, idn = lxi("*IDN?")
        check(code == 0 and idn.count(",") == 3, "lxi *IDN?: %r" % idn)
        inst = open_vxi11()
        check(inst is not None, "pyvisa-py opens the instrument")
        if inst is None:
            stop(first)
            return 1
        idn = inst.query("*IDN?").strip()
        check(idn.count(",") == 3, "pyvisa *IDN?: %s" % idn)

        def status():
            inst.write(":PROC?")
            raw = inst.read_raw()
            return int.from_bytes(raw[:4], "little") if len(raw) >= 4 else -1

        check_frames(inst)

        inst.write(":STOP")
        check(wait_for(lambda: status() == 0, 10), ":STOP stops the acquisition")
        inst.write(":RUN")
        check(wait_for(lambda: status() not in (0, -1), 10), ":RUN runs it again")
        inst.close()

        # SIGTERM ends it in order; a new start then takes the lock.
        rc = stop(first)
        check(rc == 0, "SIGTERM ends the instrument in order with status 0 (status %s)" % rc)
        again = restart_instrument(BUILD, root)
        check(wait_for(lambda: read(os.path.join(root, "var/run/this.pid")) == b"%d\n" % again.pid, 20),
              "a new start takes the lock")
        # The banner ends with "main start"; the switches are read right after it. Once remote
        # control answers, the start-up is over: everything it would have logged is written.
        check(wait_for(lambda: b"main start" in read(out_path), 60), "the banner of the new start")
        link = open_vxi11(120)
        check(link is not None, "remote control answers after the new start")
        if link is not None:
            link.close()
        quiet = read(out_path).decode("latin-1")
        after_switches = quiet.split("main start", 1)[-1]
        check(again.poll() is None and after_switches == "", "without switches nothing after them reaches stdout: %r"
              % after_switches[:200])
        stop(again)

        # What a user sees: the panel window on a private X server. CH1 starts off; its key
        # turns it on and the acquired trace fills the waveform area.
        if shutil.which("Xvfb") is None:
            print("skip screenshot check: Xvfb missing")
        else:
            # A new root, so the instrument starts from its default settings.
            fresh = tempfile.mkdtemp(prefix="osc-e2e-screen-")
            screen = PanelScreen()
            try:
                shown = start_instrument(SRC, BUILD, fresh, screen=screen)
                try:
                    check(wait_for(lambda: wave_area_drawn(*screen.pixels()), 120), "the panel window shows the waveform area")
                    # Under load a flat line in CH1's colour can show for a few seconds of the
                    # start-up while CH1 is off; the settled screen must hold none.
                    off = [0]

                    def no_trace():
                        off[0] = trace_columns(*screen.pixels())
                        return off[0] < 200

                    check(wait_for(no_trace, 15), "no CH1 trace while CH1 is off (%d columns)" % off[0])
                    screen.press("1")
                    on = [0]

                    def trace_shown():
                        on[0] = trace_columns(*screen.pixels())
                        return on[0] >= 900

                    check(wait_for(trace_shown, 10), "a screenshot shows CH1's trace across the waveform area "
                          "(%d of 1000 columns)" % on[0])
                    check_save_key(screen, fresh)
                finally:
                    stop(shown)

                # The same instrument with FREQ of CH1 displayed and its indicator on: the two
                # position lines mark the cycle the frequency was taken from. With the timebase
                # slowed until several periods show, the lines are exactly one period of the 1 kHz
                # sine apart (the trace's own crossings of the centre line give the period).
                patched = enable_freq_indicator(os.path.join(fresh, "sim/eeprom.bin"))
                check(patched, "the measurement cells are in the stored EEPROM image")
                shown = restart_instrument(BUILD, fresh, screen=screen)
                try:
                    check(wait_for(lambda: wave_area_drawn(*screen.pixels()), 120), "the panel window is back")
                    if not wait_for(trace_shown, 5):
                        screen.press("1")
                    # The timebase slower by nine steps: several periods show.
                    check(all(screen.step_timebase("Left") for _ in range(9)), "nine timebase steps")
                    seen = [None]

                    def indicator_period():
                        raw, bpl = screen.pixels()
                        lines = groups(indicator_columns(raw, bpl))
                        period = trace_period(raw, bpl, lines)
                        seen[0] = (lines, period)
                        return len(lines) == 2 and period and abs((lines[1] - lines[0]) - period) <= 3

                    check(wait_for(indicator_period, 20), "FREQ of CH1 reads one period of the 1 kHz sine: its "
                          "indicator lines and the trace's period (lines, period) = %s" % (seen[0],))
                finally:
                    stop(shown)

                # Autoset, asked for remotely and then by the AUTO key: both board signals (CH1's
                # sine, CH2's square) are found and drawn across the waveform area.
                shown = restart_instrument(BUILD, fresh, screen=screen)
                try:
                    check(wait_for(lambda: wave_area_drawn(*screen.pixels()), 120), "the panel window is back again")
                    seen = [(0, 0)]

                    def both_traces():
                        raw, bpl = screen.pixels()
                        seen[0] = (trace_columns(raw, bpl, 1), trace_columns(raw, bpl, 2))
                        return min(seen[0]) >= 900

                    # Remote control answers once the instrument has registered with the portmapper.
                    link = open_vxi11(60)
                    check(link is not None, "remote control answers after the restart")
                    if link is not None:
                        link.close()
                    # The command returns once the autoset has run: about two seconds on the simulated
                    # board. lxi's own calls give up after 25 s whatever its time-out, so this also
                    # holds the autoset to that on a machine loaded three times over.
                    code, _ = lxi(":AUTO", timeout=300, answer_timeout=240)
                    check(code == 0, "lxi :AUTO ends without error (status %s)" % code)
                    check(wait_for(both_traces, 20), "after :AUTO a screenshot shows CH1's and CH2's traces "
                          "(columns of CH1, CH2) = %s" % (seen[0],))

                    # CH1 closed with its key (a key first selects an open channel that is not the
                    # selected one, then closes it), then the AUTO key opens it again. A press lost
                    # on a loaded machine is made good by the next one: the presses go on (open,
                    # selected, closed, open again ...) until the trace is gone.
                    left = [None]

                    def ch1_closed():
                        left[0] = trace_columns(*screen.pixels(), 1)
                        return left[0] < 200

                    closed = wait_for(ch1_closed, 1)
                    for _ in range(5):
                        if closed:
                            break
                        screen.press("1")
                        closed = wait_for(ch1_closed, 5)
                    check(closed, "CH1 closed by its key (%s columns left)" % left[0])
                    screen.press("a")
                    check(wait_for(both_traces, 20), "after the AUTO key a screenshot shows CH1's and CH2's traces "
                          "(columns of CH1, CH2) = %s" % (seen[0],))
                finally:
                    stop(shown)
            finally:
                screen.close()
                shutil.rmtree(fresh, ignore_errors=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
