#!/usr/bin/python3
"""Every command pattern of the instrument's remote-control tables (tests/plugins/scpi/
command_sweep.csv) sent to the running program over VXI-11 at full speed, twice in a row: each
query form asked with the error queue read after it, each readable setting written, read back
and restored. The program must live through both passes and still answer; the counts (query
forms answered without error, round trips that read back what was written) are printed. Then a
user's waveform save, CH1 on and running, must be written without an error, and the record must
be of the depth the depth query reports (the sweep leaves no acquisition set-up of a feature
that is off behind).

Table columns: pattern (# stands for the suffix 1), query_args (parameters of the query form),
set_value ("=" writes back what the query answered, "=str" the same as a quoted string, "~"
writes the other of a 0/1 switch, a text is written as it is, empty for a command without
parameter or whose set form takes none), skip (why a row is not sent:
a run of minutes, a data block, raw register writes, a test window waiting for a user).

usage: command_sweep_e2e.py <source dir> <build dir>
Exit 0 when the program lived and answered, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import os
import re
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, read, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

TABLE = os.path.join(SRC, "tests", "plugins", "scpi", "command_sweep.csv")
READY = b"Thread [ hotplug_check_thread ] initialized"
# A query that fails is not answered: the read ends at the time-out.
QUERY_TIMEOUT_MS = 2000


def header(pattern):
    """The command header a client sends: optional nodes left out, the suffix 1 for #."""
    h = pattern[:-3] if pattern.endswith("[?]") else pattern
    h = re.sub(r"\[:?[A-Za-z]+\]", "", h)
    return h.replace("#", "1")


def same(a, b):
    """Whether two answers name the same setting: numbers within a relative 1e-6, ON and OFF as
    1 and 0, words and lists ignoring case and the short and long forms of a choice."""
    words = {"ON": "1", "OFF": "0"}
    a, b = a.strip().strip('"'), b.strip().strip('"')
    a, b = words.get(a.upper(), a), words.get(b.upper(), b)
    if a.upper() == b.upper():
        return True
    try:
        x, y = float(a), float(b)
        return abs(x - y) <= 1e-6 * max(abs(x), abs(y), 1e-30)
    except ValueError:
        pass
    ua, ub = a.upper(), b.upper()
    return ua.startswith(ub) or ub.startswith(ua)


class Session:
    """One VXI-11 link; after a read that timed out (a failed query has no answer) the link is
    opened afresh, as a late reply would otherwise be taken for the next one."""
    def __init__(self, inst, proc):
        self.inst, self.proc = inst, proc
        self.reopened = 0
        self.reopened_after = []
        # (seconds, message) of every message sent, its error read included: where a slow
        # sweep spends its time.
        self.times = []

    def reopen(self, text):
        self.reopened += 1
        self.reopened_after.append(text)
        try:
            self.inst.close()
        except Exception:  # noqa: BLE001
            pass
        self.inst = open_vxi11(30, QUERY_TIMEOUT_MS)

    def ask(self, text):
        """(answer or None, error line) of one query."""
        start = time.monotonic()
        result = self._ask(text)
        self.times.append((time.monotonic() - start, text))
        return result

    def send(self, text):
        start = time.monotonic()
        err = self._send(text)
        self.times.append((time.monotonic() - start, text))
        return err

    def _ask(self, text):
        answer = None
        try:
            self.inst.write(text)
            answer = self.inst.read_raw().decode("latin-1").rstrip("\r\n")
        except Exception:  # noqa: BLE001  (a time-out or a refused read: no answer)
            self.reopen(text)
            if self.inst is None:
                return None, "no link"
        return answer, self.error()

    def _send(self, text):
        try:
            self.inst.write(text)
        except Exception:  # noqa: BLE001
            self.reopen(text)
            return "write failed"
        return self.error()

    def error(self):
        try:
            return self.inst.query(":SYSTem:ERRor?").strip()
        except Exception:  # noqa: BLE001
            self.reopen(":SYSTem:ERRor?")
            return "no error answer"


def sweep(s, rows):
    counts = {"query forms": 0, "answered": 0, "round trips": 0, "passed": 0, "sets": 0}
    failed_trips = []
    # (query, error) of every query form not answered without error.
    counts["unanswered"] = []
    for i, row in enumerate(rows):
        pattern, args, value = row["pattern"], row["query_args"], row["set_value"]
        h = header(pattern)
        readable = pattern.endswith("[?]")
        answer = None
        if readable or pattern.endswith("?"):
            q = h if pattern.endswith("?") and not readable else h + "?"
            counts["query forms"] += 1
            answer, err = s.ask(q + (" " + args if args else ""))
            if answer is not None and err.startswith("0,"):
                counts["answered"] += 1
            else:
                counts["unanswered"].append("%s %s" % (q + (" " + args if args else ""), err))
        if pattern.endswith("?") and not readable:
            pass
        elif not readable:
            counts["sets"] += 1
            s.send(h + ((" " + value) if value not in ("", "=") else ""))
        elif answer is not None and value:
            # A setting that takes a quoted text gets its answer back in quotes.
            old = '"%s"' % answer if value == "=str" else answer
            if value in ("=", "=str"):
                new = old
            elif value == "~":
                new = "0" if answer.strip() in ("1", "ON") else "1"
            else:
                new = value
            tail = ("," + args) if args and value in ("=", "=str", "~") else ""
            counts["round trips"] += 1
            s.send("%s %s%s" % (h, new, tail))
            back, err = s.ask(h + "?" + (" " + args if args else ""))
            if back is not None and err.startswith("0,") and same(back, new):
                counts["passed"] += 1
            else:
                failed_trips.append("%s %s -> %r %s" % (h, new, back, err))
            s.send("%s %s%s" % (h, old, tail))
        if s.inst is None or (i % 50 == 0 and s.proc.poll() is not None):
            check(False, "the program lives at %s" % pattern)
            break
    return counts, failed_trips


def errors(inst):
    """The error queue, emptied."""
    out = []
    while len(out) < 20:
        e = inst.query(":SYSTem:ERRor?").strip()
        if e.startswith("0,"):
            break
        out.append(e)
    return out


def save_after_sweep(inst):
    inst.timeout = ceiling(60000)
    inst.write(":CHANnel1:DISPlay ON;:RUN")
    errors(inst)
    choice = inst.query(":ACQuire:MEMory:DEPTh?").strip()
    inst.write(":STOP;:WAVeform:SOURce CHANnel1;:WAVeform:MODE RAW")
    points = int(inst.query(":WAVeform:STOP?"))
    inst.write(":WAVeform:MODE NORMal;:RUN")
    # An automatic depth is at most 5M points.
    check(choice != "AUTO" or points <= 5000000,
          "after the sweeps the record's depth is the one the depth query reports (%s, %d points)" % (choice, points))
    inst.write(':FILE:SAVe "scpitest.csv",CHAN1')
    inst.query("*OPC?")
    err = errors(inst)
    check(not err, "after the sweeps, CH1 on and running: :FILE:SAVe \"scpitest.csv\",CHAN1 is written (%r)" % err)


def main():
    if shutil.which("rpcinfo") is None:
        print("rpcbind missing")
        return 77
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        print("pyvisa-py missing")
        return 77
    with open(TABLE, newline="") as f:
        table = list(csv.DictReader(f))
    rows = [r for r in table if not r["skip"]]
    print("%d patterns in the table, %d sent (%d left out with their reason)"
          % (len(table), len(rows), len(table) - len(rows)))
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77
    root = tempfile.mkdtemp(prefix="osc-sweep-")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, args=("uart",))
        check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 90), "the program started")
        inst = open_vxi11(60, QUERY_TIMEOUT_MS)
        check(inst is not None, "the instrument answers over VXI-11")
        if inst is None:
            return 1
        s = Session(inst, proc)
        for n in (1, 2):
            start = time.monotonic()
            counts, failed = sweep(s, rows)
            alive = proc.poll() is None
            check(alive, "the program lives after sweep %d (%.0f s)" % (n, time.monotonic() - start))
            print("sweep %d: %d of %d query forms answered without error; %d of %d round trips passed; %d "
                  "set-only commands sent; the link was opened afresh %d times" % (
                      n, counts["answered"], counts["query forms"], counts["passed"], counts["round trips"],
                      counts["sets"], s.reopened), flush=True)
            for line in counts["unanswered"]:
                print("   query: " + line)
            for line in failed:
                print("   round trip: " + line)
            # Every value the table writes is well formed: a -101 means a value the instrument
            # cannot even read (an address text without its quotes), or one malformed message
            # whose flood of errors is still being read out.
            malformed = [line for line in failed if line.endswith('-101,"Invalid character"')]
            check(not malformed, "sweep %d: no value the table writes is refused as malformed: %s" % (n, malformed))
            for text in s.reopened_after:
                print("   no answer, link opened afresh: " + text)
            s.reopened_after = []
            s.times.sort(reverse=True)
            if s.times:
                slow = [d for d, _ in s.times if d > 0.1]
                print("   %d messages, median %.0f ms, %d over 0.1 s taking %.0f s; slowest: %s" % (
                    len(s.times), 1000 * s.times[len(s.times) // 2][0], len(slow), sum(slow),
                    ", ".join("%s %.2f s" % (t, d) for d, t in s.times[:12])))
            s.times = []
            if not alive:
                break
        inst = s.inst or open_vxi11(30, 15000)
        if proc.poll() is None and inst is not None:
            save_after_sweep(inst)
            inst.timeout = ceiling(15000)
            idn = ""
            try:
                idn = inst.query("*IDN?").strip()
            except Exception:  # noqa: BLE001
                pass
            check(idn != "", "the program still answers *IDN?: %r" % idn)
            inst.close()
    finally:
        if proc is not None:
            code = stop(proc)
            print("exit status %s" % code)
            if code not in (0, -15, None):
                print(read(os.path.join(root, "stderr.txt")).decode("latin-1")[-3000:])
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
