#!/usr/bin/python3
"""Every reader of the acquisition and every consumer derived from it answers of the record the
instrument holds now, over VXI-11 on the default simulated board (CH1 1 kHz sine 2 Vpp, CH2
1 kHz square 2 Vpp, the UART stream "Hello" on D0), in the orders in which a user met a reader
still holding an earlier record or setting; each gives the right answer or an empty one with an
error queued, never a silent wrong one. Each item starts from *RST (and :AUTO where its user
began with one):

1. 500K depth at 5 ms/div and at 500 us/div: CH1's frequency is 1 kHz, as at 250K and 5M, and the
   screen read has its 2,000 points.
2. The voltmeter's source switched from CH1 to CH2: :DVM:CURRent? reads CH2's readout or says on
   the queue that it is off; switched on, it reads CH2.
3. RAW pages read right after each depth change (and while a second link turns the time base):
   every block holds the signal on its preamble's axis, or is empty with an error queued; never
   a block of zeros with "No error".
4. :WAVeform:MODe RAW then NORMal: the stopped record's screen, not -230 until a :RUN.
5. Bus 1 decoding the UART stream on D0, then :KEY:SINGle: the single capture's rows are listed
   without a further :STOP.
6. FFT1 on CH1 at 1M points, then :ACQuire:MEMory:DEPTh 25K: a depth that cannot hold the open
   FFT's length is refused with -221, the 5M depth kept and the spectrum with it. An FFT length
   that sets the depth, then :STOP: the raw window and its description are the held record's.
7. A capture taken with CH1 off, :STOP, CH1 on, :FPGa:CLEar, :FILE:SAVe "x.csv",CHANnel1: the
   save is written or says that the data is not there, not that the medium failed (-250).
8. Three :RECord:PLAY:NEXT sent back to back while paused each step one frame.
9. CH1 switched off on a second link, the switch to RAW (which stops), CH1 on again: its RAW
   read is empty with -230, not a block of code 0.
10. :AUTO, :STOP on a second link, :TIMebase:POSition -2: the screen read is the stopped record on
   its axis with the no-data value where it has no points (or empty with -230), never code 0.
11. :STOP, then another time base and position: the screen read is the whole screen (2,000
   points), the stopped record's columns where the preamble's axis puts the record, the no-data
   value beside it; never fewer points spread over the screen, nor the record shifted.
11a. *RST, :STOP, 0.2 ms/div: the reset's record of 8 us on a few columns, with its whole swing.
11b. *RST, the switch to RAW and a page, a deeper memory, a coarser scale and 0.5 ms/div, back to
   NORMal: the record's columns read alike at 2,000 points and from its samples at 4,000, and a
   50-point read has data in the groups of those columns only.
12. Both channels off while running (the acquisition memory is cleared), :STOP on a second link,
   CH1 on again: CH1's screen read is empty with -230, never a block of code 0 with "No error".
13. Running at 5 ms/div, :TIMebase:POSition -2 then :TIMebase:SCALe 0.0002 on a second link (the
   position kept from the slower scale is pulled in to what the new record reaches): the screen
   read is the running sine on its preamble's axis, not -230 for every read.
14. A RAW walk set on this link, *RST and :AUTO on a second link: the read settings stay as set
   (they are the instrument's, not a settings cell), the pages are of the autoset's record on
   their axis, and the walk ends at the kept stop with -222.

usage: current_record_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import threading

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
import numpy as np  # noqa: E402
from osc_program import bus_rows, bus_text, open_vxi11, read, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from e2e_checks import fft_mark_rows as marks  # noqa: E402

# The longest a condition is waited for (a new record at a deep memory on a loaded machine);
# each wait ends as soon as it holds.
CEILING = 120
LINE_HZ = 1000.0
NO_VALUE = 3.4e38
TEXT = "Hello"


def errors(inst):
    """Every error queued, oldest first (empty for "No error")."""
    seen = []
    while len(seen) < 50:
        e = inst.query(":SYSTem:ERRor?").strip()
        if e.startswith("0,"):
            break
        seen.append(e)
    return seen


def block(inst, query):
    """The data of a block reply, or None when the reply is not a block."""
    inst.write(query)
    raw = inst.read_raw()
    if raw.startswith(b"#") and raw[1:2].isdigit():
        digits = int(raw[1:2])
        return raw[2 + digits:2 + digits + int(raw[2:2 + digits])]
    return None


def fresh(inst, autoset=True):
    inst.write("*RST")
    if autoset:
        inst.write(":AUTO")
    inst.query("*OPC?")
    errors(inst)


# ---------------------------------------------------------------- 1. 500K depth


def depth_500k(inst):
    fresh(inst)
    for scale in ("5e-3", "5e-4"):
        inst.write(":TIMebase:SCALe %s;:ACQuire:MEMory:DEPTh 500K" % scale)
        seen = {}

        def right():
            freq = float(inst.query(":MEASure:ITEM? FREQuency,CHANnel1"))
            inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODe NORMal")
            points = int(inst.query(":WAVeform:PREamble?").split(",")[2])
            seen.update(freq=freq, points=points)
            # One part in ten thousand: the measurement's resolution at this record, as at 250K.
            return abs(freq - LINE_HZ) <= 0.1 and points == 2000
        check(wait_for(right, CEILING, step=1), "500K at %s s/div: CH1 1 kHz, 2,000 screen points: %r" % (scale, seen))


# ---------------------------------------------------------------- 2. the voltmeter's source


def dvm_source_switch(inst):
    fresh(inst)
    inst.write(":DVM:ENABle 1;:DVM:MODe ACRMs;:DVM:SOURce CHANnel1")
    check(wait_for(lambda: abs(float(inst.query(":DVM:CURRent?")) - 0.70711) < 0.01, CEILING, step=0.5),
          "CH1's AC RMS reading is 0.7071 V")
    inst.write(":DVM:SOURce CHANnel2")
    reading = float(inst.query(":DVM:CURRent?"))
    queued = errors(inst)
    check(reading < NO_VALUE or queued, "CH2 chosen, readout off: a reading or an error queued (%g, %r)"
          % (reading, queued))
    inst.write(":DVM:ENABle 1;:DVM:MODe ACRMs")
    check(wait_for(lambda: abs(float(inst.query(":DVM:CURRent?")) - 1.0) < 0.02, CEILING, step=0.5),
          "CH2's readout on: its AC RMS reading is the square's 1 V")
    inst.write(":DVM:ENABle 0;:DVM:SOURce CHANnel1;:DVM:ENABle 0")
    errors(inst)


# ---------------------------------------------------------------- 3. RAW pages after a depth change


def raw_read(inst):
    """:WAVeform:STARt 0;:WAVeform:DATA? as one message, as a client reading a page at once:
    the block's codes, or the errors queued for an empty reply."""
    data = block(inst, ":WAVeform:STARt 0;:WAVeform:DATA?")
    if not data:
        return None, errors(inst)
    return np.frombuffer(data, dtype="<u2").astype(float), None


def block_faults(inst, reads):
    """What is wrong with each RAW read of CH1 (index, why): a block must hold the board's sine
    on the preamble's axis (the vertical one, which no depth or time base change moves), an
    empty reply needs an error on the queue."""
    pre = inst.query(":WAVeform:PREamble?").split(",")
    errors(inst)
    faults = []
    for i, (codes, queued) in enumerate(reads):
        if codes is None:
            if not queued:
                faults.append((i, "an empty reply with no error"))
            continue
        volts = (codes - int(pre[9]) - int(pre[8])) * float(pre[7])
        if not codes.any():
            faults.append((i, "%d samples all code 0" % len(codes)))
        elif volts.max() > 1.2 or volts.min() < -1.2:
            # The sine peaks at 1 V: a block off that range is not of this signal.
            faults.append((i, "%d samples from %.3f V to %.3f V" % (len(codes), volts.min(), volts.max())))
    return faults


def raw_pages_after_depth(inst):
    fresh(inst)
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:FORMat WORD;:WAVeform:MODe RAW")
    inst.write(":RUN")
    reads = []
    for i in range(45):
        inst.write(":ACQuire:MEMory:DEPTh %s" % ("25K", "250K", "AUTO")[i % 3])
        reads.append(raw_read(inst))
    faults = block_faults(inst, reads)
    check(not faults, "45 RAW reads, each right after a depth change: %d wrong: %r" % (len(faults), faults[:5]))

    other = open_vxi11(60, 30000)
    check(other is not None, "a second link opens")
    if other is None:
        return
    done = threading.Event()

    def turn_time_base():
        scales = ("2e-4", "5e-4", "1e-3")
        k = 0
        while not done.is_set():
            other.write(":TIMebase:SCALe %s" % scales[k % 3])
            k += 1
            done.wait(0.05)
    turner = threading.Thread(target=turn_time_base)
    turner.start()
    reads = []
    try:
        for i in range(200):
            reads.append(raw_read(inst))
    finally:
        done.set()
        turner.join()
        other.close()
    faults = block_faults(inst, reads)
    check(not faults, "200 RAW reads while a second link turns the time base: %d wrong: %r"
          % (len(faults), faults[:5]))
    inst.write(":WAVeform:MODe NORMal")
    errors(inst)


# ---------------------------------------------------------------- 4. RAW then NORMal


def walk_past_single_record(inst):
    """A raw walk through a single capture taken after the depth was cut while stopped: the
    stop point the client set was the deeper record's, so the walk ends at the capture's own end,
    said as the end (-222, "Data out of range"), not as a stale record, and a new start reads
    the capture again."""
    fresh(inst, autoset=False)
    for line in (":TIMebase:SCALe 5e-3", ":CHANnel1:SCALe 1", ":ACQuire:MEMory:DEPTh AUTO", ":RUN",
                 ":WAVeform:SOURce CHANnel1", ":WAVeform:MODe RAW", ":WAVeform:FORMat WORD",
                 ":WAVeform:POINts 25000", ":WAVeform:STARt 0", ":ACQuire:MEMory:DEPTh 5M",
                 ":ACQuire:MEMory:DEPTh 25K", ":KEY:SINGle"):
        inst.write(line)
    check(wait_for(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP", CEILING, step=0.2),
          "the single capture is taken")
    inst.query("*OPC?")
    errors(inst)
    first, queued = raw_read(inst)
    check(first is not None, "the capture's first page is sent (%r)" % (queued,))
    ends = []
    walked = 0 if first is None else len(first)
    for _ in range(400):
        data = block(inst, ":WAVeform:DATA?")
        if not data:
            ends = errors(inst)
            break
        walked += len(data) // 2
    check(ends[:1] and ends[0].startswith("-222"), "the walk ends at the capture's end with -222: %r" % ends)
    stop = int(inst.query(":WAVeform:STOP?"))
    check(stop == walked, "the stop point reads the capture's end, where the walk ended (%d): %d" % (walked, stop))
    again, queued = raw_read(inst)
    check(again is not None and first is not None and len(again) == len(first),
          "a new start reads the capture again (%r)" % (queued,))
    inst.write(":TRIGger:SWEep AUTO")


def raw_window_set_before_a_record(inst):
    """The raw window set right after a reset, before any record (the automatic depth of a
    stopped acquisition reads 0 then), is not cut to nothing: once the autoset brings a record,
    the page holds the 25,000 points asked for (or the whole record, when shorter), not one."""
    inst.write(":WAVeform:MODe NORMal;:RUN")
    check(wait_for(lambda: inst.query(":TRIGger:STATus?").strip() != "STOP", CEILING, step=0.2), "running")
    inst.write("*RST;*OPC?")
    inst.read()
    errors(inst)
    for line in (":WAVeform:SOURce CHANnel2", ":WAVeform:MODe RAW", ":WAVeform:FORMat WORD",
                 ":WAVeform:POINts 25000"):
        inst.write(line)
    points = int(inst.query(":WAVeform:POINts?"))
    check(points > 1, "the raw page set before any record keeps its points: %d" % points)
    inst.write(":AUTO")
    inst.query("*OPC?")
    seen = {}

    def a_page():
        data = block(inst, ":WAVeform:STARt 0;:WAVeform:DATA?")
        seen.update(points=None if data is None else len(data) // 2, errors=errors(inst))
        return data is not None and len(data) // 2 > 1
    check(wait_for(a_page, CEILING, step=0.5), "CH2's raw page after the autoset holds the record: %r" % seen)
    record = int(inst.query(":WAVeform:STOP?"))
    check(seen.get("points") == min(25000, record), "the page is the 25,000 points asked for, or the %d-point "
          "record whole: %r" % (record, seen))
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODe NORMal;:RUN")
    errors(inst)


def screen_fault(inst, data):
    """Why a NORMal block of CH1 is not a screen of the board's sine (None when it is): *RST's
    0.2 V/div clips the 2 Vpp sine, so the screen is judged by its points and its swing."""
    if not data:
        return "an empty reply (%r)" % errors(inst)
    codes = np.frombuffer(data, dtype="<u2").astype(float)
    held = codes[codes < 4096]
    if len(codes) != 2000 or len(held) < 1900 or held.max() - held.min() < 1000:
        return "%d points, %d with data, codes %s" % (len(codes), len(held),
                                                       "%d..%d" % (held.min(), held.max()) if len(held) else "none")
    return None


def acquiring(inst):
    return wait_for(lambda: abs(float(inst.query(":MEASure:ITEM? FREQuency,CHANnel1")) - LINE_HZ) < 1, CEILING,
                    step=0.5)


def normal_after_raw(inst):
    inst.write("*RST;:CHANnel1:DISPlay 1;:TIMebase:SCALe 5e-4")
    inst.query("*OPC?")
    errors(inst)
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:FORMat WORD")
    check(acquiring(inst), "CH1 is acquired")
    inst.write(":WAVeform:MODe RAW;:WAVeform:STARt 0")
    data = block(inst, ":WAVeform:DATA?")
    faults = block_faults(inst, [(np.frombuffer(data, dtype="<u2").astype(float), None) if data else (None, [])])
    check(not faults, "the RAW read gives a block of the sine: %r" % faults)
    inst.write(":WAVeform:MODe NORMal")
    fault = screen_fault(inst, block(inst, ":WAVeform:DATA?"))
    check(fault is None, "NORMal after RAW: the stopped record's screen (%s)" % fault)
    check(not errors(inst), "no error queued")

    inst.write(":RUN")
    check(acquiring(inst), "CH1 is acquired again")
    inst.write(":WAVeform:MODe RAW;:WAVeform:MODe NORMal")
    fault = screen_fault(inst, block(inst, ":WAVeform:DATA?"))
    check(fault is None, "RAW and NORMal at once while running: the stopped record's screen (%s)" % fault)
    check(not errors(inst), "no error queued")
    inst.write(":RUN")


def raw_of_channel_closed_before_stop(inst):
    """CH1 switched off on a second link while running, then the switch to RAW (which stops the
    acquisition on a frame taken without CH1), then CH1 on again: there is no record of CH1, so
    its RAW read is empty with -230 queued, not a block of code 0 with no error."""
    other = open_vxi11(60, 30000)
    check(other is not None, "a second link opens")
    if other is None:
        return
    try:
        for line in (":TRIGger:SWEep AUTO", ":RUN", ":TIMebase:SCALe 5e-3", ":TIMebase:POSition 0",
                     ":ACQuire:MEMory:DEPTh AUTO", ":CHANnel1:DISPlay 1", ":CHANnel1:SCALe 1", ":CHANnel2:DISPlay 0",
                     ":WAVeform:SOURce CHANnel1", ":WAVeform:MODe NORMal", ":WAVeform:FORMat WORD"):
            inst.write(line)
        check(acquiring(inst), "CH1 is acquired")
        errors(inst)
        other.write(":TIMebase:POSition 1.5")
        other.write(":CHANnel1:DISPlay 0")
        inst.write(":WAVeform:SOURce CHANnel2;:WAVeform:MODe RAW")
        inst.write(":WAVeform:FORMat WORD;:WAVeform:POINts 25000")
        other.write(":CHANnel1:DISPlay 1")
        data = block(inst, ":WAVeform:SOURce CHANnel1;:WAVeform:DATA?")
        queued = errors(inst)
        check(data is None and queued == ['-230,"Data corrupt or stale"'],
              "CH1 off at the stop: its RAW read is empty with -230 (%s, %r)"
              % ("no block" if data is None else "%d samples" % (len(data) // 2), queued))
        check(not errors(other), "no error on the second link")
    finally:
        other.close()
        inst.write(":WAVeform:MODe NORMal;:TIMebase:POSition 0;:RUN")
        errors(inst)


def screen_at_new_position(inst):
    """:AUTO while running, :STOP on a second link once CH1 is measured, then :TIMebase:POSition -2:
    the NORMal read of CH1 is the stopped record on its preamble's axis, with the no-data value
    (>= 4096) in columns the record does not reach (or empty with -230), never code 0 there."""
    from signal_model import Signal, judge_block
    sine = Signal({"type": "sine", "frequency": LINE_HZ, "amplitude": 2.0})
    other = open_vxi11(60, 30000)
    check(other is not None, "a second link opens")
    if other is None:
        return
    try:
        for _ in range(3):
            for line in (":TRIGger:SWEep AUTO", ":RUN", ":TIMebase:SCALe 5e-3", ":TIMebase:POSition 0",
                         ":ACQuire:MEMory:DEPTh AUTO", ":CHANnel1:DISPlay 1", ":CHANnel1:SCALe 1",
                         ":CHANnel2:DISPlay 0", ":WAVeform:SOURce CHANnel1", ":WAVeform:MODe NORMal",
                         ":WAVeform:FORMat WORD"):
                inst.write(line)
            inst.write(":AUTO")
            inst.query("*OPC?")
            errors(inst)
            check(acquiring(inst), "CH1 is acquired after the autoset")
            other.write(":STOP")
            other.write(":TIMebase:POSition -2")
            pre = inst.query(":WAVeform:PREamble?")
            data = block(inst, ":WAVeform:DATA?")
            queued = errors(inst)
            if data is None:
                check(queued == ['-230,"Data corrupt or stale"'], "an empty screen says why: %r" % queued)
                continue
            from signal_model import parse_preamble
            codes = np.frombuffer(data, dtype="<u2").astype(float)
            volts_per_div = float(inst.query(":CHANnel1:SCALe?"))
            why = judge_block(sine, parse_preamble(pre), codes, False, volts_per_div)
            check(why is None and not queued, "stopped at position -2: the record on its axis: %s, %r, %s"
                  % (why, queued, pre.strip()))
        check(not errors(other), "no error on the second link")
    finally:
        other.close()
        inst.write(":TIMebase:POSition 0;:RUN")
        errors(inst)


# ---------------------------------------------------------------- 11. a stopped record redrawn


START_STATE = (":TRIGger:SWEep AUTO", ":RUN", ":TIMebase:SCALe 5e-3", ":TIMebase:POSition 0",
               ":ACQuire:MEMory:DEPTh AUTO", ":CHANnel1:DISPlay 1", ":CHANnel1:SCALe 1", ":CHANnel2:DISPlay 0",
               ":WAVeform:SOURce CHANnel1", ":WAVeform:MODe NORMal", ":WAVeform:FORMat WORD")


def sine_fault(pre, codes, held=False):
    """Why a screen read of CH1 at 1 V/div is not the board's sine on its preamble's axis (held: a
    stopped record redrawn, which may fill a few columns only)."""
    from signal_model import Signal, judge_block
    return judge_block(Signal({"type": "sine", "frequency": LINE_HZ, "amplitude": 2.0}), pre, codes, False, 1.0,
                       held=held)


def redrawn_fault(record, pre, codes, extremes=None):
    """Why a screen read after a time base change is not the stopped record redrawn (None when it
    is): record is the (first, last) time of the record, from the screen read while it was made;
    extremes its (lowest, highest) code there, which a screen holding the whole record keeps."""
    if len(codes) != 2000:
        return "%d points, not the screen's 2,000" % len(codes)
    held_codes = codes[codes < 4096]
    if extremes is not None and len(held_codes):
        # The rounding of the codes and a column's share of the swing at its edges.
        slack = 2 + 0.05 * (extremes[1] - extremes[0])
        if abs(held_codes.min() - extremes[0]) > slack or abs(held_codes.max() - extremes[1]) > slack:
            return "codes %d .. %d where the record held %d .. %d" % (held_codes.min(), held_codes.max(), *extremes)
    column = 2 * pre["xinc"]
    times = pre["xorigin"] + (np.arange(1000) + 0.5) * column
    held = (codes.reshape(-1, 2) < 4096).all(axis=1)
    first, last = record
    outside = held & ((times < first - column) | (times > last + column))
    if outside.any():
        return "%d columns with data outside the record's %.4g .. %.4g s (at %.4g .. %.4g s)" % (
            outside.sum(), first, last, times[held].min(), times[held].max())
    overlap = min(last, times[-1] + column / 2) - max(first, times[0] - column / 2)
    if overlap > 0 and held.sum() < 0.9 * overlap / column - 2:
        return "%d columns with data where the record fills %d" % (held.sum(), overlap / column)
    return sine_fault(pre, codes, held=True)


def codes_of(data, fmt):
    return np.frombuffer(data, dtype="<f4" if fmt == "DWORD" else "<u2").astype(float)


def columns_of(codes):
    """The (low, high) of each of the screen's 1,000 columns in a screen read of 2,000 points or a
    multiple of them (NaN where a column has no data)."""
    per = codes.reshape(1000, -1)
    held = np.where(per < 4096, per, np.nan)
    empty = np.isnan(held).all(axis=1)
    lows = np.where(empty, np.nan, np.nanmin(np.where(empty[:, None], 0, held), axis=1))
    highs = np.where(empty, np.nan, np.nanmax(np.where(empty[:, None], 0, held), axis=1))
    return lows, highs


def reset_screen(inst, fmt):
    """*RST, then (preamble, codes) of the first whole screen of CH1 it acquires (the reset keeps
    the read settings)."""
    from signal_model import parse_preamble
    inst.write(":WAVeform:SOURce CHANnel1;:WAVeform:MODe NORMal;:WAVeform:FORMat %s" % fmt)
    fresh(inst, autoset=False)
    running = {}

    def screen_of_record():
        running["pre"] = parse_preamble(inst.query(":WAVeform:PREamble?"))
        data = block(inst, ":WAVeform:DATA?")
        running["codes"] = codes_of(data, fmt) if data else np.array([])
        return len(running["codes"]) == 2000 and (running["codes"] < 4096).all()
    check(wait_for(screen_of_record, CEILING, step=0.5), "the screen after *RST: %r" % running.get("pre"))
    return running["pre"], running["codes"]


def redrawn_after_reset(inst):
    """The record *RST's 1 us/div makes (8 us) held and seen at 0.2 ms/div: a few columns in the
    middle of the screen, with the record's whole swing."""
    from signal_model import parse_preamble
    pre, codes = reset_screen(inst, "DWORD")
    inst.write(":STOP")
    # The record the stop holds, as the screen still at the reset's time base shows it.
    data = block(inst, ":WAVeform:DATA?")
    if data:
        codes = codes_of(data, "DWORD")
    record = (pre["xorigin"], pre["xorigin"] + 2000 * pre["xinc"])
    extremes = (codes.min(), codes.max())
    inst.write(":TIMebase:SCALe 0.0002")
    pre = parse_preamble(inst.query(":WAVeform:PREamble?"))
    data = block(inst, ":WAVeform:DATA?")
    queued = errors(inst)
    why = redrawn_fault(record, pre, codes_of(data, "DWORD"), extremes) if data else "an empty reply (%r)" % queued
    check(why is None and not queued, "*RST, :STOP, 0.2 ms/div: %s, %r" % (why, queued))
    inst.write(":WAVeform:FORMat WORD;:TIMebase:SCALe 5e-3;:RUN")
    errors(inst)


def held_columns_at_every_points(inst):
    """The record *RST makes, held by the switch to RAW and a page read, then a deeper memory, a
    coarser channel scale and 0.5 ms/div, back to NORMal: the two columns it fills read alike at
    the screen's own points and from the record's samples, and a read of fewer points has data in
    the groups of those columns only."""
    reset_screen(inst, "WORD")
    inst.write(":WAVeform:MODe RAW;:WAVeform:STARt 0")
    block(inst, ":WAVeform:DATA?")
    inst.write(":ACQuire:MEMory:DEPTh 250K;:CHANnel1:SCALe 0.5;:TIMebase:SCALe 0.0005;:WAVeform:MODe NORMal")
    seen = {}
    for points in (2000, 4000, 50):
        inst.write(":WAVeform:POINts %d" % points)
        data = block(inst, ":WAVeform:DATA?")
        seen[points] = codes_of(data, "WORD") if data else None
    queued = errors(inst)
    check(all(v is not None for v in seen.values()) and not queued, "three reads of the held record: %r" % queued)
    if any(v is None for v in seen.values()):
        return
    screen, samples = columns_of(seen[2000]), columns_of(seen[4000])
    cols = np.nonzero(~np.isnan(screen[0]))[0]
    check(len(cols) >= 1 and np.array_equal(cols, np.nonzero(~np.isnan(samples[0]))[0]) and
          np.allclose(screen[0][cols], samples[0][cols], atol=2) and
          np.allclose(screen[1][cols], samples[1][cols], atol=2),
          "the held record's columns %s: the screen's %s, the samples' %s" % (
              list(cols), [(screen[0][c], screen[1][c]) for c in cols], [(samples[0][c], samples[1][c]) for c in cols]))
    few = seen[50].reshape(25, 2)
    groups = sorted({int(c) * 25 // 1000 for c in cols})
    got = [k for k in range(25) if (few[k] < 4096).all()]
    inside = len(cols) == 0 or (few[groups].min() >= np.nanmin(screen[0]) - 2 and
                                few[groups].max() <= np.nanmax(screen[1]) + 2)
    check(got == groups and inside, "50 points: the groups with data %s, those of the columns %s, within the "
          "columns' codes: %s" % (got, groups, inside))
    inst.write(":WAVeform:POINts 2000;:ACQuire:MEMory:DEPTh AUTO;:CHANnel1:SCALe 1;:TIMebase:SCALe 5e-3;:RUN")
    errors(inst)


def stopped_record_redrawn(inst):
    from signal_model import parse_preamble
    # (time base and position the record is taken at, those set once it is stopped)
    for before, after in (((1e-3, 0), (2e-2, 0)), ((1e-3, 0), (5e-3, 1.5)), ((5e-3, 0), (2e-3, -2)),
                          ((5e-4, 1.5), (2e-3, -2))):
        for line in START_STATE:
            inst.write(line)
        inst.write(":TIMebase:SCALe %g;:TIMebase:POSition %g" % before)
        check(acquiring(inst), "CH1 is acquired at %g s/div" % before[0])
        running = {}

        def screen_of_record():
            running["pre"] = parse_preamble(inst.query(":WAVeform:PREamble?"))
            data = block(inst, ":WAVeform:DATA?")
            running["why"] = sine_fault(running["pre"], np.frombuffer(data, dtype="<u2").astype(float)) if data \
                else "an empty reply (%r)" % errors(inst)
            return running["why"] is None and running["pre"]["points"] == 2000
        check(wait_for(screen_of_record, CEILING, step=0.5), "the running screen: %r" % running)
        pre = running["pre"]
        record = (pre["xorigin"], pre["xorigin"] + 2000 * pre["xinc"])
        inst.write(":STOP")
        inst.write(":TIMebase:SCALe %g;:TIMebase:POSition %g" % after)
        pre = parse_preamble(inst.query(":WAVeform:PREamble?"))
        data = block(inst, ":WAVeform:DATA?")
        queued = errors(inst)
        why = redrawn_fault(record, pre, np.frombuffer(data, dtype="<u2").astype(float)) if data else \
            "an empty reply (%r)" % queued
        check(why is None and not queued, "stopped at %g s/div, read at %g s/div and position %g: %s, %r"
              % (before[0], after[0], after[1], why, queued))
    inst.write(":TIMebase:SCALe 5e-3;:TIMebase:POSition 0;:RUN")
    errors(inst)


# ---------------------------------------------------------------- 12. a cleared memory


def screen_after_clear(inst):
    from signal_model import parse_preamble
    other = open_vxi11(60, 30000)
    check(other is not None, "a second link opens")
    if other is None:
        return
    try:
        for _ in range(3):
            for line in START_STATE:
                inst.write(line)
            check(acquiring(inst), "CH1 is acquired")
            errors(inst)
            # The second channel off leaves none open: the acquisition memory is cleared, and
            # the stop comes before any frame shows the program that CH1 has no record.
            inst.write(":CHANnel1:DISPlay 0")
            inst.write(":CHANnel2:DISPlay 0")
            other.write(":STOP")
            inst.write(":CHANnel1:DISPlay 1")
            pre = parse_preamble(inst.query(":WAVeform:PREamble?"))
            data = block(inst, ":WAVeform:DATA?")
            queued = errors(inst)
            fault = sine_fault(pre, np.frombuffer(data, dtype="<u2").astype(float)) if data else None
            check((data is None and queued == ['-230,"Data corrupt or stale"']) or (data and fault is None and not queued),
                  "CH1 on again after the clear and the stop: empty with -230, or CH1's screen (%s, %r)"
                  % ("no block" if data is None else fault, queued))
        check(not errors(other), "no error on the second link")
    finally:
        other.close()
        inst.write(":RUN")
        errors(inst)


# ---------------------------------------------------------------- 13. a position pulled in


def position_pulled_in(inst):
    from signal_model import parse_preamble
    other = open_vxi11(60, 30000)
    check(other is not None, "a second link opens")
    if other is None:
        return
    try:
        for line in START_STATE:
            inst.write(line)
        check(acquiring(inst), "CH1 is acquired at 5 ms/div")
        other.write(":TIMebase:POSition -2")
        other.write(":TIMebase:SCALe 0.0002")
        seen = {}

        def screen():
            pre = parse_preamble(inst.query(":WAVeform:PREamble?"))
            data = block(inst, ":WAVeform:DATA?")
            seen["why"] = sine_fault(pre, np.frombuffer(data, dtype="<u2").astype(float)) if data \
                else "an empty reply (%r)" % errors(inst)
            seen["pre"] = pre
            return seen["why"] is None and pre["points"] == 2000
        check(wait_for(screen, CEILING, step=0.5), "0.2 ms/div after position -2 at 5 ms/div: the running "
              "screen on its axis: %r" % seen)
        check(not errors(other), "no error on the second link")
    finally:
        other.close()
        inst.write(":TIMebase:SCALe 5e-3;:TIMebase:POSition 0;:RUN")
        errors(inst)


# ---------------------------------------------------------------- 14. a reset on a second link


def raw_page(inst):
    """(preamble, codes) of the next RAW page of CH1, or (preamble, errors) for an empty reply. A
    page of a record the running acquisition is still making (-230) is asked again: an empty
    reply leaves the start where it was."""
    from signal_model import parse_preamble
    seen = {}

    def answered():
        seen["pre"] = parse_preamble(inst.query(":WAVeform:PREamble?"))
        data = block(inst, ":WAVeform:DATA?")
        if data:
            seen["got"] = np.frombuffer(data, dtype="<u2").astype(float)
            return True
        seen["got"] = errors(inst)
        return not (seen["got"][:1] and seen["got"][0].startswith("-230"))
    wait_for(answered, CEILING, step=0.2)
    return seen["pre"], seen["got"]


def page_fault(pre, codes):
    """Why a RAW page of CH1 is not the board's sine at the times its preamble gives each sample
    (None when it is): the trigger is its rising crossing at 0 s, so sample i is sin(2 pi f t)
    volts at t = x origin + i x increment, within the codes' rounding and the trigger's placing.
    A page of 1.6 us swings a few codes at most beside the sine's trough: each value is judged."""
    from signal_model import Signal, judge_block
    if pre is None or isinstance(codes, list):
        return "no page (%r, %r)" % (pre, codes)
    volts = (codes - pre["yref"] - pre["yorigin"]) * pre["yinc"]
    times = pre["xorigin"] + np.arange(len(codes)) * pre["xinc"]
    worst = np.abs(volts - np.sin(2 * np.pi * LINE_HZ * times)).max()
    if worst > 0.1:
        return "%d samples from %.4g s at %.4g s apart, %.3f V off the sine" % (len(codes), pre["xorigin"],
                                                                              pre["xinc"], worst)
    return judge_block(Signal({"type": "sine", "frequency": LINE_HZ, "amplitude": 2.0}), pre, codes, True, 1.0)


def raw_walk_over_reset(inst):
    """A RAW walk set on this link (WORD, 25,000 points of a 25K record), then *RST and :AUTO on a
    second link: the read settings are the instrument's one set, and the reset (the default
    setup of the settings cells) leaves them, so this link still reads RAW WORD pages; after
    the autoset, with 1,000 points from point 1,000 set on the second link and the position 1.5
    here, each page is of the autoset's record on its own preamble's axis (pages of 1.6 us just
    after the sine's trough, which move by a code or two), the walk ends at the stop the reset
    kept with -222, and a new start reads from point 0 again."""
    other = open_vxi11(60, 30000)
    check(other is not None, "a second link opens")
    if other is None:
        return
    try:
        fresh(inst)
        for line in (":CHANnel1:SCALe 1", ":ACQuire:MEMory:DEPTh 25K", ":WAVeform:SOURce CHANnel1",
                     ":WAVeform:MODe RAW", ":WAVeform:FORMat WORD", ":WAVeform:POINts 25000", ":WAVeform:STARt 0"):
            inst.write(line)
        pre, first = raw_page(inst)
        check(not isinstance(first, list), "the 25K record's first page is sent (%r)"
              % (first if isinstance(first, list) else "%d samples" % len(first),))
        other.query("*RST;*OPC?")
        settings = [inst.query(q).strip().upper() for q in (":WAVeform:SOURce?", ":WAVeform:MODe?",
                                                             ":WAVeform:FORMat?", ":WAVeform:POINts?")]
        check(settings == ["CHANNEL1", "RAW", "WORD", "25000"],
              "*RST on the second link leaves the read settings as set here: %r" % settings)
        inst.write(":WAVeform:STARt 0")
        pre, got = raw_page(inst)
        check(isinstance(got, list) and got[:1] and got[0].startswith("-222") or
              page_fault(pre, got) is None and not errors(inst),
              "the first page after the reset: the sine on its axis, or the end of a shorter record with -222: %s"
              % (got if isinstance(got, list) else page_fault(pre, got)))
        other.write(":WAVeform:FORMat WORD")
        other.write(":AUTO")
        other.query("*OPC?")
        other.write(":WAVeform:POINts 1000;:WAVeform:STARt 1000")
        inst.write(":TIMebase:POSition 1.5")
        stop_point = int(inst.query(":WAVeform:STOP?"))
        check(stop_point == 25000, "the walk still ends at the 25K record's stop: %d" % stop_point)
        faults, pages, ends, first_axis = [], 0, [], None
        while pages < 40:
            pre, got = raw_page(inst)
            if isinstance(got, list):
                ends = got
                break
            pages += 1
            if first_axis is None:
                first_axis = pre["xorigin"] - 1000 * pre["xinc"]
            why = page_fault(pre, got)
            if why is not None or len(got) != 1000:
                faults.append((pages, len(got), why))
        check(not faults, "%d pages of 1,000 points after the autoset, each the sine on its axis: %d wrong: %r"
              % (pages, len(faults), faults[:3]))
        check(pages == (stop_point - 1000) // 1000 and ends[:1] and ends[0].startswith("-222"),
              "the walk from point 1,000 ends at the stop with -222 after %d pages: %d pages, %r"
              % ((stop_point - 1000) // 1000, pages, ends))
        inst.write(":WAVeform:STARt 0")
        pre, got = raw_page(inst)
        why = page_fault(pre, got)
        check(why is None and first_axis is not None and abs(pre["xorigin"] - first_axis) <= pre["xinc"],
              "a new start reads from point 0, at %s s: %s, from %s s" % (first_axis, why, pre and pre["xorigin"]))
        check(not errors(other), "no error on the second link")
    finally:
        other.close()
        inst.write(":WAVeform:MODe NORMal;:TIMebase:POSition 0;:RUN")
        errors(inst)


# ---------------------------------------------------------------- 5. the decode of a single capture


def bus_on_d0(root):
    """Bus 1 on UART at 9600 bit/s, 8 data bits, its line on D0; the digital channels on, D0-D7
    among them, the trigger on D0 in NORMAL sweep (settings stored before the start)."""
    write_cell_files(root, {"[0]bus_switch": "1", "[0]decode_type": "0", "[0]decode_uart_baudrate": "9600",
                            "[0]decode_uart_data_bit": "3", "[0]decode_src": "04" + "00" * 399})
    cells = {"LA<0>_ACTIVE": b"\x01", "[0]trigger_src": b"\x04", "[0]trigger_mode": b"\x01"}
    cells.update({"LA<0>_CH<%d>_ACTIVE" % d: b"\x01" for d in range(8)})
    set_eeprom_cells(root, cells)


def decode_of_single(inst):
    inst.write(":BUS1:FORMat ASCII;:TIMebase:SCALe 2e-3;:RUN")
    check(wait_for(lambda: TEXT in bus_text(bus_rows(inst, 1)), CEILING, step=1),
          "bus 1 decodes %r while running" % TEXT)
    inst.write(":KEY:SINGle")
    check(wait_for(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP", CEILING, step=0.5),
          "the single capture is taken")
    seen = {}

    def listed():
        rows = bus_rows(inst, 1)
        seen.update(rows=None if rows is None else len(rows), text=bus_text(rows)[-20:])
        return TEXT in bus_text(rows)
    check(wait_for(listed, CEILING, step=1), "the single capture's rows are listed: %r" % seen)


# ---------------------------------------------------------------- 6. the FFT after a depth change


def fft_opened_while_stopped(inst):
    """An FFT that was never open since the reset, opened on a stopped 5M record: its span is
    that record's (78.125 MSa/s, every 4th point of it for 1M points: 9.765625 MHz), not the
    1.25 GSa/s of no record."""
    fresh(inst, autoset=False)
    inst.write(":TIMebase:SCALe 5e-3;:ACQuire:MEMory:DEPTh 5M;:FFT1:SOURce CHANnel1;:FFT1:POINts 1M;:RUN")

    def stopped_on_5m():
        # A stop can come before the first record of the new depth: run again until the held
        # record is the 5M one.
        inst.write(":STOP;:WAVeform:SOURce CHANnel1;:WAVeform:MODe RAW")
        # The 5M record at 5 ms/div: 5,000,000 points at 78.125 MSa/s.
        if int(inst.query(":WAVeform:STOP?")) == 5000000 and \
                abs(float(inst.query(":WAVeform:XINCrement?")) - 1.28e-8) < 1e-12:
            return True
        inst.write(":WAVeform:MODe NORMal;:RUN")
        return False
    check(wait_for(stopped_on_5m, CEILING, step=1), "stopped on a record 5M points deep at 5 ms/div")
    xinc = float(inst.query(":WAVeform:XINCrement?"))
    inst.write(":FFT1:DISPlay 1")
    want = 1 / xinc / 4 / 2
    seen = {}

    def spans():
        seen["stop"] = float(inst.query(":FFT1:FREQuency:STOP?"))
        return abs(seen["stop"] - want) <= 1e-3 * want
    check(wait_for(spans, CEILING, step=0.5), "FFT1's span ends at the record's %g Hz: %r" % (want, seen))
    inst.write(":FFT1:DISPlay 0;:WAVeform:MODe NORMal;:RUN")
    errors(inst)


def stopped_after_fft_length(inst):
    """An FFT length that sets the depth (1M points: 5M, 8K: 25K), then :STOP before or after
    the first record of that depth: the raw window set then and its description are those of
    the record held, whichever it is: 25,000 points 1.6 us apart or 5,000,000 points 12.8 ns
    apart at 5 ms/div, and the page at the window's stop lies on the preamble's axis."""
    from signal_model import Signal, judge_block, parse_preamble
    fresh(inst, autoset=False)
    inst.write(":TIMebase:SCALe 5e-3;:ACQuire:MEMory:DEPTh 25K;:CHANnel1:DISPlay 1;:CHANnel1:SCALe 1;"
               ":WAVeform:SOURce CHANnel1;:WAVeform:FORMat WORD;:FFT1:SOURce CHANnel1;:FFT1:POINts 8K;"
               ":FFT1:DISPlay 1;:RUN")
    records = {1.6e-6: 25000, 1.28e-8: 5000000}
    sine = Signal({"type": "sine", "frequency": LINE_HZ, "amplitude": 2.0})
    faults = []
    for i in range(30):
        inst.write(":WAVeform:MODe NORMal;:RUN")
        # A record of the settings before the change is held first.
        check(wait_for(lambda: block(inst, ":WAVeform:DATA?"), CEILING, step=0.2), "round %d: a screen" % i)
        errors(inst)
        inst.write(":FFT1:POINts %s;:STOP" % ("1M", "8K")[i % 2])
        inst.write(":WAVeform:MODe RAW;:WAVeform:POINts 25000")
        stop_point = int(inst.query(":WAVeform:STOP?"))
        xinc = float(inst.query(":WAVeform:XINCrement?"))
        depth = next((n for t, n in records.items() if abs(xinc - t) < 1e-3 * t), None)
        inst.write(":WAVeform:STARt %d" % max(0, stop_point - 25000))
        pre = parse_preamble(inst.query(":WAVeform:PREamble?"))
        data = block(inst, ":WAVeform:DATA?")
        why = "no page: %r" % (errors(inst),) if not data else judge_block(
            sine, pre, np.frombuffer(data, dtype="<u2").astype(float), True, 1.0)
        if depth != stop_point or why:
            faults.append((i, stop_point, xinc, why))
    check(not faults, "30 stops after an FFT length: the raw window is the held record's: %r" % faults[:5])
    inst.write(":FFT1:DISPlay 0;:WAVeform:MODe NORMal;:ACQuire:MEMory:DEPTh AUTO;:RUN")
    errors(inst)


def fft_after_depth(inst):
    fresh(inst)
    inst.write(":FFT1:SOURce CHANnel1;:FFT1:DISPlay 1;:FFT1:POINts 1M;:TIMebase:SCALe 5e-3")
    strongest_is_the_line = lambda: any(abs(f - LINE_HZ) < 20 for f, _ in  # noqa: E731
                                        [max(marks(inst) or [(0, 0)], key=lambda r: r[1])])
    check(wait_for(strongest_is_the_line, CEILING, step=1), "1M points at 5 ms/div: the strongest mark is the 1 kHz line")
    errors(inst)
    # 25K cannot hold the open FFT's million points: the depth is refused and the FFT's kept,
    # and its spectrum stays.
    inst.write(":ACQuire:MEMory:DEPTh 25K")
    queued = errors(inst)
    depth = inst.query(":ACQuire:MEMory:DEPTh?").strip()
    check(queued == ['-221,"Settings conflict"'] and depth == "5M",
          "25K under the open 1M-point FFT: refused, 5M kept (%r, %s)" % (queued, depth))
    check(wait_for(strongest_is_the_line, CEILING, step=1), "after the refused depth the strongest mark is the 1 kHz line")
    inst.write(":FFT1:DISPlay 0;:ACQuire:MEMory:DEPTh AUTO")
    errors(inst)


# ---------------------------------------------------------------- 7. a save after the stop


def save_after_stop(inst):
    fresh(inst)
    check(acquiring(inst), "CH1 is acquired")
    # The record the stop keeps is taken with CH1 off: a single capture takes it.
    inst.write(":CHANnel1:DISPlay 0;:KEY:SINGle")
    check(wait_for(lambda: inst.query(":TRIGger:STATus?").strip() == "STOP", CEILING, step=0.3),
          "the capture with CH1 off is taken")
    inst.write(":STOP")
    inst.write(":CHANnel1:DISPlay 1")
    inst.write(":FPGa:CLEar")
    inst.write(':FILE:SAVe "x.csv",CHANnel1')
    queued = errors(inst)
    # CH1 was off while the stopped record was taken: the save writes it, or says that the data
    # is not there, never that the medium failed.
    check(not queued or queued == ['-230,"Data corrupt or stale"'], "the CSV save after :STOP and :FPGa:CLEar "
          "is written or says why: %r" % queued)
    inst.write(":RUN")


# ---------------------------------------------------------------- 8. playback steps back to back


def steps_back_to_back(inst):
    fresh(inst, autoset=False)
    current = lambda: int(inst.query(":RECord:PLAY:CURRent?"))  # noqa: E731
    inst.write(":CHANnel1:DISPlay 1;:RUN;:RECord:ENABle 1;:RECord:FRAMes 6;:RECord:STARt 1")
    check(wait_for(lambda: inst.query(":RECord:STARt?").strip() == "0", CEILING, step=0.5), "6 frames recorded")
    inst.write(":RECord:PLAY:FIRSt")  # pauses the finished recording
    inst.write(":RECord:PLAY:FIRSt")
    check(wait_for(lambda: current() == 1, CEILING, step=0.2), "paused on the first frame")
    inst.write(":RECord:PLAY:NEXT")
    inst.write(":RECord:PLAY:NEXT")
    inst.write(":RECord:PLAY:NEXT")
    check(wait_for(lambda: current() == 4, CEILING, step=0.2), "three steps: frame 4 (%d)" % current())
    check(not errors(inst), "no error queued")
    inst.write(":RECord:ENABle 0")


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
            root = tempfile.mkdtemp(prefix="osc-current-record-")
            roots.append(root)
            p, inst = start_remote(SRC, BUILD, root, prepare=prepare, timeout_ms=30000)
            check(inst is not None, "the program started and answers over VXI-11")
            return p, inst

        proc, inst = started()
        if inst is None:
            return 1
        # First: the program has taken no raw record yet.
        raw_window_set_before_a_record(inst)
        depth_500k(inst)
        dvm_source_switch(inst)
        raw_pages_after_depth(inst)
        normal_after_raw(inst)
        for _ in range(4):
            # The frame the switch waits for may come before CH1's channel leaves the hardware:
            # a few rounds make the fault's order likely.
            raw_of_channel_closed_before_stop(inst)
        screen_at_new_position(inst)
        stopped_record_redrawn(inst)
        redrawn_after_reset(inst)
        held_columns_at_every_points(inst)
        position_pulled_in(inst)
        screen_after_clear(inst)
        walk_past_single_record(inst)
        raw_walk_over_reset(inst)
        inst.close()
        stop(proc)

        proc, inst = started(bus_on_d0)
        if inst is None:
            return 1
        decode_of_single(inst)
        inst.close()
        stop(proc)

        proc, inst = started()
        if inst is None:
            return 1
        # After an FFT used at 5 ms/div on 5M points, the reset and a stop that comes before the
        # run's first record hold no record: the raw window and its interval must not describe
        # the one before the reset, which passes for the 5M record the next check waits for.
        fft_after_depth(inst)
        fft_opened_while_stopped(inst)
        stopped_after_fft_length(inst)
        save_after_stop(inst)
        steps_back_to_back(inst)
        inst.close()
        ended = True
    finally:
        if proc is not None and (failures or not ended):
            print("the program %s" % ("runs" if proc.poll() is None else "ended with status %s" % proc.poll()))
        if proc is not None:
            stop(proc)
        turn.close()
        if (failures or not ended) and roots:
            print(read(os.path.join(roots[-1], "stderr.txt")).decode("latin-1")[-3000:])
        for r in roots:
            shutil.rmtree(r, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
