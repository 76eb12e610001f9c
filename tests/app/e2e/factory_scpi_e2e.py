#!/usr/bin/python3
"""A production station's self calibration over VXI-11 against the real program on the simulated
board, every input at rest: after :FACTory:SELF:CAL the station's session answers *OPC? with 0
and refuses its other commands (-200 in its error queue) while a second link is served as usual;
*OPC? turns to 1 only once the calibration has ended (its end line on the console), and the
session then works again.

usage: factory_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import inputs_at_rest, lxi, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
# Printed by the self calibration as it ends ("uart" switch on).
ENDED = b"auto_calibrate_handler"
# The calibration paces itself on real acquisitions: about 90 s on a quiet machine, minutes on a
# loaded one.
WAIT = int(os.environ.get("OSC_WAIT", "600"))


def main():
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    try:
        import pyvisa
    except ImportError:
        print("pyvisa-py missing")
        return 77
    if shutil.which("lxi") is None:
        print("lxi-tools missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-factory-scpi-")
    proc = None
    rm = None
    try:
        out_path = os.path.join(root, "stdout.txt")
        # The calibration wants every signal off the inputs.
        proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=inputs_at_rest)
        check(wait_for(lambda: READY in read(out_path), 120, step=1), "the instrument starts")
        check(wait_for(lambda: lxi("*IDN?")[0] == 0, 60, step=1), "remote control answers")

        rm = pyvisa.ResourceManager("@py")
        station = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        other = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        for inst in (station, other):
            inst.timeout = ceiling(20000)
        check(station.query("*OPC?").strip() == "1", "*OPC? answers 1 before the calibration")

        station.write(":FACTory:SELF:CAL")
        check(station.query("*OPC?").strip() == "0", "*OPC? answers 0 once the calibration is asked for")
        station.write(":STORage:IMG:TYPE?")
        err = station.query(":SYSTem:ERRor?").strip()
        check(err.startswith("-200"), "the busy session's commands are refused: %r" % err)
        check(other.query(":STORage:IMG:TYPE?").strip() in ("PNG", "BMP", "JPG"),
              "another link is served during the calibration")
        check(other.query("*OPC?").strip() == "1", "another link's *OPC? answers 1")

        seen = {"zero_after_end": False}

        def ended():
            answer = station.query("*OPC?").strip()
            if answer == "1":
                return True
            if ENDED in read(out_path):
                # The end line came first: the next answer must be 1.
                seen["zero_after_end"] = station.query("*OPC?").strip() != "1"
                return True
            return False

        done = wait_for(ended, WAIT, step=2)
        check(done, "*OPC? turns to 1 within %d s" % WAIT)
        if done:
            check(not seen["zero_after_end"], "*OPC? answers 1 once the calibration has ended")
            check(wait_for(lambda: ENDED in read(out_path), 10), "the calibration has ended as *OPC? answers 1")
            check(station.query(":STORage:IMG:TYPE?").strip() in ("PNG", "BMP", "JPG"),
                  "the station's session works again")
        station.close()
        other.close()
    finally:
        if rm is not None:
            rm.close()
        if proc is not None and proc.poll() is None:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
