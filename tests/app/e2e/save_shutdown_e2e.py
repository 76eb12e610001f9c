#!/usr/bin/python3
"""A save acknowledged over VXI-11 survives an orderly shutdown that comes right after it: each
round starts the instrument, sends one :FILE:SAVe (a setup, a picture or a waveform in turn),
sends SIGTERM the moment the command is acknowledged, and then finds the file whole. The
program ends with status 0 and reports no save it left unfinished.

usage: save_shutdown_e2e.py <source dir> <build dir> [rounds]
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import glob
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 9
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import READY, open_vxi11, read, restart_instrument, start_instrument, stop, vxi11_turn, wait_for  # noqa: E402,E501
from e2e_checks import check, failures  # noqa: E402

STORAGE = "run/media/mmcblk0p8/storage"


def whole_setup(data):
    return len(data) > 200 and data.endswith(b"\n")


def whole_png(data):
    return data.startswith(b"\x89PNG\r\n\x1a\n") and data[-12:-8] == b"\x00\x00\x00\x00" and data[-8:-4] == b"IEND"


def whole_csv(data):
    return data.endswith(b"\n") and data.count(b"\n") > 10


# (folder, command with the name's stem in it, check of the bytes)
KINDS = [
    ("setting", ':FILE:SAVe "sd{0}.set"', "sd{0}*.set", whole_setup),
    ("picture", ':FILE:SAVe "pic{0}.png"', "pic{0}*.png", whole_png),
    ("wave", ':FILE:SAVe "wv{0}.csv",CHAN1', "wv{0}*.csv", whole_csv),
]


def main():
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-save-shutdown-")
    try:
        for r in range(ROUNDS):
            folder, command, pattern, whole = KINDS[r % len(KINDS)]

            def make_folder(root, folder=folder):
                os.makedirs(os.path.join(root, STORAGE, folder), exist_ok=True)
            # The first round lays the root out; the others start again on what it stored.
            if r == 0:
                out = "stdout.txt"
                proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=make_folder)
            else:
                out = "stdout%d.txt" % r
                make_folder(root)
                proc = restart_instrument(BUILD, root, ["uart"], out=out)
            try:
                ready = wait_for(lambda: READY in read(os.path.join(root, out)), 180)
                inst = open_vxi11(60, 20000) if ready else None
                check(inst is not None, "round %d: the program answers over VXI-11" % r)
                if inst is None:
                    continue
                # The waveform's source on, and nothing queued: the save's own reply is all the
                # program says before the signal.
                inst.write(":CHANnel1:DISPlay ON")
                check(inst.query(":SYSTem:ERRor?").startswith("0,"), "round %d: no error before the save" % r)
                inst.write(command.format(r))
            finally:
                status = stop(proc, 60)
            check(status == 0, "round %d: SIGTERM right after the save ends the program with 0: %r" % (r, status))
            files = glob.glob(os.path.join(root, STORAGE, folder, pattern.format(r)))
            check(len(files) == 1, "round %d: the acknowledged %s save is there: %r" %
                  (r, folder, os.listdir(os.path.join(root, STORAGE, folder))))
            for f in files:
                check(whole(read(f)), "round %d: %s is whole (%d bytes)" % (r, os.path.basename(f), len(read(f))))
        err = read(os.path.join(root, "stderr.txt"))
        check(b"did not finish in time" not in err, "no shutdown left an acknowledged save unfinished")
    finally:
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
