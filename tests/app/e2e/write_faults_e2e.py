#!/usr/bin/python3
"""No kill and no full partition leaves a torn file under a name the user sees, and the error
queue says -250 exactly when a save wrote nothing.

First the three faults as a user met them, in this order:
  1. the storage partition fills during a save: a CSV too large for what is left and a .bsv with
     no room at all each answer -250 and leave no file (nor a temporary one) under the name;
  2. kill -9 while a picture is written, then a restart: the name holds nothing or a picture
     pngcheck takes, and the restart removed the temporary file;
  3. the default setup (*RST) with the default tunnel settings missing leaves the user's
     frpc.ini as it was.
Then the fault-injection generator: for every writer of the writer table (platform/
write_table.cpp, read through tools/check_write_path.py --list) that names a remote save, a save
(a) with kill -9 at a random moment of the write, then a restart, and (b) on a storage partition
filled to a random level. After each the name holds nothing or a file its reader takes and an
independent tool accepts (pngcheck or PIL for pictures, python's csv module for CSV, the .dat
reader of tests/support and the program's own loaders for .dat, .set and Bode tables, the .bsv
layout for .bsv); no temporary file is left after the next start; in (b) the queue says -250
exactly when the file was not written.

usage: write_faults_e2e.py <source dir> <build dir> [--seed N] [--rounds R] [--deep]
  --seed   the generator's seed (fixed in ctest; "random" for a new one, printed)
  --rounds how many times the generator goes over the writers (1 in ctest)
  --deep   the kill cases draw a deep record (a waveform file of megabytes) half of the time
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import glob
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import read, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_dat_file import DatError, read_dat  # noqa: E402
from osc_partition import (seed_and_rounds, end_fault_program, fault_program, fault_run_ready, STAGED, fill, mount_own_tmpfs,  # noqa: E402
                           staged_files, unfill)

INNER = "OSC_WRITE_FAULTS_INNER"
DEEP = "--deep" in sys.argv
STORAGE = "run/media/mmcblk0p8/storage"
FRP = "run/media/mmcblk0p7/oscillograph/webServer/frp/frp_0.34.0_linux_arm"
USER_FRPC = b"[common]\nuser = mine\n"
# The partitions a start sweeps for temporary files.



def writers():
    """The writer table's rows that name a remote save: (name, command with %s, extension, folder)."""
    out = subprocess.run([sys.executable, os.path.join(SRC, "tools", "check_write_path.py"), SRC, "--list"],
                         capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        name, kind, _source, save, folder = line.split("\t")
        if kind == "replaced" and save:
            # A query with no name of the client's writes a scratch file of its own (the setup block).
            named = re.search(r'%s(\.[\w.]+)"', save)
            rows.append((name, save, named.group(1) if named else "", folder.lstrip("/")))
    return rows


# ---- what a whole file is, by an independent reader -------------------------------------------

def whole_wave_csv(path, inst):
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    head = {r[0].partition(":")[0]: r[0].partition(":")[2] for r in rows[:11] if r and ":" in r[0]}
    points = head.get("Data points", "")
    data = rows[11:]
    if not points.isdigit() or int(points) != len(data):
        return False, "%d rows, the header says %r" % (len(data), points)
    try:
        for r in data:
            [float(v) for v in r if v]
    except ValueError:
        return False, "a row that is no number"
    return True, "%d rows" % len(data)


def whole_bode_csv(path, inst):
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f) if r]
    if len(rows) < 2:
        return False, "%d rows" % len(rows)
    inst.write(':FILE:LOAD "%s"' % os.path.basename(path))
    err = inst.query(":SYSTem:ERRor?").strip()
    return err.startswith("0,"), "%d rows, the loader says %r" % (len(rows), err)


def whole_bsv(path, inst):
    raw = read(path)
    m = re.match(rb"\[HEAD\]:(\d+)\r\n", raw)
    if not m:
        return False, "no head: %r" % raw[:16]
    rest = raw[m.end() + int(m.group(1)):]
    d = re.match(rb"\[DATA\]:(\d+)\r\n", rest)
    if not d or len(rest) - d.end() != 2 * int(d.group(1)):
        return False, "points cut: %d bytes after the head" % len(rest)
    return True, "%s points" % d.group(1).decode()


def whole_dat(path, inst):
    try:
        _, _, codes = read_dat(path)
    except DatError as e:
        return False, "reader: %s" % e
    inst.write(':FILE:LOAD "%s",REFA' % os.path.basename(path))
    err = inst.query(":SYSTem:ERRor?").strip()
    return err.startswith("0,"), "%d codes, the loader says %r" % (len(codes), err)


def whole_set(path, inst):
    inst.write(':FILE:LOAD "%s"' % os.path.basename(path))
    err = inst.query(":SYSTem:ERRor?").strip()
    # The loaded setup may turn the source off: the next save needs it on.
    inst.write(":CHANnel1:DISPlay ON")
    return err.startswith("0,"), "the loader says %r" % err


def loads_with(command):
    """A check by the program's own loader: the command with the file's name queues no error."""
    def whole(path, inst):
        inst.write(command % os.path.basename(path))
        err = inst.query(":SYSTem:ERRor?").strip()
        return err.startswith("0,"), "%d B, the loader says %r" % (os.path.getsize(path), err)
    return whole


def whole_soa_csv(path, inst):
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f) if r]
    ok, why = loads_with(':POWer:SOA:CUSTom:LOAD "Local:/%s"')(path, inst)
    return ok and len(rows) > 4, "%d rows, %s" % (len(rows), why)


def whole_picture(path, inst):
    if path.endswith(".png") and shutil.which("pngcheck"):
        r = subprocess.run(["pngcheck", "-q", path], capture_output=True, text=True)
        return r.returncode == 0, "pngcheck: %s" % (r.stdout.strip() or "ok")
    from PIL import Image
    try:
        with Image.open(path) as im:
            im.load()
            return True, "%s %dx%d" % (im.format, im.width, im.height)
    except Exception as e:  # noqa: BLE001  (PIL reports a cut file in several ways)
        return False, "PIL: %s" % e


# ---- the setup block: a query whose scratch file the client never names -------------------------

BLOCK_TAG = b"TALVENOXA"
SCRATCH = "mnt/ramfs"


def read_block(inst):
    """The :CONFIG? block's payload, or None with the reason when the answer is no whole block."""
    try:
        payload = bytes(inst.query_binary_values(":CONFIG?", datatype="B", container=bytes))
    except Exception as e:  # noqa: BLE001  (pyvisa reports an empty or cut answer in several ways)
        return None, "no block: %s" % e
    if not payload.startswith(BLOCK_TAG) or len(payload) <= 25:
        return None, "no tag: %r" % payload[:12]
    if payload[-16:] != hashlib.md5(payload[9:-16]).digest():
        return None, "the MD5 does not match its %d B" % len(payload)
    return payload, "%d B" % len(payload)


def block_round_trip(inst, what):
    """The block read, a setting changed, the block sent back: the program's own loader takes it
    and the setting reads back as it was. Whether a whole block came."""
    inst.write(":CHANnel1:DISPlay ON")
    inst.write(":CHANnel1:SCALe 2")
    payload, why = read_block(inst)
    err = inst.query(":SYSTem:ERRor?").strip()
    if payload is None:
        return False, why, err
    inst.write(":CHANnel1:SCALe 0.5")
    inst.write(":CONFIG 1")
    inst.write_raw(b"#9%09d" % len(payload) + payload + b"\n")
    back = inst.query(":CHANnel1:SCALe?").strip()
    loaded = inst.query(":SYSTem:ERRor?").strip()
    ok = loaded.startswith("0,") and abs(float(back) - 2.0) < 1e-6
    check(ok, "%s: the block (%s) loads back and restores the channel's scale: %s, %r" % (what, why, back, loaded))
    return True, why, err


def scratch_staged(root):
    folder = os.path.join(root, SCRATCH)
    return [os.path.join(folder, n) for n in (os.listdir(folder) if os.path.isdir(folder) else ()) if n.endswith(STAGED)]


# The reader of each writer's file, by the writer's row name.
WHOLE = {"wave_csv": whole_wave_csv, "bode_table_remote": whole_bode_csv, "wave_bsv": whole_bsv,
         "wave_dat": whole_dat, "setup": whole_set, "picture_png": whole_picture, "picture_bmp": whole_picture,
         "picture_jpg": whole_picture, "pass_fail_template": loads_with(':PF:TEMPlate:LOAD "Local:/%s"'),
         "soa_table": whole_soa_csv,
         # No file of the client's: the block the query answers, sent back (block_round_trip).
         "setup_block": None}


# ---- the program and its files ------------------------------------------------------------------

def program_in(root, prepare=None, mounted=None):
    """One root and the program started in it with CH1 on, restarted after a kill."""
    return fault_program(SRC, BUILD, root, prepare, mounted, timeout_ms=60000, after_start=(":CHANnel1:DISPlay ON",))


def files_of(root, folder, stem, ext):
    return [p for p in glob.glob(os.path.join(root, folder, glob.escape(stem) + "*" + ext)) if not p.endswith(STAGED)]


def holds_nothing_or_whole(run, writer, folder, stem, ext, what):
    """Checks that the name holds nothing or one file its readers take; whether it holds one."""
    files = files_of(run.root, folder, stem, ext)
    if not files:
        check(True, "%s: the name holds nothing" % what)
        return False
    ok, why = WHOLE[writer](files[0], run.inst)
    check(len(files) == 1 and ok, "%s: %s is whole (%d B, %s)" % (what, os.path.basename(files[0]),
                                                                   os.path.getsize(files[0]), why))
    return True


def send_in_background(inst, command):
    """The command sent from a thread of its own: the save's reply may never come (a kill)."""
    def send():
        try:
            inst.write(command)
        except Exception:  # noqa: BLE001  (the link dies with the program)
            pass
    t = threading.Thread(target=send, daemon=True)
    t.start()
    return t


def kill_during_save(run, command, folder, stem, ext, extra_delay):
    """Sends the save, waits for its file (temporary or final) to appear, waits extra_delay more
    (the random moment of the fault), kills the program with SIGKILL and starts it again."""
    send_in_background(run.inst, command)
    started = wait_for(lambda: glob.glob(os.path.join(run.root, folder, glob.escape(stem) + "*")), 120, step=0.01)
    if extra_delay > 0:
        time.sleep(extra_delay)  # the fault's moment, drawn by the generator: not a wait for an event
    run.kill()
    return bool(started)


def after_restart(run, what):
    left = staged_files(run.root) + scratch_staged(run.root)  # what the kill left, for the report
    up = run.start()
    check(up, "%s: the program starts again after the kill" % what)
    still = staged_files(run.root) + scratch_staged(run.root)
    check(not still, "%s: the start removed the temporary files the kill left (%d before): %r"
          % (what, len(left), still[:3]))
    return up


# ---- the storage partition on a tmpfs of the check's own ----------------------------------------

def storage_on_tmpfs(size):
    mounted = []

    def prepare(laid_out):
        folder = os.path.join(laid_out, STORAGE)
        mount_own_tmpfs(folder, size)
        mounted.append(folder)
        for sub in ("wave", "picture", "setting"):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        # The setup block's RAM file system is a folder of the root on the simulated board: a
        # small tmpfs of its own stands for its memory running out.
        scratch = os.path.join(laid_out, SCRATCH)
        mount_own_tmpfs(scratch, "4m")
        mounted.append(scratch)
    return prepare, mounted


def error_after(run, command):
    run.inst.write(command)
    return run.inst.query(":SYSTem:ERRor?").strip()


# ---- the checks -----------------------------------------------------------------------------------

def fault_full_partition():
    """1: the storage partition fills during a save."""
    root = tempfile.mkdtemp(prefix="osc-write-full-")
    prepare, mounted = storage_on_tmpfs("48m")
    run = program_in(root, prepare, mounted)
    try:
        check(run.start() and mounted, "full partition: the program starts with its storage on a tmpfs")
        if run.inst is None or not mounted:
            return
        storage = mounted[0]
        # A deep record: its CSV is some 16 MB.
        for command in (":ACQuire:MEMory:DEPTh AUTO", ":TIMebase:SCALe 2e-4", ":RUN"):
            run.inst.write(command)
        run.inst.query("*OPC?")
        fill(storage, 3 << 20)  # 3 MiB left: far less than the CSV of the record
        err = error_after(run, ':FILE:SAVe "big1.csv",CHANnel1')
        check(err.startswith("-250,"), "full partition: the CSV that does not fit answers -250: %r" % err)
        check(not files_of(root, STORAGE + "/wave", "big1", ".csv"),
              "full partition: no cut CSV is left under the name: %r" % os.listdir(os.path.join(storage, "wave")))
        fill(storage, 0)
        err = error_after(run, ':FILE:SAVe "fill.bsv",CHANnel1')
        check(err.startswith("-250,"), "full partition: the .bsv with no room answers -250: %r" % err)
        check(not files_of(root, STORAGE + "/wave", "fill", ".bsv"), "full partition: no empty or cut .bsv is left")
        check(not staged_files(root), "full partition: no temporary file is left: %r" % staged_files(root))
    finally:
        end_fault_program(run, root)


def fault_kill_picture_and_default_setup():
    """2: kill -9 while a picture is written; 3: the default setup without its tunnel default."""
    root = tempfile.mkdtemp(prefix="osc-write-kill-")

    def prepare(laid_out):
        os.makedirs(os.path.join(laid_out, STORAGE, "picture"), exist_ok=True)
    run = program_in(root, prepare)
    try:
        check(run.start(), "kill: the program starts")
        # The picture's file appears, then the kill comes at once or a little later.
        for i, extra in enumerate((0.0, 0.0, 0.05, 0.15)):
            if run.inst is None:
                return
            what = "kill during x%d.png" % i
            started = kill_during_save(run, ':FILE:SAVe "x%d.png"' % i, STORAGE + "/picture", "x%d" % i, ".png", extra)
            check(started, "%s: the picture's file appeared before the kill" % what)
            if not after_restart(run, what):
                return
            holds_nothing_or_whole(run, "picture_png", STORAGE + "/picture", "x%d" % i, ".png", what)

        frpc = os.path.join(root, FRP, "frpc.ini")
        default = os.path.join(root, FRP, "frpc_default.ini")
        run.stop()
        os.makedirs(os.path.dirname(frpc), exist_ok=True)
        with open(frpc, "wb") as f:
            f.write(USER_FRPC)
        if os.path.exists(default):
            os.remove(default)
        check(run.start(), "default setup: the program starts with the user's frpc.ini and no default")
        if run.inst is None:
            return
        run.inst.write("*RST")
        # The restore step either empties the file (the fault) or says it had nothing to copy.
        told = wait_for(lambda: read(frpc) != USER_FRPC or b"frpc.ini not restored" in run.log(), 120)
        check(told, "default setup: the tunnel restore step ran")
        check(read(frpc) == USER_FRPC, "default setup: the user's frpc.ini is kept whole when the default "
                                       "is missing: %d B of %d" % (len(read(frpc)), len(USER_FRPC)))
    finally:
        end_fault_program(run, root)


def generator_kills(rng, rows, rounds, counts):
    root = tempfile.mkdtemp(prefix="osc-write-gen-kill-")

    def prepare(laid_out):
        for sub in ("wave", "picture", "setting"):
            os.makedirs(os.path.join(laid_out, STORAGE, sub), exist_ok=True)
    run = program_in(root, prepare)
    try:
        check(run.start(), "generator (kill): the program starts")
        for k in range(rounds):
            for name, save, ext, folder in rng.sample(rows, len(rows)):
                if run.inst is None:
                    return
                stem = "k%d%s" % (k, name.replace("_", ""))
                extra = rng.choice((0.0, rng.uniform(0.0, 0.3), rng.uniform(0.0, 1.5)))
                deep = DEEP and rng.random() < 0.5
                if deep:
                    for command in (":ACQuire:MEMory:DEPTh AUTO", ":TIMebase:SCALe 2e-4", ":RUN"):
                        run.inst.write(command)
                    run.inst.query("*OPC?")
                what = "generator kill %s after %.2f s%s" % (name, extra, " (deep record)" if deep else "")
                block = not ext
                kill_during_save(run, save if block else save % stem, folder, "" if block else stem, ext, extra)
                counts["kill"] += 1
                if not after_restart(run, what):
                    return
                if block:
                    ok, why, err = block_round_trip(run.inst, what)
                    check(ok and err.startswith("0,"), "%s: the next query answers a whole block: %s, %r"
                          % (what, why, err))
                else:
                    holds_nothing_or_whole(run, name, folder, stem, ext, what)
    finally:
        end_fault_program(run, root)


def generator_fills(rng, rows, rounds, counts):
    root = tempfile.mkdtemp(prefix="osc-write-gen-fill-")
    prepare, mounted = storage_on_tmpfs("64m")
    run = program_in(root, prepare, mounted)
    try:
        check(run.start() and mounted, "generator (full): the program starts with its storage on a tmpfs")
        if run.inst is None or not mounted:
            return
        storage = mounted[0]
        sizes = {}
        scratch = mounted[1]
        for name, save, ext, folder in rows:
            if not ext:
                ok, why, err = block_round_trip(run.inst, "generator (full) %s with room" % name)
                check(ok and err.startswith("0,"), "generator (full): %s answers with room: %s, %r" % (name, why, err))
                if ok:
                    sizes[name] = int(why.split()[0])
                continue
            stem = "ref%s" % name.replace("_", "")
            err = error_after(run, save % stem)
            files = files_of(root, folder, stem, ext)
            check(err.startswith("0,") and len(files) == 1, "generator (full): %s saves with room: %r" % (name, err))
            if files:
                holds_nothing_or_whole(run, name, folder, stem, ext, "generator (full) %s with room" % name)
                sizes[name] = os.path.getsize(files[0])
                os.remove(files[0])
        for k in range(rounds):
            for name, save, ext, folder in rng.sample(rows, len(rows)):
                if name not in sizes:
                    continue
                stem = "f%d%s" % (k, name.replace("_", ""))
                leave = int(rng.uniform(0.0, 1.6) * sizes[name])
                what = "generator full %s with %d B of %d left" % (name, leave, sizes[name])
                counts["full"] += 1
                if not ext:
                    fill(scratch, leave)
                    written, _why, err = block_round_trip(run.inst, what)
                else:
                    fill(storage, leave)
                    err = error_after(run, save % stem)
                    written = holds_nothing_or_whole(run, name, folder, stem, ext, what)
                check(err.startswith("-250,") != written and (written or err.startswith("-250,")),
                      "%s: the queue says -250 exactly when nothing was written: %r, %s" %
                      (what, err, "written" if written else "not written"))
                check(not staged_files(root) + scratch_staged(root), "%s: no temporary file is left" % what)
                counts["refused"] += 0 if written else 1
                unfill(scratch if not ext else storage)
                for p in files_of(root, folder, stem, ext):
                    os.remove(p)
    finally:
        end_fault_program(run, root)


def main():
    done, _turn = fault_run_ready(INNER, SRC)
    if done is not None:
        return done
    seed, rounds = seed_and_rounds()
    rng = random.Random(seed)
    rows = writers()
    print("seed %d, %d round(s) over %d writers: %s" % (seed, rounds, len(rows), ", ".join(r[0] for r in rows)))
    check(len(rows) >= 8, "the writer table names the remote saves")
    unread = [r[0] for r in rows if r[0] not in WHOLE]
    check(not unread, "every writer with a remote save has its reader here: %r" % unread)
    rows = [r for r in rows if r[0] in WHOLE]

    fault_full_partition()
    fault_kill_picture_and_default_setup()
    counts = {"kill": 0, "full": 0, "refused": 0}
    generator_kills(rng, rows, rounds, counts)
    generator_fills(rng, rows, rounds, counts)
    print("generator: %d kill case(s), %d full-partition case(s) (%d refused with -250), seed %d"
          % (counts["kill"], counts["full"], counts["refused"], seed))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
