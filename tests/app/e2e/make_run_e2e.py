#!/usr/bin/python3
"""`make run` as a user meets it, in a runtime root whose name holds a quote, a semicolon and
blanks: the instrument starts and runs its start-up commands (none refused); Ctrl-C in the
terminal ends it in order and make ends with status 0; without a terminal, SIGTERM to the
instrument does the same. make's own configure and build steps are skipped (-o): the suite
runs against the build it belongs to.

usage: make_run_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import program_env, read, take_portmapper_turn, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from e2e_checks import check, failures  # noqa: E402

# The program registers VXI-11: a turn at the portmapper (none needed in a network of its own).
# `make run` itself is what this suite looks at, so it starts the program through make.
_turn = take_portmapper_turn(SRC)


def make_argv(root):
    return ["make", "-s", "-o", "deps", "-o", "build", "run", "BUILD_DIR=" + BUILD, "OSC_ROOT=" + root]


def child_env():
    env = program_env(SDL_VIDEODRIVER="dummy")
    env.pop("DISPLAY", None)
    env.pop("MAKEFLAGS", None)
    env.pop("MFLAGS", None)
    return env


def instrument_pid(root):
    text = read(os.path.join(root, "var/run/this.pid")).split(b"\n")[0]
    return int(text) if text.isdigit() else None


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def stage_update(root):
    staged = os.path.join(root, "run/media/mmcblk0p7/update/boot_updater")
    os.makedirs(staged, exist_ok=True)
    with open(os.path.join(staged, "upgrade.ini"), "w") as f:
        f.write("[upgrade]\n")


def started(root, output):
    return lambda: b"Thread [ hotplug_check_thread ] initialized" in output() and instrument_pid(root)


def in_terminal(root):
    """make run in a pseudo-terminal, ended by Ctrl-C typed there."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(SRC)
        env = child_env()
        os.execvpe("make", make_argv(root), env)
    buf = bytearray()

    def drain():
        while True:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return
            if not data:
                return
            buf.extend(data)

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    status = None
    try:
        ok = wait_for(started(root, lambda: bytes(buf)), 90)
        check(ok, "make run starts the instrument in a root named %r" % os.path.basename(root))
        refusals = read(os.path.join(root, "var/log/command_refusals.log"))
        check(b"command refused" not in bytes(buf) and refusals == b"",
              "no start-up command refused: %r" % (refusals[:300] or bytes(buf)[-300:]))
        check(read(os.path.join(root, "update/boot_updater/upgrade.ini")) == b"[upgrade]\n",
              "staged update copied to update/ under the root")
        check(read(os.path.join(root, "sys/class/pwm/pwmchip2/pwm0/enable")) == b"1\n", "PWM enabled")
        check(not os.path.exists(os.path.join(os.path.dirname(root), "it")), "nothing made beside the root")
        os.write(fd, b"\x03")
        end = time.monotonic() + ceiling(30)
        while time.monotonic() < end:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            time.sleep(0.1)
        else:
            status = None
        check(status is not None and os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0,
              "Ctrl-C ends make run with status 0 (wait status %r)" % status)
        check(b"shutting down" in bytes(buf), "the instrument shut down in order")
    finally:
        if status is None:
            os.killpg(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        ipid = instrument_pid(root)
        if ipid and alive(ipid):
            os.kill(ipid, signal.SIGKILL)
        os.close(fd)


def without_terminal(root, log):
    """make run with no terminal (a service, a script), ended by SIGTERM to the instrument."""
    with open(log, "wb") as out:
        make = subprocess.Popen(make_argv(root), cwd=SRC, env=child_env(), stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        os.remove(os.path.join(root, "var/run/this.pid"))
    except OSError:
        pass
    try:
        check(wait_for(started(root, lambda: read(log)), 90), "make run starts without a terminal")
        ipid = instrument_pid(root)
        os.kill(ipid, signal.SIGTERM)
        rc = make.wait(ceiling(30))
        check(rc == 0, "SIGTERM to the instrument ends make run with status 0 (status %s)" % rc)
        check(not alive(ipid), "the instrument ended")
    finally:
        if make.poll() is None:
            os.killpg(make.pid, signal.SIGKILL)
            make.wait()


def main():
    if shutil.which("make") is None:
        print("make missing")
        return 77
    base = tempfile.mkdtemp(prefix="osc-make-run-")
    root = os.path.join(base, "it's; a root")
    try:
        stage_update(root)
        in_terminal(root)
        without_terminal(root, os.path.join(base, "make.log"))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
