#!/usr/bin/python3
"""Waveform reads over VXI-11 with stored settings: CH1 and CH2 on at 1 ms/div are stored, the
program restarts with them, and every :WAVeform:DATA? then answers the current record or says
why it cannot: the first preamble and screen read (WORD) right after a change to 200 us/div
(running) or to 100 us/div (stopped) are of the new time base and hold CH1's 1 kHz sine, raw reads
(RAW, WORD) in a tight loop each send their samples; right after a change to 10 ms/div a
read either sends a block or answers the bare line end with -230 "Data corrupt or stale" queued
(the restarted sweep has not drawn yet), and once drawn it sends the full screen of the new time
base, never the one before.

usage: wave_read_stored_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import READY, open_vxi11, read, restart_instrument, set_board_channels, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402,E501
from e2e_checks import check, failures, sine_fit  # noqa: E402


def start(root, again=False):
    """The first start lays the root out (CH1's sine on the board); a second one starts on what the
    first stored."""
    if again:
        proc = restart_instrument(BUILD, root, ["uart"])
    else:
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=lambda r: set_board_channels(
            r, {"CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0}}))
    check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")
    return proc, open_vxi11(60, 30000)


def data(inst):
    """The :WAVeform:DATA? reply: (16-bit codes, None) for a block, ([], the queued error) for
    the bare line end."""
    inst.write(":WAVeform:DATA?")
    raw = inst.read_raw()
    if raw.startswith(b"#"):
        digits = int(raw[1:2])
        n = int(raw[2:2 + digits])
        body = raw[2 + digits:2 + digits + n]
        return [int.from_bytes(body[i:i + 2], "little") for i in range(0, len(body) - 1, 2)], None
    return [], inst.query(":SYSTem:ERRor?").strip()


def first_read_after(inst, scale, what):
    """Sets the time base and asks once for the preamble and once for the data: the block is the
    new time base's full screen (8 divisions over the 2000 points) holding CH1's sine, and the
    preamble describes it."""
    inst.write(":TIMebase:SCALe %g" % scale)
    pre = inst.query(":WAVeform:PREamble?").strip().split(",")
    codes, err = data(inst)
    check(err is None and len(codes) == 2000 and 65535 not in codes,
          "%s: the first read sends the full screen (%s)" % (what, err or "%d codes" % len(codes)))
    if len(pre) != 10 or len(codes) != 2000:
        check(False, "%s: a preamble of ten fields (%r)" % (what, pre))
        return
    xinc, yinc, yorg, yref = float(pre[4]), float(pre[7]), int(pre[8]), int(pre[9])
    check(abs(xinc - scale * 8 / 2000) <= scale * 1e-6,
          "%s: the preamble's x increment is the new time base's: %.4e s" % (what, xinc))
    amp, _, resid = sine_fit([(c - yref - yorg) * yinc for c in codes], xinc, 1000.0)
    check(abs(amp - 1.0) <= 0.02 and resid < 0.05,
          "%s: the screen read is CH1's sine: amplitude %.4f V, residual %.4f V" % (what, amp, resid))


def main():
    try:
        import numpy  # noqa: F401
    except ImportError:
        print("skip: python3-numpy missing (scripts/install-deps.sh installs it)")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print("skip: %s" % missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-wave-read-stored-")
    proc = None
    try:
        proc, inst = start(root)
        if inst is None:
            return 1
        for command in (":CHANnel1:DISPlay ON", ":CHANnel2:DISPlay ON", ":CHANnel1:SCALe 0.5", ":TIMebase:SCALe 1e-3",
                        ":RUN"):
            inst.write(command)
        check(inst.query(":TIMebase:SCALe?").strip() == "1.000000e-03", "1 ms/div set")
        inst.close()
        stop(proc)
        proc, inst = start(root, again=True)
        if inst is None:
            return 1
        check(inst.query(":TIMebase:SCALe?").strip() == "1.000000e-03", "the restart keeps 1 ms/div")
        inst.write(":WAVeform:SOURce CHAN1;:WAVeform:FORMat WORD;:WAVeform:MODE NORMal")

        # Right after a change to 200 us/div (two periods on the screen): one preamble and one
        # read, which must both be of the new time base's screen, CH1's sine.
        first_read_after(inst, 2e-4, "200 us/div after the restart, running")

        # Right after a change to 10 ms/div: a block, or the line end with -230 queued; a full
        # screen is the new time base's (80 periods of the sine), never the 200 us/div one.
        inst.write(":TIMebase:SCALe 1e-2")
        replies = []
        old_screens = []

        def screen():
            codes, err = data(inst)
            replies.append(len(codes) if err is None else err)
            full = len(codes) == 2000 and 65535 not in codes
            if full:
                pre = inst.query(":WAVeform:PREamble?").strip().split(",")
                yinc, yorg, yref = float(pre[7]), int(pre[8]), int(pre[9])
                volts = [(c - yref - yorg) * yinc for c in codes]
                amp, _, resid = sine_fit(volts, 1e-2 * 8 / 2000, 1000.0)
                if not (abs(amp - 1.0) <= 0.05 and resid < 0.1):
                    old_amp, _, old_resid = sine_fit(volts, 2e-4 * 8 / 2000, 1000.0)
                    old_screens.append("read %d: amplitude %.3f V, residual %.3f V; as 200 us/div %.3f V, %.3f V"
                                       % (len(replies), amp, resid, old_amp, old_resid))
            return full
        check(wait_for(screen, 180, step=0.5), "10 ms/div: the full screen once drawn (%r)" % replies[-5:])
        check(all(isinstance(r, int) or r.startswith("-230,") for r in replies),
              "every read before it sent a block or queued -230: %r" % sorted(set(map(str, replies))))
        check(not old_screens, "each full screen sent is CH1's sine at 10 ms/div: %r" % old_screens)

        # Raw reads of the stopped record, one after another.
        inst.write(":TIMebase:SCALe 2e-4")
        check(wait_for(screen, 120, step=0.5), "200 us/div again: the full screen")
        inst.write(":WAVeform:MODE RAW;:WAVeform:FORMat WORD")
        sizes = []
        for _ in range(40):
            inst.write(":WAVeform:STARt 0;:WAVeform:POINts 2000")
            codes, err = data(inst)
            sizes.append(len(codes) if err is None else err)
        check(sizes == [2000] * 40 and inst.query(":SYSTem:ERRor?").startswith("0,"),
              "40 raw reads in a row each send 2000 samples: %r" % sorted(set(map(str, sizes))))
        # The raw reads stopped the acquisition: the stopped record drawn at a finer time base.
        inst.write(":WAVeform:MODE NORMal")
        first_read_after(inst, 1e-4, "100 us/div, stopped")
        inst.close()
    finally:
        if proc is not None:
            stop(proc)
        turn.close()
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
