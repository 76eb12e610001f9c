#!/usr/bin/python3
"""A setup that is refused changes nothing, on the running program over VXI-11: a setup saved
with :FILE:SAVe (time base 1 ms, CH2 on, CH1 at 2 V/div, trigger levels set), then the same file
damaged as a client damages it (the ";" removed from its lines, its values emptied, every value
replaced by F) and loaded with :FILE:LOAD: each is answered -200, every setting (the whole
:SYSTem:SETup? text) is what it was before and no per-setting file is written. The same damaged
texts sent as a well-framed :SYSTem:SETup block are answered -230 and change nothing either. The
undamaged file and block still load.

usage: setup_refusal_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import hashlib
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures, saved_file  # noqa: E402

SETTING = "run/media/mmcblk0p8/storage/setting"
PARAM_DIR = "run/media/mmcblk0p7/run_param_test"
TAG = b"TALVENOXA"


def error(inst):
    return inst.query(":SYST:ERR?").strip()


def setup_text(inst):
    payload = bytes(inst.query_binary_values(":SYSTem:SETup?", datatype="B", container=bytes))
    return payload[len(TAG):-16]


def param_files(root):
    folder = os.path.join(root, PARAM_DIR)
    out = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


def damaged(text, kind):
    lines = []
    for line in text.split(b"\n"):
        if not line:
            lines.append(line)
            continue
        name, _, value = line.partition(b":")
        value = value[:-1] if value.endswith(b";") else value
        if kind == "no semicolons":
            lines.append(name + b":" + value)
        elif kind == "empty values":
            lines.append(name + b":;")
        else:
            lines.append(name + b":" + b"F" * max(len(value), 8) + b";")
    return b"\n".join(lines)


def block_of(text):
    payload = TAG + text + hashlib.md5(text).digest()
    return b"#9%09d" % len(payload) + payload + b"\n"


def main():
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix="osc-setup-refusal-")
    proc = None
    try:
        proc, inst = start_remote(SRC, BUILD, root, timeout_ms=30000)
        check(inst is not None, "the program starts and answers over VXI-11")
        if inst is None:
            return 1
        for command in (":TIMebase:SCALe 1e-3", ":CHANnel2:DISPlay ON", ":CHANnel1:SCALe 2",
                        ":TRIG1:POS 0.09", ":TRIG2:POS 0.3"):
            inst.write(command)
        check(error(inst).startswith("0,"), "the settings are taken")
        inst.write(':FILE:SAVe "keep.set"')
        check(error(inst).startswith("0,"), "the setup is saved")
        saved = saved_file(os.path.join(root, SETTING), "keep*.set")
        check(saved is not None, "the setup file is there")
        if saved is None:
            return 1
        with open(saved, "rb") as f:
            good = f.read()

        # Settings that change by themselves between two looks are no part of the comparison.
        first, second = setup_text(inst), setup_text(inst)
        moving = set(first.split(b"\n")) ^ set(second.split(b"\n"))

        def steady(text):
            return sorted(set(text.split(b"\n")) - moving)

        def unchanged(before, files_before, what):
            after = setup_text(inst)
            lost = sorted(set(steady(before)) - set(steady(after)))
            check(not lost, "%s: every setting as before (%d changed: %r)" % (what, len(lost), lost[:4]))
            check(param_files(root) == files_before, "%s: no per-setting file written" % what)
            check(float(inst.query(":TIMebase:SCALe?")) == 1e-3 and inst.query(":CHANnel2:DISPlay?").strip() == "1"
                  and abs(float(inst.query(":CHANnel1:SCALe?")) - 2) < 1e-9,
                  "%s: time base, CH2 and CH1's scale as they were" % what)

        for kind in ("no semicolons", "empty values", "every value F"):
            text = damaged(good, kind)
            with open(os.path.join(root, SETTING, "broken.set"), "wb") as f:
                f.write(text)
            before, files_before = setup_text(inst), param_files(root)
            inst.write(':FILE:LOAD "broken.set"')
            err = error(inst)
            check(err.startswith("-200,"), "file with %s: refused with -200 (%s)" % (kind, err))
            unchanged(before, files_before, "file with " + kind)

            before, files_before = setup_text(inst), param_files(root)
            inst.write_raw(b":SYSTem:SETup " + block_of(text))
            err = error(inst)
            check(err.startswith("-230,"), "block with %s: refused with -230 (%s)" % (kind, err))
            unchanged(before, files_before, "block with " + kind)

        inst.write(":CHANnel2:DISPlay OFF")
        inst.write(':FILE:LOAD "%s"' % os.path.basename(saved))
        check(error(inst).startswith("0,") and inst.query(":CHANnel2:DISPlay?").strip() == "1",
              "the undamaged file loads")
        inst.write(":CHANnel2:DISPlay OFF")
        inst.write_raw(b":SYSTem:SETup " + block_of(good))
        check(error(inst).startswith("0,") and inst.query(":CHANnel2:DISPlay?").strip() == "1",
              "the undamaged block loads")
        inst.close()
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
