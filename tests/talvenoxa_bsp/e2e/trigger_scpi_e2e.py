#!/usr/bin/python3
"""The trigger commands against the running instrument over VXI-11 (pyvisa-py and lxi-tools):
settings read back as set, the status follows :STOP, and refused commands leave their error in
the queue. (That the settings reach the FPGA's trigger registers at the next acquisition
iteration is checked in-process, on the registers themselves, by the TRIGGER window's
simulated-board test.)

usage: trigger_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, stop, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"


def main():
    if shutil.which("rpcinfo") is None or shutil.which("lxi") is None:
        print("lxi-tools or rpcbind missing")
        return 77
    try:
        import pyvisa
    except ImportError:
        print("pyvisa-py missing")
        return 77
    # The portmapper holds one registration per program for the whole machine.
    turn = open("/tmp/osc-vxi11-portmapper.lock", "a")
    fcntl.flock(turn, fcntl.LOCK_EX)
    subprocess.run(["bash", os.path.join(SRC, "scripts", "start-portmapper.sh")], check=False)
    if subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True).returncode != 0:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-trigger-scpi-")
    proc = None
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        env = dict(os.environ, OSC_ROOT=root, SDL_VIDEODRIVER="dummy")
        with open(os.path.join(root, "stdout.txt"), "wb") as out, open(os.path.join(root, "stderr.txt"), "wb") as err:
            proc = subprocess.Popen([PROGRAM, "uart"], cwd=root, env=env, stdout=out, stderr=err)
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 60), "the program started")

        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
        inst.timeout = 10000
        # The pulse-width lower limit: 1 us is 625 counts of 1.6 ns.
        inst.write(":TRIG:MODE PULS")
        check(inst.query(":TRIG:MODE?").strip() == "PULSe", "the type is the pulse width")
        inst.write(":TRIG:PULS:TIM:LOW 1E-6")
        check(inst.query(":TRIG:PULS:TIM:LOW?").strip() == "1.000000e-06", "the lower limit reads back")

        # The edge level on CH1.
        inst.write(":TRIG:MODE EDGE;:TRIG:SOUR CHAN1")
        inst.write(":TRIG:EDG:LEV 0.5")
        level = inst.query(":TRIG:EDG:LEV?").strip()
        check(abs(float(level) - 0.5) < 0.05, "the level reads back near 0.5 V: %s" % level)

        inst.write(":STOP")
        check(wait_for(lambda: inst.query(":TRIG:STAT?").strip() == "STOP", 10), ":TRIG:STAT? answers STOP")
        inst.write(":TRIG:SWE 7")
        check(inst.query(":SYST:ERR?").strip().startswith("-101,"), ":SYST:ERR? reads -101 after :TRIG:SWE 7")
        inst.close()
        rm.close()

        lxi = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", ":TRIG:SWE?"], capture_output=True,
                             timeout=20)
        check(lxi.returncode == 0 and lxi.stdout.strip() in (b"AUTO", b"NORMal", b"SINGle"),
              "lxi reads :TRIG:SWE?: %r" % lxi.stdout)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
