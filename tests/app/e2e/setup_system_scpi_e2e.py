#!/usr/bin/python3
"""The setup block, file and system commands against the running instrument over VXI-11
(pyvisa-py and lxi-tools): the :CONFIG? block checked by its MD5, a changed setting restored by
the block sent with and without its final line feed, and in the command's own message (pyvisa's
write_binary_values, and an indefinite-length block), a damaged block refused with -230, the
identity and version lines read by lxi, a channel saved as CSV under the client's name, and the
interface test with two sticks and the LAN cable in.

usage: setup_system_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import hashlib
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import attach_stick, lxi, start_remote, stop, vxi11_turn, wait_for  # noqa: E402
from e2e_checks import check, failures, saved_file  # noqa: E402

STORAGE = "run/media/mmcblk0p8/storage"


def error(inst):
    return inst.query(":SYST:ERR?").strip()


def main():
    if shutil.which("lxi") is None:
        print("lxi-tools missing")
        return 77
    turn, missing = vxi11_turn(SRC)
    if turn is None:
        print(missing)
        return 77

    root = tempfile.mkdtemp(prefix="osc-setup-system-scpi-")
    proc = None
    try:
        def prepare(laid_out):
            os.makedirs(os.path.join(laid_out, STORAGE, "wave"), exist_ok=True)
            attach_stick(laid_out, 0, "sda1", "mnt/usb0", "1.1")
            attach_stick(laid_out, 1, "sdb1", "mnt/usb1", "1.3")
            os.makedirs(os.path.join(laid_out, "sys/class/net/eth0"), exist_ok=True)
            with open(os.path.join(laid_out, "sys/class/net/eth0/carrier"), "w") as f:
                f.write("1\n")
        proc, inst = start_remote(SRC, BUILD, root, prepare=prepare, timeout_ms=20000)
        check(inst is not None, "the program starts and answers over VXI-11")
        if inst is None:
            return 1

        # The setup block: tag, setup text and the MD5 of the text.
        inst.write(":CHANnel2:DISPlay ON")
        payload = bytes(inst.query_binary_values(":CONFIG?", datatype="B", container=bytes))
        check(payload.startswith(b"TALVENOXA"), "the block starts with the model tag: %r" % payload[:12])
        check(len(payload) > 25 and payload[-16:] == hashlib.md5(payload[9:-16]).digest(),
              "the block's last 16 bytes are the MD5 of its setup text")
        header = b"#9%09d" % len(payload)
        block = header + payload + b"\n"
        check(error(inst).startswith("0,"), "the query queued no error")

        # A changed setting comes back with the block, sent with and without its line feed.
        for raw, how in ((block, "with"), (block[:-1], "without")):
            inst.write(":CHANnel2:DISPlay OFF")
            check(inst.query(":CHANnel2:DISPlay?").strip() == "0", "channel 2 switched off")
            inst.write(":CONFIG 1")
            inst.write_raw(raw)
            check(inst.query(":CHANnel2:DISPlay?").strip() == "1",
                  "the block %s its final line feed switched channel 2 on again" % how)
            check(error(inst).startswith("0,"), "the block %s its line feed loaded without error" % how)

        # The block as the command's own parameter, as pyvisa's write_binary_values sends it
        # (a short length header, pieces of the advertised write size, CR LF at the end): the
        # setup is loaded before the command completes, and the next query is answered. Then
        # the same with an indefinite-length block.
        one_message = [(command, lambda c=command: inst.write_binary_values(c, payload, datatype="B"))
                       for command in (":SYSTem:SETup ", ":CONFIG ")]
        one_message.append(("#0", lambda: inst.write_raw(b":SYSTem:SETup #0" + payload + b"\n")))
        for how, send in one_message:
            inst.write(":CHANnel2:DISPlay OFF")
            send()
            check(inst.query("*IDN?").strip() != "", "the query after the %s block is answered" % how)
            check(inst.query(":CHANnel2:DISPlay?").strip() == "1",
                  "the %s block in one message switched channel 2 on again" % how)
            err = error(inst)
            check(err.startswith("0,"), "the %s block in one message loaded without error: %r" % (how, err))
        damaged = bytearray(payload)
        damaged[40] ^= 0x01
        inst.write(":CHANnel2:DISPlay OFF")
        inst.write_binary_values(":SYSTem:SETup ", bytes(damaged), datatype="B")
        check(inst.query("*IDN?").strip() != "", "the query after a refused block is answered")
        check(inst.query(":CHANnel2:DISPlay?").strip() == "0", "a damaged block in one message changes nothing")
        err = error(inst)
        check(err.startswith("-230,"), "a damaged block in one message queues -230: %r" % err)

        # One changed data byte: nothing changes and the error queue says why.
        bad = bytearray(block)
        bad[40] ^= 0x01
        inst.write(":CHANnel2:DISPlay OFF")
        inst.write(":CONFIG 1")
        inst.write_raw(bytes(bad))
        check(inst.query(":CHANnel2:DISPlay?").strip() == "0", "a damaged block leaves the setup unchanged")
        err = error(inst)
        check(err.startswith("-230,"), "a damaged block queues -230: %r" % err)
        check(error(inst).startswith("0,"), "the queue is empty afterwards")
        inst.write(":CHANnel2:DISPlay ON")

        # A channel saved as CSV under the client's name, into the internal wave folder.
        inst.write(':FILE:SAVe "wave1.csv",CHAN2')
        check(error(inst).startswith("0,"), "the save was accepted")
        saved = saved_file(os.path.join(root, STORAGE, "wave"), "wave1*.csv")
        check(saved is not None, "a CSV named wave1 appeared in the wave folder: %r" %
              os.listdir(os.path.join(root, STORAGE, "wave")))
        if saved:
            with open(saved, newline="", encoding="utf-8-sig", errors="replace") as f:
                rows = [r for r in csv.reader(f) if r]
            check(len(rows) > 10, "python's csv reads the rows of the file: %d rows" % len(rows))
        inst.write(':FILE:SAVe "../escape.csv",CHAN2')
        check(error(inst).startswith("-257,"), "a name that leaves its folder is refused with -257")

        # Two sticks and the cable: the production interface test.
        # The hot-plug check notices the cable on its own round: asked for until it has.
        expected = b'"USB1.1":1,"USB1.3":1,"LAN1":1\n'
        answers = []

        def interface_test():
            inst.write(":INT:TEST:RES?")
            answers.append(inst.read_raw())
            return answers[-1] == expected
        wait_for(interface_test, 60, step=0.5)
        check(answers and answers[-1] == expected, "the interface test: %r" % (answers[-1] if answers else None))
        inst.close()

        status, info = lxi(":SYST:INFO?")
        check(status == 0 and info.startswith("202407,V1.00.0035,") and info.endswith("*"),
              "lxi reads the identity line: %r" % info)
        status, version = lxi(":SYST:VERS?")
        check(status == 0 and version.startswith("HW:V1.0") and ";SW:V1.00.0035;PD:20" in version
              and version.endswith(";ICV:202407"), "lxi reads the version line: %r" % version)
        refusals = os.path.join(root, "var/log/command_refusals.log")
        check(not os.path.exists(refusals) or os.path.getsize(refusals) == 0, "no command was refused")
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
