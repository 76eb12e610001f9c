#!/usr/bin/python3
"""The default setup in the running program on the simulated board, reached over VXI-11 (lxi):
a trigger level changed remotely is back at its start-up default after "*RST", the program goes
on, and crash dumps named core.* in the application folder are gone while a folder of that name
stays.

usage: default_setup_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import lxi, open_vxi11, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
READY = b"Thread [ hotplug_check_thread ] initialized"
APP_DIR = "run/media/mmcblk0p7/oscillograph"



def level():
    code, text = lxi(":TRIGger1:POSition?")
    try:
        return float(text) if code == 0 else None
    except ValueError:
        return None


def main():
    for tool in ("lxi", "rpcinfo"):
        if shutil.which(tool) is None:
            print("missing " + tool)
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
    root = tempfile.mkdtemp(prefix="osc-default-setup-")

    def prepare(laid_out):
        app = os.path.join(laid_out, APP_DIR)
        os.makedirs(os.path.join(app, "core.folder"), exist_ok=True)
        with open(os.path.join(app, "core.4711"), "w") as f:
            f.write("dump")
    app = os.path.join(root, APP_DIR)
    out_path = os.path.join(root, "stdout.txt")
    proc = start_instrument(SRC, BUILD, root, args=("uart",), prepare=prepare, err=None)
    try:
        check(wait_for(lambda: READY in read(out_path), 180), "the program started")
        default = level()
        check(default is not None, "the trigger level reads back (%s)" % default)
        code, _ = lxi(":TRIGger1:POSition 0.2")
        changed = level()
        check(code == 0 and changed is not None and default is not None and abs(changed - default) > 0.05,
              "the level changes remotely (%s -> %s)" % (default, changed))
        # *RST holds the link while the program resets (5 to 13 s on a quiet machine, far longer
        # on a busy one); lxi's call gives up after its fixed 25 s, so *RST goes over pyvisa,
        # whose wait is the reply ceiling.
        inst = open_vxi11()
        rst = "no VXI-11 link"
        if inst is not None:
            try:
                inst.write("*RST")
                rst = "ok"
            except Exception as e:  # noqa: BLE001  (pyvisa-py reports a lost reply as a bare Exception)
                rst = repr(e)
            finally:
                inst.close()
        check(rst == "ok", "*RST answered (%s)" % rst)
        after = level()
        check(after is not None and default is not None and abs(after - default) < 1e-6,
              "*RST puts the level back at its default (%s)" % after)
        check(proc.poll() is None, "the program goes on")
        check(not os.path.exists(os.path.join(app, "core.4711")), "the crash dump is removed")
        check(os.path.isdir(os.path.join(app, "core.folder")), "a folder named core.* stays")
    finally:
        stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
