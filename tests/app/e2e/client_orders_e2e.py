#!/usr/bin/python3
"""A client script's orders that no other check takes, over VXI-11 on the default simulated board
(CH1 1 kHz sine 2 Vpp, CH2 square, the UART stream "Hello" on D0), in the order a new user met
their faults; each must give the right answer or a clear error, never a silent wrong one:

1. FFT1 on CH1 after *RST and :AUTO: the strongest mark of :FFT1:MARKer:DATA? is the 1 kHz line
   (within a bin) at 8K and 1M points, whatever came first (the FFT on before or after the
   autoset, the points set before or after the time base), and again after :FFT1:AUToset.
2. Every offered acquisition depth gives CH1's signal (Vpp, the screen read) at three time
   bases, and so does the timing analysis (which sets its own depth).
3. :WAVeform:DATA? read back to back (RAW, WORD, 25,000 points) always sends its whole block or
   queues an error; right after a start :AI:DATA:LIST? and :WAVeform:DATA? send the first trace.
4. The first *RST after a start answers within a client's 10 s time-out.
5. A :SYSTem:SETup block shorter than its header declares fails at the end of its message with an
   error queued, and the link answers the next query.
6. Bus 1 decoding the UART stream on D0 (the digital channels on, as a user's earlier session
   left them): after measurements, the FFT, a search and pass/fail, :BUS1:DATA? lists "Hello";
   after the same flow begun with :AUTO (which switches the digital channels off) it lists
   "Hello" or says why on the queue, never an empty table with no error.

With --pause every command is followed by a pause of a second, as a user typing; without it the
commands go back to back. The reads right after a start (3) and the first *RST (4) send nothing a
pause would follow: they run without --pause only, on a start of their own.

usage: client_orders_e2e.py <source dir> <build dir> [--pause]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
PAUSE = "--pause" in sys.argv[3:]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from e2e_checks import fft_mark_rows as marks  # noqa: E402

# The longest a condition is waited for (a new record at a deep memory on a machine loaded three
# times over); each wait ends as soon as it holds.
CEILING = 120
LINE_HZ = 1000.0


def pause():
    if PAUSE:
        time.sleep(1)  # the user's pause between commands: the point of this variant


def send(inst, *commands):
    for c in commands:
        inst.write(c)
        pause()


def error(inst):
    return inst.query(":SYSTem:ERRor?").strip()


def block(inst, query):
    """The reply of a block query as bytes (the block's data, or the whole reply when it is
    not a block), read raw."""
    inst.write(query)
    raw = inst.read_raw()
    if raw.startswith(b"#") and len(raw) >= 2 and raw[1:2].isdigit():
        digits = int(raw[1:2])
        n = int(raw[2:2 + digits])
        return raw, raw[2 + digits:2 + digits + n]
    return raw, None


# ---------------------------------------------------------------- 1. the FFT after autoset


def bin_hz(inst, points):
    """One bin of the FFT at its present rate: its Nyquist frequency (the stop it keeps of an
    out-of-range one) over half the points; the window goes back to 0 .. Nyquist."""
    inst.write(":FFT1:FREQ:STOP 1E12")
    return float(inst.query(":FFT1:FREQ:STOP?")) / (points / 2)


def line_is_strongest(inst, points, what):
    seen = {}
    send(inst, ":FFT1:POINts %s" % ("1M" if points > 100000 else "8K"))

    def at_line():
        rows = marks(inst)
        if not rows:
            return False
        freq, amp = max(rows, key=lambda r: r[1])
        width = bin_hz(inst, points)
        seen.update(freq=freq, amp=amp, bin=width, rows=rows[:5])
        # A bin of a kilohertz or more cannot tell the line from DC: the rate is not the time base's.
        return amp != 0 and width < LINE_HZ and abs(freq - LINE_HZ) <= width
    check(wait_for(at_line, CEILING, step=1), "%s, %s points: the strongest mark is the 1 kHz line: %r"
          % (what, "1M" if points > 100000 else "8K", seen))


def fft_after_autoset(inst):
    on = (":FFT1:SOURce CHANnel1", ":FFT1:DISPlay 1")
    orders = (
        ("FFT on after the autoset", ("*RST", ":AUTO") + on, (8192, 1048576)),
        ("FFT on before the autoset, again after it", ("*RST",) + on + (":AUTO",) + on, (8192, 1048576)),
        ("points set before the time base", ("*RST", ":FFT1:POINts 1M", ":AUTO") + on, (1048576, 8192)),
        ("points set after the time base", ("*RST", ":AUTO") + on + (":TIMebase:SCALe 1e-3", ":TIMebase:SCALe 5e-4"),
         (1048576, 8192)),
    )
    for what, commands, lengths in orders:
        send(inst, *commands)
        inst.query("*OPC?")
        for points in lengths:
            line_is_strongest(inst, points, what)
    send(inst, ":FFT1:AUToset")
    line_is_strongest(inst, 8192, "after :FFT1:AUToset")
    send(inst, ":FFT1:DISPlay 0")


# ---------------------------------------------------------------- 2. every depth

DEPTHS = ("AUTO", "25K", "250K", "500K", "5M", "50M", "100M", "MAX")
TIMEBASES = (5e-4, 1e-5, 2e-3)


def vpp(inst):
    try:
        return float(inst.query(":MEASure:ITEM? VPP,CHANnel1"))
    except ValueError:
        return 0.0


def screen_has_sine(inst):
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODE NORMal;:WAVeform:FORMat WORD")
    _, body = block(inst, ":WAVeform:DATA?")
    if not body:
        return False
    codes = [int.from_bytes(body[i:i + 2], "little") for i in range(0, len(body) - 1, 2)]
    valid = [c for c in codes if c != 65535]
    return len(valid) > 100 and max(valid) - min(valid) > 100


def every_depth(inst):
    send(inst, "*RST", ":CHANnel1:DISPlay ON", ":CHANnel1:SCALe 0.5")
    for tb in TIMEBASES:
        send(inst, ":TIMebase:SCALe %g" % tb)
        # A screen of 10 us/div holds a tenth of a period: the Vpp the shallowest depth reads.
        send(inst, ":ACQuire:MEMory:DEPTh 25K")
        ref = {}

        def reference():
            ref["vpp"] = vpp(inst)
            return ref["vpp"] > 0.2
        wait_for(reference, CEILING, step=1)
        want = ref["vpp"]
        check(want > 0.2, "%g s/div, depth 25K: a reference Vpp (%r)" % (tb, want))
        for depth in DEPTHS:
            send(inst, ":ACQuire:MEMory:DEPTh %s" % depth)
            err = error(inst)
            if not err.startswith("0,"):
                check(True, "%g s/div, depth %s refused with %s" % (tb, depth, err))
                continue
            seen = {}

            def signal():
                seen["vpp"] = vpp(inst)
                return abs(seen["vpp"] - want) <= 0.1 * want and screen_has_sine(inst)
            check(wait_for(signal, CEILING, step=1), "%g s/div, depth %s: CH1's 2 Vpp sine (%r)" % (tb, depth, seen))
    send(inst, ":ACQuire:MEMory:DEPTh AUTO", ":TIMebase:SCALe 5e-4", ":TANalysis:ENABle 1")
    check(wait_for(lambda: 1.8 <= vpp(inst) <= 2.2, CEILING, step=1), "the timing analysis on: CH1's 2 Vpp sine")
    send(inst, ":TANalysis:ENABle 0")


# ---------------------------------------------------------------- 3. back-to-back reads

def back_to_back(inst):
    send(inst, ":TIMebase:SCALe 2e-4", ":WAVeform:SOURce CHANnel1", ":WAVeform:MODE RAW", ":WAVeform:FORMat WORD",
         ":WAVeform:POINts 25000")
    short = []
    for k in range(60):
        raw, body = block(inst, ":WAVeform:DATA?")
        if body is None:
            err = error(inst)
            if not err.startswith("0,"):
                continue  # told why: the walk through the record reached its end
            short.append((k, len(raw)))
        elif len(body) != int(raw[2:11]) or len(body) == 0:
            short.append((k, len(raw)))
        if body is None or len(body) < 2 * 25000:
            inst.write(":WAVeform:STARt 0")
    check(not short, "60 raw reads back to back: each a whole block or an error queued: %r" % short[:5])
    send(inst, ":WAVeform:MODE NORMal", ":RUN")
    short = []
    for k in range(60):
        raw, body = block(inst, ":WAVeform:DATA?")
        if body is None and error(inst).startswith("0,"):
            short.append((k, len(raw)))
    check(not short, "60 screen reads back to back: each a whole block or an error queued: %r" % short[:5])


def right_after_start(inst):
    raw, body = block(inst, ":AI:DATA:LIST?")
    err = error(inst)
    check(len(raw) > 2 or not err.startswith("0,"), ":AI:DATA:LIST? at once after the start: the trace (%d bytes) "
          "or an error (%s)" % (len(raw), err))
    raw, body = block(inst, ":WAVeform:DATA?")
    err = error(inst)
    check(body is not None or not err.startswith("0,"), ":WAVeform:DATA? at once after the start: a block "
          "(%d bytes) or an error (%s)" % (len(raw), err))


# ---------------------------------------------------------------- 4. the first *RST

def first_reset(inst):
    inst.timeout = 10000  # a client's usual time-out
    started = time.monotonic()
    try:
        answer = inst.query("*RST;*OPC?").strip()
    except Exception as e:  # noqa: BLE001
        answer = "no answer: %s" % e
    check(answer == "1", "the first *RST answers within a client's 10 s (%s after %.1f s)"
          % (answer, time.monotonic() - started))
    inst.timeout = 30000


# ---------------------------------------------------------------- 5. a short setup block

def short_setup_block(inst):
    for what, message in (("declared 1000 bytes, 3 sent", b":SYSTem:SETup #9000001000abc\n"),
                          ("length digits cut", b":SYSTem:SETup #9000\n")):
        inst.write_raw(message)
        pause()
        idn = ""
        try:
            idn = inst.query("*IDN?").strip()
        except Exception:  # noqa: BLE001
            pass
        check(idn != "", "%s: the link answers the next query (%r)" % (what, idn))
        err = error(inst)
        check(not err.startswith("0,"), "%s: the setup fails with an error queued (%s)" % (what, err))
        while not error(inst).startswith("0,"):
            pass


# ---------------------------------------------------------------- 6. the decode after a long flow

TEXT = "Hello"


def bus_on_d0(root):
    """Bus 1 on UART at 9600 bit/s, 8 data bits, its line on D0; the digital channels on with
    D0 among them, the trigger on D0 in NORMAL sweep (settings stored before the start)."""
    write_cell_files(root, {"[0]bus_switch": "1", "[0]decode_type": "0", "[0]decode_uart_baudrate": "9600",
                            "[0]decode_uart_data_bit": "3", "[0]decode_src": "04" + "00" * 399})
    set_eeprom_cells(root, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01", "[0]trigger_src": b"\x04",
                            "[0]trigger_mode": b"\x01"})


def bus_table(inst):
    """(characters of the Data column, whether the table had its titles) of :BUS1:DATA?."""
    _, body = block(inst, ":BUS1:DATA?")
    lines = (body or b"").decode("latin-1").split("\n")
    titled = len(lines) >= 2 and lines[0] == "RS232," and lines[1].startswith("Id,Time,Data,")
    chars = [f[2] for f in (line.split(",") for line in lines[2:]) if len(f) > 2 and len(f[2]) == 1]
    return "".join(chars), titled


def decodes_or_says_why(inst, what, why_allowed):
    """Waits for the stream's text in bus 1's table, or (where allowed) an error queued with a
    titled table; an empty table with no error is the fault."""
    seen = {}

    def answered():
        text, titled = bus_table(inst)
        err = error(inst)
        seen.update(text=text[-20:], titled=titled, error=err)
        return titled and (TEXT in text or (why_allowed and not err.startswith("0,")))
    check(wait_for(answered, CEILING, step=1), "%s: :BUS1:DATA? lists %r%s: %r"
          % (what, TEXT, " or says why" if why_allowed else "", seen))
    return seen


def answer(ask):
    """A flow's query whose answer is not judged here: its reply, or None when it gave none."""
    try:
        return ask()
    except Exception:  # noqa: BLE001  (a query refused in this state answers nothing)
        return None


def long_flow(inst, autoset):
    send(inst, "*CLS")
    if autoset:
        send(inst, ":AUTO")
        answer(lambda: inst.query("*OPC?"))
    answer(lambda: inst.query(":MEASure:ITEM? VPP,CHANnel1"))
    send(inst, ":FFT1:SOURce CHANnel1", ":FFT1:DISPlay 1")
    answer(lambda: marks(inst))
    send(inst, ":FFT1:DISPlay 0")
    send(inst, ":SEARch:MODe EDGe", ":SEARch:EDGE:SOURce CHANnel1", ":SEARch:ENABle ON")
    answer(lambda: block(inst, ":SEARch:EVENt:DATA?"))
    send(inst, ":SEARch:ENABle OFF")
    send(inst, ":PF:ENABle ON", ":PF:SOURce CHANnel1", ":PF:OPERate RUN")
    answer(lambda: inst.query(":PF:RESult?"))
    send(inst, ":PF:OPERate STOP", ":PF:ENABle OFF")
    send(inst, ":BUS1:DISPlay 1", ":TIMebase:SCALe 2e-3", ":RUN")
    while not error(inst).startswith("0,"):
        pass  # the flow's own errors are not what the table is judged by


def decode_after_long_flow(inst):
    send(inst, ":TIMebase:SCALe 2e-3", ":BUS1:FORMat ASCII")
    decodes_or_says_why(inst, "at the start", False)
    long_flow(inst, autoset=False)
    decodes_or_says_why(inst, "after measurements, FFT, search and pass/fail", False)
    long_flow(inst, autoset=True)
    decodes_or_says_why(inst, "after the same flow begun with :AUTO", True)


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    roots = []
    proc = None
    ended = False
    try:
        def started(prepare=None):
            root = tempfile.mkdtemp(prefix="osc-client-orders-")
            roots.append(root)
            p, inst = start_remote(SRC, BUILD, root, prepare=prepare, timeout_ms=30000)
            check(inst is not None, "the program started and answers over VXI-11")
            return p, inst

        proc, inst = started()
        if inst is None:
            return 1
        fft_after_autoset(inst)
        every_depth(inst)
        back_to_back(inst)
        if PAUSE:
            # The orders right after a start and the first *RST take no pause: the run without
            # pauses checks them, on a start of its own; here only the pauses inside the setup
            # block are new.
            short_setup_block(inst)
        inst.close()
        stop(proc)

        if not PAUSE:
            proc, inst = started()
            if inst is None:
                return 1
            right_after_start(inst)
            first_reset(inst)
            short_setup_block(inst)
            inst.close()
            stop(proc)

        proc, inst = started(bus_on_d0)
        if inst is None:
            return 1
        decode_after_long_flow(inst)
        inst.close()
        ended = True
    finally:
        # A check failed, or a call broke off (the program gone, a link dropped): how the
        # program stands, and what it wrote last.
        if proc is not None and (failures or not ended):
            print("the program %s" % ("runs" if proc.poll() is None else "ended with status %s" % proc.poll()))
        if proc is not None:
            stop(proc)
        turn.close()
        if (failures or not ended) and roots:
            print(read(os.path.join(roots[-1], "stdout.txt")).decode("latin-1")[-3000:])
            print(read(os.path.join(roots[-1], "stderr.txt")).decode("latin-1")[-3000:])
        for r in roots:
            shutil.rmtree(r, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
