"""Helpers of the scripts that measure the real program: the builds to compare (each with the
checkout it was configured from, whose layout script lays out its roots), a start of a build's
program as a user runs it, the wait for its first *IDN? answer, and the min/median/max of runs.

Every script takes one or more build folders and measures them in turns, round by round, so
that a before and an after build share the machine's load alike."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import lay_out_root, stop, take_portmapper_turn, wait_for  # noqa: E402,F401


def in_private_net(script):
    """Runs script again, with this process's arguments, in a network of its own (tests/support/
    private_net.py) when it is not in one yet and the machine allows it, so no other instrument
    on the machine's portmapper answers for the one measured: its exit status, or None to go on
    here."""
    if os.environ.get("OSC_PRIVATE_NET") == "1":
        return None
    import private_net
    if not private_net.namespaces_allowed():
        return None
    support = os.path.join(SRC, "tests", "support")
    return subprocess.run([sys.executable, os.path.join(support, "private_net.py"), sys.executable,
                           os.path.abspath(script)] + sys.argv[1:]).returncode


def source_of(build):
    """The checkout a build folder was configured from."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return line.split("=", 1)[1].strip()
    return SRC


def builds(args):
    """Build folders named on the command line (default: this checkout's build)."""
    found = [os.path.abspath(a) for a in args] or [os.path.join(SRC, "build")]
    for b in found:
        if not os.access(os.path.join(b, "bin", "oscillograph"), os.X_OK):
            sys.exit("no program in %s: build it first" % b)
    return found


def fresh_root(build):
    """A root laid out as for a first start: never a copy of the tests' template root, which has
    already been started once."""
    root = tempfile.mkdtemp(prefix="osc-bench-")
    lay_out_root(source_of(build), build, root, fresh=True)
    return root


def start(build, root, display=None, out="bench-stdout.txt", extra_env=None):
    """The program as `make run` starts it ("uart" switch): headless on SDL's dummy video driver,
    or in its window on the given X display; extra_env adds variables (a report to keep)."""
    env = dict(os.environ, OSC_ROOT=root, **(extra_env or {}))
    if display:
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER", None)
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    with open(os.path.join(root, out), "wb") as o, open(os.path.join(root, "bench-stderr.txt"), "ab") as e:
        return subprocess.Popen([os.path.join(build, "bin", "oscillograph"), "uart"], cwd=root, env=env,
                                stdout=o, stderr=e)


def open_instrument(seconds=60, timeout_ms=20000):
    """The local program through pyvisa-py as soon as it answers *IDN? (polled every 20 ms), or
    None."""
    import pyvisa
    rm = pyvisa.ResourceManager("@py")
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            inst = rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR")
            inst.timeout = timeout_ms
            if inst.query("*IDN?").strip():
                return inst
        except Exception:  # not registered or not answering yet
            pass
        time.sleep(0.02)
    return None


def cpu_seconds(pid, children=False):
    """CPU seconds the process used; with children, those of the ended commands it waited for too."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    if children:
        ticks += int(fields[13]) + int(fields[14])
    return ticks / os.sysconf("SC_CLK_TCK")


def thread_cpu_seconds(pid):
    """{(thread id, name): CPU seconds} of the process's threads."""
    out = {}
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        try:
            with open("%s/%s/stat" % (task, tid)) as f:
                stat = f.read()
        except OSError:
            continue  # ended meanwhile
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat.rsplit(")", 1)[1].split()
        out[(int(tid), name)] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return out


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def spread(values, fmt="%.3f"):
    """min / median / max of the runs that gave a value."""
    v = sorted(x for x in values if x is not None)
    if not v:
        return "no value"
    return "%s / %s / %s (%d runs)" % (fmt % v[0], fmt % statistics.median(v), fmt % v[-1], len(v))


def report(title, results, fmt="%.3f"):
    """results: {build: [values]} printed one line per build."""
    print(title)
    for build, values in results.items():
        print("  %-40s %s" % (build, spread(values, fmt)), flush=True)
