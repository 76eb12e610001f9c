#!/usr/bin/python3
"""Autoset in the running program on the simulated board, from the front panel (key a) and
over VXI-11 (:AUTO): the board's 1 kHz sine on CH1 and 1 kHz square on CH2 (2 Vpp each) are
found, both channels stay on, and each shows a few periods at a scale that fits two channels
on screen; a set-up far from it (1 us/div, CH1 at 200 mV/div, CH2 off) makes no difference.
Meanwhile a few busy processes load the machine: the search must not depend on how fast the
simulated capture runs.

usage: autoset_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import multiprocessing
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_panel_screen import PanelScreen  # noqa: E402
from osc_program import open_vxi11, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

READY = b"Thread [ hotplug_check_thread ] initialized"
# 1 kHz over ten divisions: 500 us/div shows five periods. A 2 Vpp signal in the half screen
# each of two channels gets: 1 V/div.
TIMEBASE = 5e-4
VOLTS_PER_DIV = 1.0


def busy(stop_event):
    while not stop_event.is_set():
        sum(range(10000))


def far_set_up(inst):
    for command in (":TIM:SCAL 1E-6", ":CHAN1:SCAL 0.2", ":CHAN2:DISP OFF"):
        inst.write(command)
    inst.query("*OPC?")  # done before the autoset is asked for


def autoset_found_both(inst, how):
    """Waits until the timebase and both channels read what the autoset should leave, then
    checks each. From the key the autoset runs beside the command handler: the timebase is
    set before the channels are spread over the screen, so the wait covers all three."""
    def settled():
        try:
            return (abs(float(inst.query(":TIM:SCAL?")) - TIMEBASE) < 1e-9 and
                    all(abs(float(inst.query(":CHAN%d:SCAL?" % ch)) - VOLTS_PER_DIV) < 1e-6 for ch in (1, 2)))
        except Exception:  # noqa: BLE001  (the query waits behind the autoset)
            return False
    wait_for(settled, 150, step=0.5)
    check(abs(float(inst.query(":TIM:SCAL?")) - TIMEBASE) < 1e-9,
          "%s: timebase %g s/div: %s" % (how, TIMEBASE, inst.query(":TIM:SCAL?").strip()))
    for ch in (1, 2):
        shown = inst.query(":CHAN%d:DISP?" % ch).strip()
        check(shown in ("1", "ON"), "%s: CH%d stays on: %r" % (how, ch, shown))
        scale = float(inst.query(":CHAN%d:SCAL?" % ch))
        check(abs(scale - VOLTS_PER_DIV) < 1e-6, "%s: CH%d at %g V/div: %g" % (how, ch, VOLTS_PER_DIV, scale))


def main():
    if shutil.which("Xvfb") is None or shutil.which("rpcinfo") is None:
        print("Xvfb or rpcbind missing")
        return 77
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-autoset-e2e-")
    screen = PanelScreen()
    proc = None
    stop_load = multiprocessing.Event()
    load = [multiprocessing.Process(target=busy, args=(stop_load,)) for _ in range(2)]
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"], screen=screen)
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180), "the program started")
        inst = open_vxi11()
        check(inst is not None, "VXI-11 answers")
        if inst is None:
            return 1
        inst.timeout = ceiling(60000)
        # Every channel is off at the start: the first pictures drawn, the screen holds still. A
        # key pressed before the window is up is lost.
        check(screen.settle(), "the panel window is drawn")
        for p in load:
            p.start()

        far_set_up(inst)
        screen.press("a")
        autoset_found_both(inst, "key a")

        far_set_up(inst)
        # A cursor placed before the autoset is put back two divisions left of the trigger on
        # the autoset's timebase.
        inst.write(":CURS:AXV 0.0003,CHAN1")
        inst.write(":AUTO")
        autoset_found_both(inst, ":AUTO")
        cursor_a = float(inst.query(":CURS:AXV? CHAN1"))
        check(abs(cursor_a + 2 * TIMEBASE) < 0.01 * TIMEBASE, "cursor A re-placed at -2 divisions: %g s" % cursor_a)
        out = read(os.path.join(root, "stdout.txt"))
        for ch in (1, 2):
            check(b"CH%d No Signal" % ch not in out, "CH%d was never judged without a signal" % ch)
        inst.close()
    finally:
        stop_load.set()
        for p in load:
            if p.is_alive():
                p.join(10)
        if proc:
            stop(proc)
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
