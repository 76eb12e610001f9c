#!/usr/bin/python3
"""A power-on behaviour set remotely (":SYSTem:BOOT" over VXI-11) reaches the simulated power
board with no UTILITY window open: each change sends its command once ("ALWAYS_OPEN",
"RESTORE_LAST_STATE", "ALWAYS_CLOSED"), the query reads the new choice back, and the change
queues no error.

usage: power_on_remote_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures  # noqa: E402
from osc_program import lxi, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
RECEIVED = b"simulated power board received: "

# (choice sent, reply of the query, line the power board gets)
CHANGES = [
    ("OPEN", "OPEN", b"ALWAYS_OPEN\n"),
    ("LPO", "LPOut", b"RESTORE_LAST_STATE\n"),
    ("CLOSe", "CLOSe", b"ALWAYS_CLOSED\n"),
]


def board_lines(root):
    """What the power board was told so far, one entry per received line."""
    log = read(os.path.join(root, "stdout.txt"))
    out = []
    at = log.find(RECEIVED)
    while at >= 0:
        start = at + len(RECEIVED)
        end = log.find(b"\n", start)
        if end < 0:
            break
        out.append(log[start:end + 1])
        at = log.find(RECEIVED, end)
    return out


def main():
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    if shutil.which("rpcinfo") is None or shutil.which("lxi") is None:
        print("lxi-tools or rpcbind missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-power-on-remote-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, ["uart"])  # "uart": what the board is told
        started = wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 180)
        check(started, "the program started")
        if started:
            # The stored behaviour may be sent once at start-up; only the changes count here.
            status, answer = lxi(":SYST:BOOT?")
            check(status == 0 and answer == "CLOSe", "a fresh instrument keeps the board closed: %r" % answer)
            for choice, reply, line in CHANGES:
                before = board_lines(root).count(line)
                status, _ = lxi(":SYST:BOOT " + choice)
                check(status == 0, ":SYST:BOOT %s sent" % choice)
                got = wait_for(lambda: board_lines(root).count(line) > before, 10)
                check(got, ":SYST:BOOT %s reached the power board as %r" % (choice, line))
                status, answer = lxi(":SYST:BOOT?")
                check(status == 0 and answer == reply, ":SYST:BOOT? reads %s after %s: %r" % (reply, choice, answer))
                check(board_lines(root).count(line) == before + 1, "%r sent once" % line)
            status, answer = lxi(":SYST:ERR?")
            check(status == 0 and answer.startswith("0,"), "no error queued: %r" % answer)
    finally:
        if proc:
            rc = stop(proc)
            check(rc == 0, "SIGTERM ends the instrument with status 0 (status %s)" % rc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    for f in failures:
        print("failed: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
