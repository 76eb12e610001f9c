#!/usr/bin/python3
"""The console log of a running decode, on the real program with the console switch on: bus 1
decodes the simulated board's UART stream on D0 (the digital channels on). A clean start logs
no error line; over a run of acquisitions with the decode on the log carries no error line
(normal operation is logged at the debug or info level), and the decode adds no line per
decoded frame: the lines per acquisition with the decode on exceed those of as many
acquisitions with the bus switched off by at most two, where each decoded frame added some ten
(each acquisition logs its interrupt line, which counts them). Over a minute the decode adds
fewer than a hundred lines to the log besides the acquisitions' own (their interrupt lines come
as fast as the machine acquires, with the bus on or off, and so do the key panel's frames of the
trigger status lamps). While the decode runs the panel's LEDs hold: each LED frame changes its
LED, and none but the trigger status lamps change.

usage: decode_log_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import os
import re
import shutil
import sys
import tempfile
import time
from collections import Counter

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, restart_instrument, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

STARTED = b"Thread [ hotplug_check_thread ] initialized"
TEXT = "Hello"
# An acquisition's interrupt line: one a captured frame.
IRQ = "enter io irq irq_cnt"
# The acquisitions watched with the decode on and with it off.
FRAMES = 60
# What the decode may add per acquisition: a settings change logs its registers once and one
# read-out in many its trace (some ten lines); logging each decoded frame added some ten lines
# per acquisition.
MOST_EXTRA_PER_FRAME = 2.0
# The run watched with the decode on and with it off lasts at least a minute: what a running
# decode adds to the log in a minute, besides the interrupt lines, stays below this (a trace of
# what the decoder reads comes after a settings change and once a minute, some ten lines).
MINUTE = 60
MOST_EXTRA_PER_MINUTE = 100
# The key panel's LED frames as the simulated panel traces them: LED id, state.
LED_FRAME = re.compile(r"simulated key panel LED (\d+) (\d+)")
# The frame that puts every LED out (the program sends it once, at its start).
ALL_LEDS_OFF = 255
# The trigger status lamps: READY while a capture is armed and waits for its trigger, TRIG'D
# once it has triggered. In NORMAL sweep they change with the acquisitions: a capture that has
# not come by the acquisition loop's half-second look at the trigger state lights READY, and its
# interrupt TRIG'D again: four frames for each capture that late. How many are that late follows
# the machine's load more than the decode (the simulated board computes each capture, on the
# same cores as the program): these frames belong to the acquisitions, as their interrupt lines
# do.
READY_LED, TRIGGERED_LED = 26, 27
STATUS_LAMPS = (READY_LED, TRIGGERED_LED)


def status_lamp_line(line):
    m = LED_FRAME.search(line)
    return m is not None and int(m.group(1)) in STATUS_LAMPS


def led_states(frames, states=None):
    """Each LED's state after the frames, from states (all out when none)."""
    states = dict(states or {})
    for led, on in frames:
        if led == ALL_LEDS_OFF:
            states.clear()
        else:
            states[led] = on
    return states


def error_lines(text):
    plain = re.sub(r"\x1b\[[0-9;]*m", "", text)
    return [ln for ln in re.split(r"[\r\n]+", plain) if re.search(r"\berror:", ln)]


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-decode-log-")
    proc = inst = None
    try:
        def prepare(laid_out):
            write_cell_files(laid_out, {"[0]bus_switch": "1", "[0]decode_type": "0",
                                        "[0]decode_uart_baudrate": "9600", "[0]decode_uart_data_bit": "3",
                                        "[0]decode_src": "04" + "00" * 399})
        first = os.path.join(root, "stdout.txt")
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare)
        check(wait_for(lambda: STARTED in read(first), 180), "first start")
        check(stop(proc) == 0, "first start ends in order")
        set_eeprom_cells(root, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01",
                                "[0]trigger_src": b"\x04", "[0]trigger_mode": b"\x01", "[1]Active": b"\x01"})
        out = os.path.join(root, "second.txt")
        proc = restart_instrument(BUILD, root, ["uart"], out=os.path.basename(out), err=None)
        check(wait_for(lambda: STARTED in read(out), 180), "second start")
        inst = open_vxi11(60, 20000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":TIMebase:SCALe 0.002")
        inst.write(":BUS1:FORMat ASCII")

        def decoded():
            try:
                block = inst.query_binary_values(":BUS1:DATA?", datatype="B", container=bytes)
            except Exception:  # noqa: BLE001  (a reply still arriving)
                return False
            rows = list(csv.reader(io.StringIO(block.decode("latin-1"))))[2:]
            return TEXT in "".join(r[2] for r in rows if len(r) > 2 and len(r[2]) == 1)
        check(wait_for(decoded, 120, step=1), "bus 1 decodes the board's UART stream")

        start_text = read(out).decode("latin-1")
        errors = error_lines(start_text)
        check(not errors, "a clean start with the decode on logs no error line (%d: %s)" % (len(errors), errors[:5]))

        def run_of_frames(what, seconds=0):
            """The log lines of FRAMES acquisitions from now (None when they did not come); with
            seconds, also (lines besides the interrupt lines per minute, their kinds, the LED
            frames, the LED states before them) of a run of at least that long and FRAMES
            acquisitions. The trigger status lamps' frames count with the acquisitions' own
            lines, not among the lines counted."""
            mark = len(read(out))
            began = time.monotonic()

            def lines():
                text = re.sub(r"\x1b\[[0-9;]*m", "", read(out)[mark:].decode("latin-1"))
                return [ln for ln in re.split(r"[\r\n]+", text) if ln.strip()]
            came = wait_for(lambda: sum(IRQ in ln for ln in lines()) >= FRAMES and
                            time.monotonic() - began >= seconds, 300 + seconds, step=0.5)
            lasted = time.monotonic() - began
            check(came, "%d acquisitions %s" % (FRAMES, what))
            if not came:
                return None if not seconds else (None, None)
            got = lines()
            # Up to the FRAMES-th interrupt line: the same number of acquisitions in each run.
            seen, frames = 0, got
            for i, ln in enumerate(got):
                seen += IRQ in ln
                if seen == FRAMES:
                    frames = got[:i + 1]
                    break
            frames = [ln for ln in frames if not status_lamp_line(ln)]
            if not seconds:
                return frames
            others = [ln for ln in got if IRQ not in ln and not status_lamp_line(ln)]
            # The LED frames by where they stand in the whole log: the states before the run are
            # those of the frames before its mark.
            leds = [(m.start(), int(m.group(1)), int(m.group(2)))
                    for m in LED_FRAME.finditer(read(out).decode("latin-1"))]
            before = led_states([(led, on) for at, led, on in leds if at < mark])
            during = [(led, on) for at, led, on in leds if at >= mark]
            return frames, (len(others) * 60.0 / lasted, others, during, before)

        decoding, decoding_minute = run_of_frames("with the decode on", MINUTE)
        check(decoded(), "the decode still runs")
        inst.write(":BUS1:DISPlay OFF")
        check(wait_for(lambda: inst.query(":BUS1:DISPlay?").strip() == "0", 60, step=0.5), "bus 1 switched off")
        # Switching the bus off sends the settings anew: the baseline is taken once that is over.
        run_of_frames("after the bus went off")
        quiet, quiet_minute = run_of_frames("with the bus off", MINUTE)
        if decoding is not None and quiet is not None:
            errors = error_lines("\n".join(decoding))
            check(not errors, "acquisitions with the decode on log no error line (%d: %s)" % (len(errors), errors[:5]))
            extra = (len(decoding) - len(quiet)) / FRAMES
            check(extra <= MOST_EXTRA_PER_FRAME, "the decode adds %.2f log lines per acquisition (%d lines, %d with "
                  "the bus off, over %d acquisitions; at most %.1f)" % (extra, len(decoding), len(quiet), FRAMES,
                                                                       MOST_EXTRA_PER_FRAME))
            if extra > MOST_EXTRA_PER_FRAME:
                # The lines that came most often, numbers masked: what floods the log.
                kinds = Counter(re.sub(r"[0-9]+", "#", ln)[:120] for ln in decoding)
                for kind, n in kinds.most_common(12):
                    print("  %5d x %s" % (n, kind))
        if decoding_minute is not None and quiet_minute is not None:
            extra = decoding_minute[0] - quiet_minute[0]
            check(extra < MOST_EXTRA_PER_MINUTE, "the decode adds %.0f log lines a minute besides the interrupt lines "
                  "(%.0f a minute with the decode on, %.0f with the bus off; fewer than %d)" %
                  (extra, decoding_minute[0], quiet_minute[0], MOST_EXTRA_PER_MINUTE))
            if extra >= MOST_EXTRA_PER_MINUTE:
                kinds = Counter(re.sub(r"[0-9a-f]{2} ", "## ", re.sub(r"[0-9]+", "#", ln))[:120]
                                for ln in decoding_minute[1])
                for kind, n in kinds.most_common(12):
                    print("  %5d x %s" % (n, kind))
        if decoding_minute is not None:
            _, _, frames, states = decoding_minute
            # A frame that gives an LED the state it has is sent again for nothing; one to any
            # LED but the status lamps changes what the decode should leave alone.
            again, others = [], []
            for led, on in frames:
                if states.get(led, 0) == on:
                    again.append((led, on))
                if led not in STATUS_LAMPS:
                    others.append((led, on))
                states = led_states([(led, on)], states)
            check(not again, "with the decode on each LED frame changes its LED (%d of %d frames again: %s)" %
                  (len(again), len(frames), Counter(again).most_common(5)))
            check(not others, "with the decode on only the trigger status lamps change (%d other frames: %s)" %
                  (len(others), Counter(others).most_common(5)))
        check(proc.poll() is None, "the program lives")
    finally:
        if inst is not None:
            inst.close()
        if proc is not None:
            stop(proc)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
