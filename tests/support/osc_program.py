"""Small helpers of the suites and scripts that run the real program: waiting for a condition,
reading a file the program writes, and ending the program as a user does (SIGTERM)."""
import math
import os
import signal
import subprocess
import time

# The one setting behind every ceiling of the tests' waits: OSC_TEST_PATIENCE, a whole factor
# (1 by default; ctest passes the build's -DOSC_TEST_PATIENCE=N, which scales ctest's time-outs
# alike). Each wait names the ceiling its event needs on a machine loaded five times over (16
# busy processes beside ctest -j8 on 8 cores); ceiling() multiplies it by the setting. A wait
# ends as soon as its event comes, so a larger factor only lets a slower machine pass (and a
# failing check take longer to say so).
try:
    PATIENCE = max(1, int(os.environ.get("OSC_TEST_PATIENCE", "1")))
except ValueError:
    PATIENCE = 1


def ceiling(seconds):
    """The ceiling of a wait that needs `seconds` on a machine loaded five times over."""
    return seconds * PATIENCE


# One reply of the program over remote control: a query, or a command that holds the link while
# it works (*RST: 5 to 13 s on a quiet machine).
REPLY = 90


def wait_for(pred, seconds, step=0.1):
    """Whether pred() comes true within the ceiling of `seconds` (polled every step)."""
    end = time.monotonic() + ceiling(seconds)
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(step)
    return pred()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def lock_order_report(proc):
    """The lines a program started by launch() wrote on its error output about a take against
    the lock order (the program aborted there), or "" (none, or output not kept in a file)."""
    path, start = getattr(proc, "osc_error_output", (None, 0))
    if not path:
        return ""
    try:
        with open(path, "rb") as f:
            f.seek(start)
            text = f.read().decode("latin-1")
    except OSError:
        return ""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("lock order violated"):
            # The report's own lines follow it, indented.
            end = i + 1
            while end < len(lines) and lines[end].startswith("  "):
                end += 1
            return "\n".join(lines[i:end])
    return ""


def _tell_lock_order(proc):
    text = lock_order_report(proc)
    if text and not getattr(proc, "osc_told", False):
        proc.osc_told = True
        print("the program broke the lock order:\n" + text, flush=True)


def _watch_for_abort(proc):
    """Prints the lock-order report of a program that aborts, as soon as it ends: a check that
    then fails on a missing reply (or breaks off) shows why, before its root is cleared."""
    import threading

    def watch():
        if proc.wait() == -signal.SIGABRT:
            _tell_lock_order(proc)
    threading.Thread(target=watch, daemon=True).start()


def _tell_threads_of_failing_check(proc):
    """Prints what each thread of a still running program is doing when the check that stops it
    is failing (a check failed, or an exception such as a client's time-out is on its way out):
    a program that stopped answering shows where it waits."""
    import sys
    failing = sys.exc_info()[0] is not None
    checks = sys.modules.get("e2e_checks")
    failing = failing or bool(getattr(checks, "failures", None))
    if not failing or getattr(proc, "osc_threads_told", False):
        return
    proc.osc_threads_told = True
    try:
        from osc_threads import thread_report
        print("the program's threads as the failing check stops it:\n" + thread_report(proc.pid), flush=True)
    except Exception as e:  # the report is a help for reading the failure, never a failure itself
        print("no thread report: %s" % e, flush=True)


# The programs started through launch() and launch_updater(): their own children are theirs
# while they run, not processes a stopped program left behind.
_launched = []


def _start_time(pid):
    """The start of a process in clock ticks since boot (/proc), or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


def _keep_launched(proc, root):
    proc.osc_root = root.rstrip("/") or "/"
    proc.osc_started = _start_time(proc.pid)
    _launched[:] = [p for p in _launched if p.poll() is None] + [proc]


def left_behind(proc):
    """The processes, as "pid command" lines, still running in the root of a program that has
    ended and started after it: what the program starts gets its root as OSC_ROOT, so one of
    them still there outlives the program (a command half-started or still running as it
    ended, with a copy of the program's descriptors). Left out: what the check itself started
    there, programs and their children while they run, and its own commands."""
    root, started = getattr(proc, "osc_root", None), getattr(proc, "osc_started", None)
    if root is None or started is None:
        return []
    marks = {b"OSC_ROOT=" + os.fsencode(r) for r in (root, os.path.realpath(root))}
    running = {p.pid for p in _launched if p is not proc and p.poll() is None} | {os.getpid()}
    parents, found = {}, []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            with open("/proc/%d/stat" % pid) as f:
                parents[pid] = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%d/environ" % pid, "rb") as f:
                if marks & set(f.read().split(b"\0")):
                    found.append(pid)
        except (OSError, IndexError, ValueError):
            continue  # ended meanwhile, or not ours to read
    left = []
    for pid in found:
        up = pid
        while up > 1 and up not in running:
            up = parents.get(up, 0)
        begun = _start_time(pid)
        if up in running or begun is None or begun < started:
            continue
        command = read("/proc/%d/cmdline" % pid).replace(b"\0", b" ").decode("latin-1").strip()
        left.append("%d %s" % (pid, command))
    return left


def _fail(what):
    """A failed check of the running script: through e2e_checks when the script uses it, else
    through the script's own check(), else on the output alone."""
    import sys
    for module in (sys.modules.get("e2e_checks"), sys.modules.get("__main__")):
        if module is not None and callable(getattr(module, "check", None)):
            module.check(False, what)
            return
    print("FAIL " + what, flush=True)


def stop(proc, seconds=15):
    """SIGTERM, then a kill when it does not end in time; the exit status. A program that had
    ended on a take against the lock order says so on the check's output; one that is stopped
    by a failing check first shows what its threads were doing, and one that had ended by itself
    shows how, with the end of its error output. A program that ended in order must leave no
    process behind in its root (see left_behind): the check fails, naming them, when it does."""
    if proc.poll() is None:
        _tell_threads_of_failing_check(proc)
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(ceiling(seconds))
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        if proc.returncode == 0:
            left = left_behind(proc)
            if left:
                _fail("the program left nothing running in its root as it ended: %s" % "; ".join(left))
    elif proc.returncode != 0 and not getattr(proc, "osc_end_told", False):
        proc.osc_end_told = True
        path, start = getattr(proc, "osc_error_output", (None, 0))
        tail = read(path)[start:].decode("latin-1").splitlines()[-20:] if path else []
        print("the program had ended by itself (status %d)%s" % (proc.returncode, ":\n" + "\n".join(tail) if tail else ""),
              flush=True)
    _tell_lock_order(proc)
    return proc.returncode


def wait_exit(proc, seconds):
    """The exit status of a start that is expected to end by itself; stopped (and its status
    returned) when it is still running after the ceiling."""
    try:
        status = proc.wait(ceiling(seconds))
    except subprocess.TimeoutExpired:
        return stop(proc)
    _tell_lock_order(proc)
    return status


def take_portmapper_turn(src):
    """The portmapper holds one registration per program for its network. A test run by
    private_net.py (as osc_add_e2e's tests are) has a network and a portmapper of its own and
    needs no turn; elsewhere the suites that register VXI-11 take turns through one lock file.
    Waits for the turn when one is needed and starts the portmapper; an open file to keep open
    while registered (the held lock, if any), or None when no portmapper runs."""
    import fcntl
    import os
    if os.environ.get("OSC_PRIVATE_NET") == "1":
        turn = open(os.devnull)
    else:
        turn = open("/tmp/osc-vxi11-portmapper.lock", "a")
        fcntl.flock(turn, fcntl.LOCK_EX)
    subprocess.run(["bash", os.path.join(src, "scripts", "start-portmapper.sh")], check=False)
    if subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True).returncode != 0:
        turn.close()
        return None
    return turn


def vxi11_turn(src):
    """What an end-to-end check over VXI-11 needs before it starts the program: rpcbind's
    tools, pyvisa-py and the portmapper turn. (turn, None), or (None, what is missing), for
    which the check exits 77."""
    import shutil
    if shutil.which("rpcinfo") is None:
        return None, "rpcbind missing"
    try:
        import pyvisa  # noqa: F401
    except ImportError:
        return None, "pyvisa-py missing"
    turn = take_portmapper_turn(src)
    return (turn, None) if turn is not None else (None, "no portmapper")


def lxi_run(command, timeout=None, answer_timeout=None):
    """The finished run (subprocess.CompletedProcess, output as bytes) of lxi-tools sending one
    SCPI line to the local program. answer_timeout (seconds) is lxi's own wait for the reply,
    REPLY unless a slow command needs more; timeout the whole run's (twice the reply's unless
    given). Both are ceilings (see ceiling()); a run that outlasts its ceiling is ended and
    reported with status 124 and no output."""
    answer = ceiling(answer_timeout if answer_timeout is not None else REPLY)
    whole = max(ceiling(timeout) if timeout is not None else 2 * answer, answer + 5)
    cmd = ["lxi", "scpi", "--address", "127.0.0.1", "--timeout", str(int(math.ceil(answer))), command]
    try:
        return subprocess.run(cmd, capture_output=True, timeout=whole)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(cmd, 124, b"", b"")


def lxi(command, timeout=None, answer_timeout=None):
    """(exit status, answer text) of one SCPI line sent with lxi-tools to the local program;
    the ceilings as for lxi_run."""
    r = lxi_run(command, timeout, answer_timeout)
    return r.returncode, r.stdout.decode("latin-1").strip()


# Every program a check starts checks the one lock order of its threads (base/lock_order.h): a
# take against it ends the program with the thread and both locks named on its error output,
# instead of a hang the check would only see as a missed reply. A run by hand may say
# OSC_LOCK_CHECK=0 (a benchmark of the program as it ships).
LOCK_CHECK = "OSC_LOCK_CHECK"


def program_env(**more):
    """The environment of a program a check starts: the check's own, the lock-order check on
    unless the check's environment says otherwise, and the variables given."""
    import os
    env = dict(os.environ, **more)
    env.setdefault(LOCK_CHECK, "1")
    return env


def launch(build, root, args=("uart",), screen=None, out="stdout.txt", err="stderr.txt", env=None):
    """Starts the program in a laid-out root: on the panel screen when one is given (its private
    X server, or the name of a display), headless (the simulated screen only) otherwise. Its
    output goes to out in the root, written afresh; its error output is added to err, so several
    starts in one root keep it all (err None: into out with the output). env adds variables."""
    import os
    env = program_env(OSC_ROOT=root, **(env or {}))
    if screen is not None:
        env["DISPLAY"] = screen if isinstance(screen, str) else screen.name
        env.pop("SDL_VIDEODRIVER", None)
        if not isinstance(screen, str):
            # Where the screen's double taps can see how the program took them.
            screen.program_output = os.path.join(root, out) if "uart" in args else None
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    with open(os.path.join(root, out), "wb") as o, open(os.path.join(root, err or os.devnull), "ab") as e:
        proc = subprocess.Popen([os.path.join(build, "bin", "oscillograph")] + list(args), cwd=root, env=env,
                                stdout=o, stderr=e if err else subprocess.STDOUT)
        proc.osc_error_output = (os.path.join(root, err or out), e.tell() if err else 0)
        _keep_launched(proc, root)
        _watch_for_abort(proc)
        return proc


READY = b"Thread [ hotplug_check_thread ] initialized"


def template_root(build):
    """Where the osc_e2e_template_root fixture keeps the template root of a build's tests."""
    import os
    return os.path.join(build, "tests", "e2e-template-root")


def lay_out_root(src, build, root, fresh=False):
    """The runtime root of a start laid out at root from the build (the layout script). Unless
    fresh, a new (missing or empty) root starts as a copy of the template root (laid out and
    started once, so its first-start work is done) when the fixture has prepared one; a test of
    the first start itself asks for a fresh root. A root that holds files keeps them."""
    import os
    import shutil
    template = template_root(build)
    empty = not os.path.isdir(root) or not os.listdir(root)
    if not fresh and empty and os.path.isfile(os.path.join(template, ".osc-template-ready")):
        shutil.copytree(template, root, symlinks=True, dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns(".osc-template-ready"))
    subprocess.run(["bash", os.path.join(src, "scripts", "layout-root.sh"), root, build], check=True,
                   stdout=subprocess.DEVNULL)


# What a first start lays out and a test's root takes from the template: the settings (the
# EEPROM image and its map) and what it writes on the partitions (the file cells, the default
# SOA mask). Everything else a start leaves (logs, the simulated board's records and device
# files) stays out, so a test still sees what its own start does.
TEMPLATE_KEEPS = ("sim/eeprom.bin", "sim-state/eeprom_map.txt", "run/media")


def prepare_template_root(src, build, seconds=300):
    """Lays out a root and starts the program in it once, headless, until it is ready; it ends
    as a user ends it. The template is a fresh layout with the settings that start laid out.
    True when the template is ready for lay_out_root."""
    import os
    import shutil
    import tempfile
    final = template_root(build)
    os.makedirs(os.path.dirname(final), exist_ok=True)
    work = tempfile.mkdtemp(prefix="e2e-first-start.", dir=os.path.dirname(final))
    template = tempfile.mkdtemp(prefix="e2e-template-root.", dir=os.path.dirname(final))
    try:
        lay_out_root(src, build, work, fresh=True)
        proc = launch(build, work)
        ready = wait_for(lambda: READY in read(os.path.join(work, "stdout.txt")), seconds)
        status = stop(proc, 60)
        if not ready or status != 0:
            print("the program did not start and end cleanly in the template root (status %s)" % status)
            print(read(os.path.join(work, "stdout.txt")).decode("latin-1")[-4000:])
            shutil.rmtree(template, ignore_errors=True)
            return False
        lay_out_root(src, build, template, fresh=True)
        for keep in TEMPLATE_KEEPS:
            have, to = os.path.join(work, keep), os.path.join(template, keep)
            if os.path.isdir(have):
                shutil.copytree(have, to, dirs_exist_ok=True)
            elif os.path.isfile(have):
                os.makedirs(os.path.dirname(to), exist_ok=True)
                shutil.copy2(have, to)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    open(os.path.join(template, ".osc-template-ready"), "w").close()
    old = final + ".old.%d" % os.getpid()
    if os.path.exists(final):
        os.rename(final, old)
    os.rename(template, final)
    shutil.rmtree(old, ignore_errors=True)
    return True


def first_start(build, root, seconds=120):
    """Starts and ends the program once in a laid-out root whose settings no start has laid out
    yet (a fresh root; a copy of the template root needs none), so that settings can be stored
    before the start a test looks at. True when the settings are laid out."""
    import os
    from osc_settings import laid_out
    if laid_out(root):
        return True
    proc = launch(build, root, out="first.txt")
    wait_for(lambda: READY in read(os.path.join(root, "first.txt")), seconds)
    stop(proc)
    return laid_out(root)


def wait_started(root, seconds=120, out="stdout.txt"):
    """Whether the program started in root (with the "uart" switch, which prints the start-up
    log to out) logged the end of its start-up within seconds."""
    import os
    return wait_for(lambda: READY in read(os.path.join(root, out)), seconds)


def start_instrument(src, build, root, args=(), prepare=None, screen=None, out="stdout.txt", err="stderr.txt",
                     env=None, fresh=False):
    """Lays out the runtime root and starts the program there, headless or on the panel screen
    when one is given; its output goes to stdout.txt and stderr.txt in the root (out and err as
    for launch). prepare, when given, runs on the laid-out root before the start (sticks, cables,
    files, stored settings). env adds variables (a report the program writes on request...).
    fresh: a root no start has used (not the template's copy), for a check of the first start
    itself."""
    lay_out_root(src, build, root, fresh=fresh)
    if prepare:
        prepare(root)
    return launch(build, root, args, screen=screen, out=out, err=err, env=env)


def restart_instrument(build, root, args=(), screen=None, out="stdout.txt", err="stderr.txt", env=None):
    """Starts the program again in a root an earlier start laid out, with what that start stored
    (settings, lock, files) kept: a restart, a second instance beside a running one, or a start
    after a test changed the stored settings. Output as for launch."""
    return launch(build, root, args, screen=screen, out=out, err=err, env=env)


def start_remote(src, build, root, prepare=None, timeout_ms=None, seconds=180, screen=None, env=None,
                 out="stdout.txt"):
    """start_instrument with the start-up log, waited for until the start-up ends, and the
    program's VXI-11 instrument opened: (process, instrument or None when the start or the
    connection did not come within the time). timeout_ms as for open_vxi11; screen, env and out
    as for start_instrument."""
    proc = start_instrument(src, build, root, ["uart"], prepare=prepare, screen=screen, env=env, out=out)
    if not wait_started(root, seconds, out):
        return proc, None
    return proc, open_vxi11(60, timeout_ms)


def restart_remote(build, root, timeout_ms=None, seconds=180, env=None, out="stdout.txt", screen=None):
    """start_remote on a root an earlier start laid out (restart_instrument): (process,
    instrument or None)."""
    proc = restart_instrument(build, root, ["uart"], screen=screen, env=env, out=out)
    if not wait_started(root, seconds, out):
        return proc, None
    return proc, open_vxi11(60, timeout_ms)


class RemoteProgram:
    """The program in one root over its starts, each with its VXI-11 instrument: the first start
    lays the root out (start_remote), every later one starts it again on what the earlier left
    (restart_remote), as after a kill. Start k logs to stdout<k>.txt in the root."""

    def __init__(self, src, build, root, prepare=None, screen=None, env=None, timeout_ms=None, after_start=()):
        self.src, self.build, self.root, self.prepare = src, build, root, prepare
        self.screen, self.env, self.timeout_ms = screen, env, timeout_ms
        # Commands sent after every start (the state each start is to be in), then *OPC? waited.
        self.after_start = tuple(after_start)
        self.proc = self.inst = None
        self.starts = 0

    def start(self, prepare=None):
        """Starts the program (prepare, or the one given at construction, runs before the first
        start only); True when it started and its instrument opened."""
        out = "stdout%d.txt" % self.starts
        if self.starts == 0:
            self.proc, self.inst = start_remote(self.src, self.build, self.root, prepare=prepare or self.prepare,
                                                timeout_ms=self.timeout_ms, screen=self.screen, env=self.env, out=out)
        else:
            self.proc, self.inst = restart_remote(self.build, self.root, timeout_ms=self.timeout_ms,
                                                  screen=self.screen, env=self.env, out=out)
        self.starts += 1
        if self.inst is None:
            return False
        for command in self.after_start:
            self.inst.write(command)
        if self.after_start:
            self.inst.query("*OPC?")
        return True

    def log(self):
        """The start-up log of the latest start."""
        import os
        return read(os.path.join(self.root, "stdout%d.txt" % (self.starts - 1)))

    def kill(self):
        """kill_instrument, its link dropped first."""
        if self.inst is not None:
            try:
                self.inst.close()
            except Exception:  # noqa: BLE001  (the link dies with the program)
                pass
        kill_instrument(self.proc)
        self.inst = None

    def stop(self, seconds=60):
        if self.inst is not None:
            self.inst.close()
        if self.proc is not None:
            stop(self.proc, seconds)
        self.proc = self.inst = None


def kill_instrument(proc):
    """kill -9 of a program started here, as a power cut ends it in the middle of its work;
    waited for. Its root keeps what the kill left, for restart_instrument."""
    proc.kill()
    proc.wait()


def attach_stick(root, host, dev, mount, port):
    """A stick in a USB port of a laid-out root before the start, as the simulated hot-plug layer
    lists one: usb-storage host, device node, volume label, USB port path and mount entries."""
    import os

    def write(path, text, append=False):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a" if append else "w") as f:
            f.write(text)
    write("proc/scsi/usb-storage/%d" % host, "Host scsi%d\n" % host)
    write("dev/" + dev, "")
    os.makedirs(os.path.join(root, mount), exist_ok=True)
    write("sim-state/blkid/" + dev, 'LABEL="STICK%d"' % host)
    write("sim-state/usb-ports/" + dev, port + "\n")
    write("etc/mtab", "/dev/%s /%s vfat rw 0 0\n" % (dev, mount), append=True)
    write("proc/mounts", "/dev/%s /%s vfat rw 0 0\n" % (dev, mount), append=True)


def open_vxi11(seconds=60, timeout_ms=None):
    """The local program's VXI-11 instrument through pyvisa-py, once it answers (None when it
    does not within the time). timeout_ms is its wait for each reply: REPLY unless given, a
    ceiling either way (see ceiling())."""
    import pyvisa
    rm = pyvisa.ResourceManager("@py")
    opened = []

    def connect():
        try:
            opened.append(rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR"))
            return True
        except Exception:  # noqa: BLE001  (pyvisa-py reports a refused link as a bare Exception)
            return False
    if not wait_for(connect, seconds, step=1):
        return None
    opened[0].timeout = int(ceiling(timeout_ms / 1000.0 if timeout_ms is not None else REPLY) * 1000)
    return opened[0]


def bus_rows(inst, bus):
    """The decoded rows of bus 1..4 as :BUS<n>:DATA? lists them (CSV after its two title lines),
    each a list of its columns; None when the query failed (a reply still arriving)."""
    import csv
    import io
    try:
        block = inst.query_binary_values(":BUS%d:DATA?" % bus, datatype="B", container=bytes)
    except Exception:  # noqa: BLE001  (pyvisa-py reports a late or cut reply as a bare Exception)
        return None
    return [r for r in list(csv.reader(io.StringIO(block.decode("latin-1"))))[2:] if r and r[0]]


def bus_text(rows):
    """The characters of a UART bus's rows read in the ASCII format (column Data), in order;
    the escaped non-printing ones ('\\x0A') left out; "" for no rows (None: a failed query)."""
    return "".join(r[2] for r in rows or [] if len(r) > 2 and len(r[2]) == 1)


def set_board_channels(root, channels):
    """Sets the signals of the named inputs ({"CH1": {...}, ...}) in a laid-out root's board file;
    the others keep theirs. The layout script keeps the board file once it exists."""
    import json
    import os
    path = os.path.join(root, "sim", "board.json")
    board = json.load(open(path)) if os.path.exists(path) else {}
    board.setdefault("channels", {}).update(channels)
    with open(path, "w") as f:
        json.dump(board, f)


def inputs_at_rest(root):
    """Takes every signal off the four inputs of a laid-out root (a DC level of 0 V each), as
    the calibrations want."""
    set_board_channels(root, {ch: {"type": "dc", "offset": 0.0} for ch in ("CH1", "CH2", "CH3", "CH4")})


def launch_updater(src, build, root, screen=None, out="stdout.txt", err="stderr.txt", sample_stick=False):
    """Starts the upgrade program in a laid-out root, on the panel screen when one is given,
    headless otherwise. With sample_stick it starts as `make run-updater` does (its script lays
    out the stick of sample packages first); otherwise the root's own stick is used. Output as
    with launch()."""
    import os
    env = program_env(OSC_ROOT=root)
    if screen is not None:
        env["DISPLAY"] = screen.name
        env.pop("SDL_VIDEODRIVER", None)
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    if sample_stick:
        cmd = ["bash", os.path.join(src, "scripts", "run-boot-updater.sh"), build]
    else:
        cmd = [os.path.join(build, "bin", "boot_updater")]
    with open(os.path.join(root, out), "wb") as o, open(os.path.join(root, err), "ab") as e:
        proc = subprocess.Popen(cmd, cwd=root, env=env, stdout=o, stderr=e)
        proc.osc_error_output = (os.path.join(root, err), e.tell())
        _keep_launched(proc, root)
        _watch_for_abort(proc)
        return proc


def launch_unrooted(build, program, cwd, seconds=60, env=None):
    """Runs a program of the build (`oscillograph` or `boot_updater`) without OSC_ROOT, as a user
    might start the binary by hand, and waits for its end: (exit status, output, error output).
    It runs in a private mount namespace where the host's /etc, /run and /dev are read-only, so
    even a program that ignored the missing root could change nothing there; None when the
    namespace cannot be made (not root, no unshare). env adds variables (an empty OSC_ROOT...)."""
    import os
    import shutil
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        return None
    env = dict({k: v for k, v in program_env().items() if k != "OSC_ROOT"}, **(env or {}))
    env["SDL_VIDEODRIVER"] = "dummy"
    env.pop("DISPLAY", None)
    guard = "".join("mount --bind {0} {0} && mount -o remount,bind,ro {0} && ".format(d)
                    for d in ("/etc", "/run", "/dev"))
    script = guard + 'exec "$0"'
    try:
        r = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script,
                            os.path.join(build, "bin", program)], cwd=cwd, env=env, capture_output=True,
                           timeout=ceiling(seconds))
    except subprocess.TimeoutExpired:
        return 124, b"", b"did not end"
    return r.returncode, r.stdout, r.stderr
