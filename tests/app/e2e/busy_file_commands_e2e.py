#!/usr/bin/python3
"""File commands that keep the instrument busy, over VXI-11 against the running program:
- a large setup file loaded with :FILE:LOAD (the instrument's own setup, grown with lines of
  settings it does not know to a few hundred kilobytes) leaves a second client served while it
  loads: its *IDN? queries are answered within seconds each, not after the whole load;
- an autoset (:AUTO, seconds of searching in one command) leaves a second client served while
  it runs: its *IDN? queries are answered all along, none waiting for a good part of the run;
- a setting sent by a second client while the autoset runs waits for the autoset (which holds
  the acquisition lock), but a third client's *IDN? queries do not wait with it;
- a message of five autosets: another client's *IDN? sent after the message started is
  answered before the message ends (told by the order in which the two finish);
- a waveform save followed at once by a picture save writes both files, or the client finds
  the failure in its error queue; never an acknowledged save that is silently dropped.

usage: busy_file_commands_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile
import threading
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, set_board_channels, start_remote, stop, vxi11_turn  # noqa: E402,E501
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures, saved_file  # noqa: E402

STORAGE = "run/media/mmcblk0p8/storage"
# The longest a query of another client may wait while the load runs: a load takes seconds to
# tens of seconds on a loaded machine, a query between its steps well under one.
QUERY_CEILING_S = 2.0


def error(inst):
    return inst.query(":SYST:ERR?").strip()


def start_long(inst, command, result):
    """Sends command on a thread of its own, which records in result its queue answer ("error")
    and how long it took ("took"). (thread, event set while the command runs)."""
    running = threading.Event()

    def send():
        start = time.monotonic()
        running.set()
        try:
            inst.write(command)
            result["error"] = error(inst)
        except Exception as e:  # noqa: BLE001
            result["error"] = "exception %r" % e
        result["took"] = time.monotonic() - start
        running.clear()
    t = threading.Thread(target=send)
    t.start()
    return t, running


def saved(root, folder, pattern, seconds=120):
    """The file a save wrote into a storage folder once its size stops changing, else None."""
    return saved_file(os.path.join(root, STORAGE, folder), pattern, seconds)


def check_long_load(inst, root):
    inst.write(':FILE:SAVe "own.set"')
    own = saved(root, "setting", "own*.set")
    check(own is not None, "the instrument saved its setup")
    if own is None:
        return
    # Unknown lines are read and passed over like the known ones: the file takes long to load
    # and still loads without an error.
    text = read(own)
    filler = b"".join(b"UnknownSetting%05d:FFFFFFFF\n" % i for i in range(8000))
    with open(os.path.join(root, STORAGE, "setting", "big.set"), "wb") as f:
        f.write(text + filler)
    error(inst)

    other = open_vxi11(60, 60000)
    check(other is not None, "a second client connects")
    if other is None:
        return
    result = {}
    t, loading = start_long(inst, ':FILE:LOAD "big.set"', result)
    loading.wait(ceiling(10))
    waits = []
    while loading.is_set():
        start = time.monotonic()
        answer = other.query("*IDN?").strip()
        waits.append((time.monotonic() - start, answer != "", loading.is_set()))
    t.join()
    during = [w for w, ok, running in waits if running and ok]
    print("load of %d bytes took %.1f s; %d queries answered during it, longest %.3f s" %
          (len(text) + len(filler), result.get("took", -1), len(during), max([w for w, _, _ in waits] or [0])))
    check(result.get("error", "").startswith("0,"), "the large setup loads without an error: %r" % result.get("error"))
    check(all(ok for _, ok, _ in waits), "every query of the other client was answered")
    worst = max([w for w, _, _ in waits] or [0])
    check(worst < QUERY_CEILING_S, "no query of the other client waited for the load: longest %.3f s" % worst)
    check(other.query("*IDN?").strip() != "" and inst.query("*IDN?").strip() != "",
          "both clients are answered after the load")
    other.close()


def check_long_autoset(inst):
    other = open_vxi11(60, 60000)
    check(other is not None, "a second client connects")
    if other is None:
        return
    result = {}
    t, running = start_long(inst, ":AUTO", result)
    running.wait(10)
    waits = []
    while running.is_set():
        start = time.monotonic()
        answer = other.query("*IDN?").strip()
        waits.append((time.monotonic() - start, answer != ""))
    t.join()
    took = result.get("took", 0)
    worst = max([w for w, _ in waits] or [0])
    print(":AUTO took %.2f s; %d queries answered during it, longest %.3f s" % (took, len(waits), worst))
    check(result.get("error", "").startswith("0,"), "the autoset ends without an error: %r" % result.get("error"))
    check(all(ok for _, ok in waits), "every query of the other client was answered")
    # Measured against the autoset's own run, so that the check holds however loaded the
    # machine is: a query held up by the autoset waits about as long as the autoset itself.
    check(len(waits) >= 3 and worst < took / 3,
          "the other client's queries did not wait for the autoset: %d answered, longest %.3f s of %.2f s"
          % (len(waits), worst, took))
    other.close()


def check_setting_during_autoset(inst):
    setter, probe = open_vxi11(60, 60000), open_vxi11(60, 60000)
    check(setter is not None and probe is not None, "two more clients connect")
    if setter is None or probe is None:
        return
    result = {"settings": 0}

    def settings():
        # Each waits for the lock the autoset holds; the next one follows at once.
        while running.is_set():
            try:
                setter.write(":CHANnel1:SCALe 1")
                result["settings"] += 1
            except Exception as e:  # noqa: BLE001
                result["setter"] = "exception %r" % e
                return
    t, running = start_long(inst, ":AUTO", result)
    running.wait(10)
    s = threading.Thread(target=settings)
    s.start()
    waits = []
    while running.is_set():
        start = time.monotonic()
        answer = probe.query("*IDN?").strip()
        waits.append((time.monotonic() - start, answer != ""))
    t.join()
    s.join()
    took = result.get("took", 0)
    worst = max([w for w, _ in waits] or [0])
    print(":AUTO beside settings took %.2f s; %d settings, %d queries answered during it, longest %.3f s" %
          (took, result["settings"], len(waits), worst))
    check(result.get("error", "").startswith("0,"), "the autoset ends without an error: %r" % result.get("error"))
    check("setter" not in result and result["settings"] >= 1,
          "the settings sent during the autoset were taken: %r" % result.get("setter", result["settings"]))
    check(all(ok for _, ok in waits), "every query of the third client was answered")
    # A query held up behind a setting that waits for the autoset waits about as long as the
    # autoset itself.
    check(len(waits) >= 3 and worst < took / 3,
          "the third client's queries did not wait for the setting behind the autoset: %d answered, longest "
          "%.3f s of %.2f s" % (len(waits), worst, took))
    check(setter.query("*IDN?").strip() != "", "the setting client is answered after the autoset")
    setter.close()
    probe.close()


def check_long_message(inst):
    other = open_vxi11(60, 60000)
    check(other is not None, "a second client connects")
    if other is None:
        return
    order = []
    lock = threading.Lock()
    written = threading.Event()
    result = {}

    def long_message():
        try:
            # The write is answered once the first autoset has started; the read waits for the
            # message's end.
            inst.write(";".join([":AUTO"] * 5) + ";*IDN?")
            written.set()
            result["reply"] = inst.read().strip()
        except Exception as e:  # noqa: BLE001
            result["reply"] = "exception %r" % e
        written.set()
        with lock:
            order.append("long message")
    t = threading.Thread(target=long_message)
    t.start()
    written.wait(ceiling(120))
    answer = other.query("*IDN?").strip()
    with lock:
        order.append("other *IDN?")
    t.join()
    print("five autosets in one message; finished in the order %s" % order)
    check(answer != "", "the other client's *IDN? is answered")
    check(result.get("reply", "") == answer, "the long message ends with its own *IDN?: %r" % result.get("reply"))
    check(order == ["other *IDN?", "long message"],
          "the other client's *IDN? was answered before the long message ended: %s" % order)
    other.close()


def check_back_to_back_saves(inst, root):
    for r in range(3):
        error(inst)
        inst.write(':FILE:SAVe "bb%d.csv",CHAN1' % r)
        inst.write(':FILE:SAVe "bb%d.png"' % r)
        err = error(inst)
        wave = saved(root, "wave", "bb%d*.csv" % r)
        picture = saved(root, "picture", "bb%d*.png" % r)
        check((wave is not None and picture is not None) or not err.startswith("0,"),
              "round %d: a waveform and a picture saved back to back are both written, or an error "
              "is queued: csv %r, png %r, error %r" % (r, wave, picture, err))


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-busy-files-")
    proc = None
    try:
        def prepare(laid_out):
            set_board_channels(laid_out, {"CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0}})
            for sub in ("picture", "wave", "setting"):
                os.makedirs(os.path.join(laid_out, STORAGE, sub), exist_ok=True)
        proc, inst = start_remote(SRC, BUILD, root, prepare, 120000)
        check(inst is not None, "the program started and answers over VXI-11")
        if inst is None:
            return 1
        inst.write(":CHANnel1:DISPlay ON")
        error(inst)
        check_long_load(inst, root)
        check_long_autoset(inst)
        check_setting_during_autoset(inst)
        check_long_message(inst)
        inst.write(":CHANnel1:DISPlay ON")
        check_back_to_back_saves(inst, root)
        inst.close()
    finally:
        if proc is not None:
            stop(proc)
        turn.close()
        if failures:
            print(read(os.path.join(root, "stdout.txt")).decode("latin-1")[-3000:])
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
