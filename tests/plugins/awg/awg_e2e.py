#!/usr/bin/python3
"""The generator on the running instrument: the real program on the simulated board with CH1
wired to G1 in the board file, programmed over VXI-11 with the generator calibration commands,
seen on the panel window; the calibration text stored with :WFILE and a restart loading it.

usage: awg_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import restart_instrument, start_instrument, take_portmapper_turn  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures, read, wait_for  # noqa: E402
from osc_panel_screen import PanelScreen as Screen  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")


def wave_area_drawn(raw, bpl):
    return any(raw[y * bpl + 4 * x: y * bpl + 4 * x + 3] != b"\0\0\0" for y in range(80, 504, 8)
               for x in range(10, 1010, 8))


def trace_slope(raw, bpl):
    """CH1's trace as (columns found, its slope in screen rows per column, upward positive),
    from the mean row of CH1's colour in each column of the waveform area (the scale labels
    at the right and the channel mark at the left stay out)."""
    xs, ys = [], []
    for x in range(40, 930, 2):
        rows = [y for y in range(96, 500) if raw[y * bpl + 4 * x + 2] > 0x60 and raw[y * bpl + 4 * x + 1] > 0x60
                and raw[y * bpl + 4 * x] < 0x40]
        if rows:
            xs.append(x)
            ys.append(sum(rows) / len(rows))
    if len(xs) < 2:
        return len(xs), 0.0
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    return len(xs), -sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx


def wire_ch1_to_g1(root):
    with open(os.path.join(root, "sim", "board.json"), "w") as f:
        json.dump({"seed": 1, "channels": {"CH1": {"type": "G1"}}, "generator": {"source_impedance": 50}}, f)


def stop(proc):
    if proc.poll() is not None:
        print("the instrument had ended with status %s" % proc.returncode)
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(ceiling(10))
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    if shutil.which("rpcinfo") is None or shutil.which("Xvfb") is None:
        print("rpcbind or Xvfb missing")
        return 77
    try:
        import pyvisa
    except ImportError:
        print("pyvisa-py missing")
        return 77
    # The program registers VXI-11 (a turn at the portmapper where the test has no network of its own).
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-awg-e2e-")
    screen = Screen()
    try:
        proc = start_instrument(SRC, BUILD, root, (), prepare=wire_ch1_to_g1, screen=screen)
        try:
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
            # The waveform area drawn first: a key pressed before the screen is up is lost.
            check(wait_for(lambda: wave_area_drawn(*screen.pixels()), 120), "the panel window shows the waveform area")
            screen.settle()  # every channel off: the first pictures drawn, the picture holds still
            # CH1 on by its key; a press the loaded machine lost (CH1 starts off, and stays off
            # until a press lands) is made once more.
            ch1_on = lambda: inst.query(":CHAN1:DISP?").strip() in ("1", "ON")  # noqa: E731
            for _ in range(2):
                screen.press("1")
                if wait_for(ch1_on, 45):
                    break
            check(ch1_on(), "the CH1 key turns CH1 on")
            found = [(0, 0.0)]

            def flat_trace():
                found[0] = trace_slope(*screen.pixels())
                return found[0][0] > 300 and abs(found[0][1]) < 0.005

            check(wait_for(flat_trace, 60), "CH1 on, G1 off: a flat trace (%d columns, slope %.4f)" % found[0])
            # The calibration sequence: a full-scale sine table at 20 kHz, 0.1 V peak in the
            # 0.24 V range (the range the generator controller's start-up state left selected:
            # the calibration commands scale the amplitude for a range, they do not switch the
            # range relay), output on.
            for cmd in (":WP1:ADDR37 0", ":WP1:ADDR2 20000", ":WP1:ADDR47 2", ":WP1:ADDR51 0.1", ":WP1:ADDR50 1"):
                inst.write(cmd)
            # At the default 1 us/div (125 columns) and 200 mV/div (53 rows) a 20 kHz sine of
            # 0.1 V peak crosses the trigger point with a slope of 2 pi f A = 12.6 mV/us.
            seen = [0.0]

            def sine_slope():
                cols, slope = trace_slope(*screen.pixels())
                seen[0] = slope * (0.2 / 53) / (1e-6 / 125) / (2 * 3.141592653589793 * 0.1)
                return cols > 300 and 15000 < seen[0] < 25000

            check(wait_for(sine_slope, 60), "CH1 shows G1's 20 kHz sine rising through the trigger point "
                  "(its slope gives %.0f Hz)" % seen[0])

            # The calibration text and its file; the restart loads it (saving again writes the
            # same text only when the store holds what was stored).
            inst.write(":WFILE")
            inst.write("[SN:E2E-1]\r\n[T:DC]\r\n[CH:0]\r\n[R:0][A:1.020000][B:0.003000]\r\n[CH:END]\r\n[T:END]")
            inst.write(":SYNC1:CMD3")
            cal = os.path.join(root, "HW_PARAM", "LocalN.cal")
            check(wait_for(lambda: b"[R:0][A:1.020000][B:0.003000]" in read(cal), 60), ":WFILE and save store the file")
            first = read(cal)
            inst.close()
            rm.close()
        finally:
            stop(proc)
        proc = restart_instrument(BUILD, root)
        try:
            rm = pyvisa.ResourceManager("@py")
            inst = None

            def connect2():
                nonlocal inst
                try:
                    inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
                    inst.timeout = ceiling(10000)
                    return inst.query("*IDN?").count(",") == 3
                except Exception:
                    return False

            check(wait_for(connect2, 180), "the restarted instrument answers")
            os.rename(cal, cal + ".first")

            def saved():
                # A command waits at most 5 s for the acquisition lock; the start-up may hold it.
                inst.write(":SYNC1:CMD3")
                return wait_for(lambda: read(cal) != b"", 10)

            wait_for(saved, 90)
            # The serial line follows the product's serial number after a start; the tables must match.
            body = lambda text: text.split(b"\r\n", 1)[-1]
            check(wait_for(lambda: read(cal) != b"", 30) and body(read(cal)) == body(first),
                  "the restart loaded the stored calibration")
            inst.close()
            rm.close()
        finally:
            stop(proc)
    finally:
        screen.close()
        if not (failures and os.environ.get("AWG_E2E_KEEP")):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("kept", root)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
