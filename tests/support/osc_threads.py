"""What each thread of a running program is doing, for a check that found the program not
answering: its name, its state, the system call it waits in (for a futex, the program's own
object that holds it, e.g. a named mutex; for a read or poll, the file) and the program's
functions whose return addresses lie on its stack, innermost first.

The stack list is a scan, not an unwinding: a word that looks like a return address into the
program counts, so an old frame's address can show too. It is enough to tell which lock a
stalled thread waits for and on what path it came there.

Needs read access to /proc/<pid> (the program is a child of the check) and binutils' nm; what
cannot be read is left out of the report rather than failing the check."""
import bisect
import os
import struct
import subprocess

# x86-64 system call numbers a waiting thread sits in.
SYSCALLS = {0: "read", 1: "write", 7: "poll", 23: "select", 35: "nanosleep", 202: "futex", 230: "clock_nanosleep",
            232: "epoll_wait", 270: "pselect6", 271: "ppoll", 281: "epoll_pwait", 43: "accept", 288: "accept4",
            45: "recvfrom", 47: "recvmsg", 61: "wait4"}
STACK_BYTES = 64 * 1024
FRAMES = 8


class _Symbols:
    """The program's defined symbols: (start, size, name) sorted by start, from nm."""

    def __init__(self, binary):
        self.starts, self.rows = [], []
        try:
            out = subprocess.run(["nm", "-C", "-S", "--defined-only", binary], capture_output=True, text=True,
                                 timeout=120).stdout
        except (OSError, subprocess.SubprocessError):
            return
        rows = []
        for line in out.splitlines():
            parts = line.split(" ", 3)
            if len(parts) == 4:
                try:
                    rows.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
                except ValueError:
                    pass
        rows.sort()
        self.rows = rows
        self.starts = [r[0] for r in rows]

    def find(self, offset):
        i = bisect.bisect_right(self.starts, offset) - 1
        if i < 0:
            return None
        start, size, name = self.rows[i]
        return name if offset < start + max(size, 1) else None


def _read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def _program_base(pid, binary):
    """The address the program's file is mapped at (its first mapping) and the end of its
    mappings, the zero-filled data right after them included."""
    real = os.path.realpath(binary)
    lo = hi = None
    spans = []
    for line in _read("/proc/%d/maps" % pid).splitlines():
        fields = line.split()
        a, b = (int(x, 16) for x in fields[0].split("-"))
        spans.append((a, b, len(fields) < 6))
        if len(fields) >= 6 and os.path.realpath(fields[5]) == real:
            lo = a if lo is None else min(lo, a)
            hi = b if hi is None else max(hi, b)
    for a, b, anonymous in spans:
        if hi is not None and a == hi and anonymous:
            hi = b
    return lo, hi


def _stack_functions(pid, tid, sp, base, end, symbols):
    names = []
    try:
        with open("/proc/%d/task/%d/mem" % (pid, tid), "rb") as mem:
            mem.seek(sp)
            raw = mem.read(STACK_BYTES)
    except (OSError, ValueError, OverflowError):
        return names
    for (word,) in struct.iter_unpack("<Q", raw[:len(raw) // 8 * 8]):
        if base <= word < end:
            name = symbols.find(word - base)
            if name and (not names or names[-1] != name):
                names.append(name)
                if len(names) >= FRAMES:
                    break
    return names


def thread_report(pid, binary=None):
    """Text: one block per thread of pid (binary: the program's file, by default the one the
    process runs)."""
    if binary is None:
        try:
            binary = os.readlink("/proc/%d/exe" % pid)
        except OSError:
            return "no program file for process %d" % pid
    symbols = _Symbols(binary)
    base, end = _program_base(pid, binary)
    lines = []
    try:
        tids = sorted(int(t) for t in os.listdir("/proc/%d/task" % pid))
    except OSError:
        return "no thread list for process %d" % pid
    for tid in tids:
        task = "/proc/%d/task/%d/" % (pid, tid)
        name = _read(task + "comm").strip()
        stat = _read(task + "stat")
        state = stat.rsplit(")", 1)[-1].split()[0] if ")" in stat else "?"
        call = _read(task + "syscall").split()
        what, sp = "", None
        if call and call[0] not in ("running", "-1"):
            nr = int(call[0])
            what = SYSCALLS.get(nr, "syscall %d" % nr)
            args = [int(a, 16) for a in call[1:7]]
            sp = int(call[7], 16) if len(call) > 7 else None
            if nr == 202 and base is not None:
                held = symbols.find(args[0] - base) if base <= args[0] < end else None
                what += " on %s" % (held or "0x%x" % args[0])
            elif nr in (0, 1, 7, 23, 45, 47, 232, 281):
                if nr in (0, 1, 45, 47):
                    try:
                        what += " fd %d (%s)" % (args[0], os.readlink("/proc/%d/fd/%d" % (pid, args[0])))
                    except OSError:
                        pass
        elif call:
            what = call[0]
        lines.append("%6d %-16s %s %s" % (tid, name, state, what))
        if sp is not None and base is not None:
            funcs = _stack_functions(pid, tid, sp, base, end, symbols)
            if funcs:
                lines.append("         " + " <- ".join(f[:60] for f in funcs))
    return "\n".join(lines)
